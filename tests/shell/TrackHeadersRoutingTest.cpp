// The track headers in the main window: their commands reach the pane through the router at the
// command point, their menu goes through the router too, they wait while a drag holds clips, and
// the pane scrolls the lanes beside it. The default track set: rows of 24, 96, 96, 48, 96, 48.
#include "tests/shell/EditorRun.h"

#include "editing/TitleTrackSettingsDlg.h"
#include "editing/TrackStatusView.h"
#include "editing/TracksView.h"
#include "model/commands/CommandIds.h"
#include "model/commands/CommandPoint.h"
#include "model/commands/ShortCut.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/Film.h"
#include "model/project/Track.h"
#include "shell/CommandRouter.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

// Each test builds a fresh editor run and TearDown drops it, so the track order, heights and
// states one test changes never reach the next.
class TrackHeadersRoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before and after each run, so stored settings neither shape this editor nor
        // outlive it.
        ResetSettingsStore();
        m_run = std::make_unique<CEditorRun>();
        ASSERT_TRUE(m_run->Started());
        m_run->Frame().resize(1000, 700);
        // Lets the resize and the posted layout run, so the panes have their sizes before any
        // point is mapped into them.
        QApplication::processEvents();
        // The pixel rows the tests aim at hold only for this count of tracks.
        ASSERT_EQ(Doc().m_state.GetTrackCount(), 6);
        // With track 0 at the top, header y coordinates count from the first track's row.
        Doc().m_nFirstVisibleTrack = 0;
    }
    void TearDown() override
    {
        m_run.reset();
        ResetSettingsStore();
    }
    CCommandRouter& Router() { return m_run->Frame().Router(); }
    CStrovanderDoc& Doc() { return m_run->Doc(); }
    CTrackStatusView* Headers() { return m_run->Frame().TrackStatusView(); }
    CTracksView* Lanes() { return m_run->Frame().TracksView(); }
    CTrack* Track(int index) { return Doc().m_state.GetTrack(index); }
    // The router reads the global command point, so a test aims a header command by setting it to
    // a header point mapped into screen coordinates.
    void PointAt(QPoint client) { g_ptCommandPoint = Headers()->mapToGlobal(client); }

    std::unique_ptr<CEditorRun> m_run;
};

TEST_F(TrackHeadersRoutingTest, TheHeadersCommandsRunThroughTheRouterAtTheCommandPoint)
{
    ASSERT_NE(Headers(), nullptr);
    EXPECT_EQ(Headers()->GetDocument(), &Doc()) << "the frame's initial update";
    // y 30 lies in the second row, which spans 24 to 120.
    PointAt(QPoint(5, 30)); // "Video track number 2"
    EXPECT_TRUE(Router().IsEnabled(Cmd::TrackMute, ScopeTrackHeaders));
    EXPECT_TRUE(Router().Execute(Cmd::TrackMute, ScopeTrackHeaders));
    EXPECT_EQ(Track(1)->m_nState, CTrack::kStateMute);
    // Moving the track up swaps it with the 24-high first row, so the 96-high track now fills 0 to
    // 96 and the short one moves to 96 to 120.
    EXPECT_TRUE(Router().Execute(Cmd::TrackMoveUp, ScopeTrackHeaders));
    EXPECT_EQ(Track(0)->m_strName, QStringLiteral("Video track number 2"));
    PointAt(QPoint(5, 100)); // now "Video track number 1", 96 to 120
    EXPECT_TRUE(Router().Execute(Cmd::TrackHeightLarge, ScopeTrackHeaders));
    // The track hit at y 100 was the 24-high one, so a height of 96 shows the command reached it
    // and not the track above.
    EXPECT_EQ(Track(1)->GetHeight(), 96);
    EXPECT_FALSE(Doc().CanUndo()) << "track commands push no undo record";
    EXPECT_FALSE(Router().IsEnabled(Cmd::TrackMute, ScopeTracksView)) << "a command of the headers' scope only";
}

TEST_F(TrackHeadersRoutingTest, TheMenuGoesThroughTheRouter)
{
    std::vector<Cmd::Id> seen;
    // Records only executions in the headers' scope, so the check below shows the menu command
    // went through the router rather than straight to the track.
    QObject::connect(&Router(), &CCommandRouter::commandExecuted, &Router(),
                     [&seen](Cmd::Id id, int target) {
                         if (target == ScopeTrackHeaders)
                             seen.push_back(id);
                     });
    // The menu is built for y 5, inside the first row, so its command acts on Track(0).
    ASSERT_NE(Headers()->CreateContextMenu(Headers()->mapToGlobal(QPoint(5, 5))), nullptr);
    Headers()->RunMenuCommand(Cmd::TrackSolo);
    EXPECT_EQ(seen, std::vector<Cmd::Id>{Cmd::TrackSolo});
    EXPECT_EQ(Track(0)->m_nState, CTrack::kStateSolo);
}

TEST_F(TrackHeadersRoutingTest, TitlePropertiesOpenTitleTrackSettingsAtTheTrack)
{
    const CTrack* slides = Track(4);
    ASSERT_TRUE(slides->IsTitleGroup());
    const CTrack* selected = nullptr;
    // Queued before the command, so it runs when events are handled while the dialog is up; it
    // records the dialog's selected track and rejects it, and closes any other modal widget so the
    // test cannot block.
    QTimer::singleShot(0, [&selected] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<CTitleTrackSettingsDlg*>(modal)) {
            selected = dialog->Settings().Selected() ? dialog->Settings().Selected()->m_pTrack : nullptr;
            dialog->reject();
        } else if (modal) {
            modal->close();
        }
    });
    // The sum is the top of the fifth row, and 10 more lands inside it.
    PointAt(QPoint(5, 24 + 96 + 96 + 48 + 10)); // "Title track(slide) number 1"
    EXPECT_TRUE(Router().Execute(Cmd::TrackProperties, ScopeTrackHeaders));
    QApplication::processEvents();
    EXPECT_EQ(selected, slides) << "the dialog opens at the header's own title track";
}

TEST_F(TrackHeadersRoutingTest, TheHeadersWaitWhileADragHoldsClips)
{
    auto clip = std::make_unique<CFilm>();
    clip->m_dStart = 11000.0;
    clip->m_dDuration = 2000.0;
    clip->m_dSourceLength = 2000.0;
    clip->m_nFlags = 0x10002;
    clip->m_bSelected = true;
    // A selected clip from 11000 to 13000 on the first track gives the press below something to
    // drag.
    ASSERT_NE(Track(0)->InsertClipSorted(std::move(clip)), nullptr);
    // The lanes must be laid out before the clip's pixel can be found and hit.
    Lanes()->LayoutLanes();
    // 12000 is the clip's middle, so the press at y 5 in the first lane falls on the clip.
    const int x = TimeToPixel(12000.0, Doc().m_state.GetTimeLineWindow(Lanes()->width()));
    const QPoint onClip(x, 5);
    QTest::mouseMove(Lanes(), onClip);
    QTest::mousePress(Lanes(), Qt::LeftButton, {}, onClip);
    ASSERT_TRUE(Lanes()->IsDragInProgress());
    PointAt(QPoint(5, 5));
    // While the drag holds the clip the header command is refused, and the first track stays where
    // it was.
    EXPECT_FALSE(Router().Execute(Cmd::TrackMoveDown, ScopeTrackHeaders));
    EXPECT_EQ(Track(0)->m_strName, QStringLiteral("Video track number 1"));
    QTest::mouseRelease(Lanes(), Qt::LeftButton, {}, onClip);
    // Once the button is released the same command runs and the second track comes to the top.
    EXPECT_TRUE(Router().Execute(Cmd::TrackMoveDown, ScopeTrackHeaders));
    EXPECT_EQ(Track(0)->m_strName, QStringLiteral("Video track number 2"));
}

TEST_F(TrackHeadersRoutingTest, TheScrollBarScrollsTheLanesBesideIt)
{
    QScrollBar* bar = Headers()->ScrollBar();
    // Six tracks give a range of 0 to 5, one step for each track.
    EXPECT_EQ(bar->maximum(), 5) << "the posted layout set the range";
    EXPECT_EQ(Headers()->height(), Lanes()->height()) << "the headers stand beside the lanes";
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Doc().m_nFirstVisibleTrack, 1);
    // Laid out again so the lane tops follow the new first visible track.
    Lanes()->LayoutLanes();
    EXPECT_EQ(Doc().m_state.TrackFromY(1, 10), Track(1)) << "the lanes start at the first visible track";
    // The first visible track's lane now starts at the top of the lanes view.
    EXPECT_EQ(Track(1)->m_nLaneTop, 0);
}

} // namespace
