// The clip list inside the running editor: its pane in the clip collection bar, its commands
// through the command router (refused while disabled), its shortcut scope and its status prompts.
#include "tests/shell/EditorRun.h"

#include "collection/ClipCollectionBar.h"
#include "collection/ClipList.h"
#include "collection/ClipListBase.h"
#include "model/commands/CommandIds.h"
#include "model/commands/ShortCut.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/Src.h"
#include "model/sources/DraggedItems.h"
#include "platform/RecordingUiServices.h"
#include "shell/CommandRouter.h"
#include "shell/ShortCutDispatcher.h"

#include <QApplication>
#include <QStatusBar>

namespace {

// Each test gets a fresh settings store and a running editor. The clip list is taken from the
// frame's clip collection bar pane. The ui member records the message boxes shown and gives them
// queued answers.
class ClipListRoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsStore();
        m_run = std::make_unique<CEditorRun>();
        ASSERT_TRUE(m_run->Started());
        ASSERT_TRUE(m_run->Frame().ClipCollectionBar());
        ASSERT_TRUE(m_run->Frame().ClipCollectionBar()->ClipListPane());
        list = m_run->Frame().ClipCollectionBar()->ClipListPane()->List();
    }
    void TearDown() override
    {
        // The default answer is set back to No and the editor is destroyed before the settings
        // store is reset again.
        ui.SetDefaultAnswer(MsgAnswer::No);
        m_run.reset();
        ResetSettingsStore();
    }
    CCommandRouter& Router() { return m_run->Frame().Router(); }
    CStrovanderDoc& Doc() { return m_run->Doc(); }
    // The source is named after the last path section, so "/clips/a.wav" gives "a.wav". The list
    // is refilled so the new source appears as a row. The returned pointer belongs to the
    // document's m_sources.
    CSrc* AddSource(const QString& path)
    {
        auto source = std::make_unique<CSrc>(path, path.section(u'/', -1));
        source->m_nKind = CSrc::kAudio;
        Doc().m_sources.push_back(std::move(source));
        list->FillList();
        return Doc().m_sources.back().get();
    }

    // ui is declared before m_run, so it is destroyed after m_run and so outlives the editor run.
    CRecordingUiServices ui;
    std::unique_ptr<CEditorRun> m_run;
    CClipList* list = nullptr;
};

// The dispatcher maps ScopeClipList to this list, so shortcuts in that scope reach it.
TEST_F(ClipListRoutingTest, TheListShowsTheFramesDocumentAndTakesItsScope)
{
    EXPECT_EQ(list->GetDocument(), &Doc());
    EXPECT_EQ(m_run->Frame().Dispatcher().Pane(ScopeClipList), list);
}

// Delete needs both a listed source and a selected row; until then it is refused without asking
// anything. Once it is allowed, the single Yes answer is used by the one confirmation box, after
// which the source is gone and the list is empty.
TEST_F(ClipListRoutingTest, DeleteReachesTheListOnlyWhileItIsEnabled)
{
    // Nothing listed: refused, no question asked.
    EXPECT_FALSE(Router().IsEnabled(Cmd::SourceDelete, ScopeClipList));
    EXPECT_FALSE(Router().Execute(Cmd::SourceDelete, ScopeClipList));
    AddSource(QStringLiteral("/clips/a.wav"));
    // Listed but no row selected: still refused.
    list->SetCurrentRow(-1);
    EXPECT_FALSE(Router().Execute(Cmd::SourceDelete, ScopeClipList));
    EXPECT_TRUE(ui.Messages().empty());
    ASSERT_EQ(Doc().m_sources.size(), 1u);
    // The frame's own Delete (clips of the tracks view) is not the list's.
    EXPECT_FALSE(Router().IsKnown(Cmd::SourceDelete, TargetFrame));

    list->SetCurrentRow(0);
    ASSERT_TRUE(Router().IsEnabled(Cmd::SourceDelete, ScopeClipList));
    ui.QueueAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(Router().Execute(Cmd::SourceDelete, ScopeClipList));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Delete File From Clip Collection"));
    EXPECT_TRUE(Doc().m_sources.empty());
    EXPECT_EQ(list->RowCount(), 0);
}

// Each view command sets its view mode and shows as checked. ClipListColumnFirst + n toggles
// column n, except column 0. Sorting is refused while there are no rows, and ids just past the
// command ranges are unknown.
TEST_F(ClipListRoutingTest, ViewAndColumnCommandsFollowTheListsRules)
{
    struct Case
    {
        Cmd::Id id;
        CMultiModeListView::ViewMode mode;
    };
    const Case views[] = {{Cmd::ClipListDetails, CMultiModeListView::ViewMode::Details},
                          {Cmd::ClipListList, CMultiModeListView::ViewMode::List},
                          {Cmd::ClipListSmallIcons, CMultiModeListView::ViewMode::SmallIcons},
                          {Cmd::ClipListLargeIcons, CMultiModeListView::ViewMode::LargeIcons}};
    for (const Case& c : views) {
        EXPECT_TRUE(Router().Execute(c.id, ScopeClipList)) << c.id;
        EXPECT_EQ(list->GetViewStyle(), c.mode) << c.id;
        EXPECT_TRUE(Router().IsChecked(c.id, ScopeClipList)) << c.id;
    }
    // Column 0 cannot be hidden; column 1 can.
    EXPECT_FALSE(Router().Execute(Cmd::ClipListColumnFirst, ScopeClipList));
    EXPECT_TRUE(list->IsColumnVisible(0));
    ASSERT_TRUE(list->IsColumnVisible(1));
    EXPECT_TRUE(Router().Execute(Cmd::ClipListColumnFirst + 1, ScopeClipList));
    EXPECT_FALSE(list->IsColumnVisible(1));
    // Sorting needs rows; an id past the list's commands is unknown.
    EXPECT_FALSE(Router().Execute(Cmd::ClipListSortFirst, ScopeClipList));
    EXPECT_FALSE(Router().IsKnown(Cmd::ClipListAddSourceFile + 1, ScopeClipList));
    EXPECT_FALSE(Router().IsKnown(Cmd::ClipListDetails + 1, ScopeClipList)); // 32788 is no command
}

// Text emitted by the list appears as the frame's current status bar message.
TEST_F(ClipListRoutingTest, TheListsPromptsGoToTheStatusBar)
{
    emit list->statusTextChanged(QStringLiteral("Dysplays items in a list"));
    EXPECT_EQ(m_run->Frame().statusBar()->currentMessage(), QStringLiteral("Dysplays items in a list"));
}

// CDraggedItems is one shared instance. Destroying the editor run must empty both the pending drag
// source and the items, or they would carry over into later tests.
TEST_F(ClipListRoutingTest, TheDraggedItemsGoWithTheWindow)
{
    CDraggedItems::Instance().SetPendingDragSource(
        std::make_unique<CSrc>(QStringLiteral("/clips/b.wav"), QStringLiteral("b.wav")));
    CDraggedItems::Instance().Items().push_back(std::make_unique<CLoadInfo>(CSrc::kAudio));
    m_run.reset();
    EXPECT_EQ(CDraggedItems::Instance().GetPendingDragSource(), nullptr);
    EXPECT_TRUE(CDraggedItems::Instance().Items().empty());
}

} // namespace
