// The View menu's four Zoom commands and the time ruler's commands in the running editor: through
// the menu, the shortcut keys and the router, on the navigation strip and the ruler of the frame.
#include "tests/shell/EditorRun.h"

#include "editing/ProjectViewerBar.h"
#include "editing/ProjectViewerWnd.h"
#include "editing/StrovanderView.h"
#include "editing/TimeLine.h"
#include "editing/TracksView.h"
#include "model/commands/CommandIds.h"
#include "model/commands/CommandPoint.h"
#include "model/commands/ShortCut.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/ScrollHelpers.h"
#include "model/project/Film.h"
#include "model/project/Track.h"
#include "model/project/TimeBase.h"
#include "model/project/UMark.h"
#include "model/project/ZoomHistory.h"
#include "shell/CommandRouter.h"
#include "shell/ShortCutDispatcher.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QWindow>

namespace {

// Each test starts with the frame shown at 1000 by 700, a 20000 project and a visible range of
// 4000 to 8000 that the zoom history is rebuilt around.
class ZoomCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsStore();
        m_run = std::make_unique<CEditorRun>();
        ASSERT_TRUE(m_run->Started());
        m_run->Frame().resize(1000, 700);
        // Shown, so the window handle that PressKey sends to exists and the panes have real
        // geometry.
        m_run->Frame().show();
        QApplication::processEvents();
        Doc().m_dProjectSize = 20000.0;
        Doc().m_state.SetVisibleRange(4000, 8000);
        // Rebuilt after the range is set, so zooming goes on from 4000 to 8000.
        Doc().RebuildZoomHistory();
    }
    void TearDown() override
    {
        m_run.reset();
        ResetSettingsStore();
    }
    CCommandRouter& Router() { return m_run->Frame().Router(); }
    CStrovanderDoc& Doc() { return m_run->Doc(); }
    double Start() { return Doc().m_state.GetVisibleStart(); }
    double Stop() { return Doc().m_state.GetVisibleStop(); }
    // A key pressed with the pointer over the main window but outside every pane.
    void PressKey(int key)
    {
        CMainFrame& frame = m_run->Frame();
        const QPoint outside = frame.mapToGlobal(QPoint(frame.width() / 2, frame.height() - 5));
        // The dispatcher asks this source where the pointer is, so the key is judged by the point
        // near the frame's lower edge and not by the real cursor.
        m_run->Frame().Dispatcher().SetPointerSource([outside] { return outside; });
        // The keypad modifier marks the key as the numeric keypad's, which the Num shortcuts need.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeypadModifier);
        // Sent to the QWindow, so the key takes the frame's event path as a real key press would.
        QCoreApplication::sendEvent(frame.windowHandle(), &press);
    }

    std::unique_ptr<CEditorRun> m_run;
};

TEST_F(ZoomCommandsTest, TheZoomCommandsAreEnabledByTheirRulesAndRun)
{
    // The range 4000 to 8000 lies inside the 20000 project, so there is room to zoom in, out and
    // to the whole project.
    for (Cmd::Id id : {Cmd::ZoomIn, Cmd::ZoomOut, Cmd::ZoomToProject})
        EXPECT_TRUE(Router().IsEnabled(id)) << id;
    EXPECT_FALSE(Router().IsEnabled(Cmd::ZoomToRange)) << "no range yet";

    QAction* zoomIn = Router().FindMenuAction(Cmd::ZoomIn);
    ASSERT_NE(zoomIn, nullptr);
    // The refresh sets the menu action's enabled state, so it comes before the action is checked
    // and fired.
    Router().RefreshMenu(Router().Menu(CCommandRouter::MenuView));
    ASSERT_TRUE(zoomIn->isEnabled());
    zoomIn->trigger();
    // Zooming in halves the 4000-wide range about its centre 6000, giving 5000 to 7000.
    EXPECT_EQ(Start(), 5000);
    EXPECT_EQ(Stop(), 7000);
    EXPECT_TRUE(Router().Execute(Cmd::ZoomOut));
    // Zooming out doubles it back to 4000 to 8000.
    EXPECT_EQ(Start(), 4000);
    EXPECT_EQ(Stop(), 8000);

    // A set range is what enables ZoomToRange.
    Doc().SetRange(1000, 3000);
    EXPECT_TRUE(Router().Execute(Cmd::ZoomToRange));
    EXPECT_EQ(Start(), 1000);
    EXPECT_EQ(Stop(), 3000);
    EXPECT_TRUE(Router().Execute(Cmd::ZoomToProject));
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Stop(), 20000);
    EXPECT_FALSE(Router().IsEnabled(Cmd::ZoomOut)) << "the whole project is in view";
    EXPECT_FALSE(Router().Execute(Cmd::ZoomToProject));
}

TEST_F(ZoomCommandsTest, TheNumericKeypadKeysZoom)
{
    PressKey(Qt::Key_Plus);
    // From the 4000-wide start, Num + halves the width to 2000 and Num - doubles it back to 4000.
    EXPECT_EQ(Stop() - Start(), 2000) << "Num + zooms in";
    PressKey(Qt::Key_Minus);
    EXPECT_EQ(Stop() - Start(), 4000) << "Num - zooms out";
    Doc().SetRange(2000, 2500);
    // The range of 2000 to 2500 set just above lies left of the shown range, so the zoom moves the
    // view as well as narrowing it.
    PressKey(Qt::Key_Asterisk);
    EXPECT_EQ(Start(), 2000) << "Num * zooms to the range";
    EXPECT_EQ(Stop(), 2500);
    PressKey(Qt::Key_Slash);
    EXPECT_EQ(Start(), 0) << "Num / zooms to the project";
    EXPECT_EQ(Stop(), 20000);
}

TEST_F(ZoomCommandsTest, AfterZoomToClipZoomingOutBringsTheWholeProjectBack)
{
    CTrack* track = Doc().m_state.GetTrack(0);
    ASSERT_NE(track, nullptr);
    // Shown, so the track has a lane in the tracks view for the command point to hit.
    track->m_bShown = true;
    auto clip = std::make_unique<CFilm>();
    clip->m_dStart = 6000;
    clip->m_dDuration = 400;
    clip->m_dSourceLength = 400;
    clip->m_nFlags = 0x10002;
    CFilm* placed = track->InsertClipSorted(std::move(clip));
    ASSERT_NE(placed, nullptr);

    CTracksView* tracks = m_run->Frame().TracksView();
    // The lanes are laid out again at each call because the visible range, and with it the clip's
    // pixel, changes between calls; 6200 is the middle of the clip at 6000 for 400.
    const auto zoomToClip = [&] {
        // The clip's "Zoom to clip", as its context menu's key would give it with the pointer on it.
        tracks->LayoutLanes();
        const int x = TimeToPixel(6200, Doc().m_state.GetTimeLineWindow(tracks->width()));
        g_ptCommandPoint = tracks->mapToGlobal(QPoint(x, track->m_nLaneTop + 5));
        return Router().Execute(Cmd::ClipZoomTo, ScopeTracksView);
    };
    ASSERT_TRUE(zoomToClip());
    // The clip's 6000 to 6400 now fills the view.
    EXPECT_EQ(Start(), 6000);
    EXPECT_EQ(Stop(), 6400);

    int steps = 0;
    // Capped at 50 steps, so a zoom out that stays enabled ends the loop instead of hanging the
    // test.
    while (Router().IsEnabled(Cmd::ZoomOut) && steps++ < 50)
        ASSERT_TRUE(Router().Execute(Cmd::ZoomOut));
    EXPECT_EQ(Start(), 0) << "zoom out walks back to the whole project";
    EXPECT_EQ(Stop(), 20000);

    ASSERT_TRUE(zoomToClip());
    // A second zoom to the clip, then ZoomToProject, checks the direct way back as well.
    EXPECT_EQ(Stop() - Start(), 400);
    ASSERT_TRUE(Router().Execute(Cmd::ZoomToProject));
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Stop(), 20000);
}

TEST_F(ZoomCommandsTest, TheRulersCommandsGoThroughTheRouterAtThePointer)
{
    CTimeLine* ruler = m_run->Frame().TimeLine();
    ASSERT_NE(ruler, nullptr);
    ASSERT_GT(ruler->width(), 100);
    ruler->InvalidateWhole();
    // MarkAdd is enabled before any point is set, while MarkDelete needs a mark under the pointer.
    EXPECT_TRUE(Router().IsEnabled(Cmd::MarkAdd, ScopeTimeRuler));
    EXPECT_FALSE(Router().IsEnabled(Cmd::MarkDelete, ScopeTimeRuler)) << "no mark under the pointer";
    g_ptCommandPoint = ruler->mapToGlobal(QPoint(100, 10));
    ASSERT_TRUE(Router().Execute(Cmd::MarkAdd, ScopeTimeRuler));
    ASSERT_EQ(Doc().m_state.GetMarks().size(), 1u);
    // The mark sits at the time of pixel 100 in the ruler's own window, so the check uses the same
    // conversion the ruler does.
    const double at = PixelToTime(100, Doc().m_state.GetTimeLineWindow(ruler->width()));
    EXPECT_EQ(Doc().m_state.GetMarks()[0]->m_dPosition, at);

    // Moving the pointer onto the new mark's pixel lets the ruler pick it, which enables
    // MarkDelete.
    ruler->MoveTo(QPoint(100, 20));
    EXPECT_TRUE(Router().IsEnabled(Cmd::MarkDelete, ScopeTimeRuler));
    ASSERT_TRUE(Router().Execute(Cmd::MarkDelete, ScopeTimeRuler));
    EXPECT_TRUE(Doc().m_state.GetMarks().empty());
    ASSERT_TRUE(Router().Execute(Cmd::Undo));
    EXPECT_EQ(Doc().m_state.GetMarks().size(), 1u);
    EXPECT_EQ(ruler->GetPickedMark(), nullptr) << "the undo replaced the mark the ruler had picked";
}

// Undo and Redo bring back the visible range of their snapshot; every pane that shows it follows:
// the Project Viewer's labels and box, the navigation strip's thumb, the ruler and the tracks view,
// and the zoom history is rebuilt around it.
TEST_F(ZoomCommandsTest, UndoAndRedoBringEveryPaneToTheRestoredRange)
{
    CMainFrame& frame = m_run->Frame();
    CProjectViewerBar* viewer = frame.ProjectViewerBar();
    CStrovanderView* strip = frame.NavigationView();
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(strip, nullptr);
    // Compares every pane with the document's visible range; the strip's positions are whole
    // numbers, so the range is truncated before it is compared.
    const auto expectPanesShowTheRange = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(viewer->StartLabelText(), FormatTimeTextCompact(Start())) << "the start label shows the range";
        EXPECT_EQ(viewer->StopLabelText(), FormatTimeTextCompact(Stop())) << "the stop label shows the range";
        EXPECT_EQ(viewer->Overview()->ShownStart(), Start()) << "the overview's box starts at the range";
        EXPECT_EQ(viewer->Overview()->ShownEnd(), Stop()) << "and ends with it";
        EXPECT_EQ(strip->ScrollPosition(), TruncateToInt(Start())) << "the strip's thumb sits at the range";
        EXPECT_EQ(strip->ScrollPage(), TruncateToInt(Stop() - Start())) << "and is as long as the range";
        EXPECT_EQ(strip->ScrollBar()->value(), TruncateToInt(Start()));
        EXPECT_EQ(frame.TracksView()->GetTimeLineWindow().visibleStart, Start());
        // The zoom index must lie inside the history before its entry is read.
        ASSERT_GE(Doc().m_nZoomIndex, 0);
        ASSERT_LT(Doc().m_nZoomIndex, int(Doc().m_zoomHistory.size()));
        const CZoomData& current = Doc().m_zoomHistory[std::size_t(Doc().m_nZoomIndex)];
        EXPECT_EQ(current.start, Start()) << "zooming goes on from the range shown";
        EXPECT_EQ(current.end, Stop());
    };

    CTrack* track = Doc().m_state.GetTrack(0);
    ASSERT_NE(track, nullptr);
    auto owned = std::make_unique<CFilm>();
    owned->m_dStart = 6000;
    owned->m_dDuration = 400;
    owned->m_dSourceLength = 400;
    owned->m_nFlags = 0x10002;
    CFilm* clip = track->InsertClipSorted(std::move(owned));
    ASSERT_NE(clip, nullptr);

    // Zoom out, move the clip (its snapshot keeps [2000, 10000)), zoom in twice.
    ASSERT_TRUE(Router().Execute(Cmd::ZoomOut));
    // Zooming out doubles 4000 to 8000 about 6000, giving 2000 to 10000.
    ASSERT_EQ(Start(), 2000);
    ASSERT_EQ(Stop(), 10000);
    // The snapshot is taken here, with the range at 2000 to 10000 and the clip still at 6000.
    ASSERT_TRUE(Doc().PushUndo(21));
    clip->m_dStart = 7000;
    ASSERT_TRUE(Router().Execute(Cmd::ZoomIn));
    ASSERT_TRUE(Router().Execute(Cmd::ZoomIn));
    // The two zoom-ins halve the width from 8000 to 4000 and then to 2000, about 6000.
    ASSERT_EQ(Start(), 5000);
    ASSERT_EQ(Stop(), 7000);
    expectPanesShowTheRange("zoomed in");

    ASSERT_TRUE(Router().Execute(Cmd::Undo));
    EXPECT_EQ(Start(), 2000) << "the snapshot's range is back";
    EXPECT_EQ(Stop(), 10000);
    expectPanesShowTheRange("after Undo");

    // Redo returns to the state that Undo replaced, and its range with it.
    ASSERT_TRUE(Router().Execute(Cmd::Redo));
    EXPECT_EQ(Start(), 5000) << "the range of the state undone is back";
    EXPECT_EQ(Stop(), 7000);
    expectPanesShowTheRange("after Redo");
}

} // namespace
