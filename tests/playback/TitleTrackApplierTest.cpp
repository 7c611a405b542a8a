// Title tracks into and out of the Title Track Settings records: the records of a project, and the
// project after OK with tracks changed, added, reordered and deleted, moving titles re-timed, the
// clipboard and undo history emptied, the panes and the title tasks brought in line, and playback
// stopped first when it runs.
#include "tests/playback/PlaybackFixture.h"

#include "components/SoftwareSlideShowTitle.h"

#include "model/project/ColorSettings.h"
#include "model/project/DrawingResources.h"
#include "model/project/ProjectState.h"
#include "model/project/UndoManager.h"
#include "playback/TitleTrackApplier.h"


using namespace PlaybackTest;

namespace {

// Stands in for the main frame while it is alive: it registers itself in CViewRegistry, reports a
// 500-pixel tracks view and records every track count the Project Viewer bar is resized for.
class CRecordingFrame : public IFrameServices
{
public:
    CRecordingFrame() : m_registration(CViewRegistry::Instance().frame, this) {}
    int TracksViewClientHeight() const override { return 500; }
    void ResizeProjectViewerBar(int trackCount) override { resizedFor.push_back(trackCount); }
    // One entry per ResizeProjectViewerBar call. It stays empty when Apply keeps the track count.
    std::vector<int> resizedFor;

private:
    // Unregisters the frame when the test's fixture is destroyed.
    CScopedRegistration<IFrameServices> m_registration;
};

class TitleTrackApplierTest : public PlaybackFixture
{
protected:
    // Track names in the project's current track order, used to check reordering and that refused
    // applies change nothing.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& track : doc->m_state.GetTracks())
            names.push_back(track->m_strName.toStdString());
        return names;
    }
    // Records are built for a 720 × 576 frame.
    TitleTrackRecords Records() const { return CTitleTrackApplier::BuildRecords(doc->m_state, 720, 576); }
    bool Apply(const TitleTrackRecords& records) { return CTitleTrackApplier::Apply(*doc, records, commands.get()); }
    // A record with a null track asks Apply to create a track. Only the kind, the name and the
    // left edge vary between callers.
    static std::unique_ptr<CTitleTrackInfo> NewRecord(quint32 kind, const char* name, int left)
    {
        return std::make_unique<CTitleTrackInfo>(kind, nullptr, QString::fromLatin1(name), 0, 0, left, 400, 80, 80,
                                                 1.0, 0.0, 0.0);
    }
    // A picture of that size on the moving-title track.
    CSrc* Picture(int width, int height)
    {
        return AddSource(Media().title, CSrc::kVideo, 0.0, width, height);
    }

    // Built with each fixture, so every test runs with the recording frame registered.
    CRecordingFrame frame;
};

} // namespace

TEST_F(TitleTrackApplierTest, RecordsAreMadeForTheTitleTracksInTrackOrder)
{
    CFilm* clip = AddClip(kMoving, Picture(64, 48), 0.0, 1000.0);
    ASSERT_NE(clip, nullptr);
    const TitleTrackRecords records = Records();
    // Six tracks give only two records, because only the title tracks get one. The moving track
    // has a clip, so only its record has m_bHasClips set.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->m_pTrack, Track(kSlide));
    EXPECT_EQ(records[1]->m_pTrack, Track(kMoving));
    EXPECT_FALSE(records[0]->m_bHasClips);
    EXPECT_TRUE(records[1]->m_bHasClips);
    EXPECT_EQ(records[1]->GetRegion(), QRect(0, 150, 500, 100));
}

TEST_F(TitleTrackApplierTest, ChangedRecordsAreWrittenIntoTheirTracks)
{
    TitleTrackRecords records = Records();
    CTitleTrackInfo& slide = *records[0];
    slide.m_strName = QStringLiteral("Captions");
    slide.m_nKind = CTitleTrackInfo::kMovingTitle; // no clips: the kind may change
    slide.m_nDirection = 2;
    slide.m_nPrecision = 3;
    slide.SetRegion(QRect(40, 300, 200, 60));
    slide.m_dSpeed = 2.5;
    slide.m_nTrackHeight = 24;
    records[1]->m_dFadeIn = 300.0;
    records[1]->m_dFadeOut = 400.0;
    ASSERT_TRUE(Apply(records));

    // Index 4 is the former slide-show track and 5 the moving track: the title tracks follow the
    // four video and audio tracks.
    const CTrack* track = doc->m_state.GetTrack(4);
    EXPECT_EQ(track->m_strName, QStringLiteral("Captions"));
    EXPECT_EQ(track->GetKind(), CTrack::kMovingTitle);
    EXPECT_EQ(track->GetPenColor(), CDrawingResources::ColorFromRef(g_crTrackSelColor[TrackColorTM]))
        << "a track that changed its kind takes the colours of its new kind";
    EXPECT_EQ(track->m_nDirection, 2);
    EXPECT_EQ(track->m_nPrecision, 3);
    EXPECT_EQ(QRect(track->m_nTitleX, track->m_nTitleY, track->m_nTitleWidth, track->m_nTitleHeight),
              QRect(40, 300, 200, 60));
    EXPECT_DOUBLE_EQ(track->m_dSpeed, 2.5);
    EXPECT_EQ(track->GetHeight(), 24);
    EXPECT_DOUBLE_EQ(doc->m_state.GetTrack(5)->m_dFadeIn, 300.0);
    EXPECT_DOUBLE_EQ(doc->m_state.GetTrack(5)->m_dFadeOut, 400.0);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TitleTrackApplierTest, TitleTracksFollowAllOtherTracksInTheRecordsOrder)
{
    TitleTrackRecords records = Records();
    records.push_back(NewRecord(CTitleTrackInfo::kSlideShow, "New slides", 200));
    std::swap(records[0], records[1]);
    std::swap(records[1], records[2]); // moving, new, slide
    // A title track placed among the others (a project read from a file) goes to the end too.
    auto stray = std::make_unique<CTrack>(CTrack::kSlideTitle, 48);
    stray->m_strName = QStringLiteral("Stray");
    CTrack* strayTrack = doc->m_state.InsertTrack(std::move(stray));
    // FromTrack gives the stray track its record, so Apply keeps it instead of deleting it. Its
    // region is moved clear of the others.
    records.push_back(CTitleTrackInfo::FromTrack(*strayTrack));
    records.back()->SetRegion(QRect(600, 0, 40, 40));
    ASSERT_TRUE(Apply(records));
    // The four video and audio tracks keep their places, and the title tracks follow in record
    // order, the stray one last. That is 6 + 2 = 8 tracks.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Video track number 1", "Video track number 2",
                                                 "Audio track number 1", "Audio track number 2",
                                                 "Title track(movable) number 1", "New slides",
                                                 "Title track(slide) number 1", "Stray"}));
    EXPECT_EQ(frame.resizedFor, (std::vector<int>{8})) << "the Project Viewer bar is sized for the new count";
}

TEST_F(TitleTrackApplierTest, AnAddedTrackIsShownWhenTitleTracksAreShown)
{
    struct Case
    {
        const char* name;
        bool removeTitleTracks; // a project without title tracks
        bool hideTitleTracks;
        bool shown;
    } const cases[] = {
        {"title tracks shown", false, false, true},
        {"title tracks hidden", false, true, false},
        // No group to follow: a hidden first title track would contradict the checked menu item.
        {"no title track before", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restarts the fixture, so the previous case's added track is gone.
        TearDown();
        SetUp();
        TitleTrackRecords records;
        if (c.removeTitleTracks) {
            std::vector<std::unique_ptr<CTrack>> none;
            // Arranging with no records and no new tracks leaves the project without title tracks,
            // so the case applies only the added record.
            ASSERT_TRUE(doc->m_state.ArrangeTitleTracks({}, none));
        } else {
            records = Records();
        }
        if (c.hideTitleTracks) {
            Track(kSlide)->m_bShown = false;
            Track(kMoving)->m_bShown = false;
        }
        records.push_back(NewRecord(CTitleTrackInfo::kMovingTitle, "Added", 600));
        ASSERT_TRUE(Apply(records));
        const CTrack* added = doc->m_state.GetTrack(doc->m_state.GetTrackCount() - 1);
        EXPECT_EQ(added->m_strName, QStringLiteral("Added"));
        EXPECT_EQ(added->GetKind(), CTrack::kMovingTitle);
        // A new track gets a height of 48 whatever the record asks.
        EXPECT_EQ(added->GetHeight(), 48);
        EXPECT_EQ(added->m_bShown, c.shown);
        EXPECT_EQ(added->GetWindow(), CViewRegistry::Instance().tracksWindow);
        EXPECT_EQ(added->GetKindIconId(), 174);
    }
}

TEST_F(TitleTrackApplierTest, ATrackLeftOutOfTheRecordsIsDeleted)
{
    TitleTrackRecords records = Records();
    records.erase(records.begin()); // the slide-show track
    ASSERT_TRUE(Apply(records));
    // Six tracks lose the slide-show track, leaving one title track at index 4.
    EXPECT_EQ(doc->m_state.GetTrackCount(), 5);
    EXPECT_EQ(doc->m_state.CountTracksOfGroup(CTrack::kGroupTitle), 1);
    EXPECT_EQ(doc->m_state.GetTrack(4)->GetKind(), CTrack::kMovingTitle);
    ASSERT_EQ(controller->GetTitleTasks().size(), 1u) << "no title task is left on the deleted track";
    EXPECT_EQ(controller->GetTitleTasks()[0]->GetTrack(), doc->m_state.GetTrack(4));
}

TEST_F(TitleTrackApplierTest, RecordsThatBreakTheProjectAreRefusedWithNothingChanged)
{
    AddClip(kMoving, Picture(64, 48), 0.0, 1000.0);
    // Cleared so that a refused Apply that still changed anything would show as a modified
    // document.
    doc->SetModifiedFlag(false);
    CProjectState other;
    // A second project supplies a track that the document does not own.
    other.CreateDefaultTracks();
    struct Case
    {
        const char* name;
        std::function<void(TitleTrackRecords&)> spoil;
    } const cases[] = {
        {"a track named twice", [](TitleTrackRecords& r) { r[0]->m_pTrack = r[1]->m_pTrack; }},
        {"a track of another project", [&](TitleTrackRecords& r) { r[0]->m_pTrack = other.GetTrack(4); }},
        {"a video track", [&](TitleTrackRecords& r) { r[0]->m_pTrack = Track(kVideo1); }},
        {"a kind that is no title kind", [](TitleTrackRecords& r) { r[0]->m_nKind = CTrack::kAudio; }},
        {"a track with clips left out", [](TitleTrackRecords& r) { r.pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleTrackRecords records = Records();
        // Each case also renames the first record, so a partial write before the refusal would
        // show in Names()[4].
        records[0]->m_strName = QStringLiteral("changed");
        c.spoil(records);
        EXPECT_FALSE(Apply(records));
        EXPECT_EQ(Names()[4], "Title track(slide) number 1");
        EXPECT_EQ(doc->m_state.GetTrackCount(), 6);
        EXPECT_EQ(Track(kMoving)->GetClipCount(), 1);
        EXPECT_FALSE(doc->IsModified());
    }
}

// Every moving-title clip lasts the time its picture needs to travel its own width (left, right) or
// height (up, down) at the track's speed; later clips keep their gaps.
TEST_F(TitleTrackApplierTest, MovingTitleClipsAreRetimedToTheirPicturesTravel)
{
    struct Case
    {
        const char* name;
        int direction;
        double speed;
        int width, height;
        double duration;
    } const cases[] = {
        {"720 pixels left at speed 1.0", 0, 1.0, 720, 576, 14400.0},
        {"720 pixels right at speed 0.3", 1, 0.3, 720, 576, 48000.0},
        {"576 lines up at speed 1.0 use the height", 2, 1.0, 720, 576, 11520.0},
        {"down at speed 2.0", 3, 2.0, 720, 100, 1000.0},
        {"a duration off the frame grid is cut to a frame", 0, 3.0, 100, 50, 640.0}, // 666.6 ms
        // A speed of 0 would divide by zero: it is the slowest motion, 0.01.
        {"speed 0", 0, 0.0, 720, 576, 1440000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CSrc* picture = Picture(c.width, c.height);
        CFilm* first = AddClip(kMoving, picture, 1000.0, 2000.0);
        // The first clip ends at 3000 ms, so a 2000 ms gap lies between the two clips before
        // Apply.
        CFilm* second = AddClip(kMoving, picture, 5000.0, 2000.0); // 2 s after the first
        TitleTrackRecords records = Records();
        records[1]->m_nDirection = c.direction;
        records[1]->m_dSpeed = c.speed;
        ASSERT_TRUE(Apply(records));
        EXPECT_DOUBLE_EQ(first->m_dStart, 1000.0);
        EXPECT_DOUBLE_EQ(first->m_dDuration, c.duration);
        EXPECT_DOUBLE_EQ(first->m_dSourceLength, c.duration) << "the source length grows by the change";
        EXPECT_DOUBLE_EQ(second->m_dStart - first->GetEnd(), 2000.0) << "the gap before the next clip stays";
        EXPECT_DOUBLE_EQ(second->m_dDuration, c.duration);
        EXPECT_GE(doc->m_dProjectSize, second->GetEnd()) << "the project reaches the last clip";
        EXPECT_EQ(first->GetTrack(), Track(kMoving));
        // Growing the clips moves them but keeps their order on the track.
        EXPECT_EQ(Track(kMoving)->FindClipIndex(second), 1);
    }
}

TEST_F(TitleTrackApplierTest, OnlyMovingTitlesWithAPictureAreRetimed)
{
    CSrc* picture = Picture(720, 576);
    CFilm* slideClip = AddClip(kSlide, picture, 0.0, 3000.0);
    CFilm* moving = AddClip(kMoving, picture, 0.0, 1000.0);
    auto noSource = std::make_unique<CFilm>();
    noSource->m_dStart = 5000.0;
    noSource->m_dDuration = 1000.0;
    // A clip with no source, inserted straight into the moving track after the picture clip.
    CFilm* orphan = Track(kMoving)->InsertClipSorted(std::move(noSource));
    ASSERT_NE(orphan, nullptr);
    ASSERT_TRUE(Apply(Records()));
    EXPECT_DOUBLE_EQ(slideClip->m_dDuration, 3000.0);
    EXPECT_DOUBLE_EQ(moving->m_dDuration, 14400.0);
    EXPECT_DOUBLE_EQ(orphan->m_dDuration, 1000.0) << "a clip without a picture keeps its length";
    // The picture clip grew from 1000 to 14400 ms, so every later clip moves 13400 ms.
    EXPECT_DOUBLE_EQ(orphan->m_dStart, 5000.0 + 13400.0) << "but moves with the clip before it";
}

TEST_F(TitleTrackApplierTest, ApplyingIsNotUndoableAndEmptiesTheClipboard)
{
    CFilm* clip = AddClip(kVideo1, AddSource(Media().movie, CSrc::kVideo | CSrc::kMovie, 4000.0), 0.0, 1000.0);
    // Makes an undo step and a clipboard entry, so the test can see Apply clear both.
    doc->PushUndo(UndoAction::DropOnTracks);
    auto copy = std::make_unique<CFilm>(*clip);
    doc->m_state.AppendToClipboard(std::move(copy));
    ASSERT_TRUE(doc->CanUndo());
    int replaced = 0;
    QObject::connect(doc.get(), &CStrovanderDoc::stateReplaced, [&replaced] { ++replaced; });
    // Repaints counted before Apply, so the check below sees only those Apply causes.
    const int repaints = tracksView.repaints;

    ASSERT_TRUE(Apply(Records()));
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->CanRedo());
    EXPECT_TRUE(doc->m_state.GetClipboard().empty());
    EXPECT_EQ(replaced, 1) << "holders of track and clip pointers drop them";
    EXPECT_GT(tracksView.repaints, repaints);
    EXPECT_TRUE(frame.resizedFor.empty()) << "the same number of tracks keeps the bar as it is";
}

TEST_F(TitleTrackApplierTest, TheFirstVisibleTrackStaysAShownTrack)
{
    // Track 5 is the moving track, which the records below leave out.
    doc->m_nFirstVisibleTrack = 5;
    TitleTrackRecords records = Records();
    records.pop_back();
    ASSERT_TRUE(Apply(records));
    // With only five tracks left, the first visible track moves to the last one, index 4.
    EXPECT_EQ(doc->m_nFirstVisibleTrack, 4);
    EXPECT_EQ(doc->m_state.GetTrack(4)->m_nLaneTop, 0) << "the lanes are laid out from it";
}

TEST_F(TitleTrackApplierTest, TitleTasksAreRebuiltForTheNewTracks)
{
    BuildStandardProject();
    TitleTrackRecords records = Records();
    records.push_back(NewRecord(CTitleTrackInfo::kSlideShow, "Third", 600));
    ASSERT_TRUE(Apply(records));
    const auto& tasks = controller->GetTitleTasks();
    ASSERT_EQ(tasks.size(), 3u);
    // The added slide-show track is the seventh track, index 6, and gets the third task.
    EXPECT_EQ(tasks[2]->GetTrack(), doc->m_state.GetTrack(6));
    EXPECT_EQ(board->SlideShowTitles().back()->State(), 4) << "the new player waits at rest";
}

// Apply during playback: the board plays a programme made from the tracks as they were, so
// playback stops first and the title tasks are made at once for the new tracks.
TEST_F(TitleTrackApplierTest, ApplyDuringPlaybackStopsItFirst)
{
    BuildStandardProject();
    commands->OnPlay();
    ASSERT_EQ(controller->GetState(), CPlaybackController::kStatePlaying);
    TitleTrackRecords records = Records();
    records.push_back(NewRecord(CTitleTrackInfo::kSlideShow, "Third", 600));
    ASSERT_TRUE(Apply(records));
    EXPECT_EQ(controller->GetState(), CPlaybackController::kStateStopped);
    // Stopping also ends the poll timer and counts as a stop by the user.
    EXPECT_FALSE(commands->IsPollTimerActive());
    EXPECT_TRUE(commands->IsStoppedByUser());
    EXPECT_FALSE(worker.paused) << "idle work resumes";
    ASSERT_EQ(controller->GetTitleTasks().size(), 3u) << "made now, not held back until playback ends";
    EXPECT_EQ(controller->GetTitleTasks()[2]->GetTrack(), doc->m_state.GetTrack(6));
}

TEST_F(TitleTrackApplierTest, ApplyWhilePlaybackWaitsToStartStopsIt)
{
    BuildStandardProject();
    // With this start type, OnPlay asks the prompt before playing, and whileAsked runs while the
    // controller is prepared.
    doc->m_nPlaybackStartType = 0;
    bool applied = false;
    prompt.whileAsked = [&] {
        ASSERT_EQ(controller->GetState(), CPlaybackController::kStatePrepared);
        TitleTrackRecords records = Records();
        records.push_back(NewRecord(CTitleTrackInfo::kSlideShow, "Third", 600));
        applied = Apply(records);
    };
    commands->OnPlay();
    EXPECT_TRUE(applied);
    EXPECT_EQ(controller->GetState(), CPlaybackController::kStateStopped) << "the prepared start never plays";
    EXPECT_FALSE(worker.paused);
    ASSERT_EQ(controller->GetTitleTasks().size(), 3u);
    EXPECT_EQ(controller->GetTitleTasks()[2]->GetTrack(), doc->m_state.GetTrack(6));
}

TEST_F(TitleTrackApplierTest, ARefusedApplyLeavesPlaybackPlaying)
{
    BuildStandardProject();
    commands->OnPlay();
    TitleTrackRecords records = Records();
    records[0]->m_pTrack = records[1]->m_pTrack;
    EXPECT_FALSE(Apply(records));
    EXPECT_EQ(controller->GetState(), CPlaybackController::kStatePlaying);
    // Stops the playback this test started.
    commands->OnStop();
}

TEST(TitleTrackApplierRules, MovingTitleDurationIsCutToWholeMillisecondsAndFrames)
{
    // Sets the video standard whose 40 ms frames the durations are cut to, since this test has no
    // fixture.
    SetDefaultVideoStandard();
    struct Case
    {
        int extent;
        double perPixel, expected;
    } const cases[] = {
        {720, 20.0, 14400.0}, {720, 40.0 / 0.6, 48000.0}, {1, 20.0, 0.0}, {3, 20.0, 40.0}, {7, 9.99, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extent << " px at " << c.perPixel << " ms");
        EXPECT_DOUBLE_EQ(CTitleTrackApplier::MovingTitleDuration(c.extent, c.perPixel), c.expected);
    }
}
