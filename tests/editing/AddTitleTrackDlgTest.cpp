// The Add New Title Track dialog: the controls it opens with for each type, the speed typed and
// stepped, the seconds a title needs to cross the screen, and what OK and Cancel hand back.
#include "editing/AddTitleTrackDlg.h"
#include "editing/TimeCodeEdit.h"
#include "editing/TitleSpeedSpinBox.h"
#include "editing/TitleTrackSettingsDlg.h"
#include "model/project/TimeBase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TrackValues = CTitleTrackSettings::TrackValues;

// Each test gets a new dialog whose combos are already filled with the real type, direction and
// precision names. The expected texts such as "Movable", "To Right" and "High" therefore come from
// those name lists, not from the test.
class AddTitleTrackDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seconds figure depends on the global video standard, and one test writes
        // g_dFrameDelta directly. Setting the default standard before and after each test keeps
        // the tests from depending on their run order.
        SetDefaultVideoStandard();
        dialog = std::make_unique<CAddTitleTrackDlg>();
        // Without these lists the combos would have no texts to show, and the currentText checks
        // below would have nothing to match.
        dialog->SetNames(CTitleTrackSettingsDlg::TypeNames(), CTitleTrackSettingsDlg::DirectionNames(),
                         CTitleTrackSettingsDlg::PrecisionNames());
    }
    void TearDown() override { SetDefaultVideoStandard(); }

    // A moving track that still carries fades of 100 and 200 ms. The fade edits of a moving title
    // stay empty on screen, so these values let the tests check that OK passes them back
    // untouched.
    static TrackValues Moving()
    {
        TrackValues values;
        values.name = QStringLiteral("Crawl");
        values.type = CTitleTrackSettings::kTypeMoving;
        values.direction = 1;
        values.precision = 2;
        values.speed = 2.5;
        values.fadeIn = 100.0;
        values.fadeOut = 200.0;
        return values;
    }
    // A slide track that still carries a speed of 4.0, direction 3 and precision 1. These are the
    // fields a slide show does not show, so the tests can check that OK keeps them.
    static TrackValues Slide()
    {
        TrackValues values;
        values.name = QStringLiteral("Slides");
        values.type = CTitleTrackSettings::kTypeSlide;
        values.direction = 3;
        values.precision = 1;
        values.speed = 4.0;
        values.fadeIn = 1500.0;
        values.fadeOut = 2500.0;
        return values;
    }
    // Types the text into the speed edit as the user would.
    void TypeSpeed(const char* text)
    {
        // The text is selected and deleted with Backspace first, so the typed characters replace
        // the speed already shown instead of being added to it.
        CTitleSpeedSpinBox* spin = dialog->SpeedSpin();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, QString::fromLatin1(text));
    }

    std::unique_ptr<CAddTitleTrackDlg> dialog;
};

} // namespace

TEST_F(AddTitleTrackDlgTest, AMovingTitleOpensWithItsMotionAndNoFades)
{
    dialog->SetCaption(QStringLiteral("Change Title Track Settings"));
    dialog->SetValues(Moving());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Change Title Track Settings"));
    EXPECT_EQ(dialog->NameEdit()->text(), QStringLiteral("Crawl"));
    EXPECT_EQ(dialog->TypeCombo()->currentText(), QStringLiteral("Movable"));
    EXPECT_EQ(dialog->MoveTypeCombo()->currentText(), QStringLiteral("To Right"));
    EXPECT_EQ(dialog->PrecisionCombo()->currentText(), QStringLiteral("High"));
    EXPECT_TRUE(dialog->MoveTypeCombo()->isEnabled());
    EXPECT_TRUE(dialog->SpeedSpin()->isEnabled());
    // The speed text is padded to the width of "100.00", so 2.5 shows as " 2.50". The spin's
    // integer value counts hundredths, so 2.50 is 250.
    EXPECT_EQ(dialog->SpeedSpin()->Text(), QStringLiteral(" 2.50"));
    EXPECT_EQ(dialog->SpeedSpin()->value(), 250);
    // At speed 1.00 a left or right crossing takes 14.400 s, and the time scales with 1/speed:
    // 14.400 / 2.5 = 5.760.
    EXPECT_EQ(dialog->SecondsEdit()->text(), QStringLiteral("5.760"));
    EXPECT_TRUE(dialog->SecondsEdit()->isReadOnly());
    EXPECT_FALSE(dialog->FadeInEdit()->isEnabled());
    // The text is converted to std::string so that gtest can print it if the check fails.
    EXPECT_EQ(dialog->FadeInEdit()->text().toStdString(), "") << "no fades for a moving title";
}

TEST_F(AddTitleTrackDlgTest, ASlideShowOpensWithItsFadesAndNoMotion)
{
    // A dialog given no caption opens with its default title.
    CAddTitleTrackDlg fresh;
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Add New Title Track"));
    dialog->SetValues(Slide());
    EXPECT_EQ(dialog->TypeCombo()->currentText(), QStringLiteral("Slide"));
    // An index of -1 means no item is selected: a slide show shows no direction or precision at
    // all.
    EXPECT_EQ(dialog->MoveTypeCombo()->currentIndex(), -1);
    EXPECT_EQ(dialog->PrecisionCombo()->currentIndex(), -1);
    EXPECT_FALSE(dialog->MoveTypeCombo()->isEnabled());
    EXPECT_FALSE(dialog->PrecisionCombo()->isEnabled());
    EXPECT_FALSE(dialog->SpeedSpin()->isEnabled());
    EXPECT_TRUE(dialog->SpeedSpin()->IsEmpty());
    EXPECT_TRUE(dialog->SecondsEdit()->text().isEmpty());
    EXPECT_TRUE(dialog->FadeInEdit()->isEnabled());
    EXPECT_EQ(dialog->FadeInEdit()->text(), QStringLiteral("00:00:01:500"));
    EXPECT_EQ(dialog->FadeOutEdit()->text(), QStringLiteral("00:00:02:500"));
}

TEST_F(AddTitleTrackDlgTest, SwitchingTheTypeSwapsTheMotionAndTheFades)
{
    dialog->SetValues(Moving());
    // The type combo's index equals the type constant, so selecting kTypeSlide by index is the
    // same as the user picking it.
    dialog->TypeCombo()->setCurrentIndex(CTitleTrackSettings::kTypeSlide);
    EXPECT_TRUE(dialog->SpeedSpin()->IsEmpty());
    EXPECT_FALSE(dialog->SpeedSpin()->isEnabled());
    EXPECT_TRUE(dialog->SecondsEdit()->text().isEmpty());
    EXPECT_EQ(dialog->MoveTypeCombo()->currentIndex(), -1);
    EXPECT_TRUE(dialog->FadeInEdit()->isEnabled());
    // The moving track's 100 ms fade-in shows once the fades apply.
    EXPECT_EQ(dialog->FadeInEdit()->text(), QStringLiteral("00:00:00:100"));

    // Switching back to moving restores defaults, not the 2.50 the dialog opened with: speed 1.00
    // and the first direction and precision. With those defaults the crossing time is again 14.400
    // s.
    dialog->TypeCombo()->setCurrentIndex(CTitleTrackSettings::kTypeMoving);
    EXPECT_EQ(dialog->SpeedSpin()->Text(), QStringLiteral(" 1.00")) << "back to a moving title at speed 1.00";
    EXPECT_EQ(dialog->MoveTypeCombo()->currentIndex(), 0);
    EXPECT_EQ(dialog->PrecisionCombo()->currentIndex(), 0);
    EXPECT_EQ(dialog->SecondsEdit()->text(), QStringLiteral("14.400"));
    EXPECT_FALSE(dialog->FadeInEdit()->isEnabled());
}

// On the screen the fields that do not apply stay empty: the disabled speed of a slide show and
// the disabled fades of a moving title. OK hands back the values the dialog was given for them.
TEST_F(AddTitleTrackDlgTest, FieldsThatDoNotApplyStayEmptyOnTheScreen)
{
    // Each case covers either a type as it was opened or a type the user switched to. The checks
    // below must hold for the type that ends up selected.
    struct Case
    {
        const char* name;
        TrackValues values;
        bool switchType;
    };
    const Case cases[] = {
        {"a slide show opened", Slide(), false},
        {"a moving title opened", Moving(), false},
        {"a moving title switched to a slide show", Moving(), true},
        {"a slide show switched to a moving title", Slide(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAddTitleTrackDlg shown;
        shown.SetNames(CTitleTrackSettingsDlg::TypeNames(), CTitleTrackSettingsDlg::DirectionNames(),
                       CTitleTrackSettingsDlg::PrecisionNames());
        shown.SetValues(c.values);
        // The dialog is shown and pending events are processed before the checks. This way the
        // fields are checked as they look on screen, not only as they were filled before showing.
        shown.show();
        QApplication::processEvents();
        if (c.switchType)
            shown.TypeCombo()->setCurrentIndex(1 - shown.TypeCombo()->currentIndex());
        const bool slide = shown.TypeCombo()->currentIndex() == CTitleTrackSettings::kTypeSlide;
        EXPECT_EQ(shown.SpeedSpin()->isEnabled(), !slide);
        EXPECT_EQ(shown.SpeedSpin()->Text().isEmpty(), slide) << shown.SpeedSpin()->Text().toStdString();
        EXPECT_EQ(shown.FadeInEdit()->isEnabled(), slide);
        EXPECT_EQ(shown.FadeInEdit()->text().isEmpty(), !slide) << shown.FadeInEdit()->text().toStdString();
        EXPECT_EQ(shown.FadeOutEdit()->text().isEmpty(), !slide);
        // After OK, only the fields that were hidden are compared with the given values. A slide
        // must keep its speed, and a moving title must keep both of its fades.
        shown.accept();
        if (slide) {
            EXPECT_DOUBLE_EQ(shown.Values().speed, c.values.speed) << "no speed was shown to change";
        } else {
            EXPECT_DOUBLE_EQ(shown.Values().fadeIn, c.values.fadeIn) << "no fade was shown to change";
            EXPECT_DOUBLE_EQ(shown.Values().fadeOut, c.values.fadeOut);
        }
    }
}

TEST_F(AddTitleTrackDlgTest, TypedSpeedIsHeldToItsRangeWhenTheEditIsLeft)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        // position is the spin's integer value in hundredths. Typed 250 is above the range and
        // becomes 100.00, which is 10000. Typed 0 becomes the minimum 0.01, which is 1. A
        // twelve-digit number, too large for an int, is also held to 100.00.
        int position;
    } const cases[] = {
        {"250", "100.00", 10000},
        {"0", " 0.01", 1},
        {"3.5", " 3.50", 350},
        {"123456789012", "100.00", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog->SetValues(Moving());
        TypeSpeed(c.typed);
        // Typing alone leaves the seconds at the 5.760 figure computed from the opening speed of
        // 2.5.
        EXPECT_EQ(dialog->SecondsEdit()->text(), QStringLiteral("5.760")) << "not recomputed while typing";
        // Calling the focus-out handler directly stands in for the user leaving the edit. This is
        // the step that clamps and reformats the speed.
        dialog->OnKillfocusSpeed();
        EXPECT_EQ(dialog->SpeedSpin()->Text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dialog->SpeedSpin()->value(), c.position);
    }
}

TEST_F(AddTitleTrackDlgTest, TheSpinStepsTheSpeedInHundredths)
{
    dialog->SetValues(Moving());
    dialog->SpeedSpin()->stepBy(1);
    EXPECT_EQ(dialog->SpeedSpin()->Text(), QStringLiteral(" 2.51"));
    // Each step changes the speed by one hundredth: 14.400 / 2.51 ≈ 5.737, and the seconds update
    // at once.
    EXPECT_EQ(dialog->SecondsEdit()->text(), QStringLiteral("5.737"));
    dialog->SpeedSpin()->setValue(10000);
    dialog->SpeedSpin()->stepBy(1);
    EXPECT_EQ(dialog->SpeedSpin()->value(), 10000) << "never above 100.00";
    // Stepping down from the minimum of 0.01 leaves it at 0.01.
    dialog->SpeedSpin()->setValue(1);
    dialog->SpeedSpin()->stepBy(-1);
    EXPECT_EQ(dialog->SpeedSpin()->Text(), QStringLiteral(" 0.01"));
}

TEST_F(AddTitleTrackDlgTest, SecondsPerScreenUseTheHeightForUpAndDown)
{
    TrackValues values = Moving();
    values.speed = 1.0;
    dialog->SetValues(values);
    EXPECT_EQ(dialog->SecondsEdit()->text(), QStringLiteral("14.400"));
    // Directions 2 and 3 are the vertical ones here. At speed 1.00 they take 11.520 s against
    // 14.400 s for the horizontal ones, a ratio of 1.25.
    dialog->MoveTypeCombo()->setCurrentIndex(2);
    EXPECT_EQ(dialog->SecondsEdit()->text(), QStringLiteral("11.520"));
    dialog->MoveTypeCombo()->setCurrentIndex(3);
    EXPECT_EQ(dialog->SecondsEdit()->text(), QStringLiteral("11.520"));
}

TEST_F(AddTitleTrackDlgTest, AFrameDurationOfZeroBecomesFortyMilliseconds)
{
    // A zero frame duration is replaced by 40 ms when the values are set. The seconds then come
    // out the same as under the default standard.
    g_dFrameDelta = 0.0;
    TrackValues values = Moving();
    values.speed = 1.0;
    values.direction = 0;
    dialog->SetValues(values);
    EXPECT_EQ(dialog->SecondsEdit()->text(), QStringLiteral("14.400"));
    EXPECT_DOUBLE_EQ(g_dFrameDelta, 40.0);
}

TEST_F(AddTitleTrackDlgTest, OkHandsBackWhatTheUserLeft)
{
    dialog->SetValues(Moving());
    dialog->NameEdit()->setText(QStringLiteral("Ticker"));
    dialog->MoveTypeCombo()->setCurrentIndex(2);
    dialog->PrecisionCombo()->setCurrentIndex(0);
    // The typed speed is never followed by leaving the edit, so OK itself must read and clamp the
    // text.
    TypeSpeed("7.25");
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const TrackValues& values = dialog->Values();
    EXPECT_EQ(values.name, QStringLiteral("Ticker"));
    EXPECT_EQ(values.type, CTitleTrackSettings::kTypeMoving);
    EXPECT_EQ(values.direction, 2);
    EXPECT_EQ(values.precision, 0);
    EXPECT_DOUBLE_EQ(values.speed, 7.25) << "typed text counts though the edit was not left";
    // This direction and speed are the user's edits. The fades were never shown, so they come back
    // as given.
    EXPECT_DOUBLE_EQ(values.fadeIn, 100.0) << "a moving title keeps the fades it was given";
}

// OK used to take the speed as typed, and a slide show's empty combos as a direction of -1.
TEST_F(AddTitleTrackDlgTest, OkNeverHandsBackASpeedOrDirectionOutOfRange)
{
    dialog->SetValues(Moving());
    // 999 is held to the maximum of 100.00, and 0 below to the minimum of 0.01, even though the
    // edit is never left.
    TypeSpeed("999");
    dialog->accept();
    EXPECT_DOUBLE_EQ(dialog->Values().speed, 100.0);

    dialog->SetValues(Moving());
    TypeSpeed("0");
    dialog->accept();
    EXPECT_DOUBLE_EQ(dialog->Values().speed, 0.01);

    dialog->SetValues(Slide());
    // The fade edits take milliseconds, so 3000 shows as 00:00:03:000.
    dialog->FadeInEdit()->SetTime(3000.0);
    dialog->accept();
    const TrackValues& slide = dialog->Values();
    EXPECT_EQ(slide.type, CTitleTrackSettings::kTypeSlide);
    EXPECT_EQ(slide.direction, 3) << "a slide show keeps its direction";
    EXPECT_EQ(slide.precision, 1);
    EXPECT_DOUBLE_EQ(slide.speed, 4.0);
    EXPECT_DOUBLE_EQ(slide.fadeIn, 3000.0);
    EXPECT_DOUBLE_EQ(slide.fadeOut, 2500.0);

    // Moving title switched to a slide show: still no -1.
    dialog->SetValues(Moving());
    // After the switch the direction and precision combos show -1. Because nothing was picked, OK
    // hands back the direction 1 and precision 2 the dialog was given.
    dialog->TypeCombo()->setCurrentIndex(CTitleTrackSettings::kTypeSlide);
    dialog->accept();
    EXPECT_EQ(dialog->Values().direction, 1);
    EXPECT_EQ(dialog->Values().precision, 2);
}

TEST_F(AddTitleTrackDlgTest, CancelHandsBackTheValuesItWasGiven)
{
    dialog->SetValues(Moving());
    dialog->NameEdit()->setText(QStringLiteral("changed"));
    TypeSpeed("9");
    // After Cancel, Values() still returns what SetValues was given. Neither the edited name nor
    // the typed speed 9 reaches it.
    dialog->reject();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->Values().name, QStringLiteral("Crawl"));
    EXPECT_DOUBLE_EQ(dialog->Values().speed, 2.5);
}

TEST_F(AddTitleTrackDlgTest, ATrackWithClipsKeepsItsType)
{
    dialog->SetValues(Moving());
    // Locking disables only the type combo. The motion fields for the current type stay editable.
    dialog->SetTypeLocked(true);
    EXPECT_FALSE(dialog->TypeCombo()->isEnabled());
    EXPECT_TRUE(dialog->SpeedSpin()->isEnabled());
}

TEST_F(AddTitleTrackDlgTest, FillComboSelectsOnlyAnIndexItHas)
{
    QComboBox combo;
    // The combo's items are replaced, not added to: the count goes from 2 to 1. An index is
    // selected only if it exists, so 4 in a one-item combo leaves -1.
    CAddTitleTrackDlg::FillComboFromStringArray(combo, {QStringLiteral("a"), QStringLiteral("b")}, 1);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), 1);
    CAddTitleTrackDlg::FillComboFromStringArray(combo, {QStringLiteral("c")}, 4);
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentIndex(), -1);
}
