/*
 * Tests the cleaner that deletes the editor's branch of a file-backed settings store while keeping
 * the maker key, that key's own values and other subkeys, and other makers' keys. Each test has
 * its own temporary folder holding one "settings" file. Every NewStore call opens a fresh store on
 * that file, so a store made after an action shows what actually reached the file. The dialog
 * tests drive the cleaning window through its button, keys, close and about box, and check both
 * the file's bytes and whether the file exists.
 */
#include "platform/SettingsKey.h"
#include "platform/SettingsStore.h"
#include "regcleaner/RegCleanerAboutDlg.h"
#include "regcleaner/RegCleanerDlg.h"
#include "regcleaner/RegistryCleaning.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The three paths nest: the branch lies under the maker key, and the settings key lies under the
// branch. Cleaning must remove kBranch and everything below it, but not kMaker.
const QString kMaker = QStringLiteral("Software\\Orvenal-Pyx");
const QString kBranch = QStringLiteral("Software\\Orvenal-Pyx\\Strovander");
const QString kSettings = QStringLiteral("Software\\Orvenal-Pyx\\Strovander\\Settings");

// QTemporaryDir is made anew for each test, so every test starts with no settings file.
class RegCleanerTest : public ::testing::Test
{
protected:
    QString FilePath() const { return m_dir.filePath(QStringLiteral("settings")); }
    std::shared_ptr<CSettingsStore> NewStore() const { return std::make_shared<CSettingsStore>(FilePath()); }
    // A missing file and an empty file both give an empty array, so comparing bytes cannot tell
    // those two apart. The checks that care whether the file exists use QFile::exists instead.
    QByteArray FileBytes() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Create makes every missing key on the path and opens it. ASSERT_EQ inside a void helper only
    // returns from the helper, so a failure here marks the test failed but does not stop the
    // calling test.
    static void Put(const std::shared_ptr<CSettingsStore>& store, const QString& path, const QString& name, quint32 number)
    {
        CSettingsKey key;
        ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), path), SettingsResult::Ok);
        ASSERT_EQ(key.SetValue(name, CSettingsValue::Number(number)), SettingsResult::Ok);
    }
    // Open is used rather than Create, because Create would make the key and so always report that
    // it exists.
    static bool Exists(const std::shared_ptr<CSettingsStore>& store, const QString& path)
    {
        CSettingsKey key;
        return key.Open(CSettingsKey::CurrentUser(store), path) == SettingsResult::Ok;
    }

    // What the editor leaves behind, with the maker's other keys beside it; a chain of keys depth
    // levels deep hangs below the branch.
    void WriteEditorBranch(int depth = 3) const
    {
        auto store = NewStore();
        CSettingsKey root = CSettingsKey::CurrentUser(store);
        CSettingsKey batch; // one write for the whole setup, when it closes
        ASSERT_EQ(batch.Create(root, QStringLiteral("Software")), SettingsResult::Ok);
        // Each of the six sections gets five 20-byte binary values, with value i filled with byte
        // i. The SetValue results are not checked.
        for (const char* section : {"Frame Params", "Document", "Tracks Array", "ShortCutTable", "DockState", "FrameWindow"}) {
            CSettingsKey key;
            ASSERT_EQ(key.Create(root, kSettings + QLatin1Char('\\') + QLatin1String(section)), SettingsResult::Ok);
            for (int i = 0; i < 5; ++i)
                key.SetValue(QStringLiteral("Value_%1").arg(i), CSettingsValue::Binary(QByteArray(20, char(i))));
        }
        // Many siblings: deleting child 0 again and again must reach every one of them.
        for (int i = 0; i < 60; ++i)
            Put(store, kBranch + QStringLiteral("\\Recent File List\\File%1").arg(i), QStringLiteral("n"), i);
        // Adds depth names "d" below the branch. For example, depth 3 gives kBranch\d\d\d, which
        // holds the value "bottom".
        QStringList deep{kBranch};
        for (int i = 0; i < depth; ++i)
            deep.append(QStringLiteral("d"));
        Put(store, deep.join(QLatin1Char('\\')), QStringLiteral("bottom"), 1);
        // The branch's own value goes with the branch. The other program's key, the value on the
        // maker key and the other maker's key are what cleaning must leave in place.
        Put(store, kBranch, QStringLiteral("Top"), 1);
        Put(store, kMaker + QStringLiteral("\\Other Program"), QStringLiteral("keep"), 7);
        Put(store, kMaker, QStringLiteral("maker value"), 8);
        Put(store, QStringLiteral("Software\\Someone Else"), QStringLiteral("keep"), 9);
    }

    QTemporaryDir m_dir;
};

TEST_F(RegCleanerTest, CleaningRemovesTheEditorsBranchAndNothingElse)
{
    // The branch path already has three names, so the chain ends MaxDepth − 1 names below the
    // root. This checks that the deepest chain the tree allows is deleted too.
    WriteEditorBranch(CSettingsTree::MaxDepth - 4);
    // The out result starts as a value other than Ok, so the check that follows shows that
    // CleanEditorSettings actually set it.
    SettingsResult written = SettingsResult::InvalidHandle;
    EXPECT_EQ(CleanEditorSettings(NewStore(), &written), SettingsResult::Ok);
    EXPECT_EQ(written, SettingsResult::Ok);

    auto after = NewStore();
    EXPECT_FALSE(Exists(after, kBranch));
    EXPECT_FALSE(Exists(after, kSettings));
    EXPECT_TRUE(Exists(after, kMaker + QStringLiteral("\\Other Program")));
    EXPECT_TRUE(Exists(after, QStringLiteral("Software\\Someone Else")));
    CSettingsKey maker;
    ASSERT_EQ(maker.Open(CSettingsKey::CurrentUser(after), kMaker), SettingsResult::Ok);
    EXPECT_TRUE(maker.ValueExists(QStringLiteral("maker value")));
    // Only "Other Program" may be left under the maker key, and the maker key keeps its own value.
    int subKeys = 0;
    ASSERT_EQ(maker.QueryInfo(&subKeys, nullptr), SettingsResult::Ok);
    EXPECT_EQ(subKeys, 1);
}

TEST_F(RegCleanerTest, WithoutABranchOnlyTheMakersKeyAppears)
{
    // The two setups are no settings file at all, and a file holding only another maker's key.
    const std::function<void()> setups[] = {
        [] {},                                                                                  // no file at all
        [this] { Put(NewStore(), QStringLiteral("Software\\Someone Else"), QStringLiteral("v"), 1); },
    };
    for (const auto& setup : setups) {
        // The first pass leaves the maker key in the file, so the file is removed before each
        // setup.
        QFile::remove(FilePath());
        setup();
        // With no branch to delete, the result is NotFound, yet the maker key is still created,
        // with no subkeys and no values.
        EXPECT_EQ(CleanEditorSettings(NewStore()), SettingsResult::NotFound);

        auto after = NewStore();
        CSettingsKey maker;
        ASSERT_EQ(maker.Open(CSettingsKey::CurrentUser(after), kMaker), SettingsResult::Ok);
        int subKeys = -1, values = -1;
        ASSERT_EQ(maker.QueryInfo(&subKeys, &values), SettingsResult::Ok);
        EXPECT_EQ(subKeys, 0);
        EXPECT_EQ(values, 0);
    }
    // The key written by the second setup must survive the clean.
    EXPECT_TRUE(Exists(NewStore(), QStringLiteral("Software\\Someone Else")));
}

// DeleteRegistryTree takes an open parent key and a child name. It returns NotFound for a missing
// child and InvalidHandle for a key that was never opened, and deletes nothing in either case.
TEST_F(RegCleanerTest, DeleteRegistryTreeStopsAtAKeyItCannotOpen)
{
    WriteEditorBranch();
    auto store = NewStore();
    CSettingsKey maker;
    ASSERT_EQ(maker.Open(CSettingsKey::CurrentUser(store), kMaker), SettingsResult::Ok);
    EXPECT_EQ(DeleteRegistryTree(maker, QStringLiteral("No Such Key")), SettingsResult::NotFound);
    EXPECT_TRUE(Exists(store, kSettings));
    CSettingsKey closed;
    EXPECT_EQ(DeleteRegistryTree(closed, QStringLiteral("Strovander")), SettingsResult::InvalidHandle);
    EXPECT_TRUE(Exists(store, kSettings));
}

TEST_F(RegCleanerTest, AnEditorRunningBesideTheCleanerWritesOnlyWhatItSavesAtExit)
{
    WriteEditorBranch();
    // The editor's store reads the file before the clean and is kept open across it.
    auto editor = NewStore();
    {
        CSettingsKey document; // the editor read its settings at start-up
        ASSERT_EQ(document.Open(CSettingsKey::CurrentUser(editor), kSettings + QStringLiteral("\\Document")),
                  SettingsResult::Ok);
        EXPECT_TRUE(document.ValueExists(QStringLiteral("Value_0")));
    }

    EXPECT_EQ(CleanEditorSettings(NewStore()), SettingsResult::Ok);

    // At exit the editor saves its document settings.
    Put(editor, kSettings + QStringLiteral("\\Document"), QStringLiteral("UndoRedo Depth"), 100);

    // After the editor's exit write, Document holds only the value it saved. The values the editor
    // had read earlier, and the other sections, are not written back by its store.
    auto after = NewStore();
    CSettingsKey document;
    ASSERT_EQ(document.Open(CSettingsKey::CurrentUser(after), kSettings + QStringLiteral("\\Document")), SettingsResult::Ok);
    EXPECT_TRUE(document.ValueExists(QStringLiteral("UndoRedo Depth")));
    EXPECT_FALSE(document.ValueExists(QStringLiteral("Value_0")));
    EXPECT_FALSE(Exists(after, kSettings + QStringLiteral("\\Tracks Array")));
    EXPECT_TRUE(Exists(after, kMaker + QStringLiteral("\\Other Program")));
}

TEST_F(RegCleanerTest, TheCleanerDeletesWhatTheEditorWroteAfterTheCleanerStarted)
{
    WriteEditorBranch();
    auto cleaner = NewStore();
    // The cleaner's store was made before this key was written through another store. The clean
    // still removes it, so the clean acts on the file as it stands when the call runs.
    Put(NewStore(), kSettings + QStringLiteral("\\ClipCollectionBar Settings"), QStringLiteral("Dock State"), 1);
    EXPECT_EQ(CleanEditorSettings(cleaner), SettingsResult::Ok);
    EXPECT_FALSE(Exists(NewStore(), kBranch));
}

class RegCleanerDlgTest : public RegCleanerTest
{
protected:
    // Closes the modal dialog that opens within the call and returns its caption (empty when none opened).
    static QString CaptionOfModalOpenedBy(const std::function<void()>& call)
    {
        // The zero-time timer is queued before the call, because a modal dialog's exec blocks
        // inside the call. The timer fires in that dialog's event loop, reads the title and
        // rejects the dialog so exec returns. If no modal dialog opens, the timer fires in
        // processEvents below, finds nothing and the caption stays empty.
        QString caption;
        QTimer::singleShot(0, [&caption] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                caption = modal->windowTitle();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            }
        });
        call();
        QApplication::processEvents();
        return caption;
    }
};

// The dialog has exactly one push button, the default Clean button. Its only action, the about
// item, is shown as its context menu.
TEST_F(RegCleanerDlgTest, ShowsItsCaptionAndOneDefaultButton)
{
    CRegCleanerDlg dialog(NewStore());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Strovander Registry Cleaner"));
    const auto buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front(), dialog.CleanButton());
    EXPECT_EQ(dialog.CleanButton()->text(), QStringLiteral("Clean Registry "));
    EXPECT_TRUE(dialog.CleanButton()->isDefault());
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(dialog.actions().size(), 1);
    EXPECT_EQ(dialog.actions().front()->text(), QStringLiteral("&About StrovanderRegCleaner..."));
}

// Both Escape and close() must reject and hide the dialog with no pending change in the store. The
// file must keep its bytes, and must not be created when it did not exist.
TEST_F(RegCleanerDlgTest, CancellingTouchesNothing)
{
    const std::function<void(CRegCleanerDlg&)> cancels[] = {
        [](CRegCleanerDlg& dialog) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &escape);
        },
        [](CRegCleanerDlg& dialog) { dialog.close(); },
    };
    for (bool withFile : {true, false}) {
        // A pass with the file leaves it behind, so it is removed and rewritten as needed at the
        // start of each pass.
        QFile::remove(FilePath());
        if (withFile)
            WriteEditorBranch();
        const QByteArray before = FileBytes();
        for (const auto& cancel : cancels) {
            auto store = NewStore();
            CRegCleanerDlg dialog(store);
            dialog.show();
            cancel(dialog);
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_FALSE(store->HasPendingChanges());
        }
        EXPECT_EQ(FileBytes(), before);
        EXPECT_EQ(QFile::exists(FilePath()), withFile);
    }
}

// Enter works because Clean is the default button. Either way the dialog accepts, cleans and
// closes.
TEST_F(RegCleanerDlgTest, TheButtonAndTheEnterKeyCleanAndClose)
{
    const std::function<void(CRegCleanerDlg&)> presses[] = {
        [](CRegCleanerDlg& dialog) { dialog.CleanButton()->click(); },
        [](CRegCleanerDlg& dialog) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &enter);
        },
    };
    for (const auto& press : presses) {
        // The previous press deleted the branch, so it is written again before each press.
        WriteEditorBranch();
        CRegCleanerDlg dialog(NewStore());
        dialog.show();
        press(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        auto after = NewStore();
        EXPECT_FALSE(Exists(after, kBranch));
        EXPECT_TRUE(Exists(after, kMaker + QStringLiteral("\\Other Program")));
    }
}

TEST_F(RegCleanerDlgTest, TheAboutBoxOpensFromItsMenuItem)
{
    CRegCleanerAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About StrovanderRegCleaner"));
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    // The about box shows only one label with text, and offers only an Ok button.
    EXPECT_EQ(texts, QStringList{QStringLiteral("StrovanderRegCleaner Version 1.0")});
    const auto* buttons = about.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok);

    CRegCleanerDlg dialog(NewStore());
    dialog.show();
    EXPECT_EQ(CaptionOfModalOpenedBy([&] { dialog.actions().front()->trigger(); }), QStringLiteral("About StrovanderRegCleaner"));
    // OnSysCommand opens the about box for 0x1F and does nothing visible for 0x20 or 0x00. Through
    // all of these, the cleaning dialog stays open.
    EXPECT_EQ(CaptionOfModalOpenedBy([&] { dialog.OnSysCommand(0x1F); }), QStringLiteral("About StrovanderRegCleaner"));
    EXPECT_EQ(CaptionOfModalOpenedBy([&] { dialog.OnSysCommand(0x20); }), QString());
    EXPECT_EQ(CaptionOfModalOpenedBy([&] { dialog.OnSysCommand(0x00); }), QString());
    EXPECT_TRUE(dialog.isVisible());
    // No branch was written in this test, so the file still not existing shows that opening the
    // about box writes no settings.
    EXPECT_FALSE(QFile::exists(FilePath()));
}

} // namespace
