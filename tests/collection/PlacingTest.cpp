// Placing new clips with "Add source file...": the dialog, the outlines while the pointer moves,
// the auto-scroll timers, and the click that makes linked clips on the tracks that accept them.
#include "tests/collection/CollectionFixture.h"

#include "model/project/UndoManager.h"
#include "model/sources/PlacingMode.h"
#include "model/sources/SourceAdding.h"

namespace {

using namespace CollectionTest;

class PlacingTest : public CollectionFixture
{
protected:
    void SetUp() override
    {
        CollectionFixture::SetUp();
        // The placing mode works on doc, so it is bound only after the fixture's own SetUp has
        // run.
        placing.SetDocument(doc.get());
    }
    // "Add source file..." at a point, the dialog answering with path.
    bool StartWith(const QString& path, QPoint point)
    {
        // The answer is queued before the dialog opens; with nothing queued the dialog counts as
        // cancelled, as the last step of TheDialogRemembersFilterAndDirectoryPerLane shows.
        ui.QueueOpenFileNames({path});
        // True only when the chosen file became a source and placing has begun.
        return placing.AddSourceFileAt(point, Client());
    }

    CPlacingMode placing;
};

TEST_F(PlacingTest, AMovieWithSoundBecomesTwoLinkedClipsAtTheClickedFrame)
{
    // The press point only opens the dialog; where the clips go is decided by the later moves and
    // the click.
    ASSERT_TRUE(StartWith(Media().movie, At(kVideo2, 500.0)));
    EXPECT_TRUE(placing.IsPlacing());
    CSrc* movie = doc->FindSource(Media().movie);
    ASSERT_TRUE(movie); // a new file joins the collection at once
    EXPECT_TRUE(frame.playMap.Find(Media().movie));
    EXPECT_EQ(frame.frameImages.count(movie), 1u);

    // A return of 0 means no auto-scroll timer, since the pointer is inside the view.
    EXPECT_EQ(placing.DragPlacementFeedback(At(kVideo1, 1230.0), Client()), 0);
    EXPECT_TRUE(placing.IsPlacementValid());
    const std::vector<QRect> outlines = placing.GetOutlineRects();
    // One outline for the video lane and one for the audio lane its sound will take.
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_TRUE(Track(kVideo1)->m_bOutlineShown && Track(kAudio2)->m_bOutlineShown);

    ASSERT_TRUE(placing.PlaceAt(At(kVideo1, 1230.0), Client()));
    EXPECT_FALSE(placing.IsPlacing());
    ASSERT_EQ(Track(kVideo1)->GetClipCount(), 1);
    ASSERT_EQ(Track(kAudio2)->GetClipCount(), 1); // the later of two free audio tracks
    const CFilm* video = Track(kVideo1)->GetClip(0);
    const CFilm* audio = Track(kAudio2)->GetClip(0);
    // The click at 1230 ms lands on 1200 ms for both clips, so linked parts share one start.
    EXPECT_DOUBLE_EQ(video->m_dStart, 1200.0);
    EXPECT_DOUBLE_EQ(audio->m_dStart, 1200.0);
    // The movie runs about 1000 ms, and the clip takes all of it.
    EXPECT_NEAR(video->m_dDuration, 1000.0, 40.0);
    EXPECT_DOUBLE_EQ(video->m_dSourceLength, video->m_dDuration);
    EXPECT_TRUE(video->IsLinkedWith(audio) && audio->IsLinkedWith(video));
    EXPECT_TRUE(video->m_bSelected && audio->m_bSelected);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), UndoAction::PlaceClips);
    // One use for each of the two clips made from the movie.
    EXPECT_EQ(movie->m_nUseCount, 2);
    // The first movie clip sets the project's frame width to the movie's 64 pixels.
    EXPECT_EQ(g_nMovieFrameWidth, 64);
    EXPECT_TRUE(placing.GetOutlineRects().empty());
    // A finished placement leaves no file waiting to be placed by a drag.
    EXPECT_TRUE(CDraggedItems::Instance().PendingPlacementPath().isEmpty());
}

TEST_F(PlacingTest, AClickBeyondTheVisibleStopLandsOnIt)
{
    CSrc* still = AddSource(Media().png, CSrc::kVideo, 0.0, 80, 60);
    ASSERT_TRUE(StartWith(still->m_strPath, At(kVideo1, 0.0)));
    // x lies 40 pixels past the right edge, beyond the visible range that ends at 10,000 ms.
    ASSERT_TRUE(placing.PlaceAt(QPoint(kWidth + 40, At(kVideo1, 0.0).y()), Client()));
    ASSERT_EQ(Track(kVideo1)->GetClipCount(), 1);
    const CFilm* clip = Track(kVideo1)->GetClip(0);
    EXPECT_DOUBLE_EQ(clip->m_dStart, 10000.0);
    // A still gets the still-picture default; the project grows to hold it.
    EXPECT_DOUBLE_EQ(clip->m_dDuration, Track(kVideo1)->GetDefaultClipDuration(*still));
    // The project size is at least its 20,000 ms and grows to the clip's end when the clip runs
    // past it.
    EXPECT_DOUBLE_EQ(doc->m_dProjectSize, std::max(20000.0, clip->GetEnd()));
    // A still has no sound, so its clip has no linked part.
    EXPECT_EQ(clip->GetLinks().size(), 0u);
}

TEST_F(PlacingTest, AnOverlapOnTheClickedLaneRefusesTheWholePlacement)
{
    // Clip from 1000 to 1500 ms, which a movie placed at 1200 ms would overlap.
    AddClip(kVideo1, 1000.0, 500.0);
    ASSERT_TRUE(StartWith(Media().movie, At(kVideo1, 0.0)));
    placing.DragPlacementFeedback(At(kVideo1, 1230.0), Client());
    EXPECT_FALSE(placing.IsPlacementValid());
    EXPECT_TRUE(placing.GetOutlineRects().empty());
    // A failed click also ends placing, as the next check shows.
    EXPECT_FALSE(placing.PlaceAt(At(kVideo1, 1230.0), Client()));
    EXPECT_FALSE(placing.IsPlacing());
    EXPECT_EQ(AllClips().size(), 1u); // the sound would have fitted: still nothing
    EXPECT_EQ(UndoCount(), 0);
}

// A source shorter than a frame would make clips of no length, unseen and never played: nothing is
// placed, on any of its lanes.
TEST_F(PlacingTest, NoClipOfLengthZeroIsPlaced)
{
    CSrc* blip = AddSource(QStringLiteral("/blip.avi"), CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 15.0);
    // 15 ms rounds down to no frames, so the default duration is 0.
    ASSERT_EQ(Track(kVideo1)->GetDefaultClipDuration(*blip), 0.0) << "less than a frame";
    // Tried on both a video and an audio lane, since either could start the placement.
    for (const int lane : {kVideo1, kAudio1}) {
        SCOPED_TRACE(lane);
        // Placing ends after each refused click, so each lane starts it again.
        ASSERT_TRUE(StartWith(blip->m_strPath, At(lane, 0.0)));
        placing.DragPlacementFeedback(At(lane, 1230.0), Client());
        EXPECT_FALSE(placing.IsPlacementValid());
        EXPECT_TRUE(placing.GetOutlineRects().empty());
        EXPECT_FALSE(placing.PlaceAt(At(lane, 1230.0), Client()));
        EXPECT_TRUE(AllClips().empty());
        EXPECT_EQ(UndoCount(), 0);
    }
}

TEST_F(PlacingTest, TheSoundGoesToTheNextFreeAudioTrack)
{
    CSrc* movie = AddSource(QStringLiteral("/m.avi"), CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 2000.0);
    const struct
    {
        int occupied;
        int expected;
    } cases[] = {{kAudio1, kAudio2}, {kAudio2, kAudio1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.occupied);
        // Clips from the last case are removed so that only this case's occupied track blocks the
        // sound.
        for (const auto& track : doc->m_state.GetTracks())
            track->DeleteAllClips();
        // AddClip takes no source here, unlike the movie placed below.
        AddClip(c.occupied, 900.0, 1000.0);
        ASSERT_TRUE(StartWith(movie->m_strPath, At(kVideo1, 0.0)));
        ASSERT_TRUE(placing.PlaceAt(At(kVideo1, 1230.0), Client()));
        ASSERT_EQ(Track(c.expected)->GetClipCount(), 1);
        EXPECT_DOUBLE_EQ(Track(c.expected)->GetClip(0)->m_dStart, 1200.0);
    }
}

TEST_F(PlacingTest, TheClickIsPlacedWhereItIsAfterAnAutoScroll)
{
    CSrc* still = AddSource(QStringLiteral("/p.png"), CSrc::kVideo, 0.0);
    AddClip(kVideo1, 6000.0, 1000.0);
    ASSERT_TRUE(StartWith(still->m_strPath, At(kVideo1, 0.0)));
    const QPoint point = At(kVideo1, 1000.0);
    // At 1000 ms the lane is still free, so the placement computed here is valid.
    ASSERT_TRUE(placing.ComputePlacement(point, Client()));
    // The view scrolls by 5 s under the still pointer: the same pixel is now 6,000 ms, on the clip.
    doc->m_state.SetVisibleRange(5000.0, 15000.0);
    // The click is worked out again at the new range, so it falls on the clip from 6000 to 7000 ms
    // and is refused.
    EXPECT_FALSE(placing.PlaceAt(point, Client()));
    EXPECT_EQ(Track(kVideo1)->GetClipCount(), 1);
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(PlacingTest, AutoScrollTimersFollowThePointerAndTheRoomLeft)
{
    CSrc* still = AddSource(QStringLiteral("/p.png"), CSrc::kVideo, 0.0);
    ASSERT_TRUE(StartWith(still->m_strPath, At(kVideo1, 0.0)));
    const struct
    {
        double visibleStart;
        int firstVisible;
        QPoint point;
        int timer;
    } cases[] = {
        {0.0, 0, QPoint(-5, 50), 0}, // nothing before the start
        {2000.0, 0, QPoint(-5, 50), CPlacingMode::kTimerLeft},
        {2000.0, 0, QPoint(kWidth + 5, 50), CPlacingMode::kTimerRight},
        {10000.0, 0, QPoint(kWidth + 5, 50), 0}, // the range ends with the project
        {0.0, 2, QPoint(400, -5), CPlacingMode::kTimerUp},
        {0.0, 0, QPoint(400, -5), 0},
        {0.0, 0, QPoint(400, kHeight + 5), CPlacingMode::kTimerDown},
        {0.0, 5, QPoint(400, kHeight + 5), 0}, // the last track is at the top
        {2000.0, 2, QPoint(400, 50), 0},
    };
    for (const auto& c : cases) {
        // Each case sees 10,000 ms at once, so the range starting at 10,000 ms reaches the
        // project's end at 20,000 ms.
        doc->m_state.SetVisibleRange(c.visibleStart, c.visibleStart + 10000.0);
        doc->m_nFirstVisibleTrack = c.firstVisible;
        // The failing case is printed with its range start, first track and point.
        EXPECT_EQ(placing.DragPlacementFeedback(c.point, Client()), c.timer)
            << c.visibleStart << " " << c.firstVisible << " " << c.point.x() << "," << c.point.y();
    }
    // Sideways scrolling runs every 100 ms, downward every 300 ms, and an unknown timer id such as
    // 12 gets 0.
    EXPECT_EQ(CPlacingMode::TimerPeriod(CPlacingMode::kTimerLeft), 100);
    EXPECT_EQ(CPlacingMode::TimerPeriod(CPlacingMode::kTimerDown), 300);
    EXPECT_EQ(CPlacingMode::TimerPeriod(12), 0);
}

TEST_F(PlacingTest, TheDialogRemembersFilterAndDirectoryPerLane)
{
    CSrc* still = AddSource(Media().png, CSrc::kVideo, 0.0, 80, 60);
    // Only points outside the lanes use and update this document index.
    doc->m_nLoadClipFilterIndex = 2;
    // Outside the lanes: the document's index, written back.
    ui.QueueOpenFileNames({still->m_strPath}, 3);
    // The point lies 100 pixels below the view, on no lane.
    ASSERT_TRUE(placing.ChooseSourceFile(QPoint(100, kHeight + 100), Client()));
    EXPECT_EQ(ui.Calls().back().request.filterIndex, 2);
    EXPECT_EQ(ui.Calls().back().request.caption, QStringLiteral("Open Clip"));
    // The index the dialog answered with is written back to the document.
    EXPECT_EQ(doc->m_nLoadClipFilterIndex, 3);
    // On a lane: the lane's own, and its directory from the last file taken for it.
    ui.QueueOpenFileNames({still->m_strPath}, 4);
    ASSERT_TRUE(placing.ChooseSourceFile(At(kAudio1, 0.0), Client()));
    // A lane's first dialog starts at index 1 with no directory.
    EXPECT_EQ(ui.Calls().back().request.filterIndex, 1);
    EXPECT_TRUE(ui.Calls().back().request.directory.isEmpty());
    ui.QueueOpenFileNames({still->m_strPath});
    ASSERT_TRUE(placing.ChooseSourceFile(At(kAudio1, 0.0), Client()));
    // The lane kept the 4 of its last answer and the directory of the file taken then.
    EXPECT_EQ(ui.Calls().back().request.filterIndex, 4);
    EXPECT_EQ(ui.Calls().back().request.directory, Media().directory + QStringLiteral("/"));
    // Lane dialogs leave the document's index as it was.
    EXPECT_EQ(doc->m_nLoadClipFilterIndex, 3);
    // Cancelled: no source, no placing.
    EXPECT_FALSE(placing.AddSourceFileAt(At(kAudio1, 0.0), Client()));
    EXPECT_FALSE(placing.IsPlacing());
}

TEST_F(PlacingTest, ACollectionMovieOfAnotherFrameSizeIsRefused)
{
    CSrc* wide = AddSource(QStringLiteral("/wide.avi"), CSrc::kMovie | CSrc::kVideo, 1000.0, 720, 576);
    CSrc* small = AddSource(QStringLiteral("/small.avi"), CSrc::kMovie | CSrc::kVideo, 1000.0, 64, 48);
    // The project frame is 720 x 576, and the clip below makes the size rule apply.
    g_nMovieFrameWidth = 720;
    g_nMovieFrameHeight = 576;
    AddClip(kVideo2, 0.0, 1000.0, wide, CSrc::kMovie | CSrc::kVideo);
    // The 64 x 48 movie is refused with the message checked below.
    EXPECT_FALSE(StartWith(small->m_strPath, At(kVideo1, 0.0)));
    EXPECT_FALSE(placing.IsPlacing());
    EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral("Can't add clip. Incorrect video frame size!")});
    // A movie of the project's own size still starts placing.
    EXPECT_TRUE(StartWith(wide->m_strPath, At(kVideo1, 0.0)));
}

TEST_F(PlacingTest, NoPlacingWhenNoShownTrackTakesTheSource)
{
    for (const auto& track : doc->m_state.GetTracks())
        track->m_bShown = track->IsAudio();
    EXPECT_FALSE(StartWith(Media().png, At(kAudio1, 0.0)));
    EXPECT_FALSE(placing.IsPlacing());
    EXPECT_TRUE(doc->FindSource(Media().png)); // the file stays in the collection
    // This refusal shows no message, unlike the frame-size refusal.
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(PlacingTest, ASourceDeletedWhilePlacingPlacesNothing)
{
    CSrc* still = AddSource(QStringLiteral("/p.png"), CSrc::kVideo, 0.0);
    ASSERT_TRUE(StartWith(still->m_strPath, At(kVideo1, 0.0)));
    // The source is removed after placing began, and the placing mode does not hold it.
    doc->m_sources.clear();
    // With its source gone the placement cannot be computed, and the click below places nothing
    // and ends placing.
    EXPECT_FALSE(placing.ComputePlacement(At(kVideo1, 1000.0), Client()));
    EXPECT_FALSE(placing.PlaceAt(At(kVideo1, 1000.0), Client()));
    EXPECT_TRUE(AllClips().empty());
    EXPECT_FALSE(placing.IsPlacing());
}

} // namespace
