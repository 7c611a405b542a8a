// Title tasks: the moving title's pixels of travel, the slide show's fades, what Fill queues on the
// players, and the picture under a time for the slide-show preview.
#include "tests/playback/PlaybackFixture.h"

#include "components/MovableTitle.h"
#include "components/SlideShowTitle.h"
#include "playback/TitleTask.h"

namespace {

using namespace PlaybackTest;

// Each test starts with the slide picture added as a video source and an empty board log, so
// expectations see only the calls the test itself causes.
class TitleTaskTest : public PlaybackFixture
{
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        slide = AddSource(Media().slide, CSrc::kVideo, 0.0);
        // Clearing after AddSource keeps the calls made while the fixture built its board and
        // source out of every later Texts() and Count() check.
        board->Log().Clear();
    }

    // Start, length, in point and source length count frames: at 40 ms a frame, a length of 25 is
    // the 1.0 s that GetFades reports. The task sits on the slide-show track with the slide's map
    // entry.
    CPlayTask MakeTask(int start, int length, int inPoint, int sourceLength, double fadeIn = 0.0,
                       double fadeOut = 0.0)
    {
        CPlayTask task;
        task.m_nStart = start;
        task.m_nLength = length;
        task.m_nInPoint = inPoint;
        task.m_nSourceLength = sourceLength;
        task.m_dFadeIn = fadeIn;
        task.m_dFadeOut = fadeOut;
        task.m_pTrack = Track(kSlide);
        task.m_pEntry = map.Find(Media().slide);
        return task;
    }

    // Wraps a copy of the task and moves it to the given track, so one task built by MakeTask
    // serves either title track.
    CPlayTaskList::TaskArray Tasks(const CPlayTask& task, int trackIndex)
    {
        CPlayTaskList::TaskArray tasks;
        tasks.push_back(std::make_unique<CPlayTask>(task));
        tasks.back()->m_pTrack = Track(trackIndex);
        return tasks;
    }

    std::shared_ptr<IBoardControl> Board() const { return board; }
};

TEST_F(TitleTaskTest, MovingTitleTravelsAtTheTrackSpeed)
{
    // 1.0 pixel per field at 40 ms a frame is 50 pixels a second.
    EXPECT_EQ(CTitleTask::ToPixels(1000.0, 1.0), 50);
    EXPECT_EQ(CTitleTask::ToPixels(-10.0, 1.0), 0);
    int inPixels = -1;
    int lengthPixels = -1;
    // The in point of 10 frames is 400 ms, which is 20 pixels at 50 pixels a second; the length of
    // 25 frames is 1000 ms, which is 50 pixels.
    CTitleTask::GetPixelRange(MakeTask(0, 25, 10, 100), 40.0, 1.0, inPixels, lengthPixels);
    EXPECT_EQ(inPixels, 20);
    EXPECT_EQ(lengthPixels, 50);
}

TEST_F(TitleTaskTest, SlideShowFadesLoseWhatTheWindowCutAndStayWithinTheLength)
{
    struct Case
    {
        const char* name;
        int length, inPoint, sourceLength;
        double fadeIn, fadeOut;
        double expectedIn, expectedOut; // s
    };
    // In the first case the 5-frame head cut is 200 ms, so the 400 ms fade-in keeps 200 ms (0.2
    // s). Its tail cut is 30 - 5 - 25 = 0, so the fade-out stays 0.4 s. When the fades overlap,
    // the fade-in keeps its length and the fade-out gets the rest, 1.0 - 0.7 = 0.3. A fade-in
    // longer than the picture is capped at the 1.0 s length.
    const Case cases[] = {
        {"head cut shortens the fade-in", 25, 5, 30, 400.0, 400.0, 0.2, 0.4},
        {"fade-in shorter than the head cut", 25, 5, 30, 100.0, 400.0, 0.0, 0.4},
        {"fade-out shorter than the tail cut", 25, 0, 40, 300.0, 400.0, 0.3, 0.0},
        {"overlapping fades meet", 25, 0, 25, 700.0, 700.0, 0.7, 0.3},
        {"fade-in longer than the picture", 25, 0, 25, 2000.0, 500.0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double lengthS = 0.0;
        double fadeInS = -1.0;
        double fadeOutS = -1.0;
        CTitleTask::GetFades(MakeTask(0, c.length, c.inPoint, c.sourceLength, c.fadeIn, c.fadeOut), 40.0, lengthS,
                             fadeInS, fadeOutS);
        EXPECT_DOUBLE_EQ(lengthS, 1.0);
        EXPECT_NEAR(fadeInS, c.expectedIn, 1e-12);
        EXPECT_NEAR(fadeOutS, c.expectedOut, 1e-12);
    }
}

TEST_F(TitleTaskTest, FillQueuesGapsPicturesAndTheClosingStretch)
{
    struct Case
    {
        const char* name;
        int track;
        double startMs;
        bool withClip;
        std::vector<std::string> expected;
    };
    // The clip starts at frame 15, which is 600 ms. From a start of 200 ms the gap is 400 ms: the
    // slide show queues it as 0.4 s and the moving title as 20 pixels.
    const Case cases[] = {
        {"slide show after a gap", kSlide, 200.0, true,
         {"SlideShowTitle1.AddEmpty(0.4)", "SlideShowTitle1.AddPicture(IPlayStillImage, 1, 0, 0)",
          "SlideShowTitle1.AddEmpty(0.04)"}},
        // The clip starts less than a frame before the play start: no negative gap.
        {"slide show started within its first frame", kSlide, 610.0, true,
         {"SlideShowTitle1.AddPicture(IPlayStillImage, 1, 0, 0)", "SlideShowTitle1.AddEmpty(0.04)"}},
        {"moving title after a gap", kMoving, 200.0, true,
         {"MovableTitle1.AddEmpty(20)", "MovableTitle1.AddPicture(IPlayStillImage, 0, 50)",
          "MovableTitle1.AddEmpty(500)"}},
        {"moving title started within its first frame", kMoving, 610.0, true,
         {"MovableTitle1.AddPicture(IPlayStillImage, 0, 50)", "MovableTitle1.AddEmpty(500)"}},
        {"slide show without a clip in the window", kSlide, 0.0, false, {"SlideShowTitle1.AddEmpty(0.04)"}},
        {"moving title without a clip in the window", kMoving, 0.0, false, {"MovableTitle1.AddEmpty(500)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFrameObjects(); // a fresh board names its players from 1
        CTitleTask task(board, Track(c.track), 0.0);
        ASSERT_TRUE(task.HasPlayer());
        board->Log().Clear();
        CPlayTaskList::TaskArray tasks;
        if (c.withClip)
            tasks = Tasks(MakeTask(15, 25, 0, 25), c.track);
        // Fill returns 0 when no player call is refused.
        EXPECT_EQ(task.Fill(c.startMs, tasks, 40.0), 0);
        EXPECT_EQ(Texts(), c.expected);
        EXPECT_EQ(task.HasClips(), c.withClip);
    }
}

TEST_F(TitleTaskTest, FillStopsAtTheFirstRefusal)
{
    CTitleTask task(board, Track(kSlide), 0.0);
    board->Log().FailCall("AddPicture", E_FAIL);
    // The clip at 600 ms after a start of 0 queues its gap first, so AddEmpty runs once before
    // AddPicture is refused. Fill then returns 1 and queues nothing more.
    EXPECT_EQ(task.Fill(0.0, Tasks(MakeTask(15, 25, 0, 25), kSlide), 40.0), 1);
    EXPECT_EQ(board->Log().Count("AddEmpty"), 1); // the gap, never the closing stretch
}

TEST_F(TitleTaskTest, PlayersComeOnlyFromTheBoardForTitleTracks)
{
    // Without a board the task keeps no track and has no player.
    CTitleTask none(nullptr, Track(kSlide), 0.0);
    EXPECT_EQ(none.GetTrack(), nullptr);
    EXPECT_FALSE(none.HasPlayer());

    CTitleTask audio(board, Track(kAudio1), 0.0);
    EXPECT_EQ(audio.GetTrack(), Track(kAudio1));
    EXPECT_FALSE(audio.HasPlayer());
    // With no player, SetState reports 1, while a Fill with no tasks still reports 0.
    EXPECT_EQ(audio.SetState(4), 1);
    EXPECT_EQ(audio.Fill(0.0, {}, 40.0), 0);

    // A refused player creation leaves the task without its track as well as without a player.
    board->Log().FailCall("CreateMovableTitle", E_OUTOFMEMORY);
    CTitleTask refused(board, Track(kMoving), 0.0);
    EXPECT_EQ(refused.GetTrack(), nullptr);
    EXPECT_FALSE(refused.HasPlayer());

    // A region the board cannot draw into is refused the same way.
    Track(kSlide)->m_nTitleWidth = 0;
    CTitleTask empty(board, Track(kSlide), 0.0);
    EXPECT_EQ(empty.GetTrack(), nullptr);
}

TEST_F(TitleTaskTest, TitleSourceAtATimeLooksAtTheFrameThere)
{
    CTitleTask task(board, Track(kSlide), 0.0);
    // With no clip on the track, no time has a source.
    EXPECT_EQ(task.GetTitleSourceAt(500.0), QString());
    AddClip(kSlide, slide, 400.0, 1200.0);
    CFilm* last = AddClip(kSlide, slide, kMaxTimeMs - 1000.0, 1000.0);
    const struct
    {
        double time;
        bool found;
    } cases[] = {{-100.0, false}, {380.0, true}, {1570.0, true}, {1590.0, false}, {kMaxTimeMs, true},
                 {kMaxTimeMs + 500.0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(task.GetTitleSourceAt(c.time), c.found ? Media().slide : QString()) << c.time;
    // A clip with no source gives an empty name even at a time it covers.
    last->m_pSrc = nullptr;
    EXPECT_EQ(task.GetTitleSourceAt(kMaxTimeMs), QString());
}

} // namespace
