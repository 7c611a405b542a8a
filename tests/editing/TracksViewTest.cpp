/*
 * Drives a CTracksView over the fixture's video and audio tracks with synthetic hover, press,
 * move, release, leave and hide events. It then checks the view's zone, cursor, hot clip, drag
 * mode and status, the clips it changed, the undo records it left and the pixels it paints. Hover
 * sends a bare move with no button, and Drag hovers before pressing, as the hand-written presses
 * also do. CScrollingBar, registered as the navigation scroll bar in one test, moves the visible
 * range itself and counts its scrolls. Each test ends by releasing QTest's button and destroying
 * the view before the document.
 */
#include "tests/editing/TracksFixture.h"

#include "editing/BoardPreview.h"
#include "editing/TracksView.h"
#include "editing/rules/HitZones.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/DrawingResources.h"
#include "model/project/UndoManager.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// A navigation strip's scroll bar that scrolls the visible range by 100 ms a line.
class CScrollingBar : public IScrollBarPane
{
public:
    explicit CScrollingBar(CStrovanderDoc& doc) : m_doc(doc) {}
    void SetScrollRange(int, int) override {}
    void SetScrollPage(int) override {}
    void SetScrollPosition(int) override {}
    // Code 0 scrolls back 100 ms and any other code scrolls forward. The start is clamped to [0,
    // project size minus visible length], which needs the project to be at least as long as the
    // visible range. From [1000, 11000], ten backward scrolls reach a start of 0 and further ones
    // stay there.
    void Scroll(int code) override
    {
        CProjectState& state = m_doc.m_state;
        const double length = state.GetVisibleLength();
        const double step = code == 0 ? -100.0 : 100.0;
        const double start = std::clamp(state.GetVisibleStart() + step, 0.0, m_doc.m_dProjectSize - length);
        state.SetVisibleRange(start, start + length);
        // Counted even when the clamp leaves the range where it was.
        ++scrolls;
    }
    int scrolls = 0;

private:
    CStrovanderDoc& m_doc;
};

class TracksViewTest : public TracksFixture
{
protected:
    void SetUp() override
    {
        TracksFixture::SetUp();
        video = AddTrack(CTrack::kVideo); // rows [0, 48)
        audio = AddTrack(CTrack::kAudio); // rows [48, 96)
        view = std::make_unique<CTracksView>();
        view->resize(kWidth, 200);
        view->OnInitialUpdate(doc.get());
        view->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // QTest keeps the buttons it pressed; leave none pressed for the next test.
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(1, 1));
        view.reset();
    }

    ::testing::AssertionResult CursorIs(const QCursor& expected) const
    {
        const QCursor actual = view->cursor();
        // Shapes are compared first; all bitmap cursors share one shape, so a bitmap cursor must
        // also have the same picture, told apart by the pixmap's cache key.
        if (actual.shape() != expected.shape())
            return ::testing::AssertionFailure() << "shape " << actual.shape() << " instead of " << expected.shape();
        if (expected.shape() == Qt::BitmapCursor && actual.pixmap().cacheKey() != expected.pixmap().cacheKey())
            return ::testing::AssertionFailure() << "another picture";
        return ::testing::AssertionSuccess();
    }
    // A pointer move with no button down, as the window system delivers it.
    void Hover(QPoint point)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), view->mapToGlobal(QPointF(point)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        Hover(from);
        // The hover before the press lets the view see the zone under the start point, as a real
        // pointer would report it.
        QTest::mousePress(view.get(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(view.get(), to);
        QTest::mouseRelease(view.get(), Qt::LeftButton, modifiers, to);
    }

    CTrack* video = nullptr;
    CTrack* audio = nullptr;
    std::unique_ptr<CTracksView> view;
};

TEST_F(TracksViewTest, CursorAndStatusFollowTheZoneUnderThePointer)
{
    CFilm* clip = AddClip(video, 1000, 1000); // x 100 - 200
    // On the audio lane, from 1000 to 3000 ms (x 100 to 300), with a 500 ms fade at each end.
    CFilm* sound = AddClip(audio, 1000, 2000);
    sound->m_dFadeIn = 500;
    sound->m_dFadeOut = 500;
    // A time mark of 8000 ms puts the time line at x 800.
    doc->m_dTimeMark = 8000;
    const CDrawingResources& res = SharedGdiResources();
    // x 99 is one pixel before the video clip's start pixel, and x 200 is its end pixel. On the
    // audio clip, x 150 lies in the fade-in (x 100 to 150), and x 249 is one pixel before the
    // fade-out starts at x 250. x 600 is empty on both lanes, and row 150 is below them.
    struct Case
    {
        QPoint point;
        int zone;
        const QCursor& cursor;
    } const cases[] = {
        {{99, 20}, TrackZone::LeftEdge, res.leftEdgeCursor},
        {{150, 20}, TrackZone::Body, res.bodyCursor},
        {{200, 20}, TrackZone::RightEdge, res.rightEdgeCursor},
        {{150, 56}, TrackZone::FadeIn, res.fadeCursor},
        {{249, 56}, TrackZone::FadeOut, res.fadeCursor},
        {{200, 55}, TrackZone::Level, res.levelCursor},
        {{800, 20}, TrackZone::TimeLine, res.timeLineCursor},
        {{600, 20}, TrackZone::None, res.arrowCursor},
        {{600, 150}, TrackZone::None, res.arrowCursor},
    };
    for (const Case& c : cases) {
        Hover(c.point);
        EXPECT_EQ(view->GetZone(), c.zone) << c.point.x() << "," << c.point.y();
        EXPECT_TRUE(CursorIs(c.cursor)) << c.point.x() << "," << c.point.y();
    }
    Hover(QPoint(150, 20));
    EXPECT_EQ(view->GetHotClip(), clip);
    EXPECT_EQ(view->GetStatusText(), HitZones::ClipStatusText(clip));
    // Leaving the view drops the hot clip and sets the status back to Ready.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(view->GetHotClip(), nullptr);
    EXPECT_EQ(view->GetStatusText(), QStringLiteral("Ready"));
}

TEST_F(TracksViewTest, ClickAndDragMovesTheClipWithTwoUndoEntries)
{
    CFilm* clip = AddClip(video, 1000, 1000);
    CFilm* partner = AddClip(audio, 1000, 1000);
    // Linked, so a click on one selects both and the move carries both.
    clip->LinkWith(partner);

    Hover(QPoint(150, 20));
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_EQ(view->GetDragMode(), CTracksView::DragMode::Move);
    EXPECT_TRUE(CursorIs(SharedGdiResources().grabCursor));
    EXPECT_TRUE(clip->m_bSelected && partner->m_bSelected) << "a click selects the clip and its links";
    // While the button is down, model commands are refused.
    EXPECT_FALSE(view->ModelCommandsAllowed());
    QTest::mouseMove(view.get(), QPoint(200, 20));
    QTest::mouseMove(view.get(), QPoint(253, 20));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(253, 20));

    EXPECT_EQ(view->GetDragMode(), CTracksView::DragMode::None);
    EXPECT_DOUBLE_EQ(clip->m_dStart, 2000) << "1,030 ms of pointer travel, whole frames";
    EXPECT_DOUBLE_EQ(partner->m_dStart, 2000);
    EXPECT_EQ(UndoCount(), 2) << "the click's selection and the move";
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), 0);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

TEST_F(TracksViewTest, DraggingAnEdgeTrimsAndAHandleFades)
{
    CFilm* clip = AddClip(video, 1000, 1000);
    // Dragging the end pixel, x 200, 100 pixels to the right adds 1000 ms.
    Drag(QPoint(200, 20), QPoint(300, 20));
    EXPECT_DOUBLE_EQ(clip->m_dDuration, 2000);
    EXPECT_EQ(UndoCount(), 2) << "selection and trim";

    CFilm* sound = AddClip(audio, 5000, 2000); // x 500 - 700, fade-in handle at 500
    // 60 pixels to the right gives 600 ms of fade-in, although the pointer ends on the video
    // lane's row 40.
    Drag(QPoint(500, 56), QPoint(560, 40));
    EXPECT_DOUBLE_EQ(sound->m_dFadeIn, 600);
    // The fade leaves no undo record, yet the document is marked modified.
    EXPECT_EQ(UndoCount(), 3) << "the fade itself is not recorded";
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TracksViewTest, RubberBandCatchesOnlyClipsOfLanesInThePane)
{
    CTrack* hidden = AddTrack(CTrack::kVideo, CTrack::kHeightMedium, false);
    CFilm* top = AddClip(video, 1000, 1000);
    CFilm* bottom = AddClip(audio, 3000, 1000);
    CFilm* unseen = AddClip(hidden, 2000, 1000); // never laid out: its lane is still [0, 0]
    CFilm* later = AddClip(video, 8000, 1000);

    // The band the user draws; the project state's plain rectangle search, which knows no pane,
    // would take the hidden track's clip along.
    std::vector<CFilm*> naive;
    // x 50 to 500 and rows 0 to 90, taken in the view's window.
    doc->m_state.GetClipsInRect(naive, QRect(50, 0, 450, 90), Window());
    ASSERT_NE(std::find(naive.begin(), naive.end(), unseen), naive.end());
    // Drawn from right to left, the band covers the same x 50 to 500 and rows 0 to 90.
    Drag(QPoint(500, 0), QPoint(50, 90));
    EXPECT_TRUE(top->m_bSelected);
    EXPECT_TRUE(bottom->m_bSelected);
    EXPECT_FALSE(unseen->m_bSelected) << "a hidden track";
    EXPECT_FALSE(later->m_bSelected);
    EXPECT_EQ(UndoCount(), 2) << "deselecting at the press, selecting at the release";

    // With the video track scrolled out of the pane, its old lane position catches nothing.
    doc->m_nFirstVisibleTrack = 1;
    view->LayoutLanes();
    naive.clear();
    // The state still keeps video's old lane, so its plain search finds top.
    doc->m_state.GetClipsInRect(naive, QRect(50, 2, 450, 38), Window());
    ASSERT_NE(std::find(naive.begin(), naive.end(), top), naive.end());
    Drag(QPoint(500, 2), QPoint(50, 40));
    EXPECT_FALSE(top->m_bSelected);
    EXPECT_TRUE(bottom->m_bSelected);
}

TEST_F(TracksViewTest, CtrlClickAddsTheClipsUnderThePointer)
{
    CFilm* first = AddClip(video, 1000, 1000);
    CFilm* second = AddClip(video, 3000, 1000);
    CFilm* partner = AddClip(audio, 3000, 1000);
    second->LinkWith(partner);
    first->m_bSelected = true;
    // x 350 is inside second (x 300 to 400); a control click adds second and its linked partner.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(350, 20));
    EXPECT_TRUE(first->m_bSelected) << "nothing is deselected";
    EXPECT_TRUE(second->m_bSelected && partner->m_bSelected);
    // x 100 is first's start pixel, which the clip hit test treats as empty space, so this click
    // changes nothing.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(100, 20));
    // Control clicks leave no undo record.
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(view->GetDragMode(), CTracksView::DragMode::None);
}

TEST_F(TracksViewTest, UndoDuringADragDropsEveryPointerIntoTheOldState)
{
    CFilm* clip = AddClip(video, 1000, 1000);
    Hover(QPoint(150, 20));
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(150, 20));
    // 100 pixels is 1000 ms, already a whole number of frames, so the clip is at 2000 ms in the
    // middle of the drag.
    QTest::mouseMove(view.get(), QPoint(250, 20));
    ASSERT_DOUBLE_EQ(clip->m_dStart, 2000);
    ASSERT_EQ(view->GetDragMode(), CTracksView::DragMode::Move);

    ASSERT_TRUE(doc->Undo()); // by key, while the button is still down: the old clip is freed
    // The view must drop its drag and hot clip, so the later move and release touch nothing freed.
    EXPECT_EQ(view->GetDragMode(), CTracksView::DragMode::None);
    EXPECT_EQ(view->GetHotClip(), nullptr);
    QTest::mouseMove(view.get(), QPoint(350, 20));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(350, 20));
    // Read through the state, since the undo freed the clip that clip pointed to.
    EXPECT_DOUBLE_EQ(doc->m_state.GetTrack(0)->GetClip(0)->m_dStart, 1000);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

TEST_F(TracksViewTest, ADragWhoseReleaseGoesElsewhereEndsCleanly)
{
    CFilm* clip = AddClip(video, 1000, 1000);
    Hover(QPoint(150, 20));
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(150, 20));
    // 101 pixels is 1,010 ms; the start is 2000 ms once the drag ends.
    QTest::mouseMove(view.get(), QPoint(251, 20));
    ASSERT_EQ(view->GetDragMode(), CTracksView::DragMode::Move);

    // The next move arrives without the button: the grab was lost (a dialog, another window).
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 20), view->mapToGlobal(QPointF(300, 20)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &move);
    EXPECT_EQ(view->GetDragMode(), CTracksView::DragMode::None);
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), 0) << "ended as a release would end it";
    EXPECT_DOUBLE_EQ(clip->m_dStart, 2000);

    // Hiding the pane during a trim ends the trim too.
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(300, 20));
    // The clip now spans x 200 to 300, so x 300 is its end pixel and the press starts an end trim.
    Hover(QPoint(300, 20));
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(300, 20));
    ASSERT_EQ(view->GetDragMode(), CTracksView::DragMode::EndTrim);
    view->hide();
    EXPECT_EQ(view->GetDragMode(), CTracksView::DragMode::None);
}

TEST_F(TracksViewTest, AClickInTheViewTakesTheFocus)
{
    // Taken from whatever had it: a menu bar walked by keys leaves its walk when it loses the focus.
    QWidget window;
    // Both widgets are children of window and are deleted with it at the end of the test.
    auto* other = new QLineEdit(&window);
    auto* pane = new CTracksView(&window);
    pane->setGeometry(0, 40, kWidth, 200);
    pane->OnInitialUpdate(doc.get());
    window.resize(kWidth, 240);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    if (!window.isActiveWindow())
        GTEST_SKIP() << "the window system has not made the window active yet (offscreen does at once)";
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    // Row 150 is below the lanes, where no clip is hit, yet the pane still takes the focus.
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(500, 150)); // below the lanes
    EXPECT_TRUE(pane->hasFocus());
}

TEST_F(TracksViewTest, DropClipPointersForgetsTheHotClip)
{
    CFilm* clip = AddClip(video, 1000, 1000);
    Hover(QPoint(150, 20));
    ASSERT_EQ(view->GetHotClip(), clip);
    // Pointers are dropped before the clip is deleted, so the view never holds a freed one.
    view->DropClipPointers();
    video->DeleteClip(clip);
    EXPECT_EQ(view->GetHotClip(), nullptr);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(150, 20)); // finds nothing, frees nothing twice
    EXPECT_EQ(view->GetDragMode(), CTracksView::DragMode::None);
}

TEST_F(TracksViewTest, RenderedLanesAndCurrentTimeLine)
{
    // A time mark of 5000 ms puts the time line at x 500.
    doc->m_dTimeMark = 5000;
    doc->m_dRulerMajorStep = 1000;
    view->update();
    const QImage image = view->grab().toImage();
    const QColor red(255, 0, 0);
    EXPECT_EQ(image.pixelColor(500, 20), red);
    EXPECT_EQ(image.pixelColor(500, 90), red);
    EXPECT_NE(image.pixelColor(500, 150), red) << "the line ends at the lanes bottom";
    // With a major step of 1,000 ms, x 50 and x 150 lie in successive steps, painted in the menu
    // colour and in its lightened form.
    EXPECT_EQ(image.pixelColor(50, 20), SharedGdiResources().menuColor);
    EXPECT_EQ(image.pixelColor(150, 20), CDrawingResources::LightenMenuColor(SharedGdiResources().menuColor));
    // Two medium lanes of 48 rows each.
    EXPECT_EQ(view->GetLanesBottom(), 96);

    // Dragging the line moves the current time, which lands on a frame at the release.
    Drag(QPoint(500, 20), QPoint(611, 20));
    // 111 pixels is 1,110 ms past 5000; the release puts the mark on the frame at 6120 ms.
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 6120);
}

// The view draws only what its paint event exposes, and what it draws there is what a whole repaint
// shows: the exposed rectangle reaches the lane painter in the view's own coordinates.
TEST_F(TracksViewTest, APartialRepaintShowsWhatTheWholeOneShows)
{
    doc->m_dTimeMark = 2500;
    doc->m_dRulerMajorStep = 1000;
    AddClip(video, 1000, 3000)->m_bSelected = true; // x 100 - 400
    AddClip(audio, 2000, 2500);
    for (double t = 6000; t < 7000; t += 4) // a run of clips narrower than a pixel: x 600 - 700
        AddClip(video, t, 3)->m_strName.clear();
    const QImage whole = view->grab().toImage();
    // Each part crosses something drawn: the time line at x 250 over the video clip, the clip's
    // end at x 400 through every row, and the start of the narrow run at x 600.
    for (const QRect part : {QRect(240, 10, 70, 60), QRect(395, 0, 11, 200), QRect(590, 40, 30, 20)}) {
        SCOPED_TRACE(part.x());
        // grab(part) repaints only that rectangle, so any offset in the exposed area shows up as a
        // difference from the crop of the whole image.
        EXPECT_EQ(view->grab(part).toImage(), whole.copy(part));
    }
}

// A project file may hold clips at any finite time. Painting them (with their thumbnails and
// fades), hovering over them and previewing the board's frame must neither overflow nor hang.
TEST_F(TracksViewTest, ClipsAtTheFarEndsOfTimeArePaintedHitAndPreviewed)
{
    CTrack* title = AddTrack(CTrack::kMovingTitle); // rows [96, 144)
    title->m_nTitleWidth = 700;
    title->m_dSpeed = 1e-300; // a lead time beyond any clip
    CSrc* movie = AddSource(QStringLiteral("/m/a.avi"), CSrc::kVideo | CSrc::kMovie, 1e300);
    const quint32 movieVideo = CSrc::kVideo | CSrc::kMovie;
    CFilm* farBehind = AddClip(video, -1e308, 100.0, movieVideo, 0.0, 1e300, movie);
    CFilm* endless = AddClip(video, 0.0, 4e18, movieVideo, 1e300, 1e300, movie);
    CFilm* sound = AddClip(audio, 500.0, 1e300, CSrc::kAudio | CSrc::kMovie, 0.0, 1e300, movie);
    AddClip(title, -1e300, 1e300);
    AddClip(title, 1e300, 10.0);
    ASSERT_TRUE(farBehind && endless && sound);
    sound->m_dFadeIn = 1e299;
    sound->m_dFadeOut = 4e18;
    // Laid out again from track 0, so the title track added in this test has its lane.
    doc->m_state.LayoutTracks(0, 200);

    // Three windows: the usual [0, 10,000] ms, nearly the whole range of finite doubles, and one
    // far out at [1e299, 1e300].
    for (const TimeLineWindow range : {TimeLineWindow{kWidth, 0.0, kVisibleStop}, TimeLineWindow{kWidth, -1e308, 1e308},
                                       TimeLineWindow{kWidth, 1e299, 1e300}}) {
        SCOPED_TRACE(range.visibleStart);
        doc->m_state.SetVisibleRange(range.visibleStart, range.visibleStop);
        view->update();
        const QImage image = view->grab().toImage();
        EXPECT_FALSE(image.isNull());
        for (const QPoint point : {QPoint(0, 20), QPoint(500, 20), QPoint(1000, 70), QPoint(2, 120), QPoint(998, 120)}) {
            // Hovering must leave every track in order.
            Hover(point);
            EXPECT_TRUE(TracksAreSound(doc->m_state));
        }
        for (const CFilm* clip : {farBehind, endless, sound}) {
            const QRect rect = clip->GetClipRect();
            // A width of zero is allowed; a negative width is not.
            EXPECT_LE(rect.left(), rect.right() + 1) << "a clip's rectangle is never inside out";
        }
    }
    // A preview at 0, at 1e6 ms and at kMaxTimeMs must each find a frame whose time is not
    // negative.
    for (double now : {0.0, 1e6, kMaxTimeMs}) {
        const std::optional<CBoardPreview::Frame> frame = CBoardPreview::FindPreviewFrame(doc->m_state, now);
        ASSERT_TRUE(frame.has_value()) << "a video clip is always there to show";
        EXPECT_GE(frame->timeMs, 0.0);
    }
}

TEST_F(TracksViewTest, MovingBeyondTheLeftEdgeScrollsUntilTheStart)
{
    CScrollingBar bar(*doc);
    CScopedRegistration<IScrollBarPane> registration(CViewRegistry::Instance().navigationScrollBar, &bar);
    doc->m_state.SetVisibleRange(1000, 11000);
    // With [1000, 11000] ms visible, a clip at 3000 ms starts at x 200.
    CFilm* clip = AddClip(video, 3000, 1000); // x 200 - 300
    Hover(QPoint(250, 20));
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(250, 20));
    // A move past the left edge starts an auto-scroll timer.
    QTest::mouseMove(view.get(), QPoint(-20, 20));
    EXPECT_EQ(view->GetActiveAutoScrollTimer(), 9);
    // Waits up to ten seconds for the timer to stop, which the next expectations place at a
    // visible start of 0 after ten scrolls of 100 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->GetActiveAutoScrollTimer() == 0; }, 10000));
    EXPECT_DOUBLE_EQ(doc->m_state.GetVisibleStart(), 0);
    EXPECT_EQ(bar.scrolls, 10);
    // The dragged clip moved along with the scroll to before 1000 ms.
    EXPECT_LT(clip->m_dStart, 1000);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(-20, 20));
    EXPECT_TRUE(TracksAreSound(doc->m_state));
    // The selection and the move, as in a plain drag.
    EXPECT_EQ(UndoCount(), 2);
}

TEST_F(TracksViewTest, ASecondInitialUpdateChangesNothing)
{
    CFilm* clip = AddClip(video, 1000, 1000);
    Hover(QPoint(150, 20));
    // A second call with the same document keeps the hot clip and the track's window.
    view->OnInitialUpdate(doc.get());
    EXPECT_EQ(view->GetHotClip(), clip);
    EXPECT_EQ(video->GetWindow(), view.get());
}

} // namespace
