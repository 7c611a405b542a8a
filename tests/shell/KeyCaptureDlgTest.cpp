// The key capture dialog: which key presses it takes, with which modifiers, and that it is the
// application's key-capture window exactly while shown; then Next Key Typed through the real dialog.
#include "model/commands/ShortCutManager.h"
#include "platform/RecordingUiServices.h"
#include "shell/CustomizeKeyboardDlg.h"
#include "shell/KeyCaptureDlg.h"
#include "shell/KeyListBox.h"
#include "shell/StrovanderApp.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The application object is built directly, without a full editor run, so that its
// KeyCaptureWindow can be watched. The ui member is declared before app and so outlives it.
class KeyCaptureDlgTest : public ::testing::Test
{
protected:
    static CStrovanderApp::Options Options()
    {
        CStrovanderApp::Options options;
        // Qt services and termination-signal handlers are not installed, the same options
        // CEditorRun uses.
        options.installQtServices = false;
        options.handleTerminationSignals = false;
        return options;
    }

    CRecordingUiServices ui;
    CStrovanderApp app{Options()};
};

TEST_F(KeyCaptureDlgTest, TakesAKeyWithShiftAndCtrlButNoModifierAloneAltOrF10)
{
    // Each case gives the expected Shift and Ctrl flags and the key code that Key() reports after
    // capture. A refused press leaves all three at false or 0, and the dialog stays open.
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool captured;
        bool shift, ctrl;
        quint32 virtualKey;
    } cases[] = {
        {"Shift + F5", Qt::Key_F5, Qt::ShiftModifier, true, true, false, 116},
        {"Ctrl + Shift + A", Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, true, true, true, 65},
        {"Ctrl + Ins", Qt::Key_Insert, Qt::ControlModifier, true, false, true, 45},
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier, true, false, false, 101},
        {"Space", Qt::Key_Space, Qt::NoModifier, true, false, false, 32},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, false, false, false, 0},
        {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, false, false, false, 0},
        {"Alt alone", Qt::Key_Alt, Qt::AltModifier, false, false, false, 0},
        {"Alt + A", Qt::Key_A, Qt::AltModifier, false, false, false, 0},
        {"Ctrl + Alt + Del", Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier, false, false, false, 0},
        {"F10", Qt::Key_F10, Qt::NoModifier, false, false, false, 0},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKeyCaptureDlg dialog;
        dialog.show();
        // Showing the dialog makes it the application's key-capture window.
        ASSERT_EQ(app.KeyCaptureWindow(), &dialog);
        // The press alone: the capture acts on it, before its release reaches anything.
        QTest::keyPress(dialog.CancelButton(), c.key, c.modifiers);
        // A captured key accepts and hides the dialog. A refused one leaves it visible, with the
        // result still Rejected.
        EXPECT_EQ(dialog.isVisible(), !c.captured);
        EXPECT_EQ(dialog.result(), c.captured ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.Shift(), c.shift);
        EXPECT_EQ(dialog.Ctrl(), c.ctrl);
        EXPECT_EQ(dialog.Key(), c.virtualKey);
        dialog.hide();
        // Hiding the dialog clears the key-capture window.
        EXPECT_EQ(app.KeyCaptureWindow(), nullptr) << "the capture ends with the dialog";
    }
}

TEST_F(KeyCaptureDlgTest, EscapeAndEnterCancel)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(int(key));
        CKeyCaptureDlg dialog;
        dialog.show();
        QTest::keyClick(dialog.CancelButton(), key);
        // Escape and Return are not captured as shortcuts. Each closes the dialog as Rejected,
        // with Key() left at 0.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.Key(), 0u);
        EXPECT_EQ(app.KeyCaptureWindow(), nullptr);
    }
    // Gone while shown, it lets go of the capture too.
    auto dialog = std::make_unique<CKeyCaptureDlg>();
    dialog->show();
    // Destroying the dialog while it is shown also clears the key-capture window.
    dialog.reset();
    EXPECT_EQ(app.KeyCaptureWindow(), nullptr);
}

// Saved for a person to look at when STROVANDER_KEYCAPTURE_SCREENSHOT names a file.
TEST_F(KeyCaptureDlgTest, ItsTextAndButtonFitTheWindow)
{
    CKeyCaptureDlg dialog;
    dialog.show();
    const QLabel* text = dialog.findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Press the key to be used as shortcut"));
    // The label's size hint fits inside its width, so the text is not cut off.
    EXPECT_LE(text->sizeHint().width(), text->width());
    EXPECT_TRUE(dialog.rect().contains(text->geometry()));
    EXPECT_TRUE(dialog.rect().contains(dialog.CancelButton()->geometry()));
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Cancel"));
    // Focus is checked only when the dialog is the active window, because an inactive window
    // cannot hold keyboard focus.
    EXPECT_TRUE(dialog.CancelButton()->hasFocus() || !dialog.isActiveWindow());
    const QString path = qEnvironmentVariable("STROVANDER_KEYCAPTURE_SCREENSHOT");
    if (!path.isEmpty()) {
        EXPECT_TRUE(dialog.grab().save(path));
    }
    dialog.hide();
}

TEST_F(KeyCaptureDlgTest, NextKeyTypedTakesTheKeyPressedInTheCaptureDialog)
{
    CShortCutManager manager;
    CCustomizeKeyboardDlg dialog(manager);
    dialog.show();
    bool found = false;
    // The zero-delay timer fires inside the modal loop that the click starts. If the active modal
    // widget is not the capture dialog, it is closed so the click can return and the test fails
    // instead of hanging.
    QTimer::singleShot(0, [&found] {
        auto* capture = qobject_cast<CKeyCaptureDlg*>(QApplication::activeModalWidget());
        if (!capture) {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        found = true;
        QTest::keyPress(capture->CancelButton(), Qt::Key_F9, Qt::ControlModifier);
    });
    // The click blocks until the modal capture dialog closes.
    dialog.NextKeyButton()->click();
    ASSERT_TRUE(found) << "the capture dialog runs modally";

    QStringList keys;
    for (int i = 0; i < dialog.KeyList()->count(); ++i)
        keys.append(dialog.KeyList()->item(i)->text());
    // The first command keeps its existing Ctrl + N and gains the captured Ctrl + F9, and the new
    // key is the one selected.
    EXPECT_EQ(keys, QStringList({"Ctrl + F9", "Ctrl + N"})) << "New project, the first command, has both";
    ASSERT_EQ(dialog.KeyList()->selectedItems().size(), 1);
    EXPECT_EQ(dialog.KeyList()->selectedItems().front()->text(), QStringLiteral("Ctrl + F9"));
    // After the modal capture ends, no key-capture window remains.
    EXPECT_EQ(app.KeyCaptureWindow(), nullptr);
    dialog.hide();
}

} // namespace
