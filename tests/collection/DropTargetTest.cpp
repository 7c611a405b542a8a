// The drop target over the tracks view: where a dragged source's clips land, the drop that makes
// them in one undo step, the file-viewer file that joins the collection on the drop, auto-scroll,
// and drops that must take nothing (foreign data, stale pending sources, overlaps).
#include "tests/collection/CollectionFixture.h"

#include "model/project/UndoManager.h"
#include "model/sources/ClipDropTarget.h"
#include "model/sources/ClipPlacement.h"
#include "model/sources/DragBlock.h"
#include "model/sources/SourceAdding.h"

#include <QMimeData>

namespace {

using namespace CollectionTest;

// The navigation strip's or the track headers' scroll bar: a line moves the visible range by 1 s,
// or the first visible track by one.
class CFakeScrollPane : public IScrollBarPane
{
public:
    // Registers itself in the navigation or the track-headers scroll-bar slot and stays registered
    // while m_registration lives, so each fake belongs to a single test's scope.
    CFakeScrollPane(CStrovanderDoc& doc, bool horizontal)
        : m_doc(doc), m_horizontal(horizontal),
          m_registration(horizontal ? CViewRegistry::Instance().navigationScrollBar
                                    : CViewRegistry::Instance().trackHeadersScrollBar,
                         this)
    {
    }
    void SetScrollRange(int, int) override {}
    void SetScrollPage(int) override {}
    void SetScrollPosition(int) override {}
    // Code 0 moves back and any other code moves forward; the horizontal pane shifts both ends of
    // the visible range by 1000, and the vertical one moves the first visible track but not below
    // 0.
    void Scroll(int code) override
    {
        codes.push_back(code);
        const int sign = code == 0 ? -1 : 1;
        if (m_horizontal) {
            CProjectState& state = m_doc.m_state;
            state.SetVisibleRange(state.GetVisibleStart() + sign * 1000.0, state.GetVisibleStop() + sign * 1000.0);
        } else {
            m_doc.m_nFirstVisibleTrack = std::max(0, m_doc.m_nFirstVisibleTrack + sign);
        }
    }
    // Every code received, in order; the auto-scroll test counts these to see when the throttle
    // lets a scroll through.
    std::vector<int> codes;

private:
    CStrovanderDoc& m_doc;
    bool m_horizontal;
    CScopedRegistration<IScrollBarPane> m_registration;
};

class DropTargetTest : public CollectionFixture
{
protected:
    // The target needs the document before any drag call, since the placement reads the document's
    // tracks.
    void SetUp() override
    {
        CollectionFixture::SetUp();
        target.SetDocument(doc.get());
    }

    static std::unique_ptr<QMimeData> ListData(const QString& path)
    {
        return std::unique_ptr<QMimeData>(CDragBlock::MakeMimeData(CDragBlock::BuildClipListBlock({path})));
    }
    static std::unique_ptr<QMimeData> ViewerData(const QString& path)
    {
        return std::unique_ptr<QMimeData>(CDragBlock::MakeMimeData(CDragBlock::BuildFileViewerBlock(path)));
    }
    // A whole drag over the tracks view: enter and over at the point, then the drop there.
    bool DragAndDrop(const QMimeData& data, QPoint point)
    {
        target.OnTracksDragEnter(&data, point, Client());
        target.OnTracksDragOver(&data, point, Client(), now += 1000);
        return target.OnTracksDrop(&data, point, Client());
    }
    CSrc* MovieWithSound()
    {
        return AddSource(QStringLiteral("/clips/movie.avi"), CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 3000.0);
    }

    CClipDropTarget target;
    // The start value only has to lie well away from 0; each drag-over adds 1000 to it.
    qint64 now = 100000;
};

TEST_F(DropTargetTest, AMovieWithSoundLandsAsTwoLinkedClipsInOneUndoStep)
{
    CSrc* movie = MovieWithSound();
    BuildLoadInfoList(movie);
    PruneLoadInfoList();
    auto data = ListData(movie->m_strPath);

    // The pointer at 4010 on the first video lane gives a clip start of 4000: the pointer's time
    // taken down to a frame, as FloorToFrame does in the auto-scroll test.
    EXPECT_EQ(target.OnTracksDragEnter(data.get(), At(kVideo1, 4010.0), Client()), CClipDropTarget::kEffectCopy);
    EXPECT_EQ(target.OnTracksDragOver(data.get(), At(kVideo1, 4010.0), Client(), now), CClipDropTarget::kEffectCopy);
    // The outlines show on the video lane and on the later of the two free audio lanes.
    EXPECT_TRUE(Track(kVideo1)->m_bOutlineShown);
    EXPECT_TRUE(Track(kAudio2)->m_bOutlineShown);
    EXPECT_FALSE(Track(kAudio1)->m_bOutlineShown);
    const std::vector<QRect> outlines = CClipPlacement::OutlineRects(doc->m_state);
    ASSERT_EQ(outlines.size(), 2u);
    // Each outline rectangle begins one pixel left of the clip's start pixel and one pixel above
    // its lane's top.
    EXPECT_EQ(outlines[0].left(), TimeToPixel(4000.0, doc->m_state.GetTimeLineWindow(kWidth)) - 1);
    EXPECT_EQ(outlines[0].top(), Track(kVideo1)->m_nLaneTop - 1);

    ASSERT_TRUE(target.OnTracksDrop(data.get(), At(kVideo1, 4010.0), Client()));
    ASSERT_EQ(Track(kVideo1)->GetClipCount(), 1);
    ASSERT_EQ(Track(kAudio2)->GetClipCount(), 1);
    const CFilm* video = Track(kVideo1)->GetClip(0);
    const CFilm* audio = Track(kAudio2)->GetClip(0);
    EXPECT_DOUBLE_EQ(video->m_dStart, 4000.0);
    EXPECT_DOUBLE_EQ(audio->m_dStart, 4000.0);
    EXPECT_DOUBLE_EQ(video->m_dDuration, 3000.0);
    // The clips carry the same kinds that the dragged items held for this movie.
    EXPECT_EQ(video->m_nFlags, 0x10002u);
    EXPECT_EQ(audio->m_nFlags, 0x10004u);
    EXPECT_TRUE(video->m_bSelected && audio->m_bSelected);
    EXPECT_TRUE(video->IsLinkedWith(audio) && audio->IsLinkedWith(video));
    EXPECT_EQ(video->m_strName, movie->m_strName);
    // The use count goes up once for each clip made, here 2, and the single undo entry holds both
    // clips.
    EXPECT_EQ(movie->m_nUseCount, 2);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), UndoAction::DropOnTracks);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(frame.videoSizeCalls, 2);
    // After the drop no outline is left, the dragged path is cleared and no pending placement
    // remains.
    EXPECT_TRUE(CClipPlacement::OutlineRects(doc->m_state).empty());
    EXPECT_TRUE(target.GetDraggedPath().isEmpty());
    EXPECT_TRUE(CDraggedItems::Instance().PendingPlacementPath().isEmpty());
}

TEST_F(DropTargetTest, ADropBeforeTheVisibleStartMovesOneFrameIn)
{
    CSrc* movie = MovieWithSound();
    // The visible start 10015 lies between frames; the pointer at x = 0 floors to 10000, which is
    // before the visible start, so the clip is moved one frame on to 10040.
    doc->m_state.SetVisibleRange(10015.0, 20015.0);
    auto data = ListData(movie->m_strPath);
    ASSERT_TRUE(DragAndDrop(*data, QPoint(0, At(kVideo2, 0.0).y())));
    ASSERT_EQ(Track(kVideo2)->GetClipCount(), 1);
    EXPECT_DOUBLE_EQ(Track(kVideo2)->GetClip(0)->m_dStart, 10040.0);
    EXPECT_DOUBLE_EQ(doc->m_dProjectSize, 20000.0); // the clips end inside the project
}

// A still source has a duration of 0, so the clip takes the track's default duration; dropped at
// 19000, it ends after the old project size of 20000, and the project grows to the clip's end.
TEST_F(DropTargetTest, ThePlacementGrowsTheProjectAndKeepsAStillsDefaultDuration)
{
    CSrc* still = AddSource(QStringLiteral("/p.png"), CSrc::kVideo, 0.0);
    doc->m_state.SetVisibleRange(18000.0, 28000.0);
    auto data = ListData(still->m_strPath);
    ASSERT_TRUE(DragAndDrop(*data, At(kVideo1, 19000.0)));
    ASSERT_EQ(Track(kVideo1)->GetClipCount(), 1);
    const CFilm* clip = Track(kVideo1)->GetClip(0);
    EXPECT_DOUBLE_EQ(clip->m_dDuration, Track(kVideo1)->GetDefaultClipDuration(*still));
    EXPECT_GT(clip->m_dDuration, 0.0);
    EXPECT_DOUBLE_EQ(doc->m_dProjectSize, clip->GetEnd());
    EXPECT_GT(doc->m_dProjectSize, 20000.0);
}

TEST_F(DropTargetTest, WhatCannotLandGivesNoEffectAndChangesNothing)
{
    CSrc* movie = MovieWithSound();
    // This clip covers 3000 to 5000 on the first video lane, so the movie dropped at 4010 would
    // overlap it.
    AddClip(kVideo1, 3000.0, 2000.0);
    auto data = ListData(movie->m_strPath);
    QMimeData text;
    text.setText(movie->m_strPath);
    auto damaged = std::make_unique<QMimeData>();
    // A block under the own MIME type that the parser refuses, so the format alone is not enough
    // to be taken.
    damaged->setData(CDragBlock::MimeType(), QByteArray("\0\0\0\0\x01\0\0\0\xff\xff", 10));
    auto unknown = ListData(QStringLiteral("/not/in/the/collection.avi"));
    const struct
    {
        const char* what;
        const QMimeData* data;
        QPoint point;
    } cases[] = {
        // The video part would overlap: the whole placement goes, though the sound would fit.
        {"overlap on the hit lane", data.get(), At(kVideo1, 4010.0)},
        {"below the lanes", data.get(), QPoint(400, kHeight + 50)},
        {"a title lane takes no movie", data.get(), At(kSlide, 4010.0)},
        {"a text from another program", &text, At(kVideo2, 4010.0)},
        {"a damaged block", damaged.get(), At(kVideo2, 4010.0)},
        {"a path of no source", unknown.get(), At(kVideo2, 4010.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The drag-over must already say no and show no outline, before the whole enter, over and
        // drop sequence is tried.
        EXPECT_EQ(target.OnTracksDragOver(c.data, c.point, Client(), now += 1000), CClipDropTarget::kEffectNone);
        EXPECT_TRUE(CClipPlacement::OutlineRects(doc->m_state).empty());
        EXPECT_FALSE(DragAndDrop(*c.data, c.point));
        EXPECT_EQ(AllClips().size(), 1u);
        EXPECT_EQ(UndoCount(), 0);
        EXPECT_EQ(movie->m_nUseCount, 0);
    }
    // None of these refusals shows a message box.
    EXPECT_TRUE(ui.Messages().empty());
}

// The file from the file viewer is not in the collection while dragged; the drop adds it to the
// document and places its clip in the same step.
TEST_F(DropTargetTest, AFileViewerFileJoinsTheCollectionOnTheDropAndIsPlaced)
{
    CDraggedItems& items = CDraggedItems::Instance();
    ASSERT_TRUE(items.PrepareFileViewerDrag(*doc, Media().movie));
    auto data = ViewerData(Media().movie);
    EXPECT_EQ(target.OnTracksDragEnter(data.get(), At(kVideo1, 500.0), Client()), CClipDropTarget::kEffectCopy);
    EXPECT_TRUE(doc->m_sources.empty());
    ASSERT_TRUE(target.OnTracksDrop(data.get(), At(kVideo1, 500.0), Client()));

    CSrc* added = doc->FindSource(Media().movie);
    ASSERT_TRUE(added);
    EXPECT_EQ(doc->m_sources.size(), 1u);
    // Once added, the source is no longer held as pending, so a later file drag will not touch it.
    EXPECT_EQ(items.GetPendingDragSource(), nullptr); // the document owns it now
    EXPECT_TRUE(frame.playMap.Find(Media().movie));
    EXPECT_EQ(frame.frameImages.count(added), 1u);
    EXPECT_GE(pane.refills, 1);
    EXPECT_EQ(Track(kVideo1)->GetClipCount(), 1);
    EXPECT_EQ(Track(kVideo1)->GetClip(0)->m_pSrc, added);
    EXPECT_EQ(added->m_nUseCount, 2);
    EXPECT_EQ(g_nMovieFrameWidth, 64);
}

// When the play map refuses the sound file the drop fails; only the pending source is destroyed,
// and no clip, source or undo entry is made.
TEST_F(DropTargetTest, APlayMapRefusalOnTheDropDestroysOnlyThePendingSource)
{
    CDraggedItems& items = CDraggedItems::Instance();
    ASSERT_TRUE(items.PrepareFileViewerDrag(*doc, Media().sound));
    frame.refusedPaths.insert(Media().sound);
    auto data = ViewerData(Media().sound);
    EXPECT_FALSE(DragAndDrop(*data, At(kAudio1, 500.0)));
    EXPECT_EQ(items.GetPendingDragSource(), nullptr);
    EXPECT_TRUE(doc->m_sources.empty());
    EXPECT_TRUE(AllClips().empty());
    EXPECT_EQ(UndoCount(), 0);
    // A second drop of the same data finds nothing to place and destroys nothing twice.
    EXPECT_FALSE(DragAndDrop(*data, At(kAudio1, 500.0)));
}

// A pending source left by a cancelled file-viewer drag stays held but is never placed, and is
// never added, by later drags of other data.
TEST_F(DropTargetTest, SourcesLeftPendingByEarlierDragsAreNeverUsedByALaterOne)
{
    CDraggedItems& items = CDraggedItems::Instance();
    // A file-viewer drag of the WAV that was cancelled: its pending source stays behind.
    ASSERT_TRUE(items.PrepareFileViewerDrag(*doc, Media().sound));
    CSrc* stale = items.GetPendingDragSource();
    ASSERT_TRUE(stale);
    // A clip-list drag of another source drops: only that source is placed.
    CSrc* still = AddSource(QStringLiteral("/p.png"), CSrc::kVideo, 0.0);
    ASSERT_TRUE(items.PrepareClipListDrag(*doc, *still));
    auto data = ListData(still->m_strPath);
    ASSERT_TRUE(DragAndDrop(*data, At(kVideo1, 1000.0)));
    EXPECT_EQ(AllClips().size(), 1u);
    EXPECT_EQ(AllClips()[0]->m_pSrc, still);
    EXPECT_EQ(items.GetPendingDragSource(), stale); // neither registered nor destroyed
    // The cancelled drag's pending source never joined the collection.
    EXPECT_EQ(doc->FindSource(Media().sound), nullptr);

    // The pending placement of an abandoned drag over the view does not carry into a foreign one.
    auto abandoned = ListData(still->m_strPath);
    // This enter sets up a placement and is abandoned without leave or drop; the text drag that
    // follows must not reuse it.
    target.OnTracksDragEnter(abandoned.get(), At(kVideo2, 5000.0), Client());
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_EQ(target.OnTracksDragEnter(&text, At(kVideo2, 5000.0), Client()), CClipDropTarget::kEffectNone);
    EXPECT_FALSE(target.OnTracksDrop(&text, At(kVideo2, 5000.0), Client()));
    EXPECT_EQ(AllClips().size(), 1u);

    // The WAV joins the collection by another road: a drop of it takes the collection's source and
    // leaves the pending copy alone (no second source of one path).
    CSrc* sound = AddSourceFile(*doc, Media().sound);
    ASSERT_TRUE(sound);
    auto wav = ViewerData(Media().sound);
    ASSERT_TRUE(DragAndDrop(*wav, At(kAudio1, 1000.0)));
    EXPECT_EQ(Track(kAudio1)->GetClip(0)->m_pSrc, sound);
    EXPECT_EQ(doc->m_sources.size(), 2u);
    EXPECT_EQ(items.GetPendingDragSource(), stale);
}

TEST_F(DropTargetTest, AnAlphaAndPlainVideoMovieNeverPutsTwoClipsOnOneTrack)
{
    // A track for alpha video is added, so the movie's alpha and plain video streams each have a
    // lane of their own.
    doc->m_state.InsertTrack(std::make_unique<CTrack>(CTrack::kAlphaVideo, CTrack::kHeightMedium));
    CTrack* alpha = nullptr;
    for (const auto& track : doc->m_state.GetTracks())
        if (track->GetKind() == CTrack::kAlphaVideo)
            alpha = track.get();
    ASSERT_TRUE(alpha);
    // The new track has no lane geometry until the tracks are laid out again, and the drop point
    // is taken from the lane positions.
    doc->m_state.SetTracksWindow(window.get());
    doc->m_state.LayoutTracks(0, kHeight);
    CSrc* movie = AddSource(QStringLiteral("/alpha.avi"),
                            CSrc::kMovie | CSrc::kAlphaVideo | CSrc::kVideo | CSrc::kAudio, 2000.0);
    auto data = ListData(movie->m_strPath);
    // Dropped on an audio lane: the two video kinds each find their own lane.
    const CTrack* audioTrack = nullptr;
    for (const auto& track : doc->m_state.GetTracks())
        if (track->GetKind() == CTrack::kAudio) {
            audioTrack = track.get();
            break;
        }
    ASSERT_TRUE(audioTrack);
    const QPoint point(TimeToPixel(1000.0, doc->m_state.GetTimeLineWindow(kWidth)),
                       (audioTrack->m_nLaneTop + audioTrack->m_nLaneBottom) / 2);
    ASSERT_TRUE(DragAndDrop(*data, point));
    const std::vector<CFilm*> clips = AllClips();
    // Three clips, one for each stream kind, each on its own track and each linked to the two
    // others.
    ASSERT_EQ(clips.size(), 3u);
    std::set<const CTrack*> tracks;
    for (const CFilm* clip : clips) {
        tracks.insert(clip->GetTrack());
        EXPECT_EQ(clip->GetLinks().size(), 2u);
    }
    EXPECT_EQ(tracks.size(), 3u);
    ASSERT_EQ(alpha->GetClipCount(), 1);
    EXPECT_EQ(alpha->GetClip(0)->m_nFlags, 0x10001u);
    // One use for each of the three clips.
    EXPECT_EQ(movie->m_nUseCount, 3);
}

TEST_F(DropTargetTest, AutoScrollIsThrottledAndThePlacementFollowsTheScroll)
{
    CFakeScrollPane strip(*doc, true);
    CFakeScrollPane headers(*doc, false);
    CSrc* still = AddSource(QStringLiteral("/p.png"), CSrc::kVideo, 0.0);
    // The range 5000 to 15000 leaves room on the left, so one step back moves it to 4000 to 14000.
    doc->m_state.SetVisibleRange(5000.0, 15000.0);
    auto data = ListData(still->m_strPath);
    const QPoint nearLeft(5, At(kVideo2, 0.0).y());
    target.OnTracksDragEnter(data.get(), nearLeft, Client());

    // The first drag-over at x = 5 is near the left edge and scrolls left at once, with code 0.
    EXPECT_EQ(target.OnTracksDragOver(data.get(), nearLeft, Client(), 1000), CClipDropTarget::kEffectCopy);
    EXPECT_EQ(strip.codes, std::vector<int>{0});
    // The outline is where the pointer is on the scrolled range, not the old one.
    const double scrolledTime = FloorToFrame(PixelToTime(5, doc->m_state.GetTimeLineWindow(kWidth)));
    EXPECT_DOUBLE_EQ(doc->m_state.GetVisibleStart(), 4000.0);
    EXPECT_DOUBLE_EQ(CDraggedItems::Instance().Items().front()->m_previewClip.m_dStart, scrolledTime);
    target.OnTracksDragOver(data.get(), nearLeft, Client(), 1150);
    EXPECT_EQ(strip.codes.size(), 1u); // too soon
    // A second scroll passes at 1200 but not at 1150, so the minimum gap since the scroll at 1000
    // lies above 150 and at most 200.
    target.OnTracksDragOver(data.get(), nearLeft, Client(), 1200);
    EXPECT_EQ(strip.codes.size(), 2u);
    // The pointer is not near the top or bottom edge, so the track headers get no scroll.
    EXPECT_TRUE(headers.codes.empty());

    // The drop lands where the pointer is after the last scroll.
    ASSERT_TRUE(target.OnTracksDrop(data.get(), nearLeft, Client()));
    EXPECT_DOUBLE_EQ(Track(kVideo2)->GetClip(0)->m_dStart,
                     FloorToFrame(PixelToTime(5, doc->m_state.GetTimeLineWindow(kWidth))));

    // The edges: right, then top and bottom (a vertical step goes to the track headers).
    const struct
    {
        QPoint point;
        CClipDropTarget::ScrollStep step;
    } edges[] = {
        {QPoint(0, 200), CClipDropTarget::ScrollStep::Left},
        {QPoint(kWidth - 10, 200), CClipDropTarget::ScrollStep::Right},
        {QPoint(500, 10), CClipDropTarget::ScrollStep::Up},
        {QPoint(500, kHeight - 3), CClipDropTarget::ScrollStep::Down},
        {QPoint(500, 200), CClipDropTarget::ScrollStep::None},
        {QPoint(-1, 200), CClipDropTarget::ScrollStep::None},
    };
    // The left, right, top and bottom edge zones give a step; the middle gives none, and so does x
    // = -1, which lies outside the client area.
    for (const auto& e : edges)
        EXPECT_EQ(target.AutoScrollStep(e.point, Client()), e.step) << e.point.x() << "," << e.point.y();
    // After leave, AutoScroll still scrolls when called directly; a point near the bottom sends
    // code 1 to the track headers.
    target.OnTracksDragLeave();
    EXPECT_TRUE(target.AutoScroll(QPoint(500, kHeight - 3), Client(), 5000));
    EXPECT_EQ(headers.codes, std::vector<int>{1});
}

// Leave undoes what a drag-over showed: the outlines, the dragged path and each dragged item's
// track.
TEST_F(DropTargetTest, LeaveClearsTheOutlinesAndThePath)
{
    CSrc* movie = MovieWithSound();
    auto data = ListData(movie->m_strPath);
    target.OnTracksDragEnter(data.get(), At(kVideo1, 2000.0), Client());
    target.OnTracksDragOver(data.get(), At(kVideo1, 2000.0), Client(), now);
    EXPECT_FALSE(CClipPlacement::OutlineRects(doc->m_state).empty());
    EXPECT_EQ(target.GetDraggedPath(), movie->m_strPath);
    target.OnTracksDragLeave();
    EXPECT_TRUE(CClipPlacement::OutlineRects(doc->m_state).empty());
    EXPECT_TRUE(target.GetDraggedPath().isEmpty());
    for (const auto& item : CDraggedItems::Instance().Items())
        EXPECT_EQ(item->m_pTrack, nullptr);
}

} // namespace
