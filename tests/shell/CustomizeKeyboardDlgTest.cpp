// The Customize Keyboard dialog over its working copy: what it shows, Next Key Typed, Remove and its
// focus rule, Default, the table view, Save and Load of .svs files, and Close against Escape.
#include "model/commands/CommandDescriptor.h"
#include "model/commands/ShortCutManager.h"
#include "model/file/ShortCutImpex.h"
#include "platform/KeyCodes.h"
#include "platform/RecordingUiServices.h"
#include "shell/CustomizeKeyboardDlg.h"
#include "shell/DialogUnits.h"
#include "shell/KeyListBox.h"
#include "tests/support/FileSizeLimit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace VirtualKey;

// Turns the owning table into plain values, keeping their order, so that whole tables compare with
// EXPECT_EQ.
std::vector<CShortCut> Values(const ShortCutArray& table)
{
    std::vector<CShortCut> values;
    for (const auto& s : table)
        values.push_back(*s);
    return values;
}

// Row texts in display order, so the sorting of the list is part of what gets compared.
QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Returns texts in selectedItems order. With the single selections used here, the result has at
// most one element.
QStringList SelectedTexts(const QListWidget* list)
{
    QStringList texts;
    for (const QListWidgetItem* item : list->selectedItems())
        texts.append(item->text());
    return texts;
}

class CustomizeKeyboardDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The dialog over the manager's current table, answering Next Key Typed from `nextKey`.
    std::unique_ptr<CCustomizeKeyboardDlg> MakeDialog()
    {
        auto dialog = std::make_unique<CCustomizeKeyboardDlg>(manager);
        // This stands in for the interactive capture. An empty `nextKey` returns false, as a
        // cancel would. Because the lambda reads `nextKey` at each capture, a test can set the key
        // after the dialog is built.
        dialog->SetKeyCapture([this](bool& shift, bool& ctrl, quint32& key) {
            if (!nextKey)
                return false;
            shift = nextKey->shift;
            ctrl = nextKey->ctrl;
            key = nextKey->key;
            return true;
        });
        return dialog;
    }
    static void ChooseCategory(CCustomizeKeyboardDlg& dialog, const QString& category)
    {
        const int index = dialog.CategoryBox()->findText(category);
        // findText gives -1 for a missing category. ASSERT inside a void helper only returns from
        // the helper, so the calling test goes on after the failure.
        ASSERT_GE(index, 0) << category.toStdString();
        dialog.CategoryBox()->setCurrentIndex(index);
    }
    // Clicks the command's row in the list of the current category.
    static void ChooseCommand(CCustomizeKeyboardDlg& dialog, const QString& listName)
    {
        QListWidget* list = dialog.CommandList();
        const QList<QListWidgetItem*> found = list->findItems(listName, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << listName.toStdString();
        list->setCurrentItem(found.constFirst());
        // Confirms that the dialog followed the change of current item and now reports this
        // command as selected.
        ASSERT_EQ(dialog.SelectedCommand()->listName, listName);
    }
    static void SelectKeyEntry(CCustomizeKeyboardDlg& dialog, const QString& text)
    {
        const QList<QListWidgetItem*> found = dialog.KeyList()->findItems(text, Qt::MatchExactly);
        // Exactly one row must match, so a key text listed twice fails here.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        dialog.KeyList()->setCurrentItem(found.constFirst());
    }
    // Replaces the manager's current table with these values. Call it before MakeDialog, as every
    // test here does, so the dialog's working copy starts from it.
    void UseTable(std::initializer_list<CShortCut> shortCuts)
    {
        ShortCutArray table;
        for (const CShortCut& s : shortCuts)
            table.push_back(std::make_unique<CShortCut>(s));
        manager.SetCurrentTable(table);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // The modifier flags and key code handed to the capture callback. `key` takes either a
    // VirtualKey code or a character.
    struct Key
    {
        bool shift = false;
        bool ctrl = false;
        quint32 key = 0;
    };

    CShortCutManager manager;
    CRecordingUiServices ui;
    QTemporaryDir dir;
    // Empty means the next capture is cancelled.
    std::optional<Key> nextKey;
};

TEST_F(CustomizeKeyboardDlgTest, OpensOnTheFirstCommandOfTheFirstCategory)
{
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Customize Keyboard"));
    // Twelve categories, with All Commands last.
    ASSERT_EQ(dialog->CategoryBox()->count(), 12);
    EXPECT_EQ(dialog->CategoryBox()->currentText(), QStringLiteral("File"));
    EXPECT_EQ(dialog->CategoryBox()->itemText(11), QStringLiteral("All Commands"));
    EXPECT_EQ(Texts(dialog->CommandList()),
              QStringList({"New project", "Open project...", "Save project", "Save project As...", "Add source file...",
                           "Import Zorbel project...", "Exit"}));
    EXPECT_EQ(SelectedTexts(dialog->CommandList()), QStringList{"New project"});
    EXPECT_EQ(Texts(dialog->KeyList()), QStringList{"Ctrl + N"});
    // No key is selected when the dialog opens, which is why Remove starts disabled.
    EXPECT_TRUE(dialog->KeyList()->selectedItems().isEmpty());
    EXPECT_EQ(dialog->DescriptionLine(0)->text(), QStringLiteral("Create a new project"));
    EXPECT_EQ(dialog->DescriptionLine(1)->text(), QString());
    EXPECT_FALSE(dialog->RemoveButton()->isEnabled());
    EXPECT_FALSE(dialog->IsTableShown());
    EXPECT_TRUE(dialog->CloseButton()->isDefault());

    const struct
    {
        QPushButton* button;
        const char* text;
        const char* tip;
    } buttons[] = {
        {dialog->NextKeyButton(), "Next Key Typed", "Set new shortcut"},
        {dialog->RemoveButton(), "Remove", "Remove shortcut"},
        {dialog->DefaultButton(), "Default ", "Load default shortcut table"},
        {dialog->SaveButton(), "Save ", "Save current shortcut table to file"},
        {dialog->LoadButton(), "Load", "Load  shortcut table from file"},
        {dialog->CloseButton(), "Close", "Close dialog, save changes"},
        {dialog->ShowTableButton(), "Show Table >>", "Show\\Hide current shortcut table"},
    };
    // Texts and tips are compared character for character, trailing spaces included.
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(b.button->text(), QString::fromLatin1(b.text));
        EXPECT_EQ(b.button->toolTip(), QString::fromLatin1(b.tip));
    }
}

TEST_F(CustomizeKeyboardDlgTest, ACategoryListsItsCommandsAndAllCommandsListsEveryOne)
{
    auto dialog = MakeDialog();
    const struct
    {
        const char* category;
        int rows;
        const char* first;
        const char* firstKeys;
        const char* description;
    } cases[] = {
        {"All Commands", 66, "New project", "Ctrl + N", "Create a new project"},
        {"Edit", 11, "Undo", "Ctrl + Z", "Reverses last action"},
        {"(Local) Clip Collection", 4, "Add source file...", "", "Add source file to the "},
        {"Tools", 1, "Customize keyboard...", "", "Customize keyboard shortcuts"},
    };
    // Each category change selects its first row, and the key list and first description line
    // follow that row. An empty `firstKeys` means the command has no keys, since joining zero rows
    // gives an empty string.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        ChooseCategory(*dialog, QString::fromLatin1(c.category));
        EXPECT_EQ(dialog->CommandList()->count(), c.rows);
        EXPECT_EQ(SelectedTexts(dialog->CommandList()), QStringList{c.first});
        EXPECT_EQ(Texts(dialog->KeyList()).join(QLatin1Char('|')), QString::fromLatin1(c.firstKeys));
        EXPECT_EQ(dialog->DescriptionLine(0)->text(), QString::fromLatin1(c.description));
    }
    // A command of two lines, picked in the list.
    ChooseCategory(*dialog, QStringLiteral("Edit"));
    ChooseCommand(*dialog, QStringLiteral("Copy"));
    // Ctrl + C comes before Ctrl + Ins because the list sorts by text.
    EXPECT_EQ(Texts(dialog->KeyList()), QStringList({"Ctrl + C", "Ctrl + Ins"})) << "sorted by text";
    EXPECT_EQ(dialog->DescriptionLine(0)->text(), QStringLiteral("Copy the selection and put "));
    EXPECT_EQ(dialog->DescriptionLine(1)->text(), QStringLiteral("it on the Clipboard"));
    // A click that leaves no command selected picks the last one.
    dialog->CommandList()->clearSelection();
    EXPECT_EQ(SelectedTexts(dialog->CommandList()), QStringList{"Invert selection"});
}

// Whichever command is selected, both lines of its description show whole inside the box: the
// text as the label lays it out at its font fits the label, and Next Key Typed stays clear below.
TEST_F(CustomizeKeyboardDlgTest, EveryDescriptionShowsWhole)
{
    auto dialog = MakeDialog();
    // The dialog is shown so that its layout gives real geometry to measure.
    dialog->show();
    ChooseCategory(*dialog, QString::fromLatin1(kAllCommandsCategory));
    const QListWidget* list = dialog->CommandList();
    ASSERT_EQ(list->count(), 66);
    // The first group box child is taken as the description box.
    const QRect box = dialog->findChild<QGroupBox*>()->geometry();
    for (int row = 0; row < list->count(); ++row) {
        SCOPED_TRACE(list->item(row)->text().toStdString() + " in row " + std::to_string(row));
        dialog->CommandList()->setCurrentRow(row);
        for (int line = 0; line < 2; ++line) {
            const QLabel* label = dialog->DescriptionLine(line);
            SCOPED_TRACE(label->text().toStdString());
            // Combines the label's alignment with word wrap, so boundingRect lays out the text the
            // way the label itself does.
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            // A result wider or taller than contentsRect means some text is cut off.
            const QRect laidOut = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
            EXPECT_LE(laidOut.width(), label->contentsRect().width()) << "no word is cut at the right";
            EXPECT_LE(laidOut.height(), label->contentsRect().height()) << "no line is cut at the bottom";
            EXPECT_TRUE(box.contains(label->geometry())) << "inside the description box";
        }
        EXPECT_FALSE(dialog->DescriptionLine(0)->geometry().intersects(dialog->DescriptionLine(1)->geometry()));
        EXPECT_FALSE(dialog->NextKeyButton()->geometry().intersects(box)) << "the button below the box";
        // Next Key Typed also stays above the Close button.
        EXPECT_LT(dialog->NextKeyButton()->geometry().bottom(), dialog->CloseButton()->geometry().top());
    }
}

TEST_F(CustomizeKeyboardDlgTest, NextKeyTypedBindsTheKeyInTheWorkingCopyOnly)
{
    auto dialog = MakeDialog();
    // Fills the table view so its rows can be counted afterwards.
    dialog->OnShowTable();
    ChooseCategory(*dialog, QStringLiteral("Edit"));
    ChooseCommand(*dialog, QStringLiteral("Cut"));
    // Ctrl + C is already bound to Copy. Binding it to Cut moves it, so the table keeps 28 rows
    // and Cut's new row comes last.
    nextKey = Key{false, true, 'C'};
    dialog->NextKeyButton()->click();

    EXPECT_EQ(Texts(dialog->KeyList()), QStringList({"Ctrl + C", "Ctrl + X"}));
    EXPECT_EQ(SelectedTexts(dialog->KeyList()), QStringList{"Ctrl + C"}) << "the new key is selected";
    EXPECT_TRUE(dialog->RemoveButton()->isEnabled());
    EXPECT_EQ(SelectedTexts(dialog->CommandList()), QStringList{"Cut"});
    ASSERT_EQ(dialog->Table()->topLevelItemCount(), 28) << "Ctrl + C moved from Copy to Cut";
    const QTreeWidgetItem* last = dialog->Table()->topLevelItem(27);
    EXPECT_EQ(last->text(0), QStringLiteral("Edit == Cut"));
    EXPECT_EQ(last->text(1), QStringLiteral("Ctrl + C"));

    ChooseCommand(*dialog, QStringLiteral("Copy"));
    // Copy has lost Ctrl + C and keeps only Ctrl + Ins.
    EXPECT_EQ(Texts(dialog->KeyList()), QStringList{"Ctrl + Ins"});
    EXPECT_EQ(Values(manager.CurrentTable()), Values(manager.DefaultTable())) << "nothing in force changes";

    // Cancelled, the capture changes nothing; nor does a key while no command is listed.
    const std::vector<CShortCut> before = Values(dialog->WorkingCopy().Table());
    // With `nextKey` empty the capture returns false, so nothing is bound.
    nextKey.reset();
    dialog->OnNextKeyTyped();
    nextKey = Key{false, false, VK_F1 + 8};
    // With no command listed, this capture yields a key but has nothing to bind it to.
    dialog->CommandList()->clear();
    dialog->OnNextKeyTyped();
    EXPECT_EQ(Values(dialog->WorkingCopy().Table()), before);
}

TEST_F(CustomizeKeyboardDlgTest, RemoveTakesExactlyTheSelectedKey)
{
    auto dialog = MakeDialog();
    dialog->OnShowTable();
    ChooseCategory(*dialog, QStringLiteral("Edit"));
    ChooseCommand(*dialog, QStringLiteral("Copy"));
    // Remove stays disabled until a key row is selected.
    EXPECT_FALSE(dialog->RemoveButton()->isEnabled());
    SelectKeyEntry(*dialog, QStringLiteral("Ctrl + Ins"));
    ASSERT_TRUE(dialog->RemoveButton()->isEnabled()) << "a selected key enables Remove";
    dialog->RemoveButton()->click();

    EXPECT_EQ(Texts(dialog->KeyList()), QStringList{"Ctrl + C"});
    EXPECT_FALSE(dialog->RemoveButton()->isEnabled());
    // The table view drops from 28 rows to 27 as soon as the key is removed.
    EXPECT_EQ(dialog->Table()->topLevelItemCount(), 27) << "the table shown follows at once";
    std::vector<CShortCut> expected = Values(manager.DefaultTable());
    expected.erase(expected.begin() + 9); // Ctrl + Ins, Copy
    EXPECT_EQ(Values(dialog->WorkingCopy().Table()), expected);

    // With nothing selected Remove does nothing.
    dialog->OnRemove();
    EXPECT_EQ(Values(dialog->WorkingCopy().Table()), expected);
}

TEST_F(CustomizeKeyboardDlgTest, TheKeySelectionSurvivesOnlyTheFocusGoingToRemove)
{
    auto dialog = MakeDialog();
    dialog->show();
    // Makes the dialog the active window, because setFocus only gives focus inside the active
    // window. The ASSERT below checks this.
    QApplication::setActiveWindow(dialog.get());
    ChooseCategory(*dialog, QStringLiteral("Edit"));
    ChooseCommand(*dialog, QStringLiteral("Copy"));
    CKeyListBox* keys = dialog->KeyList();
    keys->setFocus();
    ASSERT_TRUE(keys->hasFocus()) << "the test needs an active window";
    SelectKeyEntry(*dialog, QStringLiteral("Ctrl + C"));
    ASSERT_TRUE(dialog->RemoveButton()->isEnabled());

    // Moving focus to Remove keeps the key selected and Remove enabled, so the button can then be
    // pressed from the keyboard.
    dialog->RemoveButton()->setFocus();
    EXPECT_EQ(SelectedTexts(keys), QStringList{"Ctrl + C"});
    EXPECT_TRUE(dialog->RemoveButton()->isEnabled());
    // Pressing Remove with the keyboard now removes that key.
    QTest::keyClick(dialog->RemoveButton(), Qt::Key_Space);
    EXPECT_EQ(Texts(keys), QStringList{"Ctrl + Ins"});

    keys->setFocus();
    SelectKeyEntry(*dialog, QStringLiteral("Ctrl + Ins"));
    ASSERT_TRUE(dialog->RemoveButton()->isEnabled());
    // Focus moving to any other widget, here the command list, clears the key selection and
    // disables Remove.
    dialog->CommandList()->setFocus();
    EXPECT_TRUE(keys->selectedItems().isEmpty()) << "the focus went elsewhere: the selection goes";
    EXPECT_FALSE(dialog->RemoveButton()->isEnabled());
    dialog->hide();
}

TEST_F(CustomizeKeyboardDlgTest, DefaultAsksFirstThenTakesTheDefaultTable)
{
    UseTable({{Cmd::Play, ScopeGlobal, 0, 0, 'P'}});
    auto dialog = MakeDialog();
    // No keeps the working copy's single entry.
    ui.QueueAnswer(MsgAnswer::No);
    dialog->DefaultButton()->click();
    EXPECT_EQ(dialog->WorkingCopy().Table().size(), 1u);
    ASSERT_EQ(ui.Messages().size(), 1u);
    // The recorded message carries the text, caption, icon and buttons the dialog asked for.
    const auto box = ui.Messages().front();
    EXPECT_EQ(box.text, QStringLiteral("Are you shure you want to load default shortcut table?\nThis action will remove "
                                       "custom shortcut table."));
    EXPECT_EQ(box.caption, QStringLiteral("Load Default Shortcut Table."));
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);

    // Yes replaces the working copy with the defaults, while the manager keeps its one entry until
    // the dialog is applied.
    ui.QueueAnswer(MsgAnswer::Yes);
    dialog->DefaultButton()->click();
    EXPECT_EQ(Values(dialog->WorkingCopy().Table()), Values(manager.DefaultTable()));
    EXPECT_EQ(Texts(dialog->KeyList()), QStringList{"Ctrl + N"}) << "the keys shown follow";
    EXPECT_EQ(manager.CurrentTable().size(), 1u);
}

TEST_F(CustomizeKeyboardDlgTest, ShowTableWidensTheDialogAndListsTheTable)
{
    // At resource base units, showing the table widens the client area from 408 to 744 and leaves
    // the height at 245.
    EXPECT_EQ(CCustomizeKeyboardDlg::ClientSizeFor(false, CDialogUnits::kResourceBaseUnits), QSize(408, 245));
    EXPECT_EQ(CCustomizeKeyboardDlg::ClientSizeFor(true, CDialogUnits::kResourceBaseUnits), QSize(744, 245));

    auto dialog = MakeDialog();
    // Base units come from the dialog's actual font, so the expected size matches the layout at
    // run time.
    const QSize base = CDialogUnits::ForFont(dialog->font()).BaseUnits();
    dialog->show();
    EXPECT_EQ(dialog->size(), CCustomizeKeyboardDlg::ClientSizeFor(false, base));
    EXPECT_FALSE(dialog->Table()->isVisible());

    dialog->ShowTableButton()->click();
    EXPECT_EQ(dialog->size(), CCustomizeKeyboardDlg::ClientSizeFor(true, base));
    EXPECT_TRUE(dialog->Table()->isVisible());
    EXPECT_EQ(dialog->ShowTableButton()->text(), QStringLiteral("<< Hide Table"));
    QTreeWidget* table = dialog->Table();
    EXPECT_EQ(table->headerItem()->text(0), QStringLiteral("Command"));
    EXPECT_EQ(table->headerItem()->text(1), QStringLiteral("Shortcut"));
    // Column 0 gets two thirds of the inner width by integer division and column 1 the rest, so
    // the two add up exactly. For example, an inner width of 301 gives 200 and 101.
    const int width = table->width() - 2 * table->frameWidth();
    EXPECT_EQ(table->columnWidth(0), 2 * width / 3);
    EXPECT_EQ(table->columnWidth(0) + table->columnWidth(1), width);
    ASSERT_EQ(table->topLevelItemCount(), 28);
    EXPECT_EQ(table->topLevelItem(0)->text(0), QStringLiteral("File == New project"));
    EXPECT_EQ(table->topLevelItem(0)->text(1), QStringLiteral("Ctrl + N"));
    EXPECT_EQ(table->topLevelItem(27)->text(0), QStringLiteral("(Local) Clip Collection == Delete"));

    dialog->ShowTableButton()->click();
    EXPECT_EQ(dialog->size(), CCustomizeKeyboardDlg::ClientSizeFor(false, base));
    EXPECT_FALSE(dialog->Table()->isVisible());
    EXPECT_EQ(dialog->ShowTableButton()->text(), QStringLiteral("Show Table >>"));
    dialog->hide();
}

TEST_F(CustomizeKeyboardDlgTest, CloseKeepsTheWorkingCopyEscapeAndTheCloseBoxDiscardIt)
{
    const struct
    {
        const char* name;
        std::function<void(CCustomizeKeyboardDlg&)> end;
        bool applied;
    } cases[] = {
        {"Close", [](CCustomizeKeyboardDlg& d) { d.CloseButton()->click(); }, true},
        {"Enter presses the default Close", [](CCustomizeKeyboardDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, true},
        {"Escape", [](CCustomizeKeyboardDlg& d) { QTest::keyClick(d.CommandList(), Qt::Key_Escape); }, false},
        {"the close box", [](CCustomizeKeyboardDlg& d) { d.close(); }, false},
    };
    // Each case restores a one-entry Play table, loads the defaults into the working copy with
    // Yes, then ends the dialog. ApplyResult reports whether Close was used and, only then, puts
    // the working copy in force.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseTable({{Cmd::Play, ScopeGlobal, 0, 0, 'P'}});
        auto dialog = MakeDialog();
        dialog->show();
        ui.QueueAnswer(MsgAnswer::Yes);
        dialog->OnDefault();
        c.end(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->ApplyResult(manager), c.applied);
        if (c.applied)
            EXPECT_EQ(Values(manager.CurrentTable()), Values(manager.DefaultTable()));
        else
            EXPECT_EQ(Values(manager.CurrentTable()), std::vector<CShortCut>({{Cmd::Play, ScopeGlobal, 0, 0, 'P'}}));
    }
}

TEST_F(CustomizeKeyboardDlgTest, SaveWritesTheWorkingTable)
{
    auto dialog = MakeDialog();
    ChooseCategory(*dialog, QStringLiteral("Command"));
    // VK_F1 + 4 with shift appears below as Shift + F5. Being new, it is appended at the end of
    // the table.
    nextKey = Key{true, false, VK_F1 + 4};
    dialog->OnNextKeyTyped(); // Shift + F5 to Play

    // No file name is queued, so the save dialog returns nothing and the save is abandoned.
    dialog->SaveButton()->click(); // cancelled: nothing written, nothing said
    EXPECT_TRUE(ui.Messages().empty());

    const QString path = Path(QStringLiteral("mine.svs"));
    ui.QueueSaveFileName(path);
    dialog->SaveButton()->click();
    const auto& calls = ui.Calls();
    // The cancelled request counts too, which is why two calls are recorded and the last one is
    // checked.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.back().kind, CRecordingUiServices::Call::Kind::GetSaveFileName);
    EXPECT_EQ(calls.back().request.caption, QStringLiteral("Save Shortcut Table To File"));
    EXPECT_EQ(calls.back().request.filter, QStringLiteral("Strovander shortcut table(*.svs)"));
    EXPECT_EQ(calls.back().request.defaultSuffix, QStringLiteral("svs"));
    EXPECT_TRUE(ui.Messages().empty());
    ShortCutArray saved;
    ASSERT_EQ(CShortCutImpex::LoadTable(path, saved), CShortCutImpex::Result::Done);
    EXPECT_EQ(Values(saved), Values(dialog->WorkingCopy().Table()));
    EXPECT_EQ(saved.back()->GetKeyText(), QStringLiteral("Shift + F5"));

    // A save that cannot create its file says so and changes nothing.
    const std::vector<CShortCut> before = Values(dialog->WorkingCopy().Table());
    // A directory can't be opened as a file, so the save fails at open.
    ui.QueueSaveFileName(dir.path());
    dialog->SaveButton()->click();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages().front().text, QStringLiteral("Can't open file for save shortcut table"));
    EXPECT_EQ(ui.Messages().front().icon, MsgIcon::Exclamation);
    EXPECT_EQ(Values(dialog->WorkingCopy().Table()), before);
}

// A save that runs out of disk on the way shows the file error and claims nothing: the table saved
// before is still there, whole.
TEST_F(CustomizeKeyboardDlgTest, ASaveOntoAFullDiskSaysSoAndKeepsTheTableThere)
{
    auto dialog = MakeDialog();
    const QString path = Path(QStringLiteral("kept.svs"));
    ui.QueueSaveFileName(path);
    dialog->SaveButton()->click();
    ASSERT_TRUE(ui.Messages().empty());
    const auto readTable = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = readTable();
    // The first file is over 100 bytes, so a 100-byte limit stops the longer second table before
    // it is fully written.
    ASSERT_GT(before.size(), 100);

    ChooseCategory(*dialog, QStringLiteral("Command"));
    nextKey = Key{true, false, VK_F1 + 4};
    dialog->OnNextKeyTyped(); // a table one shortcut longer
    ui.QueueSaveFileName(path);
    {
        // The size limit applies only within this block and covers the one save click.
        CFileSizeLimit full(100);
        ASSERT_TRUE(full.Active());
        dialog->SaveButton()->click();
    }
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages().front().text, QStringLiteral("File error for save shortcut table"));
    EXPECT_EQ(ui.Messages().front().icon, MsgIcon::Exclamation);
    // The earlier file's bytes are unchanged, and no other file, hidden or not, is left in the
    // directory.
    EXPECT_EQ(readTable(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.svs")})
        << "no temporary file is left behind";
}

TEST_F(CustomizeKeyboardDlgTest, LoadAsksThenTakesTheFilesTable)
{
    ShortCutArray mine;
    mine.push_back(std::make_unique<CShortCut>(Cmd::FileNew, ScopeGlobal, 0, 0, VK_F1 + 1));
    mine.push_back(std::make_unique<CShortCut>(Cmd::FileNew, ScopeGlobal, 1, 1, 'N'));
    const QString path = Path(QStringLiteral("mine.svs"));
    ASSERT_EQ(CShortCutImpex::SaveTable(mine, path), CShortCutImpex::Result::Done);

    auto dialog = MakeDialog();
    // No file name is queued, so no file is chosen and no question is asked.
    dialog->LoadButton()->click(); // no file chosen: nothing asked
    EXPECT_TRUE(ui.Messages().empty());

    ui.QueueOpenFileNames({path});
    ui.QueueAnswer(MsgAnswer::No);
    dialog->LoadButton()->click();
    // The manager was never given a table, so the working copy holds the defaults, and No leaves
    // it that way.
    EXPECT_EQ(Values(dialog->WorkingCopy().Table()), Values(manager.DefaultTable()));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages().front().text, QStringLiteral("Are you shure you want to load new shortcut table from "
                                                         "file?\nThis action will remove your current shortcut table."));
    EXPECT_EQ(ui.Messages().front().caption, QStringLiteral("Load Shortcut Table From File."));
    EXPECT_EQ(ui.Messages().front().icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.Messages().front().buttons, MsgButtons::YesNo);
    // The first recorded call is the open request from the abandoned click above.
    const auto open = ui.Calls().front();
    ASSERT_EQ(open.kind, CRecordingUiServices::Call::Kind::GetOpenFileNames);
    EXPECT_EQ(open.request.caption, QStringLiteral("Load Shortcut Table From File"));
    EXPECT_EQ(open.request.filter, QStringLiteral("Strovander shortcut table(*.svs)"));
    EXPECT_EQ(open.request.defaultSuffix, QStringLiteral("svs"));

    ui.QueueOpenFileNames({path});
    ui.QueueAnswer(MsgAnswer::Yes);
    dialog->LoadButton()->click();
    EXPECT_EQ(Values(dialog->WorkingCopy().Table()), Values(mine));
    // Sorted by text, so Ctrl + Shift + N comes before F2.
    EXPECT_EQ(Texts(dialog->KeyList()), QStringList({"Ctrl + Shift + N", "F2"})) << "the keys shown follow";
    // Two messages in all: the two confirmation questions, and no message after a good load.
    EXPECT_EQ(ui.Messages().size(), 2u) << "a good file is loaded without a word";
    EXPECT_EQ(Values(manager.CurrentTable()), Values(manager.DefaultTable()));
}

TEST_F(CustomizeKeyboardDlgTest, AFailedLoadLeavesTheDefaultTable)
{
    QByteArray good;
    {
        ShortCutArray mine;
        mine.push_back(std::make_unique<CShortCut>(Cmd::Play, ScopeGlobal, 0, 0, 'P'));
        ASSERT_EQ(CShortCutImpex::SaveTable(mine, Path(QStringLiteral("good.svs"))), CShortCutImpex::Result::Done);
        QFile file(Path(QStringLiteral("good.svs")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        good = file.readAll();
    }
    // A one-byte change inside the header.
    QByteArray badHeader = good;
    badHeader[1] = 's';
    const struct
    {
        const char* name;
        QByteArray bytes; // empty: no file at all
        const char* message;
    } cases[] = {
        {"another header", badHeader, "Invalide shortcut table file format"},
        {"cut short", good.left(good.size() - 3), "Archive error for save shortcut table"},
        {"no file", QByteArray(), "Can't open file for save shortcut table"},
    };
    // Each case starts from a one-entry Stop table, clears the recorded calls, and removes the
    // file left by the previous case, so the no-file case really has no file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseTable({{Cmd::Stop, ScopeGlobal, 0, 0, 'T'}});
        ui.Clear();
        const QString path = Path(QStringLiteral("table.svs"));
        QFile::remove(path);
        if (!c.bytes.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        auto dialog = MakeDialog();
        ui.QueueOpenFileNames({path});
        ui.QueueAnswer(MsgAnswer::Yes);
        dialog->LoadButton()->click();
        // Two messages: the confirmation question and then the load error.
        ASSERT_EQ(ui.Messages().size(), 2u);
        EXPECT_EQ(ui.Messages().back().text, QString::fromLatin1(c.message));
        EXPECT_EQ(ui.Messages().back().icon, MsgIcon::Exclamation);
        EXPECT_EQ(Values(dialog->WorkingCopy().Table()), Values(manager.DefaultTable()))
            << "neither part of the file nor the table from before";
        EXPECT_EQ(Texts(dialog->KeyList()), QStringList{"Ctrl + N"});
        // The dialog was never ended with Close, so ApplyResult applies nothing.
        EXPECT_FALSE(dialog->ApplyResult(manager));
        EXPECT_EQ(manager.CurrentTable().size(), 1u) << "the table in force waits for Close";
    }
}

// The dialog with its table, as a picture: every control inside the window and every button wide
// enough for its text at the dialog's font. Saved for a person to look at when
// STROVANDER_KEYBOARD_SCREENSHOT names a file.
TEST_F(CustomizeKeyboardDlgTest, PictureWithTheTableShown)
{
    auto dialog = MakeDialog();
    ChooseCategory(*dialog, QStringLiteral("Edit"));
    ChooseCommand(*dialog, QStringLiteral("Copy"));
    dialog->show();
    dialog->ShowTableButton()->click();
    // Lets the resize from showing the table settle before any geometry is read.
    QApplication::processEvents();

    const QRect client = dialog->rect();
    // Only direct children are checked against the client rectangle.
    for (const QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(child->metaObject()->className());
        EXPECT_TRUE(client.contains(child->geometry())) << "inside the window";
    }
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->text().toStdString());
        // The text must fit within the button's width less 4 pixels.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 4) << "the text fits";
    }

    const QImage picture = dialog->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The picture is always grabbed and checked, but saved only when the variable names a path.
    const QString path = qEnvironmentVariable("STROVANDER_KEYBOARD_SCREENSHOT");
    if (!path.isEmpty()) {
        EXPECT_TRUE(picture.save(path));
    }
    dialog->hide();
}

} // namespace
