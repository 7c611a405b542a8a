// The frame's edit commands and the tracks view's own command range reach the view's operations
// through the router.
#include "tests/shell/EditorRun.h"

#include "editing/TracksView.h"
#include "model/commands/CommandIds.h"
#include "model/commands/CommandPoint.h"
#include "model/commands/ShortCut.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/Film.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"
#include "shell/CommandRouter.h"

#include <QApplication>
#include <QTest>

namespace {

// Each test starts from one selected clip at 1000 to 3000 on the first track, shown in a window of
// 0 to 10000 of a 20000 project, with an empty undo history.
class TracksViewRoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsStore();
        m_run = std::make_unique<CEditorRun>();
        ASSERT_TRUE(m_run->Started());
        m_run->Frame().resize(1000, 700);
        QApplication::processEvents();
        CStrovanderDoc& doc = m_run->Doc();
        ASSERT_GT(doc.m_state.GetTrackCount(), 0);
        track = doc.m_state.GetTrack(0);
        // Shown, so the track gets a lane that the view lays out and can hit.
        track->m_bShown = true;
        doc.m_nFirstVisibleTrack = 0;
        doc.m_dProjectSize = 20000.0;
        doc.m_state.SetVisibleRange(0.0, 10000.0);
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = 1000.0;
        clip->m_dDuration = 2000.0;
        clip->m_dSourceLength = 2000.0;
        clip->m_nFlags = 0x10002;
        clip->m_bSelected = true;
        ASSERT_NE(track->InsertClipSorted(std::move(clip)), nullptr);
        // Cleared after the setup's edits, so CanUndo tells only of what the test itself does.
        doc.ClearUndoHistory();
    }
    void TearDown() override
    {
        m_run.reset();
        ResetSettingsStore();
    }
    CCommandRouter& Router() { return m_run->Frame().Router(); }
    CStrovanderDoc& Doc() { return m_run->Doc(); }
    CTracksView* View() { return m_run->Frame().TracksView(); }

    std::unique_ptr<CEditorRun> m_run;
    CTrack* track = nullptr;
};

TEST_F(TracksViewRoutingTest, FrameEditCommandsActOnTheSelectionAndTheTimeMark)
{
    // The frame's commands take no scope, so the router sends them to the handler of the selection
    // and the time mark.
    EXPECT_FALSE(Router().IsEnabled(Cmd::EditPaste)); // empty clipboard
    EXPECT_TRUE(Router().Execute(Cmd::EditCopy));
    ASSERT_EQ(Doc().m_state.GetClipboard().size(), 1u);
    // Deletes the selected clip, whose copy is already in the clipboard.
    EXPECT_TRUE(Router().Execute(Cmd::EditDelete));
    EXPECT_TRUE(Doc().m_state.GetTrack(0)->GetClips().empty());
    Doc().m_dTimeMark = 6000.0;
    // Paste places the clipboard's clip at the time mark, so its start moves from 1000 to 6000.
    EXPECT_TRUE(Router().Execute(Cmd::EditPaste));
    ASSERT_EQ(Doc().m_state.GetTrack(0)->GetClips().size(), 1u);
    EXPECT_EQ(Doc().m_state.GetTrack(0)->GetClips()[0]->m_dStart, 6000.0);
    Doc().m_dTimeMark = 7000.0;
    // 7000 lies inside the pasted clip's 6000 to 8000, so the split leaves two clips.
    EXPECT_TRUE(Router().Execute(Cmd::SplitClip));
    EXPECT_EQ(Doc().m_state.GetTrack(0)->GetClips().size(), 2u);
}

TEST_F(TracksViewRoutingTest, TheViewsRangeActsAtTheCommandPoint)
{
    View()->LayoutLanes();
    // Time 2000 is the middle of the clip, and y 5 lies in the first lane.
    const int x = TimeToPixel(2000.0, Doc().m_state.GetTimeLineWindow(View()->width()));
    g_ptCommandPoint = View()->mapToGlobal(QPoint(x, 5));
    EXPECT_TRUE(Router().IsEnabled(Cmd::ClipDelete, ScopeTracksView));
    EXPECT_TRUE(Router().Execute(Cmd::ClipDelete, ScopeTracksView));
    EXPECT_TRUE(Doc().m_state.GetTrack(0)->GetClips().empty());
    // Unlike the track header commands, a clip delete in the view pushes an undo record.
    EXPECT_TRUE(Doc().CanUndo());
}

TEST_F(TracksViewRoutingTest, CommandsThatReplaceOrEditTheProjectWaitForTheDrag)
{
    // Pushed so that Undo would be enabled but for the drag.
    Doc().PushUndo(UndoAction::PlaceClips); // something to undo
    View()->LayoutLanes();
    const int x = TimeToPixel(2000.0, Doc().m_state.GetTimeLineWindow(View()->width()));
    const QPoint onClip(x, 5);
    QTest::mouseMove(View(), onClip);
    QTest::mousePress(View(), Qt::LeftButton, {}, onClip);
    ASSERT_TRUE(View()->IsDragInProgress());
    // Every listed command would undo, change the selection or replace the document; each one is
    // both disabled and refused while the press holds the clip.
    for (Cmd::Id id : {Cmd::Undo, Cmd::Redo, Cmd::SelectAll, Cmd::DeselectAll, Cmd::FileNew, Cmd::FileOpen}) {
        EXPECT_FALSE(Router().IsEnabled(id)) << id;
        EXPECT_FALSE(Router().Execute(id)) << id;
    }
    // The clip is still there, so none of the refused commands ran.
    EXPECT_EQ(Doc().m_state.GetTrack(0)->GetClips().size(), 1u);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, onClip);
    EXPECT_FALSE(View()->IsDragInProgress());
    // Once the drag ends, the record pushed at the start makes Undo enabled again.
    EXPECT_TRUE(Router().IsEnabled(Cmd::Undo));
}

} // namespace
