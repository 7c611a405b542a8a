// The Title Track Settings dialog on the offscreen platform: its pages and controls, the selected
// record shown in every control, the edits that change it, adding, changing, deleting and moving
// tracks, OK refused while regions overlap, and the whole command on a document with OK and Cancel.
#include "editing/AddTitleTrackDlg.h"
#include "editing/RegionSpinBox.h"
#include "editing/TimeCodeEdit.h"
#include "editing/TitleRegionWnd.h"
#include "editing/TitleSpeedSpinBox.h"
#include "editing/TitleTrackListCtrl.h"
#include "editing/TitleTrackSettingsDlg.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"
#include "platform/RecordingUiServices.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Dlg = CTitleTrackSettingsDlg;

// Builds a record at region r with speed 2.0 and fades of 1500 and 2500, which the controls later
// show as " 2.00", "00:00:01:500" and "00:00:02:500"; the track height of 96 is the third choice,
// "Large (96)".
std::unique_ptr<CTitleTrackInfo> Record(const char* name, quint32 kind, const QRect& r, int direction = 0)
{
    auto record = std::make_unique<CTitleTrackInfo>(kind, nullptr, QString::fromLatin1(name), direction, 1, r.x(),
                                                    r.y(), r.width(), r.height(), 2.0, 1500.0, 2500.0);
    record->m_nTrackHeight = 96;
    return record;
}

class TitleTrackSettingsDlgTest : public ::testing::Test
{
protected:
    // SetDefaultVideoStandard runs before the dialog is built, and the 720 by 576 screen size sets
    // the spin box ranges and the region window scale checked below.
    void SetUp() override
    {
        SetDefaultVideoStandard();
        dialog = std::make_unique<Dlg>();
        dialog->SetScreenSize(720, 576);
        Open(1);
    }
    // A slide show S and a moving title M moving up; the record at start selected.
    void Open(int start)
    {
        // SetRecords takes the records over and Rec reads them back through Settings; calling Open
        // again replaces whatever an earlier case left behind.
        TitleTrackRecords records;
        records.push_back(Record("S", CTitleTrackInfo::kSlideShow, {0, 0, 200, 100}));
        records.push_back(Record("M", CTitleTrackInfo::kMovingTitle, {100, 200, 400, 100}, 2));
        dialog->SetRecords(std::move(records), start);
    }
    // qobject_cast yields null for an unknown id or a control of another type; EXPECT is used
    // because ASSERT cannot sit in a function that returns a value, so the failure names the id
    // and null is returned.
    template <class T>
    T* Get(int id) const
    {
        T* control = qobject_cast<T*>(dialog->Control(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    CRegionSpinBox* Spin(int id) const { return Get<CRegionSpinBox>(id); }
    // Indexes the dialog's current records, whose order and count change after moves, deletes and
    // adds.
    CTitleTrackInfo& Rec(int index) const { return *dialog->Settings().Record(index); }
    // Clears the field and types the text key by key, so the spin box gets each keystroke as typed
    // input rather than a set value.
    void TypeInto(QAbstractSpinBox* spin, const char* text)
    {
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, QString::fromLatin1(text));
    }

    // Message boxes raised during a test are read back from ui; it is declared before the dialog
    // and so is still alive while the dialog is destroyed.
    CRecordingUiServices ui;
    std::unique_ptr<Dlg> dialog;
};

} // namespace

TEST_F(TitleTrackSettingsDlgTest, EveryControlLivesOnItsPage)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Title Track Settings"));
    QTabWidget* tab = Get<QTabWidget>(Dlg::kTabId);
    ASSERT_EQ(tab->count(), 3);
    EXPECT_EQ(tab->tabText(0), QStringLiteral("Placement"));
    EXPECT_EQ(tab->tabText(1), QStringLiteral("Specific"));
    EXPECT_EQ(tab->tabText(2), QStringLiteral("General"));
    // Every control on the three pages, with the index of the page it belongs to.
    struct Case
    {
        int id, page;
    } const cases[] = {
        {Dlg::kLeftId, 0},     {Dlg::kTopId, 0},      {Dlg::kWidthId, 0},     {Dlg::kHeightId, 0},
        {Dlg::kRightId, 0},    {Dlg::kBottomId, 0},   {Dlg::kTypeId, 1},      {Dlg::kMoveTypeId, 1},
        {Dlg::kPrecisionId, 1}, {Dlg::kSpeedId, 1},    {Dlg::kSecondsId, 1},   {Dlg::kFadeInId, 1},
        {Dlg::kFadeOutId, 1},  {Dlg::kTrackHeightId, 2},
    };
    // Each control must be registered with its page, be the widget Control returns, and have that
    // page's widget as its parent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const CTabPagePlacement* placement = dialog->Placement(c.id);
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(placement->m_nPage, c.page);
        EXPECT_EQ(placement->m_pControl, dialog->Control(c.id));
        EXPECT_EQ(placement->m_pControl->parentWidget(), tab->widget(c.page)) << "shown only with its page";
    }
    EXPECT_EQ(dialog->Control(Dlg::kListId), dialog->List());
    EXPECT_EQ(dialog->Control(Dlg::kRegionId), dialog->RegionWnd());
    // An id no control has gives null.
    EXPECT_EQ(dialog->Control(4711), nullptr);
    // The region window draws the 720 by 576 screen at half size, 360 by 288.
    EXPECT_EQ(dialog->RegionWnd()->contentsRect().size(), QSize(360, 288));

    QComboBox* height = Get<QComboBox>(Dlg::kTrackHeightId);
    ASSERT_EQ(height->count(), 3);
    EXPECT_EQ(height->itemText(0), QStringLiteral("Small (24)"));
    EXPECT_EQ(height->itemText(2), QStringLiteral("Large (96)"));
    EXPECT_EQ(Get<QComboBox>(Dlg::kPrecisionId)->itemText(3), QStringLiteral("Highest"));
    EXPECT_EQ(Get<QComboBox>(Dlg::kTypeId)->itemText(0), QStringLiteral("Movable"));
}

TEST_F(TitleTrackSettingsDlgTest, TheStartRecordIsShownInEveryControl)
{
    // Open(1) selected the moving title, so the list row and the region window both point at
    // record 1.
    EXPECT_EQ(dialog->List()->SelectedRow(), 1);
    EXPECT_EQ(dialog->RegionWnd()->Selected(), &Rec(1));
    // The limits follow from M at 100,200, 400 by 100, on a 720 by 576 screen: Left goes up to 720
    // - 400 = 320 and Top to 576 - 100 = 476; Width and Height start at 16 and reach 720 - 100 =
    // 620 and 576 - 200 = 376; Right and Bottom start 16 past Left and Top, at 116 and 216.
    struct Case
    {
        int id, value, minimum, maximum;
    } const cases[] = {
        {Dlg::kLeftId, 100, 0, 320},   {Dlg::kTopId, 200, 0, 476},     {Dlg::kWidthId, 400, 16, 620},
        {Dlg::kHeightId, 100, 16, 376}, {Dlg::kRightId, 500, 116, 720}, {Dlg::kBottomId, 300, 216, 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CRegionSpinBox* spin = Spin(c.id);
        EXPECT_EQ(spin->text(), QString::number(c.value));
        EXPECT_EQ(spin->minimum(), c.minimum);
        EXPECT_EQ(spin->maximum(), c.maximum);
        EXPECT_TRUE(spin->isEnabled());
    }
    // Left steps by 4 pixels and Top by 2, the same steps the typed region values are rounded to.
    EXPECT_EQ(Spin(Dlg::kLeftId)->singleStep(), 4);
    EXPECT_EQ(Spin(Dlg::kTopId)->singleStep(), 2);
    EXPECT_EQ(Get<QComboBox>(Dlg::kTypeId)->currentIndex(), 0);
    EXPECT_TRUE(Get<QComboBox>(Dlg::kTypeId)->isEnabled());
    // The record's direction 2 shows as "To Up".
    EXPECT_EQ(Get<QComboBox>(Dlg::kMoveTypeId)->currentText(), QStringLiteral("To Up"));
    EXPECT_EQ(Get<QComboBox>(Dlg::kPrecisionId)->currentText(), QStringLiteral("Low"));
    EXPECT_EQ(Get<CTitleSpeedSpinBox>(Dlg::kSpeedId)->Text(), QStringLiteral(" 2.00"));
    // The seconds field reads 5.760 at speed 2.0; a later test sees 11.520 at speed 1.0 for the
    // same region.
    EXPECT_EQ(Get<QLineEdit>(Dlg::kSecondsId)->text(), QStringLiteral("5.760"));
    // A moving title has no fades, so the fade-in edit is disabled.
    EXPECT_FALSE(Get<CTimeCodeEdit>(Dlg::kFadeInId)->isEnabled());
    EXPECT_EQ(Get<QComboBox>(Dlg::kTrackHeightId)->currentIndex(), 2);
}

TEST_F(TitleTrackSettingsDlgTest, ASlideShowShowsItsFadesAndNoMotion)
{
    // Emitting the list's signal directly drives the dialog's selection handler without a mouse.
    emit dialog->List()->trackSelected(0);
    EXPECT_EQ(dialog->Settings().Selected(), &Rec(0));
    EXPECT_EQ(dialog->RegionWnd()->Selected(), &Rec(0));
    EXPECT_EQ(Get<QComboBox>(Dlg::kTypeId)->currentIndex(), 1);
    // Index -1 leaves the direction combo with no choice shown.
    EXPECT_EQ(Get<QComboBox>(Dlg::kMoveTypeId)->currentIndex(), -1);
    EXPECT_FALSE(Get<QComboBox>(Dlg::kMoveTypeId)->isEnabled());
    EXPECT_FALSE(Get<CTitleSpeedSpinBox>(Dlg::kSpeedId)->isEnabled());
    EXPECT_TRUE(Get<CTitleSpeedSpinBox>(Dlg::kSpeedId)->IsEmpty());
    EXPECT_TRUE(Get<QLineEdit>(Dlg::kSecondsId)->text().isEmpty());
    CTimeCodeEdit* fadeIn = Get<CTimeCodeEdit>(Dlg::kFadeInId);
    EXPECT_TRUE(fadeIn->isEnabled());
    EXPECT_EQ(fadeIn->text(), QStringLiteral("00:00:01:500"));
    EXPECT_EQ(Get<CTimeCodeEdit>(Dlg::kFadeOutId)->text(), QStringLiteral("00:00:02:500"));

    // Setting the time writes the record's fade-in at once, and the region edits stay as they
    // were.
    fadeIn->SetTime(750.0);
    EXPECT_DOUBLE_EQ(Rec(0).m_dFadeIn, 750.0);
    EXPECT_EQ(Spin(Dlg::kWidthId)->text(), QStringLiteral("200"));
}

// A field that does not apply to the selected track shows nothing, also once the dialog is on the
// screen: a moving title no fades, a slide show no speed. The records keep their values.
TEST_F(TitleTrackSettingsDlgTest, FieldsThatDoNotApplyShowEmpty)
{
    dialog->show();
    // The Specific page is made current on a shown dialog so the checks cover controls that are
    // really on screen; the later hide and show check that showing again keeps the empty fields
    // empty.
    Get<QTabWidget>(Dlg::kTabId)->setCurrentIndex(1);
    QApplication::processEvents();
    CTimeCodeEdit* fadeIn = Get<CTimeCodeEdit>(Dlg::kFadeInId);
    CTimeCodeEdit* fadeOut = Get<CTimeCodeEdit>(Dlg::kFadeOutId);
    CTitleSpeedSpinBox* speed = Get<CTitleSpeedSpinBox>(Dlg::kSpeedId);
    const auto expectMoving = [&] {
        EXPECT_FALSE(fadeIn->isEnabled());
        EXPECT_FALSE(fadeOut->isEnabled());
        EXPECT_EQ(fadeIn->text().toStdString(), "") << "a moving title has no fades to show";
        EXPECT_EQ(fadeOut->text().toStdString(), "");
        EXPECT_EQ(speed->Text().toStdString(), " 2.00");
    };
    const auto expectSlide = [&] {
        EXPECT_EQ(fadeIn->text().toStdString(), "00:00:01:500");
        EXPECT_EQ(fadeOut->text().toStdString(), "00:00:02:500");
        EXPECT_FALSE(speed->isEnabled());
        EXPECT_EQ(speed->Text().toStdString(), "") << "a slide show has no speed to show";
    };
    {
        SCOPED_TRACE("the moving title selected at start");
        expectMoving();
    }
    emit dialog->List()->trackSelected(0);
    {
        SCOPED_TRACE("the slide show");
        expectSlide();
    }
    dialog->hide();
    dialog->show();
    QApplication::processEvents();
    {
        SCOPED_TRACE("the slide show, shown again");
        expectSlide();
    }
    emit dialog->List()->trackSelected(1);
    {
        SCOPED_TRACE("back to the moving title");
        expectMoving();
    }
    EXPECT_DOUBLE_EQ(Rec(1).m_dFadeIn, 1500.0) << "emptying the field leaves the record's fades";
    EXPECT_DOUBLE_EQ(Rec(1).m_dFadeOut, 2500.0);
    EXPECT_DOUBLE_EQ(Rec(0).m_dSpeed, 2.0);
}

TEST_F(TitleTrackSettingsDlgTest, ATrackWithClipsKeepsItsTypeComboDisabled)
{
    // The flag is set before the track is selected so the dialog sees it when filling the
    // controls.
    Rec(0).m_bHasClips = true;
    emit dialog->List()->trackSelected(0);
    EXPECT_FALSE(Get<QComboBox>(Dlg::kTypeId)->isEnabled());
    emit dialog->List()->trackSelected(1);
    EXPECT_TRUE(Get<QComboBox>(Dlg::kTypeId)->isEnabled());
}

TEST_F(TitleTrackSettingsDlgTest, TypingIntoARegionEditSetsTheRecordAndTheOtherEdits)
{
    // Each case names the edit typed into, the text typed, the region the record must get, and a
    // neighbour edit with its expected text. Left and Top round down to their steps (101 to 100,
    // 35 to 32, 7 to 6); Width 203 gives 200; Right 600 keeps Left and yields width 500; Bottom
    // 999 is held to the screen's 576, so height is 576 - 200 = 376.
    struct Case
    {
        const char* name;
        int id;
        const char* typed;
        QRect region;
        int neighbourId;
        const char* neighbour;
    } const cases[] = {
        {"101 into Left gives 100", Dlg::kLeftId, "101", {100, 200, 400, 100}, Dlg::kRightId, "500"},
        {"35 into Left gives 32", Dlg::kLeftId, "35", {32, 200, 400, 100}, Dlg::kRightId, "432"},
        {"7 into Top gives 6", Dlg::kTopId, "7", {100, 6, 400, 100}, Dlg::kBottomId, "106"},
        {"Width", Dlg::kWidthId, "203", {100, 200, 200, 100}, Dlg::kRightId, "300"},
        {"Right", Dlg::kRightId, "600", {100, 200, 500, 100}, Dlg::kWidthId, "500"},
        {"Bottom past the screen", Dlg::kBottomId, "999", {100, 200, 400, 376}, Dlg::kHeightId, "376"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh M at 100,200, 400 by 100.
        Open(1);
        CRegionSpinBox* spin = Spin(c.id);
        TypeInto(spin, c.typed);
        EXPECT_EQ(Rec(1).GetRegion(), c.region);
        EXPECT_EQ(spin->text(), QString::fromLatin1(c.typed)) << "the edit keeps what is typed until it is left";
        EXPECT_EQ(Spin(c.neighbourId)->text(), QString::fromLatin1(c.neighbour));
        // Emitting editingFinished stands for leaving the field, after which the text is replaced
        // by the record's value.
        emit spin->editingFinished();
        // The field index is the id's offset from kLeftId, so the region ids must run in the order
        // RegionField expects.
        EXPECT_EQ(spin->text(), QString::number(CTitleTrackSettings::FieldValue(
                                    Rec(1), CTitleTrackSettings::RegionField(c.id - Dlg::kLeftId))))
            << "leaving the edit shows the record's value";
    }
}

TEST_F(TitleTrackSettingsDlgTest, SpinArrowsStepTheRegion)
{
    // One step up moves Left from 100 to 104, and Right follows to 504 with the width unchanged.
    Spin(Dlg::kLeftId)->stepBy(1);
    EXPECT_EQ(Rec(1).m_nLeft, 104);
    EXPECT_EQ(Spin(Dlg::kRightId)->text(), QStringLiteral("504"));
    // One step down moves Bottom from 300 to 298, which shortens the height to 98 because Top
    // stays at 200.
    Spin(Dlg::kBottomId)->stepBy(-1);
    EXPECT_EQ(Rec(1).m_nHeight, 98);
    // Width is first set to its minimum of 16, so the step down has nowhere to go.
    TypeInto(Spin(Dlg::kWidthId), "16");
    Spin(Dlg::kWidthId)->stepBy(-1);
    EXPECT_EQ(Rec(1).m_nWidth, 16) << "never below the minimum";
    // The list row follows each change: its info text carries the new width and height.
    EXPECT_EQ(dialog->List()->topLevelItem(1)->text(1),
              QStringLiteral("Move: 'To Up' with max speed =  2.00, width: 16, height: 98"));
}

TEST_F(TitleTrackSettingsDlgTest, TheSpecificPageChangesTheSelectedRecord)
{
    QComboBox* type = Get<QComboBox>(Dlg::kTypeId);
    // Index 1 is the slide kind: the record becomes a slide show, its info text drops the motion
    // and the fade edits are enabled.
    type->setCurrentIndex(1);
    EXPECT_EQ(Rec(1).m_nKind, CTitleTrackInfo::kSlideShow);
    EXPECT_EQ(dialog->List()->topLevelItem(1)->text(1), QStringLiteral("Width: 400, height: 100"));
    EXPECT_TRUE(Get<CTimeCodeEdit>(Dlg::kFadeInId)->isEnabled());
    // Switching back to a moving title resets the speed to 1.0 and the direction to index 0, not
    // the 2.0 and "To Up" the record had.
    type->setCurrentIndex(0);
    EXPECT_EQ(Rec(1).m_nKind, CTitleTrackInfo::kMovingTitle);
    EXPECT_DOUBLE_EQ(Rec(1).m_dSpeed, 1.0);
    EXPECT_EQ(Get<CTitleSpeedSpinBox>(Dlg::kSpeedId)->Text(), QStringLiteral(" 1.00"));
    EXPECT_EQ(Get<QComboBox>(Dlg::kMoveTypeId)->currentIndex(), 0);

    // Direction 3 is "To Down", as the info text below shows.
    Get<QComboBox>(Dlg::kMoveTypeId)->setCurrentIndex(3);
    EXPECT_EQ(Rec(1).m_nDirection, 3);
    EXPECT_EQ(Get<QLineEdit>(Dlg::kSecondsId)->text(), QStringLiteral("11.520"));
    Get<QComboBox>(Dlg::kPrecisionId)->setCurrentIndex(3);
    EXPECT_EQ(Rec(1).m_nPrecision, 3);

    CTitleSpeedSpinBox* speed = Get<CTitleSpeedSpinBox>(Dlg::kSpeedId);
    // One step adds 0.01, taking 1.00 to 1.01.
    speed->stepBy(1);
    EXPECT_DOUBLE_EQ(Rec(1).m_dSpeed, 1.01);
    // A typed 0 is raised to 0.01 once the field is left.
    TypeInto(speed, "0");
    emit speed->editingFinished();
    EXPECT_DOUBLE_EQ(Rec(1).m_dSpeed, 0.01) << "a typed 0 is never a speed";
    EXPECT_EQ(speed->Text(), QStringLiteral(" 0.01"));
    EXPECT_EQ(dialog->List()->topLevelItem(1)->text(1),
              QStringLiteral("Move: 'To Down' with max speed =  0.01, width: 400, height: 100"));

    // The first height choice is 24.
    Get<QComboBox>(Dlg::kTrackHeightId)->setCurrentIndex(0);
    EXPECT_EQ(Rec(1).m_nTrackHeight, 24);
}

TEST_F(TitleTrackSettingsDlgTest, OkIsRefusedWhileTwoRegionsOverlap)
{
    Rec(1).SetRegion(QRect(199, 0, 100, 100)); // one pixel into S
    // The refused accept leaves the result short of Accepted and raises a single error box.
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(ui.Messages().size(), 1u);
    const CRecordingUiServices::Call box = ui.Messages().front();
    EXPECT_EQ(box.text, QStringLiteral("Replace title regions to prevent their intersection! "));
    EXPECT_EQ(box.caption, QStringLiteral("Replace Tile Regions"));
    EXPECT_EQ(box.icon, MsgIcon::Error);

    // Regions that only touch along an edge are not overlapping; no second message appears.
    Rec(1).SetRegion(QRect(200, 0, 100, 100)); // sharing S's right edge
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(TitleTrackSettingsDlgTest, DeletingRefusesTracksWithClipsAndKeepsTheLast)
{
    // A track with clips is refused with an exclamation box and stays in the settings.
    Rec(1).m_bHasClips = true;
    dialog->OnDeleteTrack(&Rec(1));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, QStringLiteral("Can't delete track, because there are some clips on deleted track"));
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Delete title track"));
    EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(dialog->Settings().Count(), 2);

    // The region window's delete request removes S, so M becomes record 0 and its Left of 100
    // fills the edits.
    emit dialog->RegionWnd()->deleteRequested(&Rec(0));
    ASSERT_EQ(dialog->Settings().Count(), 1);
    EXPECT_EQ(dialog->List()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog->List()->SelectedRow(), 0);
    EXPECT_EQ(dialog->RegionWnd()->Selected(), &Rec(0)) << "the first row is selected after a delete";
    EXPECT_EQ(Spin(Dlg::kLeftId)->text(), QStringLiteral("100"));

    Rec(0).m_bHasClips = false;
    // With the clips flag cleared, deleting the only track is still refused, but silently.
    dialog->OnDeleteTrack(&Rec(0));
    EXPECT_EQ(dialog->Settings().Count(), 1) << "the last title track stays";
    EXPECT_EQ(ui.Messages().size(), 1u) << "without a message";
}

TEST_F(TitleTrackSettingsDlgTest, AddingRunsTheAddDialogUpToEightTracks)
{
    int runs = 0;
    // The runner replaces the add dialog's modal run: it checks the defaults offered, the name
    // "Region" with the next track number and the slide kind, then accepts.
    dialog->SetSubDialogRunner([&](CAddTitleTrackDlg& add) {
        ++runs;
        EXPECT_EQ(add.windowTitle(), QStringLiteral("Add New Title Track"));
        EXPECT_EQ(add.NameEdit()->text(), QStringLiteral("Region %1").arg(dialog->Settings().Count() + 1));
        EXPECT_EQ(add.TypeCombo()->currentText(), QStringLiteral("Slide"));
        add.accept();
        return int(QDialog::Accepted);
    });
    emit dialog->List()->addRequested();
    ASSERT_EQ(dialog->Settings().Count(), 3);
    // A new slide show starts at the origin, 80 by 80.
    EXPECT_EQ(Rec(2).GetRegion(), QRect(0, 0, 80, 80));
    EXPECT_EQ(Rec(2).m_nKind, CTitleTrackInfo::kSlideShow);
    EXPECT_EQ(dialog->List()->topLevelItemCount(), 3);
    EXPECT_EQ(dialog->List()->SelectedRow(), 1) << "the selection stays on the record it was on";
    // The list's and the region window's add requests both run the add dialog; from 3 tracks it
    // takes 5 more runs to reach 8, six in all.
    while (dialog->Settings().Count() < 8)
        emit dialog->RegionWnd()->addRequested();
    EXPECT_EQ(runs, 6);
    emit dialog->List()->addRequested();
    EXPECT_EQ(runs, 6) << "never a ninth title track";
    EXPECT_EQ(dialog->Settings().Count(), 8);

    // A runner returning Rejected stands for Cancel.
    dialog->SetSubDialogRunner([](CAddTitleTrackDlg&) { return int(QDialog::Rejected); });
    Open(0);
    dialog->AddNewTrack();
    EXPECT_EQ(dialog->Settings().Count(), 2) << "Cancel adds nothing";
}

TEST_F(TitleTrackSettingsDlgTest, TheFirstTrackAddedToNoneIsSelected)
{
    // With no records there is no region, so the region edits are disabled.
    dialog->SetRecords({}, 0);
    EXPECT_FALSE(Spin(Dlg::kLeftId)->isEnabled()) << "no record, no region to edit";
    dialog->SetSubDialogRunner([](CAddTitleTrackDlg& add) {
        add.accept();
        return int(QDialog::Accepted);
    });
    // The first added track becomes selected, which enables the edits and fills them with its
    // width of 80.
    dialog->AddNewTrack();
    ASSERT_EQ(dialog->Settings().Count(), 1);
    EXPECT_EQ(dialog->Settings().Selected(), &Rec(0));
    EXPECT_EQ(dialog->RegionWnd()->Selected(), &Rec(0));
    EXPECT_TRUE(Spin(Dlg::kLeftId)->isEnabled());
    EXPECT_EQ(Spin(Dlg::kWidthId)->text(), QStringLiteral("80"));
}

TEST_F(TitleTrackSettingsDlgTest, TrackSettingsChangeTheRecord)
{
    Rec(1).m_bHasClips = true;
    // The change dialog is the add dialog under another title, filled from the record, with its
    // edits written back on accept.
    dialog->SetSubDialogRunner([](CAddTitleTrackDlg& change) {
        EXPECT_EQ(change.windowTitle(), QStringLiteral("Change Title Track Settings"));
        EXPECT_EQ(change.NameEdit()->text(), QStringLiteral("M"));
        EXPECT_EQ(change.MoveTypeCombo()->currentText(), QStringLiteral("To Up"));
        EXPECT_FALSE(change.TypeCombo()->isEnabled()) << "a track with clips keeps its kind";
        change.NameEdit()->setText(QStringLiteral("Ticker"));
        change.MoveTypeCombo()->setCurrentIndex(0);
        change.accept();
        return int(QDialog::Accepted);
    });
    emit dialog->List()->settingsRequested(&Rec(1));
    EXPECT_EQ(Rec(1).m_strName, QStringLiteral("Ticker"));
    EXPECT_EQ(Rec(1).m_nDirection, 0);
    EXPECT_EQ(dialog->List()->topLevelItem(1)->text(0), QStringLiteral("Ticker"));
    // Once applied, direction 0 shows as "To Left" in the dialog's own combo.
    EXPECT_EQ(Get<QComboBox>(Dlg::kMoveTypeId)->currentText(), QStringLiteral("To Left"));
}

TEST_F(TitleTrackSettingsDlgTest, ARowDraggedInTheListReordersTheRecords)
{
    // Moving row 0 before index 2, past the last record, swaps the two: M first, then S.
    emit dialog->List()->trackMoved(0, 2);
    EXPECT_EQ(Rec(0).m_strName, QStringLiteral("M"));
    EXPECT_EQ(Rec(1).m_strName, QStringLiteral("S"));
    EXPECT_EQ(dialog->List()->topLevelItem(0)->text(0), QStringLiteral("M"));
    EXPECT_EQ(dialog->List()->SelectedRow(), 0) << "the selection moved with its record";
    EXPECT_EQ(dialog->Settings().Selected()->m_strName, QStringLiteral("M"));
}

TEST_F(TitleTrackSettingsDlgTest, DraggingOnTheCanvasFollowsInTheControls)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    CTitleRegionWnd* canvas = dialog->RegionWnd();
    // Converts a canvas point to widget coordinates with FromCanvas and sends the event straight
    // to the canvas.
    auto send = [&](QEvent::Type type, QPoint canvasPoint, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPoint point = canvas->FromCanvas(canvasPoint);
        QMouseEvent event(type, point, canvas->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    // S on the canvas: 0..100 x 0..50.
    send(QEvent::MouseButtonPress, {30, 20}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(dialog->List()->SelectedRow(), 0) << "a click on a region selects its row";
    EXPECT_EQ(Get<QComboBox>(Dlg::kTypeId)->currentIndex(), 1);
    // The pointer moves 20 by 10 canvas pixels; at half scale S moves 40 by 20 on the screen, so
    // Left reads 40 and Top 20.
    send(QEvent::MouseMove, {50, 30}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Spin(Dlg::kLeftId)->text(), QStringLiteral("40"));
    EXPECT_EQ(Spin(Dlg::kTopId)->text(), QStringLiteral("20"));
    send(QEvent::MouseButtonRelease, {50, 30}, Qt::LeftButton, Qt::NoButton);
    // On release the record holds the moved region with its size unchanged.
    EXPECT_EQ(Rec(0).GetRegion(), QRect(40, 20, 200, 100));
}

TEST_F(TitleTrackSettingsDlgTest, TheTabPageIsKept)
{
    dialog->SetTabPage(2);
    EXPECT_EQ(dialog->Tab()->currentIndex(), 2);
    EXPECT_EQ(dialog->TabPage(), 2);
    dialog->Tab()->setCurrentIndex(1);
    EXPECT_EQ(dialog->TabPage(), 1);
    // Page 9 is held to the last page, 2.
    dialog->SetTabPage(9);
    EXPECT_EQ(dialog->TabPage(), 2) << "held to the three pages";
}

// ---- the whole command on a document (the default track set: a slide show, then a moving title)

namespace {

class TitleTrackSettingsCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultVideoStandard();
        doc = std::make_unique<CStrovanderDoc>();
        // The default document brings two title tracks.
        ASSERT_EQ(doc->m_state.CountTracksOfGroup(CTrack::kGroupTitle), 2);
        // An undo entry and a clipboard film let each test see whether applying clears them and
        // cancelling keeps them.
        doc->PushUndo(UndoAction::DropOnTracks);
        doc->m_state.AppendToClipboard(std::make_unique<CFilm>());
    }
    // Runs the command; while its dialog is open, inDialog works it.
    bool Run(int start, std::function<void(Dlg&)> inDialog)
    {
        bool found = false;
        // The zero-delay timer fires inside the modal loop EditTitleTrackSettings runs, so the
        // lambda finds the open dialog; any other modal widget is closed so that the run still
        // returns. The captured references stay valid because Run waits for that call.
        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<Dlg*>(QApplication::activeModalWidget());
            if (!open) {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            found = true;
            inDialog(*open);
        });
        // Returns whether the records were applied to the document.
        const bool applied = Dlg::EditTitleTrackSettings(nullptr, *doc, start, nullptr);
        EXPECT_TRUE(found) << "the dialog did not open";
        return applied;
    }
    // Title tracks are read at document track index 4 plus the title index.
    QString TitleName(int titleIndex) const { return doc->m_state.GetTrack(4 + titleIndex)->m_strName; }

    CRecordingUiServices ui;
    std::unique_ptr<CStrovanderDoc> doc;
};

} // namespace

TEST_F(TitleTrackSettingsCommandTest, OkAppliesTheRecordsAndKeepsThePage)
{
    const bool applied = Run(1, [](Dlg& open) {
        EXPECT_EQ(open.Settings().SelectedIndex(), 1) << "the title track asked for is selected";
        EXPECT_EQ(open.Settings().Count(), 2);
        // The name set here must reach the document's track when OK is pressed.
        open.Settings().Selected()->m_strName = QStringLiteral("Ticker");
        // Page 2 is left current, and OK stores it in the document.
        open.Tab()->setCurrentIndex(2);
        open.accept();
    });
    EXPECT_TRUE(applied);
    EXPECT_EQ(TitleName(1), QStringLiteral("Ticker"));
    EXPECT_EQ(doc->m_nTitleTrackSettingsPage, 2);
    EXPECT_FALSE(doc->CanUndo()) << "applying is not undoable";
    // Applying also empties the clipboard filled in SetUp.
    EXPECT_TRUE(doc->m_state.GetClipboard().empty());

    // A second run must open on the kept page; it is then cancelled.
    Run(0, [](Dlg& open) {
        EXPECT_EQ(open.Tab()->currentIndex(), 2) << "the dialog opens on the page kept";
        open.reject();
    });
}

TEST_F(TitleTrackSettingsCommandTest, CancelChangesNothing)
{
    // The stored page is 1; Cancel must keep it although the tab moves to page 0.
    doc->m_nTitleTrackSettingsPage = 1;
    const bool applied = Run(0, [](Dlg& open) {
        open.Settings().Selected()->m_strName = QStringLiteral("Gone");
        open.Tab()->setCurrentIndex(0);
        open.reject();
    });
    EXPECT_FALSE(applied);
    EXPECT_EQ(TitleName(0), QStringLiteral("Title track(slide) number 1"));
    EXPECT_EQ(doc->m_nTitleTrackSettingsPage, 1);
    EXPECT_TRUE(doc->CanUndo()) << "the undo history stays";
    EXPECT_EQ(doc->m_state.GetClipboard().size(), 1u) << "and so does the clipboard";
}

TEST_F(TitleTrackSettingsCommandTest, AProjectReplacedWhileTheDialogRunsIsNotApplied)
{
    const bool applied = Run(0, [this](Dlg& open) {
        open.Settings().Selected()->m_strName = QStringLiteral("Stale");
        // After stateReplaced the dialog hides itself, and the accept that follows does not apply
        // the stale records.
        emit doc->stateReplaced();
        EXPECT_FALSE(open.isVisible()) << "the records name tracks that are gone";
        open.accept();
    });
    EXPECT_FALSE(applied);
    EXPECT_EQ(TitleName(0), QStringLiteral("Title track(slide) number 1"));
    EXPECT_TRUE(doc->CanUndo());
}
