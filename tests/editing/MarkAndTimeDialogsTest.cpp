// The mark and time dialogs keep their typed times inside the limits they were given, and the
// Track Name dialog's OK stores the name.
#include "tests/editing/TracksFixture.h"

#include "editing/MarkInfoDlg.h"
#include "editing/MarkPositionDlg.h"
#include "editing/SetCurrentTimeDlg.h"
#include "editing/SetRangeDlg.h"
#include "editing/TimeCodeEdit.h"
#include "editing/TrackNameDlg.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/UndoManager.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

TEST(SetRangeDlg, OpenedWithoutARangeItOffersTheWholeProject)
{
    // Equal left and right times count as no range, so the edits offer the whole 20,000 ms
    // project: left 0, right 20 s, size 20 s.
    CSetRangeDlg dialog(QStringLiteral("00:00:05:000"), QStringLiteral("00:00:05:000"), 20000.0);
    EXPECT_EQ(dialog.LeftEdit()->text(), QStringLiteral("00:00:00:000"));
    EXPECT_EQ(dialog.RightEdit()->text(), QStringLiteral("00:00:20:000"));
    EXPECT_EQ(dialog.GetSizeText(), QStringLiteral("00:00:20:000"));

    // A real range is kept as given, and its size is right minus left: 3.5 s − 1 s = 2.5 s.
    CSetRangeDlg ranged(QStringLiteral("00:00:01:000"), QStringLiteral("00:00:03:500"), 20000.0);
    EXPECT_EQ(ranged.LeftEdit()->text(), QStringLiteral("00:00:01:000"));
    EXPECT_EQ(ranged.GetSizeText(), QStringLiteral("00:00:02:500"));
}

// The edits are checked right after setText, before accept, so the dialog clamps an end as soon as
// its text changes, not only when OK is pressed.
TEST(SetRangeDlg, EachEndIsHeldByTheOtherAndTheProject)
{
    struct Case
    {
        const char* name;
        bool left;
        const char* typed;
        const char* leftAfter;
        const char* rightAfter;
        const char* size;
    } const cases[] = {
        {"a left end beyond the right one becomes the right one", true, "00:00:05:000", "00:00:03:000",
         "00:00:03:000", "00:00:00:000"},
        {"a right end beyond the project becomes the project size", false, "00:00:30:000", "00:00:01:000",
         "00:00:20:000", "00:00:19:000"},
        {"a right end before the left one becomes the left one", false, "00:00:00:500", "00:00:01:000",
         "00:00:01:000", "00:00:00:000"},
        {"an end in between is kept", true, "00:00:02:250", "00:00:02:250", "00:00:03:000", "00:00:00:750"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from 1–3 s in a 20 s project. For example, a right end typed as 30 s
        // is held to 20 s, and the size becomes 20 − 1 = 19 s.
        CSetRangeDlg dialog(QStringLiteral("00:00:01:000"), QStringLiteral("00:00:03:000"), 20000.0);
        (c.left ? dialog.LeftEdit() : dialog.RightEdit())->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.LeftEdit()->text(), QString::fromLatin1(c.leftAfter));
        EXPECT_EQ(dialog.RightEdit()->text(), QString::fromLatin1(c.rightAfter));
        EXPECT_EQ(dialog.GetSizeText(), QString::fromLatin1(c.size));
        // After accept, GetLeftText and GetRightText return the clamped texts, not the ones typed.
        dialog.accept();
        EXPECT_EQ(dialog.GetLeftText(), QString::fromLatin1(c.leftAfter));
        EXPECT_EQ(dialog.GetRightText(), QString::fromLatin1(c.rightAfter));
    }
}

TEST(TimeDialogs, TypedTimesAreHeldToTheirLimits)
{
    // The arguments are the initial text, a minimum and a maximum in ms. Typing 0 stays 0, and one
    // minute is held to the 20 s maximum.
    CMarkPositionDlg position(QStringLiteral("00:00:03:000"), 0.0, 20000.0);
    position.TimeEdit()->setText(QStringLiteral("00:00:00:000"));
    EXPECT_EQ(position.TimeEdit()->text(), QStringLiteral("00:00:00:000")) << "the minimum is inclusive";
    position.TimeEdit()->setText(QStringLiteral("00:01:00:000"));
    EXPECT_EQ(position.TimeEdit()->text(), QStringLiteral("00:00:20:000"));
    position.accept();
    EXPECT_EQ(position.GetTimeText(), QStringLiteral("00:00:20:000"));

    // With a minimum of 1,000 ms, a typed 0.4 s rises to 1 s.
    CMarkPositionDlg floor(QStringLiteral("00:00:03:000"), 1000.0, 20000.0);
    floor.TimeEdit()->setText(QStringLiteral("00:00:00:400"));
    EXPECT_EQ(floor.TimeEdit()->text(), QStringLiteral("00:00:01:000"));

    // This dialog is given only the project size, 20,000 ms. Ten hours is held to that upper
    // limit.
    CSetCurrentTimeDlg current(QStringLiteral("00:00:02:000"), 20000.0);
    EXPECT_EQ(current.GetTimeText(), QStringLiteral("00:00:02:000"));
    current.TimeEdit()->setText(QStringLiteral("10:00:00:000"));
    EXPECT_EQ(current.TimeEdit()->text(), QStringLiteral("00:00:20:000"));
    // Even after reject, GetTimeText still returns what the edit showed.
    current.reject();
    EXPECT_EQ(current.GetTimeText(), QStringLiteral("00:00:20:000")) << "what the edit showed; the caller ignores it";
}

TEST(MarkInfoDlg, ListsTheKindsWithTheMarksKindSelected)
{
    const QStringList kinds = {QStringLiteral("All groups"), QStringLiteral("Active"), QStringLiteral("Groupe 1")};
    // The last argument is a kind index into the list, so 2 selects the third name, "Groupe 1".
    CMarkInfoDlg dialog(kinds, QStringLiteral("a"), QStringLiteral("b"), 2);
    EXPECT_EQ(dialog.KindList()->count(), 3);
    EXPECT_EQ(dialog.KindList()->currentText(), QStringLiteral("Groupe 1"));
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("a"));
    EXPECT_EQ(dialog.CommentsEdit()->toPlainText(), QStringLiteral("b"));
    dialog.NameEdit()->setText(QStringLiteral("renamed"));
    dialog.accept();
    EXPECT_EQ(dialog.GetName(), QStringLiteral("renamed"));
    EXPECT_EQ(dialog.GetKindIndex(), 2);

    // Index 13 is past the three names. The combo then shows no selection (-1), but accept still
    // returns 13 unchanged rather than the combo's index.
    CMarkInfoDlg unknown(kinds, QString(), QString(), 13);
    EXPECT_EQ(unknown.KindList()->currentIndex(), -1) << "a kind without a name selects none";
    unknown.accept();
    EXPECT_EQ(unknown.GetKindIndex(), 13) << "and keeps the mark's kind";
}

// Tab leaves the Comments box for the next field, as it leaves every other field; the comment
// keeps no tab character.
TEST(MarkInfoDlg, TabLeavesTheComments)
{
    CMarkInfoDlg dialog({QStringLiteral("All groups"), QStringLiteral("Active")}, QStringLiteral("a"),
                        QStringLiteral("said"), 1);
    // The dialog must be shown and active before QTest key clicks can move the focus, so the test
    // stops if the window never becomes active.
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.NameEdit()->setFocus();
    // Each key click goes to the widget that holds the focus. Tab from the name should land on the
    // comments box, and Tab from there should land on the kind list.
    QTest::keyClick(dialog.NameEdit(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.CommentsEdit()) << "Tab goes from the name to the comments";
    QTest::keyClick(dialog.CommentsEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.KindList()) << "and from the comments to the kind";
    EXPECT_EQ(dialog.CommentsEdit()->toPlainText(), QStringLiteral("said")) << "no tab typed into the comment";
    QTest::keyClick(dialog.KindList(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.CommentsEdit()) << "Shift+Tab comes back";
    QTest::keyClick(dialog.CommentsEdit(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.NameEdit()) << "and goes on back to the name";
    dialog.accept();
    EXPECT_EQ(dialog.GetComments(), QStringLiteral("said"));
}

// The fixture supplies the document and tracks that EditTrackName works on.
class TrackNameTest : public TracksFixture
{
};

TEST_F(TrackNameTest, OkStoresTheNameAndCancelKeepsIt)
{
    CTrack* track = AddTrack(CTrack::kAudio);
    const QString before = track->m_strName;
    // The modified flag is cleared so that the check after Cancel shows that Cancel alone leaves
    // the project unmodified.
    doc->SetModifiedFlag(false);
    // EditTrackName runs the dialog modally. This zero-delay timer fires once the dialog's own
    // loop is running, finds the dialog as the active modal widget and answers it.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CTrackNameDlg*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // After reject, EditTrackName returns false and leaves the name as it was.
    EXPECT_FALSE(CTrackNameDlg::EditTrackName(nullptr, *doc, *track));
    EXPECT_EQ(track->m_strName, before);
    EXPECT_FALSE(doc->IsModified());

    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CTrackNameDlg*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Track Name"));
            dialog->NameEdit()->setText(QStringLiteral("Voice over"));
            dialog->accept();
        }
    });
    // After accept, EditTrackName returns true and stores the name. The project is marked
    // modified, but UndoCount stays at 0, so no undo step is recorded.
    EXPECT_TRUE(CTrackNameDlg::EditTrackName(nullptr, *doc, *track));
    EXPECT_EQ(track->m_strName, QStringLiteral("Voice over"));
    EXPECT_TRUE(doc->IsModified()) << "a track's name is saved with the project";
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(TrackNameTest, ATrackGoneWhileTheDialogWasOpenIsNotTouched)
{
    CTrack* track = AddTrack(CTrack::kVideo);
    AddTrack(CTrack::kAudio);
    // While the dialog is open, an undo step is pushed and undone, which replaces the project's
    // tracks. The track passed in is then no longer one the document holds.
    QTimer::singleShot(0, [this] {
        if (auto* dialog = qobject_cast<CTrackNameDlg*>(QApplication::activeModalWidget())) {
            dialog->NameEdit()->setText(QStringLiteral("late"));
            // The project is replaced under the open dialog (as an undo would).
            doc->PushUndo(UndoAction::AddMark);
            doc->Undo();
            dialog->accept();
        }
    });
    // EditTrackName is expected to return false. The loop reads only the tracks the document still
    // holds and never the old track pointer, and checks that none of them took the typed name.
    EXPECT_FALSE(CTrackNameDlg::EditTrackName(nullptr, *doc, *track));
    for (const auto& live : doc->m_state.GetTracks())
        EXPECT_NE(live->m_strName, QStringLiteral("late"));
}

} // namespace
