// The time-code edit: typing, stepping and moving by keys, clicking and dragging, and the text
// staying a time text of twelve characters whatever comes in from outside.
#include "editing/TimeCodeEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TimeCodeEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit = std::make_unique<CTimeCodeEdit>();
        edit->resize(300, 30);
        edit->show();
        // The caret digit shows selected only while the edit has the focus.
        edit->activateWindow();
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitForWindowActive(edit.get()));
        ASSERT_TRUE(edit->hasFocus());
    }

    void Start(const char* text, int caret)
    {
        edit->SetTimeText(QString::fromLatin1(text));
        edit->SetCaret(caret);
    }

    // Upper-case letters stand for keys: U up, D down, L left, R right, B backspace, X delete,
    // H home, E end, P page up, I insert; anything else is typed as it is.
    void Press(const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            switch (*k) {
            case 'U': QTest::keyClick(edit.get(), Qt::Key_Up); break;
            case 'D': QTest::keyClick(edit.get(), Qt::Key_Down); break;
            case 'L': QTest::keyClick(edit.get(), Qt::Key_Left); break;
            case 'R': QTest::keyClick(edit.get(), Qt::Key_Right); break;
            case 'B': QTest::keyClick(edit.get(), Qt::Key_Backspace); break;
            case 'X': QTest::keyClick(edit.get(), Qt::Key_Delete); break;
            case 'H': QTest::keyClick(edit.get(), Qt::Key_Home); break;
            case 'E': QTest::keyClick(edit.get(), Qt::Key_End); break;
            case 'P': QTest::keyClick(edit.get(), Qt::Key_PageUp); break;
            case 'I': QTest::keyClick(edit.get(), Qt::Key_Insert); break;
            default: QTest::keyClick(edit.get(), *k); break;
            }
        }
    }

    void ExpectSelected(int caret)
    {
        EXPECT_EQ(edit->GetCaret(), caret);
        EXPECT_EQ(edit->selectionStart(), caret);
        EXPECT_EQ(edit->selectedText().size(), 1);
    }

    // The x of a point whose character position is the given one.
    int XAtPosition(int position) const
    {
        for (int x = 0; x < edit->width(); ++x) {
            if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == position)
                return x;
        }
        ADD_FAILURE() << "no x for position " << position;
        return 0;
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint point)
    {
        QMouseEvent event(type, QPointF(point), edit->mapToGlobal(QPointF(point)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(edit.get(), &event);
    }

    std::unique_ptr<CTimeCodeEdit> edit;
};

} // namespace

TEST_F(TimeCodeEditTest, KeysTypeStepAndMove)
{
    struct Case
    {
        const char* start;
        int caret;
        const char* keys;
        const char* text;
        int caretAfter;
    };
    const Case cases[] = {
        // Stepping carries and wraps.
        {"00:59:00:000", 4, "U", "01:00:00:000", 4},
        {"20:00:00:000", 0, "U", "00:00:00:000", 0},
        {"23:59:59:999", 11, "U", "00:00:00:000", 11},
        {"00:00:00:000", 11, "D", "24:00:00:000", 11},
        {"24:00:00:000", 1, "D", "23:00:00:000", 1},
        {"00:00:00:500", 9, "DDDDDDD", "23:59:59:900", 9}, // below 0 to 24 hours, then on down
        // Typing overwrites and moves on, held to each place.
        {"00:00:00:000", 3, "7", "00:50:00:000", 4},
        {"00:00:00:000", 6, "9", "00:00:50:000", 7},
        {"00:00:00:000", 0, "3", "20:00:00:000", 1},
        {"00:00:00:000", 0, "123000456", "12:30:00:456", 11},
        {"00:00:00:000", 7, "99", "00:00:09:900", 10},
        // Every hours units digit below 20 hours can be typed.
        {"00:00:00:000", 1, "7", "07:00:00:000", 3},
        {"10:00:00:000", 1, "5", "15:00:00:000", 3},
        {"10:20:00:000", 1, "9", "19:20:00:000", 3},
        // From 24 hours on the text is 24:00:00:000.
        {"20:30:00:000", 1, "4", "24:00:00:000", 3},
        {"20:30:00:000", 1, "8", "24:00:00:000", 3},
        {"19:30:00:000", 0, "2", "24:00:00:000", 1},
        {"14:00:00:000", 0, "2", "24:00:00:000", 1},
        {"13:30:00:000", 0, "2", "23:30:00:000", 1},
        {"24:00:00:000", 3, "3", "24:00:00:000", 4},
        {"24:00:00:000", 11, "1", "24:00:00:000", 11},
        // Backspace and Delete write 0.
        {"00:00:45:000", 6, "B", "00:00:05:000", 4},
        {"00:00:45:000", 6, "X", "00:00:05:000", 7},
        {"24:00:00:000", 0, "B", "04:00:00:000", 0},
        // Moving skips the separators and stops at the ends.
        {"12:34:56:789", 3, "L", "12:34:56:789", 1},
        {"12:34:56:789", 1, "R", "12:34:56:789", 3},
        {"12:34:56:789", 0, "L", "12:34:56:789", 0},
        {"12:34:56:789", 11, "R", "12:34:56:789", 11},
        {"12:34:56:789", 9, "LLL", "12:34:56:789", 4},
        // Everything else changes nothing.
        {"12:34:56:789", 7, "a: zHEPI-+", "12:34:56:789", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " at " + std::to_string(c.caret) + " keys " + c.keys);
        Start(c.start, c.caret);
        Press(c.keys);
        EXPECT_EQ(edit->text().toStdString(), c.text);
        ExpectSelected(c.caretAfter);
    }
}

TEST_F(TimeCodeEditTest, EditingShortcutsDoNothing)
{
    QApplication::clipboard()->setText(QStringLiteral("99:99:99:999"));
    Start("12:34:56:789", 4);
    QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit.get(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(edit.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit.get(), Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12:34:56:789"));
    ExpectSelected(4);
}

TEST_F(TimeCodeEditTest, FocusSelectsTheLastDigit)
{
    Start("12:34:56:789", 3);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit.get(), &focus);
    ExpectSelected(11);
}

// A dialog of several time fields shows one digit selected at most: the caret digit of the field
// that has the focus. The others keep their caret for when they get it.
TEST(TimeCodeEditFocus, OnlyTheFocusedFieldShowsItsDigitSelected)
{
    QWidget dialog;
    auto* first = new CTimeCodeEdit(&dialog);
    auto* second = new CTimeCodeEdit(&dialog);
    auto* other = new QLineEdit(&dialog);
    second->move(0, 40);
    other->move(0, 80);
    // The owner fills its fields before the dialog shows.
    first->setText(QStringLiteral("00:00:01:000"));
    second->SetTimeText(QStringLiteral("00:00:02:000"));
    second->SetCaret(4);
    dialog.show();
    dialog.activateWindow();
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(other->hasFocus());
    EXPECT_FALSE(first->hasSelectedText()) << "a field without the focus shows no selection";
    EXPECT_FALSE(second->hasSelectedText());
    EXPECT_EQ(second->GetCaret(), 4) << "the caret is kept";

    // What the owner writes or steps in a field without the focus selects nothing either.
    second->SetTime(3000.0);
    second->StepValue(true, 7);
    EXPECT_EQ(second->text(), QStringLiteral("00:00:04:000"));
    EXPECT_FALSE(second->hasSelectedText());

    first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(first->selectedText(), QStringLiteral("0")) << "the focused field's last digit";
    EXPECT_EQ(first->selectionStart(), 11);
    EXPECT_FALSE(second->hasSelectedText());

    second->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(first->hasSelectedText()) << "leaving a field takes its selection away";
    EXPECT_EQ(second->selectionStart(), 11);
    EXPECT_EQ(second->selectedText().size(), 1);
}

TEST_F(TimeCodeEditTest, ClickingSelectsTheDigitAtOrAfterThePointer)
{
    Start("12:34:56:789", 11);
    const int y = edit->height() / 2;
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(XAtPosition(2), y));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(XAtPosition(2), y));
    ExpectSelected(3); // on a ':' the digit after it
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(edit->width() - 2, y));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(edit->width() - 2, y));
    ExpectSelected(11); // after the last character the last digit
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(XAtPosition(4), y));
    ExpectSelected(11);
    // Other buttons neither select nor paste.
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(XAtPosition(4), y));
    Mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, QPoint(XAtPosition(4), y));
    ExpectSelected(11);
    EXPECT_FALSE(edit->IsDragging());
    EXPECT_EQ(edit->text(), QStringLiteral("12:34:56:789"));
}

TEST_F(TimeCodeEditTest, DraggingStepsEveryEightPixels)
{
    Start("00:00:10:000", 11);
    const int x = XAtPosition(7);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(x, 15));
    ASSERT_EQ(edit->GetCaret(), 7);
    EXPECT_TRUE(edit->IsDragging());
    // Twenty pixels up a pixel at a time: two steps, four pixels pending.
    for (int y = 14; y >= -5; --y)
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(x, y));
    EXPECT_EQ(edit->text(), QStringLiteral("00:00:12:000"));
    // One move of twenty pixels down counts the same way from where the last step was taken.
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(x, 15));
    EXPECT_EQ(edit->text(), QStringLiteral("00:00:10:000"));
    ExpectSelected(7);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(x, 15));
    EXPECT_FALSE(edit->IsDragging());
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(x, -40));
    EXPECT_EQ(edit->text(), QStringLiteral("00:00:10:000"));
    ExpectSelected(7);
}

TEST_F(TimeCodeEditTest, TextFromOutsideBecomesATimeText)
{
    struct Case
    {
        const char* in;
        const char* text;
    };
    const Case cases[] = {
        {"garbage", "00:00:00:000"},
        {"", "00:00:00:000"},
        {"30:00:00:000", "24:00:00:000"},
        {"24:00:00:001", "24:00:00:000"},
        {"1:30:500", "00:01:30:500"},
        {"00:75:00:000", "01:15:00:000"},
        {"123:00:00:000", "24:00:00:000"},
        {"12:34:56:789", "12:34:56:789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        edit->SetTimeText(QStringLiteral("00:00:00:001"));
        QSignalSpy changes(edit.get(), &QLineEdit::textChanged);
        edit->setText(QString::fromLatin1(c.in)); // as an owner's data exchange does
        EXPECT_EQ(edit->text().toStdString(), c.text);
        for (const QList<QVariant>& change : changes)
            EXPECT_TRUE(CTimeCodeEdit::IsTimeText(change.at(0).toString()));
        edit->SetTimeText(QStringLiteral("00:00:00:001"));
        static_cast<QLineEdit*>(edit.get())->setText(QString::fromLatin1(c.in));
        EXPECT_EQ(edit->text().toStdString(), c.text);
    }
}

// A field that does not apply shows no time; the next time set or typed fills it again.
TEST_F(TimeCodeEditTest, AnEmptyFieldShowsNoTimeUntilOneComes)
{
    Start("00:00:12:345", 7);
    QSignalSpy changes(edit.get(), &QLineEdit::textChanged);
    edit->ShowEmpty();
    EXPECT_TRUE(edit->IsEmpty());
    EXPECT_EQ(edit->text(), QString());
    EXPECT_TRUE(changes.isEmpty()) << "nothing was typed";
    EXPECT_EQ(edit->GetTime(), 0.0);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit.get(), &focus);
    EXPECT_FALSE(edit->hasSelectedText());
    Press("L");
    EXPECT_EQ(edit->text(), QString()) << "moving the caret writes no time";

    // Typed, stepped or set, the field holds a time again.
    Press("7");
    EXPECT_EQ(edit->text(), QStringLiteral("00:00:00:070"));
    ExpectSelected(11);
    edit->ShowEmpty();
    Press("U");
    EXPECT_EQ(edit->text(), QStringLiteral("00:00:00:001"));
    edit->ShowEmpty();
    Press("B");
    EXPECT_EQ(edit->text(), QStringLiteral("00:00:00:000"));
    edit->ShowEmpty();
    edit->setText(QStringLiteral("garbage"));
    EXPECT_EQ(edit->text(), QStringLiteral("00:00:00:000"));
}

TEST_F(TimeCodeEditTest, PasteDropAndInputMethodsKeepTheForm)
{
    Start("00:00:00:000", 3);
    // The edit's own insert paths refuse what would break the form.
    for (const char* text : {"abc", "7", "99:99:99:999", "1234"}) {
        edit->SetCaret(3);
        edit->insert(QString::fromLatin1(text));
        EXPECT_TRUE(CTimeCodeEdit::IsTimeText(edit->text())) << text << " gave " << edit->text().toStdString();
    }
    QApplication::clipboard()->setText(QStringLiteral("hello"));
    edit->paste();
    EXPECT_TRUE(CTimeCodeEdit::IsTimeText(edit->text()));

    Start("00:00:00:000", 9);
    QMimeData data;
    data.setText(QStringLiteral("99:99"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.get(), &drop);
    EXPECT_EQ(edit->text(), QStringLiteral("00:00:00:000"));

    // Composed text counts as typed digits.
    QInputMethodEvent compose;
    compose.setCommitString(QStringLiteral("4x2"));
    QApplication::sendEvent(edit.get(), &compose);
    EXPECT_EQ(edit->text(), QStringLiteral("00:00:00:420"));
    ExpectSelected(11);
}

TEST_F(TimeCodeEditTest, StepArithmetic)
{
    EXPECT_EQ(CTimeCodeEdit::ApplyStep(true, 86'399'999.0, 1.0), 0.0);
    EXPECT_EQ(CTimeCodeEdit::ApplyStep(false, 0.0, 1.0), 86'400'000.0);
    EXPECT_EQ(CTimeCodeEdit::ApplyStep(false, 86'400'000.0, 3'600'000.0), 82'800'000.0);
    EXPECT_EQ(CTimeCodeEdit::StepAt(0), 36'000'000.0);
    EXPECT_EQ(CTimeCodeEdit::StepAt(2), 0.0);
    EXPECT_EQ(CTimeCodeEdit::SelectDigit(5, true), 6);
    EXPECT_EQ(CTimeCodeEdit::SelectDigit(5, false), 4);
    EXPECT_EQ(CTimeCodeEdit::SelectDigit(12, true), 11);
    EXPECT_EQ(CTimeCodeEdit::SelectDigit(-1, false), 0);
}
