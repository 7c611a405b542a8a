// The playback commands against the software board's call record: the calls a Play makes for a
// project with two video, two audio, a slide-show and a moving-title track, the play window, the poll
// that moves the current time, Stop and the natural end, a failure at every step, and the still
// picture while idle.
#include "tests/playback/PlaybackFixture.h"

#include "components/SoftwareTimeLine.h"
#include "components/SteadyBoardClock.h"
#include "model/project/UndoManager.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <cmath>

namespace {

using namespace PlaybackTest;

using Texts_t = std::vector<std::string>;

// Window 600-2600 ms (frames 15-65). Video: A from frame 15, C (video 2) fills 25-50, B from 50.
// Audio 1: D cut to 15-65; audio 2: E after a gap of 15 frames, level 0 sent as 0.01, the track's
// fades. Slide show: F cut by 5 frames at its head (fade-in 400 less 200 ms); moving title: 50 pixels
// of empty travel (1000 ms at 50 pixels a second), then G for 25 frames (50 pixels).
const Texts_t kRangeWindowStart = {
    "VideoTimeLine1.Reset(0)",
    "Board.CreateSuperClip(7, 6, out)",
    "SuperClip1.AddFragment(IQelPlayMovie, 0.6, 0.4)",
    "VideoTimeLine1.AddSuperClip(SuperClip1)",
    "Board.CreateSuperClip(7, 6, out)",
    "SuperClip2.AddFragment(IQelPlayMovie, 0.6, 1)",
    "VideoTimeLine1.AddSuperClip(SuperClip2)",
    "Board.CreateSuperClip(7, 6, out)",
    "SuperClip3.AddFragment(IQelPlayMovie, 1, 0.6)",
    "VideoTimeLine1.AddSuperClip(SuperClip3)",
    "VideoTimeLine1.SetState(2)",
    "VideoTimeLine1.SetState(3)",
    "Board.CreateAudioTimeLine(0, 2097152, 1048576, 0, out)",
    "Board.CreateAudioTimeLine(0, 2097152, 1048576, 0, out)",
    "AudioTimeLine1.Reset(0)",
    "Board.CreateSuperClip(4096, 6, out)",
    "SuperClip4.AddFragmentWithAudio(IQelPlayMovie, 0.6, 2, 0.5, 0.2, 0.3, 3)",
    "AudioTimeLine1.AddSuperClip(SuperClip4)",
    "AudioTimeLine1.GetLength(out)",
    "AudioTimeLine2.Reset(0)",
    "AudioTimeLine2.AddGap(0.6)",
    "Board.CreateSuperClip(4096, 6, out)",
    "SuperClip5.AddFragmentWithAudio(IQelPlayMovie, 0, 1, 0.01, 0.1, 0.15, 3)",
    "AudioTimeLine2.AddSuperClip(SuperClip5)",
    "AudioTimeLine2.GetLength(out)",
    "AudioTimeLine1.SetState(2)",
    "AudioTimeLine2.SetState(2)",
    "AudioTimeLine1.SetState(3)",
    "AudioTimeLine2.SetState(3)",
    "SlideShowTitle1.SetState(0)",
    "Board.CreateSlideShowTitle(0, 0, 0, 200, 100, 1, 0.5, out)",
    "MovableTitle1.SetState(0)",
    "Board.CreateMovableTitle(0, 50, 0, 0, 150, 500, 100, 2, 1, 0.5, out)",
    "SlideShowTitle2.AddPicture(IPlayStillImage, 1, 0.2, 0.4)",
    "SlideShowTitle2.AddEmpty(0.04)",
    "SlideShowTitle2.SetState(1)",
    "SlideShowTitle2.SetState(2)",
    "SlideShowTitle2.SetState(3)",
    "MovableTitle2.AddEmpty(50)",
    "MovableTitle2.AddPicture(IPlayStillImage, 0, 50)",
    "MovableTitle2.AddEmpty(500)",
    "MovableTitle2.SetState(1)",
    "MovableTitle2.SetState(2)",
    "MovableTitle2.SetState(3)",
    "Board.GetTime(0, out)",
    "VideoTimeLine1.SetState(4)",
    "AudioTimeLine1.SetState(4)",
    "AudioTimeLine2.SetState(4)",
    "SlideShowTitle2.SetState(4)",
    "MovableTitle2.SetState(4)",
};

// The end: the video time line back to reset and playing, the title players stopped and renewed at
// rest, the audio time lines stopped and released.
const Texts_t kRangeWindowEnd = {
    "VideoTimeLine1.SetState(0)",
    "VideoTimeLine1.Reset(0)",
    "VideoTimeLine1.SetState(2)",
    "VideoTimeLine1.SetState(4)",
    "SlideShowTitle2.SetState(0)",
    "MovableTitle2.SetState(0)",
    "SlideShowTitle2.SetState(0)",
    "Board.CreateSlideShowTitle(0, 0, 0, 200, 100, 1, 0.5, out)",
    "MovableTitle2.SetState(0)",
    "Board.CreateMovableTitle(0, 50, 0, 0, 150, 500, 100, 2, 1, 0.5, out)",
    "SlideShowTitle3.AddEmpty(0.04)",
    "SlideShowTitle3.SetState(2)",
    "SlideShowTitle3.SetState(1)",
    "SlideShowTitle3.SetState(4)",
    "MovableTitle3.AddEmpty(500)",
    "MovableTitle3.SetState(2)",
    "MovableTitle3.SetState(1)",
    "MovableTitle3.SetState(4)",
    "AudioTimeLine1.SetState(0)",
    "AudioTimeLine2.SetState(0)",
};

// No range, current time 1000 ms inside C: window 1000-3600 ms (frames 25-90), to the end of G.
// A ends exactly at the start and is left out; C plays up to B. D loses 25 frames, E waits 5 frames;
// F loses 15 frames and so its whole fade-in; G travels in after 30 pixels.
const Texts_t kTimeMarkWindowStart = {
    "VideoTimeLine1.Reset(0)",
    "Board.CreateSuperClip(7, 6, out)",
    "SuperClip1.AddFragment(IQelPlayMovie, 0.6, 1)",
    "VideoTimeLine1.AddSuperClip(SuperClip1)",
    "Board.CreateSuperClip(7, 6, out)",
    "SuperClip2.AddFragment(IQelPlayMovie, 1, 1)",
    "VideoTimeLine1.AddSuperClip(SuperClip2)",
    "VideoTimeLine1.SetState(2)",
    "VideoTimeLine1.SetState(3)",
    "Board.CreateAudioTimeLine(0, 2097152, 1048576, 0, out)",
    "Board.CreateAudioTimeLine(0, 2097152, 1048576, 0, out)",
    "AudioTimeLine1.Reset(0)",
    "Board.CreateSuperClip(4096, 6, out)",
    "SuperClip3.AddFragmentWithAudio(IQelPlayMovie, 1, 2, 0.5, 0.2, 0.3, 3)",
    "AudioTimeLine1.AddSuperClip(SuperClip3)",
    "AudioTimeLine1.GetLength(out)",
    "AudioTimeLine2.Reset(0)",
    "AudioTimeLine2.AddGap(0.2)",
    "Board.CreateSuperClip(4096, 6, out)",
    "SuperClip4.AddFragmentWithAudio(IQelPlayMovie, 0, 1, 0.01, 0.1, 0.15, 3)",
    "AudioTimeLine2.AddSuperClip(SuperClip4)",
    "AudioTimeLine2.GetLength(out)",
    "AudioTimeLine1.SetState(2)",
    "AudioTimeLine2.SetState(2)",
    "AudioTimeLine1.SetState(3)",
    "AudioTimeLine2.SetState(3)",
    "SlideShowTitle1.SetState(0)",
    "Board.CreateSlideShowTitle(0, 0, 0, 200, 100, 1, 0.5, out)",
    "MovableTitle1.SetState(0)",
    "Board.CreateMovableTitle(0, 50, 0, 0, 150, 500, 100, 2, 1, 0.5, out)",
    "SlideShowTitle2.AddPicture(IPlayStillImage, 0.6, 0, 0.4)",
    "SlideShowTitle2.AddEmpty(0.04)",
    "SlideShowTitle2.SetState(1)",
    "SlideShowTitle2.SetState(2)",
    "SlideShowTitle2.SetState(3)",
    "MovableTitle2.AddEmpty(30)",
    "MovableTitle2.AddPicture(IPlayStillImage, 0, 100)",
    "MovableTitle2.AddEmpty(500)",
    "MovableTitle2.SetState(1)",
    "MovableTitle2.SetState(2)",
    "MovableTitle2.SetState(3)",
    "Board.GetTime(0, out)",
    "VideoTimeLine1.SetState(4)",
    "AudioTimeLine1.SetState(4)",
    "AudioTimeLine2.SetState(4)",
    "SlideShowTitle2.SetState(4)",
    "MovableTitle2.SetState(4)",
};

class PlaybackCommandsTest : public PlaybackFixture
{
public:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        BuildStandardProject();
        board->Log().Clear();
    }

    bool Idle() const
    {
        return controller->GetState() == CPlaybackController::kStateStopped && !commands->IsPollTimerActive();
    }

    // The board's idle form and the idle work running again, each resumed once per pause.
    void ExpectIdle() const
    {
        EXPECT_EQ(controller->GetState(), CPlaybackController::kStateStopped);
        EXPECT_FALSE(commands->IsPollTimerActive());
        EXPECT_FALSE(worker.paused);
        EXPECT_EQ(worker.pauses, worker.resumes);
        EXPECT_TRUE(preview.running);
        EXPECT_TRUE(controller->GetAudioTrackLines().empty());
        EXPECT_TRUE(board->AudioTimeLines().empty());
        const auto video = board->VideoTimeLines();
        ASSERT_EQ(video.size(), 1u);
        EXPECT_EQ(video[0]->State(), kTimeLinePlaying);
        EXPECT_TRUE(video[0]->Items().empty());
    }

    void ExpectPlaying() const
    {
        EXPECT_EQ(controller->GetState(), CPlaybackController::kStatePlaying);
        EXPECT_TRUE(commands->IsPollTimerActive());
        EXPECT_TRUE(worker.paused);
        EXPECT_EQ(worker.pauses, worker.resumes + 1);
        EXPECT_FALSE(preview.running);
    }
};

TEST_F(PlaybackCommandsTest, PlayOverTheSelectionRangeMakesTheseCalls)
{
    doc->SetRange(600.0, 2600.0);
    ASSERT_TRUE(commands->CanPlay());
    commands->OnPlay();
    EXPECT_EQ(Texts(), kRangeWindowStart) << Dump();
    ExpectPlaying();
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 600.0);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(ui.WaitCursorDepth(), 0);
    EXPECT_TRUE(commands->CanStop());

    // Each tick reads the clock twice: the controller's end test and the position.
    board->Log().Clear();
    clock->Advance(1.0);
    commands->OnPollTimer();
    EXPECT_EQ(Texts(), (Texts_t{"Board.GetTime(0, out)", "Board.GetTime(0, out)"}));
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1600.0);
    EXPECT_GT(tracksView.repaints + ruler.repaints + overview.repaints, 0);

    board->Log().Clear();
    clock->Advance(1.05);
    commands->OnPollTimer();
    Texts_t end = {"Board.GetTime(0, out)"};
    end.insert(end.end(), kRangeWindowEnd.begin(), kRangeWindowEnd.end());
    EXPECT_EQ(Texts(), end) << Dump();
    // The natural end puts the current time on the play end exactly.
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 2600.0);
    ExpectIdle();
    EXPECT_EQ(worker.resumes, 1);
    EXPECT_EQ(controller->GetTitleTasks().size(), 2u);

    // A late tick changes nothing.
    doc->m_dTimeMark = 100.0;
    commands->OnPollTimer();
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 100.0);
    EXPECT_EQ(worker.resumes, 1);
}

TEST_F(PlaybackCommandsTest, PlayFromTheCurrentTimeMakesTheseCalls)
{
    doc->m_dTimeMark = 1000.0;
    commands->OnPlay();
    EXPECT_EQ(Texts(), kTimeMarkWindowStart) << Dump();
    EXPECT_DOUBLE_EQ(commands->GetPlayIntervalStart(), 1000.0);
    EXPECT_DOUBLE_EQ(commands->GetPlayIntervalEnd(), 3600.0);
    ExpectPlaying();
}

// The play window: the selection range, else the current time inside an audible clip, else the
// earliest audible clip, up to the last audible clip end after the current time.
TEST_F(PlaybackCommandsTest, PlayWindowRule)
{
    struct Case
    {
        const char* name;
        double rangeStart, rangeStop, mark;
        std::function<void(PlaybackCommandsTest&)> arrange;
        double start, end;
        bool canPlay;
    };
    const auto none = [](PlaybackCommandsTest&) {};
    const Case cases[] = {
        {"range, current time inside", 600.0, 2600.0, 1500.0, none, 1500.0, 2600.0, true},
        {"range, current time before", 600.0, 2600.0, 100.0, none, 600.0, 2600.0, true},
        {"range, current time on its stop", 600.0, 2600.0, 2600.0, none, 2600.0, 2600.0, false},
        {"range, current time after", 600.0, 2600.0, 5000.0, none, 600.0, 2600.0, true},
        {"inside a clip", 0.0, 0.0, 1000.0, none, 1000.0, 3600.0, true},
        {"on a clip's start only", 0.0, 0.0, 0.0, none, 0.0, 3600.0, true},
        {"in a gap: from the earliest clip",
         0.0, 0.0, 3700.0,
         [](PlaybackCommandsTest& t) {
             t.Track(kMoving)->DeleteAllClips();
             t.AddClip(kAudio1, t.sound, 5000.0, 1000.0);
         },
         0.0, 6000.0, true},
        {"nothing after the current time", 0.0, 0.0, 3600.0, none, 0.0, -1.0, false},
        {"a moving title offers the current time",
         0.0, 0.0, 100.0,
         [](PlaybackCommandsTest& t) {
             for (int i : {kVideo1, kVideo2, kAudio1, kSlide})
                 t.Track(i)->DeleteAllClips();
         },
         100.0, 3600.0, true},
        {"muted tracks take no part",
         0.0, 0.0, 2900.0,
         [](PlaybackCommandsTest& t) {
             for (int i : {kVideo1, kAudio1, kMoving})
                 t.Track(i)->m_nState = CTrack::kStateMute;
         },
         400.0, -1.0, false},
        {"a solo track alone takes part",
         0.0, 0.0, 0.0, [](PlaybackCommandsTest& t) { t.Track(kAudio2)->m_nState = CTrack::kStateSolo; }, 1200.0,
         2200.0, true},
        {"hidden tracks take no part",
         0.0, 0.0, 1000.0,
         [](PlaybackCommandsTest& t) {
             for (int i : {kVideo2, kAudio1, kSlide})
                 t.Track(i)->m_bShown = false;
         },
         0.0, 3600.0, true},
        {"only muted clips in the range still enable Play",
         600.0, 2600.0, 0.0,
         [](PlaybackCommandsTest& t) {
             for (const auto& track : t.doc->m_state.GetTracks())
                 track->m_nState = CTrack::kStateMute;
         },
         600.0, 2600.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& track : doc->m_state.GetTracks())
            track->DeleteAllClips();
        BuildStandardProjectClips();
        doc->SetRange(c.rangeStart, c.rangeStop);
        doc->m_dTimeMark = c.mark;
        c.arrange(*this);
        const bool solo = doc->m_state.IsAnyTrackSolo();
        EXPECT_DOUBLE_EQ(commands->GetPlayStart(solo), c.start);
        EXPECT_DOUBLE_EQ(commands->GetPlayEnd(solo), c.end);
        EXPECT_EQ(commands->CanPlay(), c.canPlay);
        for (const auto& track : doc->m_state.GetTracks()) {
            track->m_nState = CTrack::kStateNormal;
            track->m_bShown = true;
        }
    }
}

TEST_F(PlaybackCommandsTest, StopPutsTheCurrentTimeOnAFrameAndResumesTheIdleWork)
{
    doc->SetRange(600.0, 2600.0);
    commands->OnPlay();
    clock->Advance(0.517);
    commands->OnPollTimer();
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1117.0);
    board->Log().Clear();
    commands->OnStop();
    EXPECT_EQ(Texts(), kRangeWindowEnd) << Dump();
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1080.0);
    EXPECT_TRUE(commands->IsStoppedByUser());
    ExpectIdle();
    EXPECT_FALSE(commands->CanStop());
    EXPECT_TRUE(commands->CanPlay());
    // The next start plays again, with fresh audio time lines only.
    commands->OnPlay();
    ExpectPlaying();
    EXPECT_EQ(board->AudioTimeLines().size(), 2u);
}

TEST_F(PlaybackCommandsTest, ASecondPlayWhilePlayingChangesNothing)
{
    commands->OnPlay();
    const auto calls = board->Log().Calls().size();
    commands->OnPlay();
    EXPECT_EQ(board->Log().Calls().size(), calls + 1); // the poll's clock read
    EXPECT_EQ(worker.pauses, 1);
    commands->OnStop();
    ExpectIdle();
}

TEST_F(PlaybackCommandsTest, ThePollPagesTheWorkAreaWhenTheTimeLeavesIt)
{
    struct Case
    {
        const char* name;
        double visibleStart, visibleStop, projectSize, advanceS;
        double mark, expectedStart, expectedStop;
    };
    const Case cases[] = {
        {"inside: no paging", 0.0, 3000.0, 20000.0, 1.0, 1000.0, 0.0, 3000.0},
        {"past the stop: pages on", 0.0, 1000.0, 20000.0, 1.5, 1500.0, 1500.0, 2500.0},
        {"near the end: ends at the project size", 1500.0, 2500.0, 3000.0, 2.6, 2600.0, 2000.0, 3000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->SetRange(0.0, 3500.0);
        doc->m_dTimeMark = 0.0;
        doc->m_dProjectSize = c.projectSize;
        doc->m_state.SetVisibleRange(c.visibleStart, c.visibleStop);
        commands->OnPlay();
        // The start shows the play start, at the current time's first frame of the work area.
        EXPECT_DOUBLE_EQ(doc->m_state.GetVisibleStart(), 0.0);
        EXPECT_DOUBLE_EQ(doc->m_state.GetVisibleLength(), c.visibleStop - c.visibleStart);
        doc->m_state.SetVisibleRange(c.visibleStart, c.visibleStop);
        clock->Advance(c.advanceS);
        commands->OnPollTimer();
        EXPECT_DOUBLE_EQ(doc->m_dTimeMark, c.mark);
        EXPECT_DOUBLE_EQ(doc->m_state.GetVisibleStart(), c.expectedStart);
        EXPECT_DOUBLE_EQ(doc->m_state.GetVisibleStop(), c.expectedStop);
        commands->OnStop();
    }
}

// A failure injected at each call of a start leaves either a playing board or the idle form, never a
// prepared controller, leftover audio time lines or paused idle work; the next start plays cleanly.
TEST_F(PlaybackCommandsTest, AFailureAtAnyStepLeavesAConsistentState)
{
    doc->SetRange(600.0, 2600.0);
    std::map<std::string, int> seen;
    for (std::size_t step = 0; step < kRangeWindowStart.size(); ++step) {
        const BoardCall call = [&] {
            // The clean run's call at this step, on a board made afresh so that names repeat.
            doc->m_dTimeMark = 0.0;
            MakeFrameObjects();
            commands->RebuildTitleTasks(doc->m_dTimeMark);
            board->Log().Clear();
            commands->OnPlay();
            EXPECT_EQ(Texts(), kRangeWindowStart);
            const BoardCall clean = board->Log().Calls().at(step);
            commands->OnStop();
            return clean;
        }();
        const int nth = ++seen[call.object + "." + call.operation];
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << call.Text() << " #" << nth);

        worker = CFakeWorker();
        preview = CFakePreview();
        doc->m_dTimeMark = 0.0;
        MakeFrameObjects();
        commands->RebuildTitleTasks(doc->m_dTimeMark);
        board->Log().Clear();
        ui.Clear();
        board->Log().FailCall(call.operation, E_FAIL, nth, call.object);
        commands->OnPlay();
        ASSERT_EQ(board->Log().CallsOf(call.operation, call.object).at(nth - 1).injected, true);

        if (controller->GetState() == CPlaybackController::kStatePlaying) {
            // A step whose result is not needed: the programme plays.
            ExpectPlaying();
            clock->Advance(2.1);
            commands->OnPollTimer();
            EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 2600.0);
            doc->m_dTimeMark = 0.0;
        } else {
            EXPECT_FALSE(ui.Messages().empty());
            EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 0.0);
        }
        ExpectIdle();
        EXPECT_EQ(ui.WaitCursorDepth(), 0);
        EXPECT_TRUE(commands->CanPlay());
        EXPECT_FALSE(commands->CanStop());

        board->Log().ClearFailures();
        ui.Clear();
        commands->OnPlay();
        ExpectPlaying();
        EXPECT_EQ(board->AudioTimeLines().size(), 2u);
        EXPECT_TRUE(ui.Messages().empty());
        commands->OnStop();
        ExpectIdle();
    }
}

// The fault of a Play that fails after Prepare: the controller is stopped, not left prepared.
TEST_F(PlaybackCommandsTest, APlayThatFailsAfterPrepareLeavesEveryCommandUsable)
{
    board->Log().FailCall("GetTime", E_FAIL, 1);
    commands->OnPlay();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Error -- Getting Board time failed: ") + ResultText(E_FAIL)});
    ExpectIdle();
    EXPECT_TRUE(commands->CanPlay());
    EXPECT_FALSE(commands->CanStop());
    commands->PlayClip(*clipD);
    ExpectPlaying();
}

TEST_F(PlaybackCommandsTest, TheWaitDialogStartsOrCancelsAPreparedPlayback)
{
    doc->m_nPlaybackStartType = 0;
    doc->m_dTimeMark = 1000.0;
    prompt.answer = false;
    commands->OnPlay();
    EXPECT_EQ(prompt.asked, 1);
    ExpectIdle();
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1000.0);

    prompt.answer = true;
    commands->OnPlay();
    EXPECT_EQ(prompt.asked, 2);
    ExpectPlaying();
    commands->OnStop();

    // Play Clip never asks.
    commands->PlayClip(*clipA);
    EXPECT_EQ(prompt.asked, 2);
    ExpectPlaying();
    commands->OnStop();

    // At once when the setting says so.
    doc->m_nPlaybackStartType = 1;
    commands->OnPlay();
    EXPECT_EQ(prompt.asked, 2);
    ExpectPlaying();
}

TEST_F(PlaybackCommandsTest, TheProjectGoingWhileTheDialogIsOpenStartsNothing)
{
    doc->m_nPlaybackStartType = 0;
    prompt.whileAsked = [this] {
        CViewRegistry::Instance().activeDoc = nullptr;
        doc.reset();
    };
    commands->OnPlay();
    EXPECT_EQ(controller->GetState(), CPlaybackController::kStateStopped);
    EXPECT_FALSE(commands->IsPollTimerActive());
    EXPECT_FALSE(worker.paused);
    EXPECT_TRUE(controller->GetTitleTasks().empty());
}

// A stored compatible-mode flag, which the user cannot clear, does not stop every Play.
TEST_F(PlaybackCommandsTest, TheCompatibleFlagDoesNotKeepPlaybackOff)
{
    doc->m_bKestrineCompatible = true;
    ASSERT_TRUE(commands->CanPlay());
    commands->OnPlay();
    ExpectPlaying();
}

TEST_F(PlaybackCommandsTest, PlayClipPlaysOneClipFromWhereItShows)
{
    struct Case
    {
        const char* name;
        std::function<CFilm*(PlaybackCommandsTest&)> clip;
        double start, end;
        int videoClips, audioLines, titleClips;
    };
    const Case cases[] = {
        {"video clip", [](PlaybackCommandsTest& t) { return t.clipC; }, 800.0, 2800.0, 1, 0, 0},
        {"audio clip", [](PlaybackCommandsTest& t) { return t.clipE; }, 1200.0, 2200.0, 0, 1, 0},
        {"slide", [](PlaybackCommandsTest& t) { return t.clipF; }, 400.0, 1600.0, 0, 0, 1},
        // 10 pixels a field is 2 ms a pixel: 500 pixels of travel start 1000 ms early.
        {"moving title",
         [](PlaybackCommandsTest& t) {
             t.Track(kMoving)->m_dSpeed = 10.0;
             return t.clipG;
         },
         600.0, 3600.0, 0, 0, 1},
        {"moving title at the start",
         [](PlaybackCommandsTest& t) {
             t.Track(kMoving)->m_dSpeed = 10.0;
             t.Track(kMoving)->DeleteAllClips();
             return t.AddClip(kMoving, t.title, 0.0, 2000.0);
         },
         0.0, 2000.0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFilm* clip = c.clip(*this);
        board->Log().Clear();
        commands->PlayClip(*clip);
        ExpectPlaying();
        EXPECT_DOUBLE_EQ(commands->GetPlayIntervalStart(), c.start);
        EXPECT_DOUBLE_EQ(commands->GetPlayIntervalEnd(), c.end);
        EXPECT_DOUBLE_EQ(doc->m_dTimeMark, c.start);
        EXPECT_EQ(board->Log().Count("AddFragment"), c.videoClips);
        EXPECT_EQ(static_cast<int>(board->AudioTimeLines().size()), c.audioLines);
        EXPECT_EQ(board->Log().Count("AddPicture"), c.titleClips);
        commands->OnStop();
        ExpectIdle();
    }
    // Not while something plays.
    commands->OnPlay();
    const int pauses = worker.pauses;
    commands->PlayClip(*clipA);
    EXPECT_EQ(worker.pauses, pauses);
    EXPECT_DOUBLE_EQ(commands->GetPlayIntervalStart(), 0.0);
}

TEST_F(PlaybackCommandsTest, RewindAndFrameStepsMoveTheCurrentTime)
{
    doc->m_state.SetVisibleRange(2000.0, 5000.0);
    doc->m_dTimeMark = 2500.0;
    EXPECT_TRUE(commands->CanRewind());
    commands->OnRewind();
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 2000.0);
    EXPECT_FALSE(commands->CanRewind());
    doc->SetRange(1000.0, 1500.0);
    EXPECT_TRUE(commands->CanRewind());
    commands->OnRewind();
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1000.0);
    // While playing Rewind stays enabled.
    commands->OnPlay();
    doc->m_dTimeMark = 1000.0;
    EXPECT_TRUE(commands->CanRewind());
    commands->OnStop();

    struct Case
    {
        const char* name;
        double visibleStart, visibleStop, projectSize, mark;
        int direction;
        double expectedMark, expectedStart, expectedStop;
    };
    const Case cases[] = {
        {"back at 0 shows [0, L]", 0.0, 3000.0, 4000.0, 0.0, -1, 0.0, 0.0, 3000.0},
        {"forward at the project end", 1000.0, 4000.0, 4000.0, 4000.0, 1, 4000.0, 1000.0, 4000.0},
        {"forward inside", 0.0, 3000.0, 4000.0, 1000.0, 1, 1040.0, 0.0, 3000.0},
        {"forward past the stop pages ahead", 0.0, 3000.0, 20000.0, 2980.0, 1, 3020.0, 2270.0, 5270.0},
        {"forward paging near the end", 0.0, 3000.0, 4000.0, 3990.0, 1, 4000.0, 1000.0, 4000.0},
        {"back past the start pages back", 2000.0, 5000.0, 20000.0, 2020.0, -1, 1980.0, 0.0, 3000.0},
        {"back paging", 8000.0, 11000.0, 20000.0, 8020.0, -1, 7980.0, 5730.0, 8730.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_state.SetVisibleRange(c.visibleStart, c.visibleStop);
        doc->m_dProjectSize = c.projectSize;
        doc->m_dTimeMark = c.mark;
        EXPECT_EQ(c.direction > 0 ? commands->CanNextFrame() : commands->CanPreviousFrame(),
                  c.direction > 0 ? c.mark < c.projectSize : c.mark > 0.0);
        c.direction > 0 ? commands->OnNextFrame() : commands->OnPreviousFrame();
        EXPECT_DOUBLE_EQ(doc->m_dTimeMark, c.expectedMark);
        EXPECT_DOUBLE_EQ(doc->m_state.GetVisibleStart(), c.expectedStart);
        EXPECT_DOUBLE_EQ(doc->m_state.GetVisibleStop(), c.expectedStop);
    }
}

TEST_F(PlaybackCommandsTest, PlayAndStopNeedABoard)
{
    g_bBoardPresent = false;
    EXPECT_FALSE(commands->CanPlay());
    EXPECT_FALSE(commands->CanStop());
    EXPECT_FALSE(commands->CanPlayClip());
    g_bBoardPresent = true;
    EXPECT_TRUE(commands->CanPlayClip());
}

// ---- the still picture while idle

TEST_F(PlaybackCommandsTest, PreviewRestTimeDecidesWhenTheBoardTakesAFrame)
{
    const CPlayMapEntry& entry = *map.Find(Media().movie);
    // The idle line is empty and has been playing for a while: it ran dry and gets a gap first.
    clock->Advance(0.5);
    EXPECT_TRUE(commands->CheckPreviewRestTime());
    EXPECT_EQ(Texts(), (Texts_t{"VideoTimeLine1.GetRestTime(out)", "VideoTimeLine1.AddGap(0.5)"}));
    board->Log().Clear();
    EXPECT_TRUE(commands->CheckPreviewRestTime()); // level with the clock: 0 frames left
    EXPECT_EQ(board->Log().Count("AddGap"), 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(commands->PreviewSourceFragment(Media().movie, 0.0, i));
    const auto line = board->VideoTimeLines().front();
    EXPECT_EQ(line->Items().size(), 1u) << "each frame takes the place of the one before";
    EXPECT_TRUE(commands->CheckPreviewRestTime()); // one frame left
    ASSERT_EQ(line->AddGap(0.12), S_OK);
    EXPECT_FALSE(commands->CheckPreviewRestTime()); // four frames still to show
    clock->Advance(0.08);
    EXPECT_TRUE(commands->CheckPreviewRestTime());
    EXPECT_FALSE(commands->PreviewSourceFragment(Media().movie + QStringLiteral("x"), 0.0, 0));
    EXPECT_TRUE(controller->ShowFrame(entry, 0.0, 0, 40.0));

    // Never into the programme.
    commands->OnPlay();
    EXPECT_FALSE(commands->CheckPreviewRestTime());
    EXPECT_FALSE(commands->PreviewSourceFragment(Media().movie, 0.0, 0));
}

// The preview timer ticks every 10 ms: a step that keeps failing shows one box, and again only after
// it has worked in between.
TEST_F(PlaybackCommandsTest, StillPictureErrorsAreReportedOnce)
{
    board->Log().FailCall("GetRestTime", E_FAIL);
    for (int tick = 0; tick < 50; ++tick)
        EXPECT_FALSE(commands->CheckPreviewRestTime());
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Error -- Getting Preview Rest Time: ") + ResultText(E_FAIL)});
    board->Log().ClearFailures();
    EXPECT_TRUE(commands->CheckPreviewRestTime());
    board->Log().FailCall("GetRestTime", E_FAIL, 1);
    EXPECT_FALSE(commands->CheckPreviewRestTime());
    EXPECT_EQ(Boxes().size(), 2);

    ui.Clear();
    clock->Advance(1.0);
    board->Log().FailCall("AddGap", E_FAIL);
    for (int tick = 0; tick < 50; ++tick)
        EXPECT_FALSE(commands->CheckPreviewRestTime());
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Error -- Add Empty Preview: ") + ResultText(E_FAIL)});

    ui.Clear();
    board->Log().FailCall("AddFragment", E_FAIL);
    for (int tick = 0; tick < 50; ++tick)
        EXPECT_FALSE(commands->PreviewSourceFragment(Media().movie, 0.0, 3));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Error -- Add Movie Fragment: ") + ResultText(E_FAIL)});
}

TEST_F(PlaybackCommandsTest, ThePollReportsAFailingClockOnce)
{
    commands->OnPlay();
    board->Log().FailCall("GetTime", E_FAIL);
    for (int tick = 0; tick < 30; ++tick) {
        commands->OnPollTimer();
        commands->CanStop();
        commands->CanRewind();
    }
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Error -- Getting Board time failed: ") + ResultText(E_FAIL)});
    board->Log().ClearFailures();
    ExpectIdle();
    // The controller stopped by itself: the time goes to the play end as at a natural end.
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, commands->GetPlayIntervalEnd());
}

// A failed start must not leave the board without its still picture: the idle line is back, and the
// preview is told to show the frame under the current time again.
TEST_F(PlaybackCommandsTest, AFailedPrepareKeepsTheStillPicture)
{
    board->Log().FailCall("SetState", E_FAIL, 2, "VideoTimeLine1"); // the pause after loading the video
    commands->OnPlay();
    ExpectIdle();
    EXPECT_EQ(preview.forgets, 1);
    clock->Advance(0.2);
    EXPECT_TRUE(commands->CheckPreviewRestTime());
    EXPECT_TRUE(commands->PreviewSourceFragment(Media().movie, 0.0, 5));
    EXPECT_EQ(board->VideoTimeLines().front()->Items().size(), 1u); // the frame, in place of the catch-up gap
}

TEST_F(PlaybackCommandsTest, TheFirstMovieClipSetsTheMovieFrameSize)
{
    for (const auto& track : doc->m_state.GetTracks())
        track->DeleteAllClips();
    movie->m_nWidth = 352;
    movie->m_nHeight = 288;
    CFilm picture(slide);
    picture.m_nFlags = CSrc::kVideo;
    commands->SetVideoSizeFromClip(picture);
    EXPECT_EQ(g_nMovieFrameWidth, 0);
    CFilm first(movie);
    first.m_nFlags = CSrc::kVideo | CSrc::kMovie;
    commands->SetVideoSizeFromClip(first);
    EXPECT_EQ(g_nMovieFrameWidth, 352);
    EXPECT_EQ(g_nMovieFrameHeight, 288);
    EXPECT_EQ(board->VideoTimeLines().front()->FrameRect(), (BoardRect{0, 0, 352, 288}));
    // Once the project holds a movie clip the size stays.
    AddClip(kVideo1, movie, 0.0, 1000.0);
    movie->m_nWidth = 64;
    commands->SetVideoSizeFromClip(first);
    EXPECT_EQ(g_nMovieFrameWidth, 352);
}

// ---- title tasks and the project's tracks

TEST_F(PlaybackCommandsTest, UndoWhilePlayingRebuildsTheTitleTasksWhenPlaybackEnds)
{
    commands->OnPlay();
    doc->PushUndo(UndoAction::DropOnTracks);
    ASSERT_TRUE(doc->Undo()); // every track of the playing project is freed
    clock->Advance(0.5);
    commands->OnPollTimer();
    clock->Advance(5.0);
    commands->OnPollTimer();
    ExpectIdle();
    ASSERT_EQ(controller->GetTitleTasks().size(), 2u);
    for (const auto& task : controller->GetTitleTasks())
        EXPECT_GE(doc->m_state.IndexOfTrack(task->GetTrack()), 0);
    doc->m_dTimeMark = 0.0;
    board->Log().Clear();
    commands->OnPlay();
    ExpectPlaying();
    EXPECT_EQ(board->Log().Count("AddPicture"), 2);
}

// The board's clock runs for real: the current time follows it within a frame or two at every tick.
TEST_F(PlaybackCommandsTest, TheCurrentTimeFollowsTheRealClock)
{
    boardOverride.emplace(ClassId::BoardControl, CSoftwareBoard::Creator(std::make_shared<CSteadyBoardClock>()));
    MakeFrameObjects();
    commands->RebuildTitleTasks(doc->m_dTimeMark);
    doc->SetRange(0.0, 10000.0);

    QElapsedTimer sincePlay;
    std::vector<double> lag;
    // Play's own repaint (the work area moved to the start) comes before the stopwatch runs.
    tracksView.onRepaint = [&] {
        if (controller->GetState() == CPlaybackController::kStatePlaying && sincePlay.isValid())
            lag.push_back(doc->m_dTimeMark - static_cast<double>(sincePlay.nsecsElapsed()) / 1e6);
    };
    commands->OnPlay();
    sincePlay.start();
    ASSERT_TRUE(commands->IsPollTimerActive());
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    commands->OnPollTimer();
    tracksView.onRepaint = nullptr;

    EXPECT_GE(lag.size(), 3u);
    for (double ms : lag)
        EXPECT_LE(std::abs(ms), 2 * g_dFrameDelta);
    EXPECT_GE(doc->m_dTimeMark, 900.0);
    commands->OnStop();
    ExpectIdle();
}

} // namespace
