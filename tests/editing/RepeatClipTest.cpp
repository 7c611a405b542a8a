// The Repeat Clip dialog: the four values kept consistent and held to the room, again when the
// count changes and on OK, and the command that runs it on a clip.
#include "tests/editing/rules/ClipOperationsFixture.h"

#include "editing/RepeatClipDlg.h"
#include "editing/TimeCodeEdit.h"
#include "editing/rules/ClipOperations.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Holding the texts as std::string lets gtest print the differing times when a check fails.
struct Texts
{
    std::string pause, period, total;
};

Texts Read(const CRepeatClipDlg& dialog)
{
    return {dialog.PauseEdit()->text().toStdString(), dialog.PeriodEdit()->text().toStdString(),
            dialog.TotalEdit()->text().toStdString()};
}

} // namespace

// Init receives room 16000 ms and a clip of 3000 ms. A stored count is used only when asked for,
// and it is held to 1..most (9 becomes 5, 0 becomes 1). Without a stored count, the dialog opens
// at most. The total is count × 3 s because the pause starts at 0.
TEST(RepeatClipDlgTest, OpensWithTheCountAndTimesOfTheClip)
{
    struct Case
    {
        bool useStored;
        int most, stored, count;
        const char* total;
    };
    const Case cases[] = {
        {true, 5, 3, 3, "00:00:09:000"},
        {false, 5, 3, 5, "00:00:15:000"},
        {true, 5, 9, 5, "00:00:15:000"}, // a stored count beyond the room is held to it
        {true, 5, 0, 1, "00:00:03:000"},
    };
    for (const Case& c : cases) {
        CRepeatClipDlg dialog;
        dialog.Init(c.useStored, c.most, c.stored, 16000, 3000);
        EXPECT_EQ(dialog.CountBox()->value(), c.count);
        EXPECT_EQ(dialog.CountBox()->maximum(), c.most);
        EXPECT_EQ(dialog.CountBox()->minimum(), 1);
        EXPECT_EQ(dialog.ClipEdit()->text(), QStringLiteral("00:00:03:000"));
        const Texts texts = Read(dialog);
        EXPECT_EQ(texts.pause, "00:00:00:000");
        EXPECT_EQ(texts.period, "00:00:03:000");
        EXPECT_EQ(texts.total, c.total);
    }
    // The title is checked on a dialog that was never given Init.
    CRepeatClipDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Repeat Clip"));
}

// The total is count × period, with period = clip + pause. A period typed below the clip becomes
// the clip with no pause. A period of 4.5 s gives a pause of 1.5 s and a total of 2 × 4.5 = 9 s.
TEST(RepeatClipDlgTest, PauseAndPeriodAreHeldToTheRoom)
{
    // Room 10 s, clip 3 s, two copies: a pause of at most 2 s, a period of at most 5 s.
    struct Case
    {
        bool period; // which edit the text goes to
        const char* typed;
        Texts want;
    };
    const Case cases[] = {
        {true, "00:00:06:000", {"00:00:02:000", "00:00:05:000", "00:00:10:000"}},
        {true, "00:00:02:000", {"00:00:00:000", "00:00:03:000", "00:00:06:000"}},
        {true, "00:00:04:500", {"00:00:01:500", "00:00:04:500", "00:00:09:000"}},
        {false, "00:00:09:000", {"00:00:02:000", "00:00:05:000", "00:00:10:000"}},
        {false, "00:00:00:250", {"00:00:00:250", "00:00:03:250", "00:00:06:500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CRepeatClipDlg dialog;
        // Passing false for the stored count makes the count start at most, which is 2 here.
        dialog.Init(false, 2, 1, 10000, 3000);
        (c.period ? dialog.PeriodEdit() : dialog.PauseEdit())->setText(QString::fromLatin1(c.typed));
        const Texts texts = Read(dialog);
        EXPECT_EQ(texts.pause, c.want.pause);
        EXPECT_EQ(texts.period, c.want.period);
        EXPECT_EQ(texts.total, c.want.total);
    }
}

// Typing a digit that takes the pause past the room is held right away, not at OK.
TEST(RepeatClipDlgTest, TypingInThePauseIsHeldAsItGoes)
{
    CRepeatClipDlg dialog;
    dialog.Init(false, 2, 1, 10000, 3000);
    dialog.show();
    CTimeCodeEdit* pause = dialog.PauseEdit();
    // Caret 7 is the seconds units digit of 00:00:00:000, so typing 9 makes 9 s before the holding
    // brings it down to 2 s.
    pause->SetCaret(7);
    QTest::keyClick(pause, '9'); // 9 s: more than the 2 s that fit
    EXPECT_EQ(pause->text(), QStringLiteral("00:00:02:000"));
    // Position 8 is a ':' separator, so the caret skips from 7 to 9.
    EXPECT_EQ(pause->GetCaret(), 9); // the caret moved on as after any digit
    EXPECT_EQ(Read(dialog).total, "00:00:10:000");
}

// With one copy, the room allows up to 7 s of pause, so 6 s stays and the total is 9 s. Three
// copies allow only 333 ms of pause, which makes the period 3333 ms and the total 3 × 3333 = 9999
// ms.
TEST(RepeatClipDlgTest, ACountChangeHoldsThePauseAgain)
{
    CRepeatClipDlg dialog;
    dialog.Init(false, 3, 1, 10000, 3000);
    dialog.CountBox()->setValue(1);
    dialog.PauseEdit()->setText(QStringLiteral("00:00:06:000"));
    EXPECT_EQ(Read(dialog).total, "00:00:09:000");
    dialog.CountBox()->setValue(3); // (10 - 9) / 3 s of pause fit now
    const Texts texts = Read(dialog);
    EXPECT_EQ(texts.pause, "00:00:00:333");
    EXPECT_EQ(texts.period, "00:00:03:333");
    EXPECT_EQ(texts.total, "00:00:09:999");
}

// The count is changed while its signals are blocked, so the 6 s pause is not re-held until
// accept. With two copies, accept holds it to (10 - 2 × 3) / 2 = 2 s.
TEST(RepeatClipDlgTest, OkHoldsCountAndPauseOnceMore)
{
    CRepeatClipDlg dialog;
    dialog.Init(false, 3, 1, 10000, 3000);
    dialog.CountBox()->setValue(1);
    dialog.PauseEdit()->setText(QStringLiteral("00:00:06:000"));
    {
        // A count that reached the box without its handler running.
        const QSignalBlocker blocker(dialog.CountBox());
        dialog.CountBox()->setValue(2);
    }
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetCount(), 2);
    EXPECT_EQ(dialog.GetPause(), 2000.0);
    EXPECT_EQ(dialog.GetPauseText(), QStringLiteral("00:00:02:000"));
}

TEST(RepeatClipDlgTest, CountsBeyondSixteenBitsStayWhole)
{
    CRepeatClipDlg dialog;
    // Room 86,399,000 ms and a clip of 1000 ms allow counts well past 65535. 70000 copies of 1 s
    // make 70,000 s, which is 19:26:40.
    dialog.Init(true, 86399, 70000, 86'399'000, 1000);
    EXPECT_EQ(dialog.CountBox()->value(), 70000);
    EXPECT_EQ(Read(dialog).total, "19:26:40:000");
    dialog.CountBox()->setValue(80000);
    dialog.accept();
    EXPECT_EQ(dialog.GetCount(), 80000);
}

class RepeatClipCommandTest : public ClipOperationsFixture
{
protected:
    // Runs the command with the dialog answered by answer once it is open.
    bool RunWithDialog(CFilm* clip, const std::function<void(CRepeatClipDlg&)>& answer)
    {
        // A zero-time single-shot fires only when an event loop turns, so the answer runs inside
        // whatever loop the call below turns while the dialog is open. The lambda takes answer by
        // reference, which is valid because the call returns only afterwards.
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<CRepeatClipDlg*>(widget); dialog && dialog->isVisible()) {
                    answer(*dialog);
                    return;
                }
            }
            // This is recorded when the timer fires and no visible Repeat Clip dialog is found
            // among the top-level widgets.
            ADD_FAILURE() << "no Repeat Clip dialog open";
        });
        return CRepeatClipDlg::RepeatClipWithDialog(nullptr, *doc, clip);
    }
};

// The clip covers 8000..10000 and the next clip starts at 17000, leaving 7000 ms of room, so three
// copies of 2000 fit. Cancel returns false and adds no undo step. Two copies with a 500 ms pause
// have a period of 2500 ms and start at 10500 and 13000. The chosen count is stored on the
// document.
TEST_F(RepeatClipCommandTest, OkPlacesTheCopiesAndCancelNothing)
{
    CFilm* clip = AddClip(v1, 8000, 2000);
    AddClip(v1, 17000, 1000);
    EXPECT_FALSE(RunWithDialog(clip, [](CRepeatClipDlg& d) { d.reject(); }));
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(v1->GetClipCount(), 2);

    EXPECT_TRUE(RunWithDialog(clip, [](CRepeatClipDlg& d) {
        EXPECT_EQ(d.CountBox()->value(), 3); // fills the gap
        d.CountBox()->setValue(2);
        d.PauseEdit()->setText(QStringLiteral("00:00:00:500"));
        d.accept();
    }));
    EXPECT_EQ(Spans(v1), "8000+2000 10500+2000 13000+2000 17000+1000");
    EXPECT_EQ(doc->m_nRepeatClipValue, 2);
}

// The clip ends at 2000 ms, exactly where the next clip starts, so there is no room. The command
// returns false without a dialog, and no undo step is added.
TEST_F(RepeatClipCommandTest, AClipWithoutRoomOpensNoDialog)
{
    CFilm* clip = AddClip(v1, 0, 2000);
    AddClip(v1, 2000, 1000);
    EXPECT_FALSE(CRepeatClipDlg::RepeatClipWithDialog(nullptr, *doc, clip));
    EXPECT_EQ(UndoCount(), 0);
}
