// The playback controller on the software board: the board's set-up, what Prepare puts on the time
// lines, the clock, the idle form the board returns to, and title tasks that never touch a track the
// project has freed.
#include "tests/playback/PlaybackFixture.h"

#include "components/SoftwareSlideShowTitle.h"
#include "components/SoftwareTimeLine.h"
#include "model/project/UndoManager.h"

namespace {

using namespace PlaybackTest;

class PlaybackControllerTest : public PlaybackFixture
{
public:
    // A controller whose board was told, before its set-up, to fail one call.
    void MakeControllerFailing(const char* operation, int nth)
    {
        commands.reset();
        controller.reset();
        CScopedComponentOverride failing(ClassId::BoardControl, [this, operation, nth](std::shared_ptr<IComponent>& out) {
            auto created = CSoftwareBoard::Create(clock);
            created->Log().FailCall(operation, E_FAIL, nth);
            out = created;
            return S_OK;
        });
        controller = std::make_unique<CPlaybackController>();
        board = CSoftwareBoard::MostRecent();
    }

    bool PrepareWindow(double startMs, double endMs)
    {
        list = std::make_unique<CPlayTaskList>(startMs, endMs, 40.0, &map);
        if (!list->Build(false, doc->m_state.GetTracks(), false, audioTracks, titleTracks))
            return false;
        return controller->Prepare(startMs, endMs, *list, 40.0, audioTracks);
    }

    std::shared_ptr<CSoftwareTimeLine> VideoLine() const { return board->VideoTimeLines().front(); }

    std::unique_ptr<CPlayTaskList> list;
    std::vector<CTrack*> audioTracks;
    std::vector<CTrack*> titleTracks;
};

TEST_F(PlaybackControllerTest, BoardIsSetUpAndLeftIdleWithItsVideoTimeLinePlaying)
{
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
    EXPECT_EQ(Texts(), expected) << Dump();
    EXPECT_EQ(controller->GetState(), CPlaybackController::kStateStopped);
    EXPECT_EQ(board->Property(kBoardOutputModeProperty), kBoardOutputOn);
    EXPECT_EQ(VideoLine()->State(), kTimeLinePlaying);
    EXPECT_TRUE(g_bBoardPresent);
}

TEST_F(PlaybackControllerTest, AFailedSetUpStepLeavesTheEditorWithoutABoard)
{
    const struct
    {
        const char* operation;
        int nth;
        bool fatal;
    } steps[] = {
        {"GetVideoFormat", 1, true},    {"AcquireResource", 1, true},    {"GetProperty", 1, true},
        {"SetProperty", 1, true},       {"AcquireResource", 2, false},   {"SetResourceOption", 1, false},
        {"FinishResourceSetUp", 1, false}, {"CreateVideoTimeLine", 1, true}, {"SetFrameRect", 1, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.operation << " #" << step.nth);
        g_bBoardPresent = true;
        ui.Clear();
        MakeControllerFailing(step.operation, step.nth);
        EXPECT_EQ(g_bBoardPresent, !step.fatal);
        EXPECT_EQ(controller->GetVideoTimeLine() == nullptr, step.fatal);
        EXPECT_EQ(controller->GetBoard() == nullptr, step.fatal);
        EXPECT_EQ(Boxes(), step.fatal ? QStringList{QStringLiteral("Error -- Getting Resources: ") + ResultText(E_FAIL)}
                                      : QStringList{});
        if (step.fatal) {
            // Nothing plays, nothing breaks.
            CPlayTaskList empty(0.0, 1000.0, 40.0, &map);
            EXPECT_FALSE(controller->Prepare(0.0, 1000.0, empty, 40.0, {}));
            EXPECT_FALSE(controller->Play());
            controller->Stop();
            EXPECT_EQ(controller->Poll(), CPlaybackController::kStateStopped);
        }
    }
    // A board refused by AcquireResource(0, 4) still plays, without the two options.
    MakeControllerFailing("AcquireResource", 2);
    EXPECT_EQ(board->Log().Count("SetResourceOption"), 0);
}

TEST_F(PlaybackControllerTest, WithoutABoardObjectTheStateIsZero)
{
    commands.reset();
    controller.reset();
    CScopedComponentOverride none(ClassId::BoardControl,
                                  [](std::shared_ptr<IComponent>&) { return REGDB_E_CLASSNOTREG; });
    g_bBoardPresent = false;
    controller = std::make_unique<CPlaybackController>();
    EXPECT_EQ(controller->Poll(), CPlaybackController::kStateNoBoard);
    controller->Stop();
    EXPECT_EQ(controller->GetState(), CPlaybackController::kStateNoBoard);
    EXPECT_TRUE(controller->RebuildTitleTasks(&doc->m_state.GetTracks(), 0.0));
    EXPECT_TRUE(controller->GetTitleTasks().empty());
    EXPECT_TRUE(ui.Messages().empty());

    // The start-up said there is a board, but none can be made.
    g_bBoardPresent = true;
    controller = std::make_unique<CPlaybackController>();
    EXPECT_FALSE(g_bBoardPresent);
    EXPECT_EQ(Boxes().size(), 1);
}

TEST_F(PlaybackControllerTest, PrepareChecksItsWindowBeforeTouchingTheBoard)
{
    BuildStandardProject();
    board->Log().Clear();
    CPlayTaskList empty(2000.0, 1000.0, 40.0, &map);
    EXPECT_FALSE(controller->Prepare(2000.0, 1000.0, empty, 40.0, {}));
    EXPECT_FALSE(controller->Prepare(std::nan(""), 1000.0, empty, 40.0, {}));
    EXPECT_TRUE(Texts().empty()) << Dump();
    EXPECT_EQ(controller->GetState(), CPlaybackController::kStateStopped);

    CPlayTaskList same(1000.0, 1000.0, 40.0, &map);
    EXPECT_TRUE(controller->Prepare(1000.0, 1000.0, same, 40.0, {}));
    EXPECT_EQ(controller->GetState(), CPlaybackController::kStatePrepared);
}

TEST_F(PlaybackControllerTest, AudioTracksGetALineEachWithGapsBetweenTheirClips)
{
    sound = AddSource(Media().sound, CSrc::kAudio | CSrc::kMovie, 4000.0);
    // From frame 250: a clip at frame 300 of 60 frames, a second at frame 400; a clip of the second
    // track at the same place as the first.
    for (CFilm* clip : {AddClip(kAudio1, sound, 12000.0, 2400.0), AddClip(kAudio1, sound, 16000.0, 1000.0),
                        AddClip(kAudio2, sound, 12000.0, 2400.0)})
        clip->m_dSourceLength = 100000.0;
    board->Log().Clear();
    ASSERT_TRUE(PrepareWindow(10000.0, 20000.0));
    // No video task: the video time line is left as it is, reset and playing.
    EXPECT_EQ(board->Log().Count("SetState", "VideoTimeLine1"), 0);
    EXPECT_EQ(board->Log().Count("Reset", "VideoTimeLine1"), 0);
    EXPECT_EQ(VideoLine()->State(), kTimeLinePlaying);

    const auto lines = board->AudioTimeLines();
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::string> gaps;
    for (const auto& call : board->Log().CallsOf("AddGap"))
        gaps.push_back(call.Text());
    EXPECT_EQ(gaps, (std::vector<std::string>{"AudioTimeLine1.AddGap(2)", "AudioTimeLine1.AddGap(1.6)",
                                              "AudioTimeLine2.AddGap(2)"}));
    EXPECT_EQ(lines[0]->State(), kTimeLinePaused);
    EXPECT_EQ(lines[1]->State(), kTimeLinePaused);
    EXPECT_EQ(controller->GetAudioTrackLines().size(), 2u);
}

TEST_F(PlaybackControllerTest, AnAudioTrackWithoutTasksLosesItsTimeLine)
{
    sound = AddSource(Media().sound, CSrc::kAudio | CSrc::kMovie, 4000.0);
    AddClip(kAudio1, sound, 0.0, 1000.0);
    CPlayTaskList only(0.0, 1000.0, 40.0, &map);
    std::vector<CTrack*> tracks;
    std::vector<CTrack*> titles;
    ASSERT_TRUE(only.Build(false, doc->m_state.GetTracks(), false, tracks, titles));
    tracks.push_back(Track(kAudio2)); // a track the list found nothing on
    ASSERT_TRUE(controller->Prepare(0.0, 1000.0, only, 40.0, tracks));
    ASSERT_EQ(controller->GetAudioTrackLines().size(), 2u);
    EXPECT_TRUE(controller->GetAudioTrackLines()[0]->m_pTimeLine);
    EXPECT_FALSE(controller->GetAudioTrackLines()[1]->m_pTimeLine);
    EXPECT_EQ(board->AudioTimeLines().size(), 1u);
}

TEST_F(PlaybackControllerTest, PollReadsTheClockOnlyWhilePlayingAndStopsPastTheEnd)
{
    BuildStandardProject();
    board->Log().Clear();
    EXPECT_EQ(controller->Poll(), CPlaybackController::kStateStopped);
    ASSERT_TRUE(PrepareWindow(600.0, 2600.0));
    EXPECT_EQ(controller->Poll(), CPlaybackController::kStatePrepared);
    EXPECT_EQ(board->Log().Count("GetTime"), 0);

    clock->Advance(5.0); // the idle board clock runs; only what follows Play counts
    ASSERT_TRUE(controller->Play());
    clock->Advance(1.0);
    EXPECT_EQ(controller->Poll(), CPlaybackController::kStatePlaying);
    EXPECT_DOUBLE_EQ(controller->GetPosition(), 1600.0);
    clock->Advance(1.0);
    EXPECT_EQ(controller->Poll(), CPlaybackController::kStatePlaying); // exactly at the end
    clock->Advance(0.04);
    EXPECT_DOUBLE_EQ(controller->GetPosition(), 2600.0);
    EXPECT_EQ(controller->Poll(), CPlaybackController::kStateStopped);
    const int reads = board->Log().Count("GetTime");
    EXPECT_EQ(controller->Poll(), CPlaybackController::kStateStopped);
    EXPECT_EQ(board->Log().Count("GetTime"), reads);
    EXPECT_TRUE(controller->GetAudioTrackLines().empty());
    EXPECT_TRUE(board->AudioTimeLines().empty());
}

// A start step that fails after Prepare brings the controller back to idle, not left prepared where
// nothing could start or stop it again; a second Prepare never keeps the lines of the first.
TEST_F(PlaybackControllerTest, APlayThatFailsLeavesTheControllerIdle)
{
    BuildStandardProject();
    for (const char* operation : {"GetTime", "AudioTimeLine4.SetState", "MovableTitle3.SetState"}) {
        SCOPED_TRACE(operation);
        ASSERT_TRUE(PrepareWindow(600.0, 2600.0));
        ASSERT_TRUE(PrepareWindow(600.0, 2600.0));
        EXPECT_EQ(controller->GetAudioTrackLines().size(), 2u);
        EXPECT_EQ(board->AudioTimeLines().size(), 2u);
        const std::string qualified = operation;
        const auto dot = qualified.find('.');
        if (dot == std::string::npos)
            board->Log().FailCall(qualified, E_FAIL, 1);
        else
            board->Log().FailCall(qualified.substr(dot + 1), E_FAIL, 1, qualified.substr(0, dot));
        EXPECT_FALSE(controller->Play());
        board->Log().ClearFailures();
        EXPECT_EQ(controller->GetState(), CPlaybackController::kStateStopped);
        EXPECT_TRUE(controller->GetAudioTrackLines().empty());
        EXPECT_TRUE(board->AudioTimeLines().empty());
        EXPECT_EQ(VideoLine()->State(), kTimeLinePlaying);
        EXPECT_TRUE(VideoLine()->Items().empty());
        // Renewed twice by now: the players of the failed start are gone.
        MakeFrameObjects();
        commands->RebuildTitleTasks(0.0);
    }
}

TEST_F(PlaybackControllerTest, AClockThatFailsStopsPlaybackWithOneBox)
{
    BuildStandardProject();
    ASSERT_TRUE(PrepareWindow(600.0, 2600.0));
    ASSERT_TRUE(controller->Play());
    ui.Clear();
    board->Log().FailCall("GetTime", E_FAIL);
    for (int tick = 0; tick < 20; ++tick)
        controller->Poll();
    EXPECT_EQ(controller->GetState(), CPlaybackController::kStateStopped);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Error -- Getting Board time failed: ") + ResultText(E_FAIL)});
    EXPECT_DOUBLE_EQ(controller->GetPosition(), 600.0);
}

// The idle line shows the frame last asked for: each frame takes the place of the one before, so a
// session of previews leaves one clip on the line, not one per frame.
TEST_F(PlaybackControllerTest, ShowFrameShowsOneFrameInPlaceOfTheLastOnlyWhileIdle)
{
    BuildStandardProject();
    const CPlayMapEntry& entry = *map.Find(Media().movie);
    board->Log().Clear();
    ASSERT_TRUE(controller->ShowFrame(entry, 0.0, 12, 40.0));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"VideoTimeLine1.Reset(0)", "Board.CreateSuperClip(7, 6, out)",
                                                 "SuperClip1.AddFragment(IQelPlayMovie, 0.48, 0.04)",
                                                 "VideoTimeLine1.AddSuperClip(SuperClip1)"}));
    EXPECT_EQ(controller->GetState(), CPlaybackController::kStateStopped);
    for (int frame = 13; frame < 1013; ++frame)
        ASSERT_TRUE(controller->ShowFrame(entry, 0.0, frame, 40.0));
    const auto line = board->VideoTimeLines().front();
    ASSERT_EQ(line->Items().size(), 1u);
    EXPECT_EQ(line->Items()[0].fragments.at(0).inPoint, 1012 * 0.04);
    EXPECT_EQ(line->State(), kTimeLinePlaying) << "the idle line plays on";
    EXPECT_LE(board->SuperClips().size(), 1u) << "the clips shown before are released";
    // A picture has no frames to show; a prepared line holds the programme.
    EXPECT_FALSE(controller->ShowFrame(*map.Find(Media().slide), 0.0, 0, 40.0));
    ASSERT_TRUE(PrepareWindow(600.0, 2600.0));
    board->Log().Clear();
    EXPECT_FALSE(controller->ShowFrame(entry, 0.0, 12, 40.0));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PlaybackControllerTest, TitleTasksFollowTheTitleTracks)
{
    BuildStandardProject();
    const auto& tasks = controller->GetTitleTasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0]->GetTrack(), Track(kSlide));
    EXPECT_EQ(tasks[1]->GetTrack(), Track(kMoving));
    EXPECT_EQ(controller->GetTitleTaskCount(), 2);
    // At rest: the players wait, each with its empty stretch.
    const auto slides = board->SlideShowTitles();
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_EQ(slides[0]->State(), 4);
    EXPECT_FALSE(controller->RebuildTitleTasks(nullptr, 0.0));
    EXPECT_TRUE(controller->GetTitleTasks().empty());
}

TEST_F(PlaybackControllerTest, APreviewThatCannotBePreparedLeavesNoTitleTask)
{
    board->Log().FailCall("SetState", E_FAIL, 1, "MovableTitle1");
    EXPECT_FALSE(controller->RebuildTitleTasks(&doc->m_state.GetTracks(), 0.0));
    EXPECT_TRUE(controller->GetTitleTasks().empty());
    EXPECT_EQ(Boxes(), (QStringList{QStringLiteral("Error -- Preparing title task object failed: ") + ResultText(E_FAIL),
                                    QStringLiteral("PreparePreviewTTL: Prepare title tracks preview failed")}));
}

// Undo and a deleted track free the tracks the title tasks were made for: the tasks are rebuilt or
// dropped before anything reads those tracks (the sanitizer run would catch a read).
TEST_F(PlaybackControllerTest, TitleTasksNeverUseAFreedTrack)
{
    BuildStandardProject();
    doc->PushUndo(UndoAction::DropOnTracks);
    Track(kSlide)->m_nTitleWidth = 300;
    ASSERT_TRUE(doc->Undo());
    const auto& rebuilt = controller->GetTitleTasks();
    ASSERT_EQ(rebuilt.size(), 2u);
    for (const auto& task : rebuilt)
        EXPECT_GE(doc->m_state.IndexOfTrack(task->GetTrack()), 0);

    // A track deleted without any notice: its task goes at the next use.
    ASSERT_TRUE(doc->m_state.DeleteTrack(Track(kSlide)));
    ASSERT_TRUE(PrepareWindow(600.0, 2600.0));
    ASSERT_TRUE(controller->Play());
    controller->Stop();
    ASSERT_EQ(controller->GetTitleTasks().size(), 1u);
    EXPECT_TRUE(controller->GetTitleTasks().front()->GetTrack()->IsMovingTitle());
}

} // namespace
