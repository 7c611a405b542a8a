// The software board as the editor's board code meets it: the factory, the clock, time lines with
// their rest time, Super Clips, title players, and the call record and failure injection that tests
// of the playback code rely on.
#include "components/BoardControl.h"
#include "components/ComponentFactory.h"
#include "components/ManualBoardClock.h"
#include "components/MovableTitle.h"
#include "components/PlayStillImage.h"
#include "components/PlayTimeLine.h"
#include "components/QelPlayMovie.h"
#include "components/SlideShowTitle.h"
#include "components/SoftwareBoard.h"
#include "components/SoftwareMovableTitle.h"
#include "components/SoftwareSlideShowTitle.h"
#include "components/SoftwareSuperClip.h"
#include "components/SoftwareTimeLine.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// One frame at the default 25 frames a second, in seconds. Lengths and in points below are counted
// in frames of this size.
constexpr double kFrame = 0.04;
// Out parameters start at NaN, which compares unequal to everything, so a call that reports
// success but writes nothing fails its expectation.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Used with kNaN to check that durations and speeds must be finite.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The board only keeps movies and pictures; these do nothing else.
class CFakeMovie : public IQelPlayMovie
{
public:
    // Every method succeeds and does nothing. The board only keeps the pointer, and tests compare
    // what it stored with this object by identity.
    HRESULT OpenFile(const QString&) override { return S_OK; }
    HRESULT GetMovieInfo(int, int*, int*, int*, double*, double*, double*, double*) override { return S_OK; }
    HRESULT CopyToJPEGImage(IQelPlayJPEGImage*, double) override { return S_OK; }
    HRESULT CopyToYCrCbImage(IQelPlayYCrCbImage*, double) override { return S_OK; }
};

// Movable and slide show titles keep the picture by pointer, so only its identity matters.
class CFakePicture : public IPlayStillImage
{
public:
    HRESULT OpenFile(const QString&, int) override { return S_OK; }
};

// Sets (or, with nullopt, removes) an environment variable and puts it back afterwards.
class CScopedEnv
{
public:
    // The old state is read before anything changes. m_had records whether the variable existed
    // and m_old its value, so an absent variable can be told apart from an empty one.
    CScopedEnv(const char* name, std::optional<QByteArray> value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // An absent variable is removed again rather than left empty. This way each loop case in the
    // factory tests starts from the environment the run began with.
    ~CScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Keeps the caller's pointer, not a copy; the tests pass string literals, which live for the
    // whole run.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Each test gets a new board on its own manual clock, so board time moves only when the test calls
// clock->Advance. Boards made by Create record calls from the start, so the record checks below
// work.
class SoftwareBoardTest : public ::testing::Test
{
protected:
    // Shared with the board, so advancing it here moves the time the board reads.
    std::shared_ptr<CManualBoardClock> clock = std::make_shared<CManualBoardClock>();
    std::shared_ptr<CSoftwareBoard> board = CSoftwareBoard::Create(clock);
    // One movie and one picture per test, so fragments and title items can be compared with them
    // by pointer.
    std::shared_ptr<IQelPlayMovie> movie = std::make_shared<CFakeMovie>();
    std::shared_ptr<IPlayStillImage> picture = std::make_shared<CFakePicture>();

    // Uses the arguments the set-up record expects. gtest's ASSERT macros need a function
    // returning void, so a failure here is only reported and the test goes on with whatever line
    // came back.
    std::shared_ptr<IPlayTimeLine> VideoLine()
    {
        std::shared_ptr<IPlayTimeLine> line;
        EXPECT_EQ(board->CreateVideoTimeLine(0, 16777216, 8388608, 0, &line), S_OK);
        return line;
    }
    // Same as VideoLine, for an audio line.
    std::shared_ptr<IPlayTimeLine> AudioLine()
    {
        std::shared_ptr<IPlayTimeLine> line;
        EXPECT_EQ(board->CreateAudioTimeLine(0, 2097152, 1048576, 0, &line), S_OK);
        return line;
    }
    // What the controller does for one video play task.
    HRESULT AddMovie(IPlayTimeLine& line, double inPoint, double length)
    {
        std::shared_ptr<ISuperClip> clip;
        // The record shows this mask as 7, as in "Board.CreateSuperClip(7, 6, out)".
        HRESULT hr = board->CreateSuperClip(kBoardVideoStreams, 6, &clip);
        // Each step runs only if the one before succeeded, so the first failing code is returned
        // and a failed CreateSuperClip never touches the clip.
        if (hr == S_OK)
            hr = clip->AddFragment(movie, inPoint, length);
        if (hr == S_OK)
            hr = line.AddSuperClip(clip);
        return hr;
    }
    // GetRestTime on a playing line can give a negative value, so NaN, not a sentinel such as -1,
    // marks an unwritten result.
    static double Rest(IPlayTimeLine& line)
    {
        double rest = kNaN;
        EXPECT_EQ(line.GetRestTime(&rest), S_OK);
        return rest;
    }
    // Length is the sum of every gap and Super Clip appended since the last Reset.
    static double Length(IPlayTimeLine& line)
    {
        double length = kNaN;
        EXPECT_EQ(line.GetLength(&length), S_OK);
        return length;
    }
    // Reads the time of output 0, the only output the board accepts.
    double BoardTime()
    {
        double t = kNaN;
        EXPECT_EQ(board->GetTime(0, &t), S_OK);
        return t;
    }
};

// An unset STROVANDER_BOARD, or "software" in any case and with surrounding spaces, gives the
// software board. Any other value tested, including "none" and "hardware", makes CoCreateInstance
// return REGDB_E_CLASSNOTREG and leave the pointer empty.
TEST(SoftwareBoardFactoryTest, StrovanderBoardChoosesTheBoard)
{
    struct Case
    {
        std::optional<QByteArray> value;
        HRESULT expected;
    };
    const Case cases[] = {
        {std::nullopt, S_OK},
        {QByteArray("software"), S_OK},
        {QByteArray(" Software "), S_OK},
        {QByteArray("none"), REGDB_E_CLASSNOTREG},
        {QByteArray("NONE"), REGDB_E_CLASSNOTREG},
        {QByteArray("hardware"), REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        // Labels each failure with the case's value; otherwise every case in the loop would report
        // the same place.
        SCOPED_TRACE(c.value ? c.value->constData() : "(unset)");
        // Declared inside the loop, so each case's value is undone before the next case sets its
        // own.
        CScopedEnv env("STROVANDER_BOARD", c.value);
        // Made new in each case, so the EXPECT_FALSE of a refused case checks that the factory
        // left it null.
        std::shared_ptr<IBoardControl> board;
        EXPECT_EQ(CoCreateInstance(ClassId::BoardControl, board), c.expected);
        if (c.expected == S_OK) {
            // Stops the test before a null board is compared below.
            ASSERT_TRUE(board);
            // Tests reach the board the editor made.
            EXPECT_EQ(CSoftwareBoard::MostRecent().get(), board.get());
        } else {
            EXPECT_FALSE(board);
        }
    }
}

// The editor's board answers every call of a long Play without keeping a record nobody reads; a
// test that reaches it switches the record on, and failure rules hold either way.
TEST(SoftwareBoardFactoryTest, TheEditorsBoardRecordsOnlyWhenAsked)
{
    // Unset, so the factory makes the software board whatever environment the run has.
    CScopedEnv env("STROVANDER_BOARD", std::nullopt);
    std::shared_ptr<IBoardControl> made;
    ASSERT_EQ(CoCreateInstance(ClassId::BoardControl, made), S_OK);
    // MostRecent is how a test reaches a board it did not make. Checking that it is the same
    // object ensures the log read below is the one the calls go to.
    const std::shared_ptr<CSoftwareBoard> board = CSoftwareBoard::MostRecent();
    ASSERT_EQ(board.get(), made.get());
    CBoardCallLog& log = board->Log();

    std::shared_ptr<IPlayTimeLine> line;
    ASSERT_EQ(board->CreateVideoTimeLine(0, 16777216, 8388608, 0, &line), S_OK);
    ASSERT_EQ(line->AddGap(0.5), S_OK);
    // With recording off, nothing is stored, so nothing can be dropped either.
    EXPECT_TRUE(log.Calls().empty()) << "the running editor's board keeps no record:\n" << log.Dump();
    EXPECT_EQ(log.Dropped(), 0u);

    // The rule fails the second matching call from now on. The first AddGap after it still
    // succeeds, which shows calls are counted while no record is kept.
    log.FailCall("AddGap", E_FAIL, 2);
    EXPECT_EQ(line->AddGap(0.5), S_OK);
    EXPECT_EQ(line->AddGap(0.5), E_FAIL) << "a failure rule counts the calls made without a record";
    EXPECT_TRUE(log.Calls().empty());
    // Removes the rule so the AddGap below succeeds.
    log.ClearFailures();

    // Once recording is on, each call is stored as its object's name, the operation and its
    // arguments, with 0.25 printed as written.
    log.SetRecording(true);
    ASSERT_EQ(line->AddGap(0.25), S_OK);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"VideoTimeLine1.AddGap(0.25)"}));

    // Boards made for tests record from the start.
    EXPECT_TRUE(CSoftwareBoard::Create(std::make_shared<CManualBoardClock>())->Log().IsRecording());
}

// MostRecent does not keep a board alive: once the only owner releases it, MostRecent returns
// null.
TEST(SoftwareBoardFactoryTest, MostRecentForgetsAReleasedBoard)
{
    CSoftwareBoard::Create().reset();
    EXPECT_FALSE(CSoftwareBoard::MostRecent());
}

// STROVANDER_BOARD=none would make the factory refuse. While the override is in place,
// CoCreateInstance gets its board from the creator instead, running on this test's clock.
TEST(SoftwareBoardFactoryTest, OverrideInstallsABoardOnATestClock)
{
    CScopedEnv env("STROVANDER_BOARD", QByteArray("none"));
    auto clock = std::make_shared<CManualBoardClock>();
    CScopedComponentOverride useTestBoard(ClassId::BoardControl, CSoftwareBoard::Creator(clock));

    std::shared_ptr<IBoardControl> board;
    ASSERT_EQ(CoCreateInstance(ClassId::BoardControl, board), S_OK);
    std::shared_ptr<IPlayTimeLine> line;
    ASSERT_EQ(board->CreateVideoTimeLine(0, 16777216, 8388608, 0, &line), S_OK);
    // A playing line runs the board clock, so a 2.5 s advance reads back as time 2.5.
    ASSERT_EQ(line->SetState(kTimeLinePlaying), S_OK);
    clock->Advance(2.5);
    double t = 0.0;
    ASSERT_EQ(board->GetTime(0, &t), S_OK);
    EXPECT_DOUBLE_EQ(t, 2.5);
    EXPECT_EQ(CSoftwareBoard::MostRecent().get(), board.get());
}

// STROVANDER_BOARD_STANDARD chooses the format. Unset or "pal" gives 720x576 at 25 fps, and "NTSC"
// gives 720x480 at 29.97. An unknown value such as "secam" gets the PAL format.
TEST(SoftwareBoardFormatTest, StandardFromTheEnvironment)
{
    struct Case
    {
        std::optional<QByteArray> value;
        int width, height;
        double fps;
    };
    const Case cases[] = {
        {std::nullopt, 720, 576, 25.0},
        {QByteArray("pal"), 720, 576, 25.0},
        {QByteArray("NTSC"), 720, 480, 29.97},
        {QByteArray("secam"), 720, 576, 25.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value->constData() : "(unset)");
        CScopedEnv env("STROVANDER_BOARD_STANDARD", c.value);
        // Each case gets its own board, made and queried while that case's value is set.
        auto board = CSoftwareBoard::Create(std::make_shared<CManualBoardClock>());
        int width = 0, height = 0;
        double fps = 0.0;
        ASSERT_EQ(board->GetVideoFormat(0, &width, &height, &fps), S_OK);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_DOUBLE_EQ(fps, c.fps);
    }
}

// The rate pointer may be null and is then left alone, but width and height must be given
// (E_POINTER). Output 1 is refused with E_INVALIDARG before anything is written.
TEST_F(SoftwareBoardTest, VideoFormatWithoutRatePointerWritesOnlyTheSize)
{
    int width = -1, height = -1;
    ASSERT_EQ(board->GetVideoFormat(0, &width, &height, nullptr), S_OK);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 576);
    // In the record, an out parameter that was given prints as "out" and a null one as "null".
    EXPECT_EQ(board->Log().Calls().back().Text(), "Board.GetVideoFormat(0, out, out, null)");

    EXPECT_EQ(board->GetVideoFormat(0, nullptr, &height, nullptr), E_POINTER);
    width = -1;
    EXPECT_EQ(board->GetVideoFormat(1, &width, &height, nullptr), E_INVALIDARG);
    EXPECT_EQ(width, -1);
}

// A property never set, such as 9, reads as 0. The output mode starts with both the output-on and
// loop-through bits set.
TEST_F(SoftwareBoardTest, PropertiesDefaultToZeroExceptTheOutputMode)
{
    int value = -1;
    ASSERT_EQ(board->GetProperty(0, 9, &value), S_OK);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(board->GetProperty(0, kBoardOutputModeProperty, &value), S_OK);
    EXPECT_EQ(value, kBoardOutputOn | kBoardLoopThrough);

    // What the set-up does: the bit of value 2 goes, the rest stays.
    ASSERT_EQ(board->SetProperty(0, 14, value & ~2), S_OK);
    ASSERT_EQ(board->GetProperty(0, 14, &value), S_OK);
    EXPECT_EQ(value, kBoardOutputOn);

    // Reset to -1 so the refused call can be seen to write nothing.
    value = -1;
    EXPECT_EQ(board->GetProperty(1, 14, &value), E_INVALIDARG);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(board->GetProperty(0, 14, nullptr), E_POINTER);
}

// The controller's set-up sequence goes through, and the record reads as the calls were made.
TEST_F(SoftwareBoardTest, SetUpSequenceIsRecordedInOrder)
{
    // The size read here feeds SetFrameRect, so the record shows 720, 576.
    int width = 0, height = 0, mode = 0;
    ASSERT_EQ(board->GetVideoFormat(0, &width, &height, nullptr), S_OK);
    ASSERT_EQ(board->AcquireResource(0, 1), S_OK);
    ASSERT_EQ(board->GetProperty(0, 14, &mode), S_OK);
    // The mode read back is on plus loop-through. Clearing the 2 bit leaves 1, which the record
    // shows as "SetProperty(0, 14, 1)".
    ASSERT_EQ(board->SetProperty(0, 14, mode & ~2), S_OK);
    ASSERT_EQ(board->AcquireResource(0, 4), S_OK);
    ASSERT_EQ(board->SetResourceOption(0, 1, 1), S_OK);
    ASSERT_EQ(board->SetResourceOption(0, 3, 1), S_OK);
    ASSERT_EQ(board->FinishResourceSetUp(0, 4), S_OK);
    auto line = VideoLine();
    ASSERT_EQ(line->SetFrameRect(0, 0, width, height), S_OK);
    ASSERT_EQ(line->Reset(0), S_OK);
    ASSERT_EQ(line->SetState(kTimeLinePrepared), S_OK);
    ASSERT_EQ(line->SetState(kTimeLinePlaying), S_OK);

    // Each entry is the object's name (Board, or a line numbered from 1 within its board) followed
    // by the arguments as passed. The states show as 2 for kTimeLinePrepared and 4 for
    // kTimeLinePlaying.
    const std::vector<std::string> expected = {
        "Board.GetVideoFormat(0, out, out, null)",
        "Board.AcquireResource(0, 1)",
        "Board.GetProperty(0, 14, out)",
        "Board.SetProperty(0, 14, 1)",
        "Board.AcquireResource(0, 4)",
        "Board.SetResourceOption(0, 1, 1)",
        "Board.SetResourceOption(0, 3, 1)",
        "Board.FinishResourceSetUp(0, 4)",
        "Board.CreateVideoTimeLine(0, 16777216, 8388608, 0, out)",
        "VideoTimeLine1.SetFrameRect(0, 0, 720, 576)",
        "VideoTimeLine1.Reset(0)",
        "VideoTimeLine1.SetState(2)",
        "VideoTimeLine1.SetState(4)",
    };
    EXPECT_EQ(board->Log().Texts(), expected) << board->Log().Dump();
    // The board also keeps what the sequence set, so a test can check the resulting state as well
    // as the record.
    EXPECT_TRUE(board->IsResourceAcquired(4));
    EXPECT_TRUE(board->IsResourceSetUpFinished(4));
    EXPECT_EQ(board->ResourceOption(3), 1);
    EXPECT_EQ(board->VideoTimeLines().front()->FrameRect(), (BoardRect{0, 0, 720, 576}));
    // Resources 1 and 4 were accepted above; 7 is refused.
    EXPECT_EQ(board->AcquireResource(0, 7), E_INVALIDARG);
}

TEST_F(SoftwareBoardTest, ClockRunsOnlyWhileALinePlays)
{
    auto video = VideoLine();
    auto audio = AudioLine();
    struct Step
    {
        IPlayTimeLine* line; // null: no state change
        int state;
        double advance;
        double expectedTime;
    };
    // The times add up: 1.5 while video plays, then 1.0 with both lines playing, which counts
    // once. Another 0.5 passes while audio alone plays, giving 3.0. It then holds through pause
    // and stop, and two 0.25 steps of playing reach 3.5.
    const Step steps[] = {
        {nullptr, 0, 1.0, 0.0},                       // nothing plays yet
        {video.get(), kTimeLinePrepared, 1.0, 0.0},   // prepared holds
        {video.get(), kTimeLinePlaying, 1.5, 1.5},    // playing runs
        {audio.get(), kTimeLinePlaying, 1.0, 2.5},    // two playing lines count once
        {video.get(), kTimeLinePaused, 0.5, 3.0},     // one still plays
        {audio.get(), kTimeLinePaused, 2.0, 3.0},     // all paused: holds
        {audio.get(), kTimeLineStopped, 2.0, 3.0},    // stopped holds, and the clock is not reset
        {video.get(), kTimeLinePlaying, 0.25, 3.25},  // runs on from where it stood
        {video.get(), kTimeLinePlaying, 0.25, 3.5},   // playing again changes nothing
    };
    // The state changes before the clock advances, so each advance is measured in the step's new
    // state.
    for (const Step& step : steps) {
        if (step.line) {
            ASSERT_EQ(step.line->SetState(step.state), S_OK);
        }
        clock->Advance(step.advance);
        EXPECT_DOUBLE_EQ(BoardTime(), step.expectedTime) << "after state " << step.state;
    }

    // A playing line that is released no longer drives the clock.
    video.reset();
    // The released video line was the last playing one, since audio is stopped. So 5 s pass
    // without moving the time, and the clock reports it is not running.
    clock->Advance(5.0);
    EXPECT_DOUBLE_EQ(BoardTime(), 3.5);
    EXPECT_FALSE(board->IsClockRunning());
}

TEST_F(SoftwareBoardTest, LengthIsTheSumOfGapsAndSuperClips)
{
    auto line = VideoLine();
    EXPECT_DOUBLE_EQ(Length(*line), 0.0);
    ASSERT_EQ(line->AddGap(2.0), S_OK);
    ASSERT_EQ(AddMovie(*line, 10.0, 2.4), S_OK);
    ASSERT_EQ(line->AddGap(1.6), S_OK);
    ASSERT_EQ(AddMovie(*line, 0.0, kFrame), S_OK);
    // 2.0 + 2.4 + 1.6 + 0.04 = 6.04. The sum of these doubles need not be exact, hence
    // EXPECT_NEAR.
    EXPECT_NEAR(Length(*line), 6.04, 1e-12);

    // This is a reference into the board's own line. It is checked again at the end to show that
    // nothing is stored while recording is off.
    auto& items = board->VideoTimeLines().front()->Items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].IsGap());
    // The fragment keeps the movie pointer and in point exactly as they were given.
    ASSERT_EQ(items[1].fragments.size(), 1u);
    EXPECT_EQ(items[1].fragments[0].movie, movie);
    EXPECT_DOUBLE_EQ(items[1].fragments[0].inPoint, 10.0);

    // Reset empties the line; the state stays.
    ASSERT_EQ(line->SetState(kTimeLinePlaying), S_OK);
    // Reset(0) empties the line but leaves it playing.
    ASSERT_EQ(line->Reset(0), S_OK);
    EXPECT_DOUBLE_EQ(Length(*line), 0.0);
    EXPECT_EQ(board->VideoTimeLines().front()->State(), kTimeLinePlaying);

    // A board that keeps no record (the running editor's) keeps the length, not the stretches.
    board->Log().SetRecording(false);
    // With recording off, the length still adds up to 2.0 + 2.4 = 4.4, but no items are kept.
    ASSERT_EQ(line->AddGap(2.0), S_OK);
    ASSERT_EQ(AddMovie(*line, 10.0, 2.4), S_OK);
    EXPECT_NEAR(Length(*line), 4.4, 1e-12);
    EXPECT_TRUE(items.empty()) << "a Play of a long programme must not hold an item a clip";
}

TEST_F(SoftwareBoardTest, RestTimeFollowsThePlayPosition)
{
    auto line = VideoLine();
    ASSERT_EQ(line->AddGap(1.0), S_OK);
    ASSERT_EQ(AddMovie(*line, 0.0, 2.0), S_OK);

    struct Step
    {
        int state; // -1: no state change
        double advance;
        double expectedRest;
    };
    // Rest is the length (1.0 gap + 2.0 clip = 3.0) minus the play position. Prepared and paused
    // hold at 3.0, and 1.25 s of playing gives 1.75. Pausing for 4 s holds, then playing 1.0 then
    // 0.75 gives 0.75 then 0.0. Stopping goes back to 3.0, playing 2.0 gives 1.0, and preparing
    // gives 3.0 again.
    const Step steps[] = {
        {kTimeLinePrepared, 1.0, 3.0}, {kTimeLinePaused, 1.0, 3.0}, {kTimeLinePlaying, 1.25, 1.75},
        {kTimeLinePaused, 4.0, 1.75},  {kTimeLinePlaying, 1.0, 0.75}, {-1, 0.75, 0.0},
        // A playing line that has run out goes negative.
        {-1, 0.5, -0.5},
        // Stopping and preparing go back to the start.
        {kTimeLineStopped, 1.0, 3.0},  {kTimeLinePlaying, 2.0, 1.0}, {kTimeLinePrepared, 1.0, 3.0},
    };
    for (const Step& step : steps) {
        // A negative state marks a step that only advances the clock.
        if (step.state >= 0) {
            ASSERT_EQ(line->SetState(step.state), S_OK);
        }
        clock->Advance(step.advance);
        EXPECT_NEAR(Rest(*line), step.expectedRest, 1e-12) << "state " << step.state;
    }
}

// The idle still picture: the video line stays playing, runs dry, is padded with a gap of what it
// overran, and then shows one frame at a time.
TEST_F(SoftwareBoardTest, IdleLineRunsDryAndIsPaddedExactly)
{
    // The line is empty but playing, so its rest time goes below zero as soon as the clock moves.
    auto line = VideoLine();
    ASSERT_EQ(line->Reset(0), S_OK);
    ASSERT_EQ(line->SetState(kTimeLinePrepared), S_OK);
    ASSERT_EQ(line->SetState(kTimeLinePlaying), S_OK);
    const double frameMs = 40.0;
    // The cast truncates toward zero: a rest of 0.02 gives 0 frames, 0.04 gives 1, 0.1 gives 2 and
    // -3.0 gives -75.
    const auto frames = [&](double rest) { return static_cast<int>(rest * 1000.0 / frameMs); };

    clock->Advance(3.0);
    double rest = Rest(*line);
    EXPECT_DOUBLE_EQ(rest, -3.0);
    ASSERT_LT(frames(rest), 0);
    // A gap of exactly the overrun, 3.0 s, brings the rest to exactly 0.0; it is checked with
    // EXPECT_EQ, not within a tolerance.
    ASSERT_EQ(line->AddGap(-rest), S_OK);
    EXPECT_EQ(Rest(*line), 0.0);

    // In points step one frame at a time: frame 125, then 126 and 127.
    ASSERT_EQ(AddMovie(*line, 125 * kFrame, kFrame), S_OK);
    EXPECT_EQ(frames(Rest(*line)), 1);
    clock->Advance(0.02);
    EXPECT_NEAR(Rest(*line), 0.02, 1e-12);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(AddMovie(*line, (126 + i) * kFrame, kFrame), S_OK);
    // The rest is 0.04 - 0.02 + 2 × 0.04 = 0.1, which truncates to 2 frames.
    EXPECT_EQ(frames(Rest(*line)), 2); // two frames held: the preview may still add one
    // The length is the 3.0 gap plus three frames of 0.04.
    EXPECT_NEAR(Length(*line), 3.12, 1e-12);
}

TEST_F(SoftwareBoardTest, TimeLineRefusesBadArguments)
{
    auto line = VideoLine();
    // Each refusal leaves the line in the stopped state it was made in.
    for (const int state : {1, 5, -1, 14}) {
        EXPECT_EQ(line->SetState(state), E_INVALIDARG) << state;
        EXPECT_EQ(board->VideoTimeLines().front()->State(), kTimeLineStopped);
    }
    // Negative, NaN and infinite gaps are refused, and none is added to the length.
    for (const double gap : {-0.04, kNaN, kInf}) {
        EXPECT_EQ(line->AddGap(gap), E_INVALIDARG) << gap;
        EXPECT_EQ(Length(*line), 0.0);
    }
    EXPECT_EQ(line->AddSuperClip(nullptr), E_POINTER);
    // A frame rect with zero width is refused.
    EXPECT_EQ(line->SetFrameRect(0, 0, 0, 576), E_INVALIDARG);
    EXPECT_EQ(line->GetRestTime(nullptr), E_POINTER);

    // Sound belongs on an audio line, pictures on a video line, and a board takes only its own clips.
    std::shared_ptr<ISuperClip> sound;
    ASSERT_EQ(board->CreateSuperClip(kBoardAudioStream, 6, &sound), S_OK);
    ASSERT_EQ(sound->AddFragmentWithAudio(movie, 0.0, 1.0, 1.0, 0.0, 0.0, 3), S_OK);
    // An audio clip is refused on a video line but accepted on a new audio line.
    EXPECT_EQ(line->AddSuperClip(sound), E_INVALIDARG);
    EXPECT_EQ(AudioLine()->AddSuperClip(sound), S_OK);

    // This board shares the clock but is still another board, so its clip is refused here and
    // nothing is appended.
    auto otherBoard = CSoftwareBoard::Create(clock);
    std::shared_ptr<ISuperClip> foreign;
    ASSERT_EQ(otherBoard->CreateSuperClip(kBoardVideoStreams, 6, &foreign), S_OK);
    ASSERT_EQ(foreign->AddFragment(movie, 0.0, 1.0), S_OK);
    EXPECT_EQ(line->AddSuperClip(foreign), E_INVALIDARG);
    EXPECT_EQ(Length(*line), 0.0);
}

// The line keeps the clip as it stood when appended. A fragment added afterwards and releasing the
// clip leave the line with one 2.4 s fragment.
TEST_F(SoftwareBoardTest, LineKeepsTheClipAsItWasAppended)
{
    auto line = AudioLine();
    std::shared_ptr<ISuperClip> clip;
    ASSERT_EQ(board->CreateSuperClip(kBoardAudioStream, 6, &clip), S_OK);
    ASSERT_EQ(clip->AddFragmentWithAudio(movie, 1.0, 2.4, 0.01, 0.5, 0.25, 3), S_OK);
    ASSERT_EQ(line->AddSuperClip(clip), S_OK);
    ASSERT_EQ(clip->AddFragmentWithAudio(movie, 5.0, 1.0, 1.0, 0.0, 0.0, 3), S_OK);
    clip.reset();

    EXPECT_DOUBLE_EQ(Length(*line), 2.4);
    // at(0) throws instead of reading past an empty item list.
    const auto& item = board->AudioTimeLines().front()->Items().at(0);
    ASSERT_EQ(item.fragments.size(), 1u);
    const SuperClipFragment& f = item.fragments[0];
    EXPECT_TRUE(f.withAudio);
    EXPECT_DOUBLE_EQ(f.level, 0.01);
    EXPECT_DOUBLE_EQ(f.fadeIn, 0.5);
    EXPECT_DOUBLE_EQ(f.fadeOut, 0.25);
    EXPECT_EQ(f.mixMode, 3);
}

TEST_F(SoftwareBoardTest, SuperClipRefusesWhatItCannotHold)
{
    struct Case
    {
        int mask;
        HRESULT expected;
    };
    // The video streams mask, the audio stream mask and 0x1007 are accepted; 0 and 0x8 are
    // refused.
    for (const Case& c : {Case{kBoardVideoStreams, S_OK}, Case{kBoardAudioStream, S_OK}, Case{0x1007, S_OK},
                          Case{0, E_INVALIDARG}, Case{0x8, E_INVALIDARG}}) {
        // The out pointer starts filled, so a refused call can be seen to clear it rather than
        // leave the old clip.
        auto out = std::make_shared<CSoftwareSuperClip>(board, "stale", 7, 6); // must be cleared on failure
        std::shared_ptr<ISuperClip> clip = out;
        EXPECT_EQ(board->CreateSuperClip(c.mask, 6, &clip), c.expected) << c.mask;
        EXPECT_EQ(static_cast<bool>(clip), c.expected == S_OK);
    }

    std::shared_ptr<ISuperClip> video, sound;
    ASSERT_EQ(board->CreateSuperClip(kBoardVideoStreams, 6, &video), S_OK);
    ASSERT_EQ(board->CreateSuperClip(kBoardAudioStream, 6, &sound), S_OK);
    // A null movie gives E_POINTER. A negative in point or a NaN length is refused, and each kind
    // of clip refuses the other kind's fragment call.
    EXPECT_EQ(video->AddFragment(nullptr, 0.0, 1.0), E_POINTER);
    EXPECT_EQ(video->AddFragment(movie, -1.0, 1.0), E_INVALIDARG);
    EXPECT_EQ(video->AddFragment(movie, 0.0, kNaN), E_INVALIDARG);
    EXPECT_EQ(video->AddFragmentWithAudio(movie, 0.0, 1.0, 1.0, 0.0, 0.0, 3), E_INVALIDARG);
    EXPECT_EQ(sound->AddFragment(movie, 0.0, 1.0), E_INVALIDARG);
    // A level of 0 is refused; the editor sends 0.01 instead.
    EXPECT_EQ(sound->AddFragmentWithAudio(movie, 0.0, 1.0, 0.0, 0.0, 0.0, 3), E_INVALIDARG);
    // A negative fade is refused like a zero level.
    EXPECT_EQ(sound->AddFragmentWithAudio(movie, 0.0, 1.0, 1.0, -0.1, 0.0, 3), E_INVALIDARG);
    EXPECT_TRUE(board->SuperClips().at(0)->Fragments().empty());
}

TEST_F(SoftwareBoardTest, MovableTitleKeepsItsRegionAndTravel)
{
    struct Case
    {
        double speed;
        int direction, width, height, precision;
        double opacity;
        HRESULT expected;
    };
    // Directions and precisions 0 to 3 are accepted and 4 is refused. A zero width, a NaN speed
    // and an opacity above 1 are also refused.
    const Case cases[] = {
        {50.0, 0, 640, 100, 0, 1.0, S_OK}, {50.0, 3, 640, 100, 3, 1.0, S_OK},
        {50.0, 4, 640, 100, 0, 1.0, E_INVALIDARG}, {50.0, 0, 0, 100, 0, 1.0, E_INVALIDARG},
        {50.0, 0, 640, 100, 4, 1.0, E_INVALIDARG}, {kNaN, 0, 640, 100, 0, 1.0, E_INVALIDARG},
        {50.0, 0, 640, 100, 0, 1.5, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        std::shared_ptr<IMovableTitle> title;
        // The 40 and 400 before the width and height become the region's x and y, as the settings
        // checked below show.
        EXPECT_EQ(board->CreateMovableTitle(0, c.speed, c.direction, 40, 400, c.width, c.height, c.precision,
                                            c.opacity, 0.5, &title),
                  c.expected)
            << c.direction << " " << c.width << " " << c.precision;
        EXPECT_EQ(static_cast<bool>(title), c.expected == S_OK);
    }

    std::shared_ptr<IMovableTitle> title;
    ASSERT_EQ(board->CreateMovableTitle(0, 50.0, 1, 40, 400, 640, 100, 2, 1.0, 0.5, &title), S_OK);
    // LengthPixels is 50 + 30 + 640 = 720. So the picture's third argument counts toward the
    // length, and its inPixels of 20 does not.
    ASSERT_EQ(title->AddEmpty(50), S_OK);
    ASSERT_EQ(title->AddPicture(picture, 20, 30), S_OK);
    ASSERT_EQ(title->AddEmpty(640), S_OK);
    EXPECT_EQ(title->AddEmpty(-1), E_INVALIDARG);
    EXPECT_EQ(title->AddPicture(nullptr, 0, 10), E_POINTER);
    EXPECT_EQ(title->SetState(5), E_INVALIDARG);
    // States 0 to 4 are accepted in any order; 5 is refused.
    for (const int state : {1, 2, 3, 4, 0})
        EXPECT_EQ(title->SetState(state), S_OK);

    const auto software = board->MovableTitles().back();
    EXPECT_EQ(software->LengthPixels(), 720);
    EXPECT_EQ(software->GetSettings().region, (BoardRect{40, 400, 640, 100}));
    EXPECT_EQ(software->GetSettings().direction, 1);
    ASSERT_EQ(software->Items().size(), 3u);
    EXPECT_EQ(software->Items()[1].picture, picture);
    EXPECT_EQ(software->Items()[1].inPixels, 20);
}

// The idle title preview: a playing slide show that has shown everything waits, and a frame
// appended then is shown at once.
TEST_F(SoftwareBoardTest, SlideShowRestTimeWaitsAtTheEnd)
{
    std::shared_ptr<ISlideShowTitle> title;
    ASSERT_EQ(board->CreateSlideShowTitle(0, 40, 400, 640, 100, 1.0, 0.5, &title), S_OK);
    // Each call must succeed; the NaN start shows a value that was not written.
    const auto rest = [&] {
        double r = kNaN;
        EXPECT_EQ(title->GetRestTime(&r), S_OK);
        return r;
    };
    // Before time passes, the rest is the one empty frame. After 10 s it is 0.0, not negative as a
    // time line would be.
    ASSERT_EQ(title->AddEmpty(kFrame), S_OK);
    for (const int state : {2, 1, 4})
        ASSERT_EQ(title->SetState(state), S_OK);
    EXPECT_DOUBLE_EQ(rest(), kFrame);
    clock->Advance(10.0);
    EXPECT_EQ(rest(), 0.0);

    // The picture is shown at once, so the rest becomes one frame again and falls to 0.03 after
    // 0.01 s.
    ASSERT_EQ(title->ShowPicture(picture, kFrame), S_OK);
    EXPECT_NEAR(rest(), kFrame, 1e-12);
    clock->Advance(0.01);
    EXPECT_NEAR(rest(), 0.03, 1e-12);
    // In state 3 the rest holds through a second of clock time.
    ASSERT_EQ(title->SetState(3), S_OK);
    clock->Advance(1.0);
    EXPECT_NEAR(rest(), 0.03, 1e-12);
    // A slide show does not drive the board clock.
    EXPECT_EQ(BoardTime(), 0.0);

    // The slide show kept both frames and marks the one given by ShowPicture as shown.
    const auto software = board->SlideShowTitles().back();
    ASSERT_EQ(software->Items().size(), 2u);
    EXPECT_TRUE(software->Items()[1].shown);
}

TEST_F(SoftwareBoardTest, SlideShowPictureFadesMustFitThePicture)
{
    std::shared_ptr<ISlideShowTitle> title;
    ASSERT_EQ(board->CreateSlideShowTitle(0, 0, 0, 720, 576, 1.0, 0.5, &title), S_OK);
    struct Case
    {
        double length, fadeIn, fadeOut;
        HRESULT expected;
    };
    // Fades must fit in the picture: 1.5 + 1.0 over 2.0 is refused. 0.036 + 0.004 against 0.04 is
    // still accepted even if the doubles' sum comes out slightly larger.
    const Case cases[] = {
        {2.0, 0.5, 1.5, S_OK},
        // Fades worked out in ms that fill the picture exactly overshoot it by a rounding in s.
        {40.0 * 0.001, 36.0 * 0.001, 4.0 * 0.001, S_OK},
        {2.0, 1.5, 1.0, E_INVALIDARG},
        {2.0, -0.1, 0.0, E_INVALIDARG},
        {kInf, 0.0, 0.0, E_INVALIDARG},
    };
    for (const Case& c : cases)
        EXPECT_EQ(title->AddPicture(picture, c.length, c.fadeIn, c.fadeOut), c.expected)
            << c.length << " " << c.fadeIn << " " << c.fadeOut;
    EXPECT_EQ(title->AddPicture(nullptr, 1.0, 0.0, 0.0), E_POINTER);
    EXPECT_EQ(title->ShowPicture(nullptr, kFrame), E_POINTER);
    EXPECT_EQ(title->AddEmpty(-kFrame), E_INVALIDARG);
    EXPECT_EQ(title->SetState(7), E_INVALIDARG);
    // Only the 2.0 and 0.04 pictures were accepted, so 2.04; the refused calls add nothing.
    EXPECT_NEAR(board->SlideShowTitles().back()->Length(), 2.04, 1e-12);
}

TEST_F(SoftwareBoardTest, InjectedFailureReturnsTheCodeAndDoesNothing)
{
    auto line = VideoLine();
    ASSERT_EQ(line->AddGap(1.0), S_OK);
    // 1 is a success code elsewhere; callers must take it as a failure, so the board can give it.
    board->Log().FailCall("IPlayTimeLine::SetState", S_FALSE);
    EXPECT_EQ(line->SetState(kTimeLinePlaying), S_FALSE);
    // An injected failure returns its code without acting, so the line stays stopped and the clock
    // does not run.
    EXPECT_EQ(board->VideoTimeLines().front()->State(), kTimeLineStopped);
    clock->Advance(1.0);
    EXPECT_EQ(BoardTime(), 0.0);

    board->Log().FailCall("GetRestTime", E_FAIL);
    double rest = 123.0;
    EXPECT_EQ(line->GetRestTime(&rest), E_FAIL);
    // The refused call leaves the out value untouched.
    EXPECT_EQ(rest, 123.0);

    board->Log().FailCall("CreateSuperClip", E_OUTOFMEMORY);
    // Filled first, so the test can see the injected failure clear it.
    std::shared_ptr<ISuperClip> clip = std::make_shared<CSoftwareSuperClip>(board, "stale", 7, 6);
    EXPECT_EQ(board->CreateSuperClip(kBoardVideoStreams, 6, &clip), E_OUTOFMEMORY);
    EXPECT_FALSE(clip);

    // The failed call is still recorded, with its result and the injected flag set.
    const BoardCall& last = board->Log().Calls().back();
    EXPECT_EQ(last.Text(), "Board.CreateSuperClip(7, 6, out)");
    EXPECT_EQ(last.result, E_OUTOFMEMORY);
    EXPECT_TRUE(last.injected);

    board->Log().ClearFailures();
    EXPECT_EQ(line->SetState(kTimeLinePlaying), S_OK);
    // With the rules cleared, the call succeeds and is recorded as not injected.
    EXPECT_FALSE(board->Log().Calls().back().injected);
}

TEST_F(SoftwareBoardTest, InjectedFailureHitsOnlyTheChosenCall)
{
    auto first = AudioLine();
    auto second = AudioLine();
    std::shared_ptr<ISlideShowTitle> title;
    ASSERT_EQ(board->CreateSlideShowTitle(0, 0, 0, 720, 576, 1.0, 0.5, &title), S_OK);

    // The second SetState of AudioTimeLine2 from now on, and never the slide show's.
    board->Log().FailCall("IPlayTimeLine::SetState", E_FAIL, 2, "AudioTimeLine2");
    const std::vector<std::pair<IComponent*, HRESULT>> expected = {
        {first.get(), S_OK}, {second.get(), S_OK}, {title.get(), S_OK},
        {first.get(), S_OK}, {second.get(), E_FAIL}, {second.get(), S_OK},
    };
    for (const auto& [object, result] : expected) {
        HRESULT hr;
        // dynamic_cast picks the interface: lines get kTimeLinePrepared and the title gets 2.
        if (auto* line = dynamic_cast<IPlayTimeLine*>(object))
            hr = line->SetState(kTimeLinePrepared);
        else
            hr = dynamic_cast<ISlideShowTitle*>(object)->SetState(2);
        EXPECT_EQ(hr, result) << board->Log().Dump();
    }

    // Unqualified names reach every interface with that operation.
    board->Log().FailCall("SetState", S_FALSE, 1);
    // The unqualified rule with count 1 hits the next SetState of any interface, here the title's.
    // The call on the first line that follows succeeds, so the rule is spent.
    EXPECT_EQ(title->SetState(4), S_FALSE);
    EXPECT_EQ(first->SetState(4), S_OK);

    // Eight SetState calls in all: six in the loop and two after it. Two were the slide show's,
    // and AudioTimeLine2 had three, all in the loop.
    EXPECT_EQ(board->Log().Count("SetState"), 8);
    EXPECT_EQ(board->Log().Count("ISlideShowTitle::SetState"), 2);
    EXPECT_EQ(board->Log().Count("SetState", "AudioTimeLine2"), 3);
    // CallsOf returns the matching calls in order, so the second one is the failure.
    const auto failed = board->Log().CallsOf("IPlayTimeLine::SetState", "AudioTimeLine2");
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[1].result, E_FAIL);
}

TEST_F(SoftwareBoardTest, RecordKeepsArgumentsAndDropsTheOldestBeyondItsCapacity)
{
    auto line = VideoLine();
    ASSERT_EQ(AddMovie(*line, 5.0, kFrame), S_OK);
    const std::vector<std::string> expected = {
        "Board.CreateVideoTimeLine(0, 16777216, 8388608, 0, out)",
        "Board.CreateSuperClip(7, 6, out)",
        "SuperClip1.AddFragment(IQelPlayMovie, 5, 0.04)",
        "VideoTimeLine1.AddSuperClip(SuperClip1)",
    };
    EXPECT_EQ(board->Log().Texts(), expected);
    const BoardCall& fragment = board->Log().Calls()[2];
    // Arguments are kept typed: a pointer keeps its address, and a double its exact value. The
    // text prints the movie by interface name and 5.0 as "5".
    EXPECT_EQ(std::get<BoardPointerArg>(fragment.args[0]).address, movie.get());
    EXPECT_EQ(std::get<double>(fragment.args[2]), kFrame);

    // Lowering the capacity drops the oldest two of the four calls at once. The Reset then pushes
    // out the AddFragment call, so three are dropped in all.
    board->Log().SetCapacity(2);
    EXPECT_EQ(board->Log().Calls().size(), 2u);
    EXPECT_EQ(board->Log().Dropped(), 2u);
    ASSERT_EQ(line->Reset(0), S_OK);
    EXPECT_EQ(board->Log().Texts().front(), "VideoTimeLine1.AddSuperClip(SuperClip1)");
    EXPECT_EQ(board->Log().Dropped(), 3u);

    // Clear empties the stored calls.
    board->Log().Clear();
    EXPECT_TRUE(board->Log().Calls().empty());
}

// The idle preview asks the board's line for its rest time every 10 ms for as long as the editor
// runs: the record keeps the latest calls, not a session's worth.
TEST_F(SoftwareBoardTest, ALongSessionKeepsOnlyTheLatestCalls)
{
    auto line = VideoLine();
    constexpr int kCalls = 50000; // about eight minutes of idle preview
    double rest = 0.0;
    for (int i = 0; i < kCalls; ++i)
        ASSERT_EQ(line->GetRestTime(&rest), S_OK);
    ASSERT_EQ(line->AddGap(0.5), S_OK);
    const CBoardCallLog& log = board->Log();
    EXPECT_LE(log.Calls().size(), 4096u) << "the record must not grow with the session";
    // Every call is either still stored or counted in Dropped.
    EXPECT_EQ(log.Calls().size() + log.Dropped(), size_t(kCalls) + 2) << "every call is kept or counted as dropped";
    EXPECT_EQ(log.Texts().back(), "VideoTimeLine1.AddGap(0.5)") << "the newest call is kept";
}

} // namespace
