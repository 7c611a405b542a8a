/*
 * Drives CCommandRouter against the CommandDocument fixture, whose fake command state the router
 * reads for each enable and check decision. Commands run either directly through Execute, with an
 * optional pane scope, or through the menu bar and toolbar that the router builds itself and tags
 * with each command id in the "strovanderCommandId" property. Handlers record each run in calls,
 * so a test can tell a refused command from one that ran. Menu items take their enabled state,
 * check marks, key texts, track-group items and recent files only when their menu emits
 * aboutToShow, so the tests emit it before reading them.
 */
#include "tests/shell/CommandFixtures.h"

#include "model/commands/ShortCutManager.h"
#include "shell/CommandRouter.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

class CommandRouterTest : public ::testing::Test
{
protected:
    // Registers a frame handler that records what ran.
    void Handle(Cmd::Id id, int target = TargetFrame)
    {
        // The recorded target is the one the handler was registered under, not the scope passed to
        // Execute, so a scoped call that falls back to the frame records TargetFrame.
        router.SetHandler(target, id, [this, target](Cmd::Id ran) { calls.push_back({ran, target}); });
    }

    // Flattens a menu to its item texts with "|" for each separator, so a whole menu's layout
    // compares as one list.
    QStringList ItemTexts(QMenu* menu) const
    {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return texts;
    }

    // Declared before router on purpose: members are built in declaration order, and the router
    // keeps a reference to d.state, which must already exist.
    CommandDocument d;
    CCommandRouter router{d.state};
    std::vector<std::pair<Cmd::Id, int>> calls;
};

TEST_F(CommandRouterTest, UnknownOrUnhandledCommandsAreRefused)
{
    // An id that no command has is refused without throwing or running anything.
    EXPECT_FALSE(router.Execute(4711));
    // Settings is always allowed by its rule, but without a handler it stays disabled.
    EXPECT_FALSE(router.IsEnabled(Cmd::Settings));
    EXPECT_FALSE(router.Execute(Cmd::Settings));
    Handle(Cmd::Settings);
    EXPECT_TRUE(router.IsEnabled(Cmd::Settings));
    EXPECT_TRUE(router.Execute(Cmd::Settings));
    ASSERT_EQ(calls.size(), 1u);
    // After removal the rule still allows Settings, but with no handler the router refuses it
    // again and calls stays at one.
    router.RemoveHandler(TargetFrame, Cmd::Settings);
    EXPECT_FALSE(router.Execute(Cmd::Settings));
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CommandRouterTest, DirectExecuteOfADisabledCommandRunsNothing)
{
    Handle(Cmd::Undo);
    // Execute checks the built-in rule before the handler, so with an empty undo history the
    // handler is never reached; PushUndo then adds the one step that enables it.
    EXPECT_FALSE(router.Execute(Cmd::Undo)); // nothing to undo
    d.doc->PushUndo(10);
    EXPECT_TRUE(router.Execute(Cmd::Undo));
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CommandRouterTest, ARegistrationRuleCannotWidenTheBuiltInRule)
{
    bool own = true;
    router.SetHandler(TargetFrame, Cmd::EditDelete, [this](Cmd::Id id) { calls.push_back({id, 1}); },
                      [&own](Cmd::Id) { return own; });
    // The own rule says yes here, but the built-in rule for delete needs a selection, so both
    // rules must hold for the command to run.
    EXPECT_FALSE(router.Execute(Cmd::EditDelete)); // nothing selected
    d.AddClip(0, 0.0, 1000.0, true);
    EXPECT_TRUE(router.IsEnabled(Cmd::EditDelete));
    own = false;
    // Now the built-in rule allows it and the own rule refuses it; calls stays empty, so neither
    // rule alone can enable the command.
    EXPECT_FALSE(router.Execute(Cmd::EditDelete));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CommandRouterTest, PaneCommandsReachThePaneAndGlobalOnesTheFrame)
{
    Handle(Cmd::ClipDelete, ScopeTracksView);
    Handle(Cmd::Settings);
    EXPECT_TRUE(router.Execute(Cmd::ClipDelete, ScopeTracksView));
    EXPECT_TRUE(router.Execute(Cmd::Settings, ScopeTracksView)); // falls back to the frame
    // With no scope the command goes to the frame only, which has no ClipDelete handler, so a pane
    // handler is never reached from the frame.
    EXPECT_FALSE(router.Execute(Cmd::ClipDelete));              // the frame has no such handler
    EXPECT_FALSE(router.Execute(Cmd::ClipDelete, ScopeClipList));
    const std::vector<std::pair<Cmd::Id, int>> expected = {{Cmd::ClipDelete, ScopeTracksView},
                                                           {Cmd::Settings, TargetFrame}};
    EXPECT_EQ(calls, expected);
}

TEST_F(CommandRouterTest, APaneRuleAndItsOwnerGuardItsCommands)
{
    bool menuClip = false;
    auto owner = std::make_unique<QObject>();
    int ran = 0;
    // One registration covers every id from ContextCommandFirst to ContextCommandLast, ClipCopy
    // among them; the empty argument leaves that slot default, and the QObject ties the
    // registration's lifetime to the owner.
    router.SetRangeHandler(ScopeTracksView, Cmd::ContextCommandFirst, Cmd::ContextCommandLast,
                           [&ran](Cmd::Id) { ++ran; }, [&menuClip](Cmd::Id) { return menuClip; }, {}, owner.get());
    EXPECT_FALSE(router.Execute(Cmd::ClipCopy, ScopeTracksView));
    menuClip = true;
    EXPECT_TRUE(router.Execute(Cmd::ClipCopy, ScopeTracksView));
    EXPECT_TRUE(router.Execute(Cmd::ContextCommandLast, ScopeTracksView));
    // Destroying the owner unregisters the whole range, so the command is no longer known for that
    // scope and ran stays at the two earlier runs.
    owner.reset(); // the pane goes: its commands with it
    EXPECT_FALSE(router.IsKnown(Cmd::ClipCopy, ScopeTracksView));
    EXPECT_FALSE(router.Execute(Cmd::ClipCopy, ScopeTracksView));
    EXPECT_EQ(ran, 2);
}

TEST_F(CommandRouterTest, AHandlerMayRemoveItselfWhileRunning)
{
    int ran = 0;
    router.SetHandler(TargetFrame, Cmd::Settings, [this, &ran](Cmd::Id) {
        ++ran;
        // The router must survive its handler table changing during the call it is dispatching;
        // the second Execute then finds no frame handler.
        router.RemoveTarget(TargetFrame);
    });
    EXPECT_TRUE(router.Execute(Cmd::Settings));
    EXPECT_FALSE(router.Execute(Cmd::Settings));
    EXPECT_EQ(ran, 1);
}

TEST_F(CommandRouterTest, MenuBarHasEveryMenuAndItemInOrder)
{
    QMenuBar bar;
    router.BuildMenuBar(&bar);
    QStringList titles;
    for (QAction* action : bar.actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Command", "&Tools", "&Help"}));

    // Ids in order, 0 for a separator.
    const std::vector<std::vector<Cmd::Id>> expected = {
        {Cmd::FileNew, Cmd::FileOpen, Cmd::FileSave, Cmd::FileSaveAs, 0, Cmd::AddSourceFile, Cmd::ImportProject, 0,
         Cmd::FileMruFirst, 0, Cmd::AppExit},
        {Cmd::Undo, Cmd::Redo, 0, Cmd::EditDelete, Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste, Cmd::SplitClip,
         Cmd::EditInsert, 0, Cmd::SelectAll, Cmd::DeselectAll, Cmd::InvertSelection},
        {Cmd::ViewProjectViewer, Cmd::ViewClipCollectionBar, 0, Cmd::TimeInMilliseconds, Cmd::TimeInFrames,
         Cmd::TimeInSmpte, 0, Cmd::ZoomIn, Cmd::ZoomOut, Cmd::ZoomToProject, Cmd::ZoomToRange},
        {Cmd::Play, Cmd::Stop, Cmd::Rewind, Cmd::NextFrame, Cmd::PreviousFrame, 0, Cmd::TitleTrackSettings,
         Cmd::Settings, Cmd::ScreenSize},
        {Cmd::CustomizeKeyboard},
        {Cmd::AppAbout},
    };
    // Walks every menu position up to MenuCount and compares item ids in order, with separators
    // read as 0 since they carry no command id.
    for (int position = 0; position < CCommandRouter::MenuCount; ++position) {
        QMenu* menu = router.Menu(position);
        ASSERT_NE(menu, nullptr);
        std::vector<Cmd::Id> ids;
        for (QAction* action : menu->actions())
            ids.push_back(action->isSeparator() ? 0 : action->property("strovanderCommandId").toUInt());
        EXPECT_EQ(ids, expected[std::size_t(position)]) << position;
    }

    // Texts come from the catalogue, with the first key of the table after a tab.
    EXPECT_EQ(ItemTexts(router.Menu(CCommandRouter::MenuEdit)),
              QStringList({"Undo\tCtrl + Z", "Redo\tCtrl + Y", "|", "Delete\tDel", "Cut\tCtrl + X", "Copy\tCtrl + Ins",
                           "Paste\tShift + Ins", "Split clip\tShift + S", "Insert\tIns", "|", "Select all\tCtrl + A",
                           "Deselect all\tCtrl + D", "Invert selection"}));
    // Items without a key in the table, such as Save project As, show the bare text with no tab.
    EXPECT_EQ(ItemTexts(router.Menu(CCommandRouter::MenuFile)),
              QStringList({"New project\tCtrl + N", "Open project...\tCtrl + O", "Save project\tCtrl + S",
                           "Save project As...", "|", "Add source file...\tF4", "Import Zorbel project...", "|",
                           "Recent File", "|", "Exit\tCtrl + Q"}));
    EXPECT_EQ(ItemTexts(router.Menu(CCommandRouter::MenuCommand)),
              QStringList({"Play\tSpace", "Stop\tEnter", "Rewind\tHome", "Next frame\tRight Arrow",
                           "Previous frame\tLeft Arrow", "|", "Title track settings...", "Settings...\tF5",
                           "Screen size settings..."}));
    EXPECT_EQ(router.FindMenuAction(Cmd::AppAbout)->text(), QStringLiteral("About Strovander..."));
    // The status tip joins the command's description and its first key with " - ".
    EXPECT_EQ(router.FindMenuAction(Cmd::EditCopy)->statusTip(),
              QStringLiteral("Copy the selection and put it on the Clipboard - Ctrl + Ins"));
}

TEST_F(CommandRouterTest, MenuTextsFollowTheCurrentTableWhenTheMenuOpens)
{
    QMenuBar bar;
    router.BuildMenuBar(&bar);
    ShortCutArray table;
    // A table that binds only EditCopy, to the plain K key; installing it drops every other key
    // from the menu texts.
    table.push_back(std::make_unique<CShortCut>(Cmd::EditCopy, ScopeGlobal, 0, 0, 'K'));
    d.doc->GetShortCutManager()->SetCurrentTable(table);
    QMenu* edit = router.Menu(CCommandRouter::MenuEdit);
    // Texts are rebuilt from the current table only when the menu is about to show, so the change
    // shows after this signal and Undo loses its key text.
    emit edit->aboutToShow();
    EXPECT_EQ(router.FindMenuAction(Cmd::EditCopy)->text(), QStringLiteral("Copy\tK"));
    EXPECT_EQ(router.FindMenuAction(Cmd::Undo)->text(), QStringLiteral("Undo"));
}

TEST_F(CommandRouterTest, ADisabledCommandIsRefusedFromTheMenuPath)
{
    QMenuBar bar;
    router.BuildMenuBar(&bar);
    Handle(Cmd::Undo);
    QMenu* edit = router.Menu(CCommandRouter::MenuEdit);
    QAction* undo = router.FindMenuAction(Cmd::Undo);

    emit edit->aboutToShow();
    EXPECT_FALSE(undo->isEnabled());
    // Triggering a disabled QAction does nothing in Qt, so this path stops before the router.
    undo->trigger();
    EXPECT_TRUE(calls.empty());

    d.doc->PushUndo(10);
    emit edit->aboutToShow();
    EXPECT_TRUE(undo->isEnabled());
    // The state changes while the item still shows enabled: the click is refused all the same.
    d.doc->ClearUndoHistory();
    // The router checks the rule again when the item fires, so a stale enabled item cannot run the
    // command.
    undo->trigger();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(undo->isEnabled()); // the refused item shows its state at once

    d.doc->PushUndo(10);
    emit edit->aboutToShow();
    undo->trigger();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CommandRouterTest, CheckMarksFollowTheirRulesNotTheClick)
{
    QMenuBar bar;
    router.BuildMenuBar(&bar);
    router.SetRangeHandler(TargetFrame, Cmd::TimeInMilliseconds, Cmd::TimeInSmpte,
                           [this](Cmd::Id id) { d.doc->m_nTimeDisplayMode = int(id - Cmd::TimeInMilliseconds); });
    QAction* frames = router.FindMenuAction(Cmd::TimeInFrames);
    QAction* ms = router.FindMenuAction(Cmd::TimeInMilliseconds);
    emit router.Menu(CCommandRouter::MenuView)->aboutToShow();
    EXPECT_TRUE(ms->isCheckable());
    EXPECT_TRUE(ms->isChecked());
    frames->trigger();
    EXPECT_EQ(d.doc->m_nTimeDisplayMode, CStrovanderDoc::kTimeFrames);
    // A checkable QAction would toggle off on a second click; the router sets the check mark back
    // from the rule, so the chosen mode stays checked.
    frames->trigger(); // chosen again: stays checked
    EXPECT_TRUE(frames->isChecked());
    emit router.Menu(CCommandRouter::MenuView)->aboutToShow();
    // The milliseconds item loses its check only when the menu refreshes again, since marks follow
    // the document's mode, not the click.
    EXPECT_FALSE(ms->isChecked());
    EXPECT_FALSE(router.FindMenuAction(Cmd::Undo)->isCheckable());
}

TEST_F(CommandRouterTest, ViewMenuGetsOneItemPerTrackGroupOnce)
{
    QMenuBar bar;
    router.BuildMenuBar(&bar);
    QMenu* view = router.Menu(CCommandRouter::MenuView);
    router.SetRangeHandler(TargetFrame, Cmd::TrackKindFirst, Cmd::TrackKindLast, [](Cmd::Id) {});
    d.doc->m_state.GetTrack(3)->m_bShown = false;
    // Emitted twice to show that the track-group items are added once and not again on each
    // opening.
    emit view->aboutToShow();
    emit view->aboutToShow();
    const QStringList expected = {"Show Project Viewer", "Show Clip Collection Bar", "|", "Show Title Tracks",
                                  "Show Audio Tracks", "Show Video Tracks", "|", "Time in miliseconds",
                                  "Time in frames", "Time in SMPTE", "|", "Zoom in\tNum (+)", "Zoom out\tNum (-)",
                                  "Zoom to project\tNum (/)", "Zoom to range\tNum (*)"};
    EXPECT_EQ(ItemTexts(view), expected);
    QAction* audio = router.FindMenuAction(Cmd::ShowAudioTracks);
    ASSERT_NE(audio, nullptr);
    // Track 3, one of the two audio tracks, is hidden, so the audio group is only partly shown:
    // unchecked, yet still enabled so it can be shown again.
    EXPECT_FALSE(audio->isChecked()); // partly hidden
    EXPECT_TRUE(audio->isEnabled());
    EXPECT_TRUE(router.FindMenuAction(Cmd::ShowVideoTracks)->isChecked());
}

TEST_F(CommandRouterTest, ViewMenuWithoutTracksAddsNothingUntilTracksExist)
{
    QMenuBar bar;
    router.BuildMenuBar(&bar);
    QMenu* view = router.Menu(CCommandRouter::MenuView);
    const qsizetype before = view->actions().size();
    d.doc->m_state.DeleteAllTracks();
    emit view->aboutToShow();
    emit view->aboutToShow();
    // Without tracks no group items are added, and the repeated opening adds nothing either.
    EXPECT_EQ(view->actions().size(), before);
    d.doc->m_state.CreateDefaultTracks();
    emit view->aboutToShow();
    // The four new actions are the three track-group items plus the separator that follows them.
    EXPECT_EQ(view->actions().size(), before + 4);
}

TEST_F(CommandRouterTest, RecentFilesAreItemsOfTheFileMenu)
{
    QMenuBar bar;
    router.BuildMenuBar(&bar);
    std::vector<int> opened;
    router.SetRangeHandler(TargetFrame, Cmd::FileMruFirst, Cmd::FileMruLast,
                           [&opened](Cmd::Id id) { opened.push_back(int(id - Cmd::FileMruFirst)); });
    QAction* placeholder = router.FindMenuAction(Cmd::FileMruFirst);
    ASSERT_NE(placeholder, nullptr);
    emit router.Menu(CCommandRouter::MenuFile)->aboutToShow();
    // With no recent files the placeholder stays disabled, and Execute refuses its id too.
    EXPECT_FALSE(placeholder->isEnabled());
    EXPECT_FALSE(router.Execute(Cmd::FileMruFirst));

    router.SetRecentFiles({"/p/a.svl", "/p/R&D.svl"});
    const QStringList texts = ItemTexts(router.Menu(CCommandRouter::MenuFile));
    // Entries get a "&n " mnemonic prefix, and an ampersand in a path is doubled so Qt shows it
    // instead of reading it as a mnemonic.
    EXPECT_EQ(texts.mid(8, 3), QStringList({"&1 /p/a.svl", "&2 /p/R&&D.svl", "|"}));
    // Two entries take the place of the single placeholder, so the File menu grows from 11 items
    // to 12.
    EXPECT_EQ(texts.size(), 12);
    router.FindMenuAction(Cmd::FileMruFirst + 1)->trigger();
    // Only two files are listed, so a third entry id is refused and the handler sees just index 1.
    EXPECT_FALSE(router.Execute(Cmd::FileMruFirst + 2));
    EXPECT_EQ(opened, std::vector<int>({1}));
    router.SetRecentFiles({});
    // An empty list brings back the single placeholder, so the menu has 11 items again.
    EXPECT_EQ(ItemTexts(router.Menu(CCommandRouter::MenuFile)).size(), 11);
}

TEST_F(CommandRouterTest, ToolBarButtonsAreRoutedAndRefreshed)
{
    QToolBar toolBar;
    const std::vector<QAction*> buttons = router.FillToolBar(&toolBar);
    const std::vector<Cmd::Id> expected = {
        Cmd::FileNew,  Cmd::FileOpen,  Cmd::FileSave,  Cmd::FileSaveAs, Cmd::AddSourceFile,
        Cmd::EditDelete, Cmd::EditCopy, Cmd::EditCut, Cmd::EditPaste, Cmd::EditInsert, Cmd::SplitClip,
        Cmd::Undo, Cmd::Redo, Cmd::Rewind, Cmd::Play, Cmd::Stop, Cmd::PreviousFrame, Cmd::NextFrame,
        Cmd::Settings, Cmd::AppAbout};
    ASSERT_EQ(buttons.size(), expected.size());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->property("strovanderCommandId").toUInt(), expected[i]) << i;
    // Twenty buttons plus four separators; the separators are not in the returned list.
    EXPECT_EQ(toolBar.actions().size(), 24); // with four separators

    // Index 6 in the expected order is EditCopy.
    QAction* copy = buttons[6];
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Copy - Ctrl + Ins"));
    EXPECT_EQ(copy->text(), QStringLiteral("Copy"));
    Handle(Cmd::EditCopy);
    // Toolbar buttons, unlike menu items, have no aboutToShow, so their enabled state changes only
    // when RefreshToolBarActions is called.
    router.RefreshToolBarActions();
    EXPECT_FALSE(copy->isEnabled());
    d.AddClip(0, 0.0, 1000.0, true);
    // The selection now exists, but the button was disabled at the last refresh, so QAction
    // ignores the trigger.
    copy->trigger(); // still shown disabled: Qt ignores it
    EXPECT_TRUE(calls.empty());
    router.RefreshToolBarActions();
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace
