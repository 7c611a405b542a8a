// "Customize keyboard..." in the running editor: a table loaded in the dialog and closed with Close
// drives the keys, menus and settings at once; Escape leaves everything as it was.
#include "tests/shell/EditorRun.h"

#include "model/commands/CommandIds.h"
#include "model/commands/ShortCutManager.h"
#include "model/document/StrovanderDoc.h"
#include "model/file/ShortCutImpex.h"
#include "platform/KeyCodes.h"
#include "platform/RecordingUiServices.h"
#include "shell/CommandRouter.h"
#include "shell/CustomizeKeyboardDlg.h"
#include "shell/ShortCutDispatcher.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Copies each shortcut out of the table of owning pointers so that two tables compare entry by
// entry and in order with EXPECT_EQ, not by pointer address.
std::vector<CShortCut> Values(const ShortCutArray& table)
{
    std::vector<CShortCut> values;
    for (const auto& s : table)
        values.push_back(*s);
    return values;
}

class CustomizeKeyboardCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the settings store before the editor starts, so a table that an earlier run kept
        // can't take the place of the defaults.
        ResetSettingsStore();
        ASSERT_TRUE(dir.isValid());
        run = std::make_unique<CEditorRun>();
        ASSERT_TRUE(run->Started());
        // Keys are pressed where no pane lies.
        run->Frame().Dispatcher().SetPointerSource([] { return QPoint(-10000, -10000); });

        // The defaults, with Space moved from Play to Show Project Viewer.
        for (const auto& s : Manager().DefaultTable())
            if (s->commandId != Cmd::Play)
                table.push_back(std::make_unique<CShortCut>(*s));
        // The two zeros leave both modifier flags off, so the key is a bare Space. Because every
        // Play entry was skipped above, this is the only Space entry in the table.
        table.push_back(std::make_unique<CShortCut>(Cmd::ViewProjectViewer, ScopeGlobal, 0, 0, VirtualKey::VK_SPACE));
        path = dir.filePath(QStringLiteral("space.svs"));
        // This file is what LoadTheFile hands to the dialog. If the save failed, the checks would
        // compare against a table the dialog never received.
        ASSERT_EQ(CShortCutImpex::SaveTable(table, path), CShortCutImpex::Result::Done);
    }
    void TearDown() override
    {
        // The editor run is destroyed before the store is cleared, so whatever it wrote as it
        // closed is wiped here and not left for the next test.
        run.reset();
        ResetSettingsStore();
    }

    CShortCutManager& Manager() { return *run->Doc().GetShortCutManager(); }
    CCommandRouter& Router() { return run->Frame().Router(); }

    // Runs the command; while its dialog is open, `inDialog` works it.
    bool RunCommand(std::function<void(CCustomizeKeyboardDlg&)> inDialog)
    {
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CCustomizeKeyboardDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            found = true;
            inDialog(*dialog);
        });
        const bool ran = Router().Execute(Cmd::CustomizeKeyboard);
        EXPECT_TRUE(found) << "the dialog runs modally";
        return ran;
    }
    void LoadTheFile(CCustomizeKeyboardDlg& dialog)
    {
        // The file name and then the Yes answer are queued before the click, because the Load
        // button asks for a file first and then for confirmation.
        ui.QueueOpenFileNames({path});
        ui.QueueAnswer(MsgAnswer::Yes);
        dialog.LoadButton()->click();
    }
    void PressSpace()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        // The event goes to the frame's window handle, so it reaches the dispatcher, whose pointer
        // source SetUp placed outside every pane.
        QCoreApplication::sendEvent(run->Frame().windowHandle(), &press);
    }
    QString MenuText(Cmd::Id id)
    {
        QAction* action = Router().FindMenuAction(id);
        if (!action)
            return QString();
        // Both menus are refreshed before the text is read, so the text shows the table in force
        // now. An empty string means the command has no menu action.
        for (QMenu* menu : {Router().Menu(CCommandRouter::MenuView), Router().Menu(CCommandRouter::MenuCommand)})
            Router().RefreshMenu(menu);
        return action->text();
    }

    CRecordingUiServices ui;
    QTemporaryDir dir;
    std::unique_ptr<CEditorRun> run;
    ShortCutArray table;
    QString path;
};

TEST_F(CustomizeKeyboardCommandTest, ALoadedTableTakesEffectAtCloseAndIsKeptAtExit)
{
    ASSERT_TRUE(Router().IsEnabled(Cmd::CustomizeKeyboard));
    EXPECT_TRUE(RunCommand([this](CCustomizeKeyboardDlg& dialog) {
        LoadTheFile(dialog);
        dialog.CloseButton()->click();
    }));
    // Close has applied the loaded file's table as the table in force.
    EXPECT_EQ(Values(Manager().CurrentTable()), Values(table));

    // Exactly one commandExecuted signal shows that Space fired one command and nothing else.
    QSignalSpy ran(&Router(), &CCommandRouter::commandExecuted);
    // The checked state is read beforehand, so the toggle is detected whichever state it started
    // in.
    const bool shown = Router().IsChecked(Cmd::ViewProjectViewer);
    PressSpace();
    ASSERT_EQ(ran.count(), 1);
    EXPECT_EQ(ran.front().at(0).value<Cmd::Id>(), Cmd::ViewProjectViewer) << "Space now fires its new command";
    EXPECT_NE(Router().IsChecked(Cmd::ViewProjectViewer), shown);
    EXPECT_EQ(MenuText(Cmd::ViewProjectViewer), QStringLiteral("Show Project Viewer\tSpace"));
    // Play's menu text carries no key, because the file gave it no shortcut.
    EXPECT_EQ(MenuText(Cmd::Play), QStringLiteral("Play"));

    // The table in force is what the settings keep: the next run starts with it.
    run.reset();
    // The new run reads the same settings store, which was not reset between the two runs.
    run = std::make_unique<CEditorRun>();
    ASSERT_TRUE(run->Started());
    EXPECT_FALSE(run->App().IsFirstRun());
    EXPECT_EQ(Values(Manager().CurrentTable()), Values(table));
}

TEST_F(CustomizeKeyboardCommandTest, EscapeLeavesTheTableInForce)
{
    EXPECT_TRUE(RunCommand([this](CCustomizeKeyboardDlg& dialog) {
        LoadTheFile(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    EXPECT_EQ(Values(Manager().CurrentTable()), Values(Manager().DefaultTable()));
    // Asks the manager directly which command Space with no modifiers finds in the global scope.
    const std::optional<ShortCutMatch> space = Manager().FindForKeyPress(ScopeGlobal, Qt::Key_Space, Qt::NoModifier);
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(space->commandId, Cmd::Play);
    EXPECT_EQ(MenuText(Cmd::Play), QStringLiteral("Play\tSpace"));
}

} // namespace
