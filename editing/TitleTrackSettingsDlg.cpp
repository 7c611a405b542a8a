/*
 * Edits a set of title-track records for one project state: CTitleTrackSettings (m_settings) owns
 * the records and the selection, while the track list and the region canvas only point into them
 * and report user actions back as signals. Each handler asks m_settings to make the change and,
 * when it is accepted, refreshes the views: RefillList after the order or count changes, UpdateRow
 * for one record, LoadSelection for the tab pages. m_bLoading and signal blockers stop control
 * updates made during a load from being written back. EditTitleTrackSettings runs the dialog over
 * a document and applies the records only after an accepted OK while that document state still
 * stands.
 */
#include "editing/TitleTrackSettingsDlg.h"

#include "editing/AddTitleTrackDlg.h"
#include "editing/ReadOnlyField.h"
#include "editing/RegionSpinBox.h"
#include "editing/TimeCodeEdit.h"
#include "editing/TitleRegionWnd.h"
#include "editing/TitleSpeedSpinBox.h"
#include "editing/TitleTrackListCtrl.h"
#include "editing/rules/TitleSpeed.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/ColorSettings.h"
#include "model/project/DrawingResources.h"
#include "model/project/TimeBase.h"
#include "platform/UiServices.h"
#include "playback/TitleTrackApplier.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Field = CTitleTrackSettings::RegionField;

constexpr int kListWidth = 300;
constexpr int kRegionGap = 10;

// Control ids in RegionField order, so kRegionIds[f] is the id of the spin for field f; this order
// must match the field enumeration and the label order in CreateControls.
const int kRegionIds[CTitleTrackSettings::FieldCount] = {
    CTitleTrackSettingsDlg::kLeftId,  CTitleTrackSettingsDlg::kTopId,   CTitleTrackSettingsDlg::kWidthId,
    CTitleTrackSettingsDlg::kHeightId, CTitleTrackSettingsDlg::kRightId, CTitleTrackSettingsDlg::kBottomId,
};

} // namespace

// Builds and wires the controls, then loads the frame size and an empty record set, so with no
// records the region spins start disabled and the other controls show no selection until a caller
// fills the dialog.
CTitleTrackSettingsDlg::CTitleTrackSettingsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Title Track Settings"));
    CreateControls();
    ConnectControls();
    SetScreenSize(g_nFrameWidth, g_nFrameHeight);
    SetRecords({}, 0);
}

CTitleTrackSettingsDlg::~CTitleTrackSettingsDlg()
{
    // The records go with the dialog's members, before QWidget deletes the children that show them.
    m_pRegion->SetSelected(nullptr);
    m_pRegion->SetRecords(nullptr);
    // An empty fill leaves the list with no row pointing at a record.
    m_pList->Fill({}, QStringList());
}

QStringList CTitleTrackSettingsDlg::TypeNames() { return {QStringLiteral("Movable"), QStringLiteral("Slide")}; }

// The combo boxes are filled from these lists, and LoadSelection selects a direction or precision
// by using the record's value directly as the item index, so each list's order must follow those
// values.
QStringList CTitleTrackSettingsDlg::DirectionNames()
{
    return {QStringLiteral("To Left"), QStringLiteral("To Right"), QStringLiteral("To Up"), QStringLiteral("To Down")};
}

QStringList CTitleTrackSettingsDlg::PrecisionNames()
{
    return {QStringLiteral("Lowest"), QStringLiteral("Low"), QStringLiteral("High"), QStringLiteral("Highest")};
}

QStringList CTitleTrackSettingsDlg::TrackHeightNames()
{
    // Picked by index through CTitleTrackSettings::TrackHeightIndex, so the order must match what
    // that function returns.
    return {QStringLiteral("Small (24)"), QStringLiteral("Medium (48)"), QStringLiteral("Large (96)")};
}

// ---- building

void CTitleTrackSettingsDlg::CreateControls()
{
    m_pList = new CTitleTrackListCtrl(this);
    m_pList->setFixedWidth(kListWidth);
    m_pRegion = new CTitleRegionWnd(this);
    m_pRegion->SetBrushes(QBrush(CDrawingResources::ColorFromRef(g_crTrackBkgColor[TrackColorTM])),
                          QBrush(CDrawingResources::ColorFromRef(g_crTrackBkgColor[TrackColorTS])));
    m_pTab = new QTabWidget(this);
    // Pages are created in this order, and Register finds a page with m_pTab->widget(page), so
    // these titles must follow the numbering of PagePlacement, PageSpecific and PageGeneral. The
    // stretch on column 4 and row 5 pushes the controls to the top left.
    for (const char* title : {"Placement", "Specific", "General"}) {
        auto* page = new QWidget(m_pTab);
        auto* grid = new QGridLayout(page);
        grid->setColumnStretch(4, 1);
        grid->setRowStretch(5, 1);
        m_pTab->addTab(page, QString::fromLatin1(title));
    }

    static const char* const kRegionLabels[CTitleTrackSettings::FieldCount]
        = {"Left:", "Top:", "Width:", "Height:", "Right:", "Bottom:"};
    // Field f lands at column 1 + 2*(f%2), row f/2, with its label one column to the left: Height
    // (f = 3) goes to column 3, row 1, its label to column 2.
    for (int f = 0; f < CTitleTrackSettings::FieldCount; ++f) {
        auto* spin = new CRegionSpinBox(this);
        spin->setSingleStep(CTitleTrackSettings::Step(Field(f)));
        m_pRegionSpins[f] = spin;
        // Pairs across: left and top, width and height, right and bottom.
        Register(kRegionIds[f], CTitleTrackSettings::PagePlacement, QRect(1 + 2 * (f % 2), f / 2, 1, 1), spin,
                 QString::fromLatin1(kRegionLabels[f]));
    }

    m_pType = new QComboBox(this);
    m_pType->addItems(TypeNames());
    m_pMoveType = new QComboBox(this);
    m_pMoveType->addItems(DirectionNames());
    m_pPrecision = new QComboBox(this);
    m_pPrecision->addItems(PrecisionNames());
    m_pSpeed = new CTitleSpeedSpinBox(this);
    m_pSeconds = new CReadOnlyField(this);
    m_pFadeIn = new CTimeCodeEdit(this);
    m_pFadeOut = new CTimeCodeEdit(this);
    const int specific = CTitleTrackSettings::PageSpecific;
    Register(kTypeId, specific, QRect(1, 0, 1, 1), m_pType, QStringLiteral("Type:"));
    Register(kMoveTypeId, specific, QRect(1, 1, 1, 1), m_pMoveType, QStringLiteral("Move type:"));
    Register(kPrecisionId, specific, QRect(3, 1, 1, 1), m_pPrecision, QStringLiteral("Precision:"));
    Register(kSpeedId, specific, QRect(1, 2, 1, 1), m_pSpeed, QStringLiteral("Max speed:"));
    // No label is passed, so Register adds none; the two unit labels below go in column 2, beside
    // the speed and seconds fields in rows 2 and 3.
    Register(kSecondsId, specific, QRect(1, 3, 1, 1), m_pSeconds);
    Register(kFadeInId, specific, QRect(1, 4, 1, 1), m_pFadeIn, QStringLiteral("Fade-in:"));
    Register(kFadeOutId, specific, QRect(3, 4, 1, 1), m_pFadeOut, QStringLiteral("Fade-out:"));
    // Every page got a QGridLayout when it was created, which this cast relies on.
    auto* specificGrid = static_cast<QGridLayout*>(m_pTab->widget(specific)->layout());
    specificGrid->addWidget(new QLabel(QStringLiteral("pixel / field"), m_pTab->widget(specific)), 2, 2);
    specificGrid->addWidget(new QLabel(QStringLiteral("second / screen"), m_pTab->widget(specific)), 3, 2);

    m_pTrackHeight = new QComboBox(this);
    m_pTrackHeight->addItems(TrackHeightNames());
    Register(kTrackHeightId, CTitleTrackSettings::PageGeneral, QRect(1, 0, 1, 1), m_pTrackHeight,
             QStringLiteral("Track height:"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accepted goes to the overridden accept, so OK always passes through the speed and overlap
    // checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &CTitleTrackSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTitleTrackSettingsDlg::reject);

    auto* top = new QHBoxLayout;
    top->setSpacing(kRegionGap);
    top->addWidget(m_pList);
    top->addWidget(m_pRegion, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pTab);
    layout->addWidget(buttons);
    // The dialog takes its layout's size and cannot be resized; the list's height follows the
    // canvas through PlaceRegionWnd.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Moves the control onto the page and into its grid cell (x is the column, y the row), adds a
// buddy label in the column to its left when a label is given, and records the placement by id for
// Control and Placement. Registering an id a second time replaces the stored placement, but the
// earlier control stays in its grid.
void CTitleTrackSettingsDlg::Register(int controlId, int page, const QRect& cell, QWidget* control,
                                      const QString& label)
{
    QWidget* pageWidget = m_pTab->widget(page);
    auto* grid = static_cast<QGridLayout*>(pageWidget->layout());
    control->setParent(pageWidget);
    grid->addWidget(control, cell.y(), cell.x(), cell.height(), cell.width());
    // A cell in column 0 has no column to its left, so its label is dropped.
    if (!label.isEmpty() && cell.x() > 0) {
        auto* text = new QLabel(label, pageWidget);
        text->setBuddy(control);
        grid->addWidget(text, cell.y(), cell.x() - 1);
    }
    m_placements[controlId] = CTabPagePlacement(controlId, page, cell, control);
}

// The list and the canvas share the delete, add and settings handlers, so either child's menu
// leads to the same code; each region spin's lambdas capture its field index, so one handler
// serves every spin.
void CTitleTrackSettingsDlg::ConnectControls()
{
    connect(m_pList, &CTitleTrackListCtrl::trackSelected, this, &CTitleTrackSettingsDlg::OnTrackSelected);
    connect(m_pList, &CTitleTrackListCtrl::trackMoved, this, &CTitleTrackSettingsDlg::OnTrackMoved);
    connect(m_pList, &CTitleTrackListCtrl::deleteRequested, this, &CTitleTrackSettingsDlg::OnDeleteTrack);
    connect(m_pList, &CTitleTrackListCtrl::addRequested, this, &CTitleTrackSettingsDlg::OnAddTrack);
    connect(m_pList, &CTitleTrackListCtrl::settingsRequested, this, &CTitleTrackSettingsDlg::OnTrackSettings);
    connect(m_pRegion, &CTitleRegionWnd::regionClicked, this, &CTitleTrackSettingsDlg::OnRegionClicked);
    connect(m_pRegion, &CTitleRegionWnd::regionMoving, this, &CTitleTrackSettingsDlg::OnRegionMoving);
    connect(m_pRegion, &CTitleRegionWnd::deleteRequested, this, &CTitleTrackSettingsDlg::OnDeleteTrack);
    connect(m_pRegion, &CTitleRegionWnd::addRequested, this, &CTitleTrackSettingsDlg::OnAddTrack);
    connect(m_pRegion, &CTitleRegionWnd::settingsRequested, this, &CTitleTrackSettingsDlg::OnTrackSettings);
    connect(m_pRegion, &CTitleRegionWnd::regionChanged, this, &CTitleTrackSettingsDlg::OnRegionChanged);
    for (int f = 0; f < CTitleTrackSettings::FieldCount; ++f) {
        CRegionSpinBox* spin = m_pRegionSpins[f];
        connect(spin, &CRegionSpinBox::stepped, this, [this, f](int value) { OnRegionStepped(f, value); });
        connect(spin, &CRegionSpinBox::typed, this, [this, f](const QString& text) { OnRegionTyped(f, text); });
        connect(spin, &QAbstractSpinBox::editingFinished, this, [this, f] { OnRegionEdited(f); });
    }
    connect(m_pType, &QComboBox::currentIndexChanged, this, &CTitleTrackSettingsDlg::OnSelchangeType);
    connect(m_pMoveType, &QComboBox::currentIndexChanged, this, &CTitleTrackSettingsDlg::OnSelchangeMoveType);
    connect(m_pPrecision, &QComboBox::currentIndexChanged, this, &CTitleTrackSettingsDlg::OnSelchangePriority);
    connect(m_pTrackHeight, &QComboBox::currentIndexChanged, this, &CTitleTrackSettingsDlg::OnSelchangeTrackHeight);
    connect(m_pSpeed, &QSpinBox::valueChanged, this, &CTitleTrackSettingsDlg::OnSpeedChanged);
    // Typed speed text is taken only when an enabled edit is left outside a load; accept repeats
    // this for text typed but never left.
    connect(m_pSpeed, &QAbstractSpinBox::editingFinished, this, [this] {
        if (m_pSpeed->isEnabled() && !m_bLoading)
            m_pSpeed->TakeTypedText();
    });
    // textChanged fires on every keystroke, so each partial time is written at once;
    // UpdateFadeEdits blocks these signals while it sets the text.
    connect(m_pFadeIn, &QLineEdit::textChanged, this, [this] { OnFadeChanged(true); });
    connect(m_pFadeOut, &QLineEdit::textChanged, this, [this] { OnFadeChanged(false); });
    connect(m_pTab, &QTabWidget::currentChanged, this, &CTitleTrackSettingsDlg::OnSelchangeTab);
}

// The list, canvas and tab widget are never registered, so they are answered by id first; any
// other id is looked up among the placements, and an unknown id gives nullptr.
QWidget* CTitleTrackSettingsDlg::Control(int controlId) const
{
    switch (controlId) {
    case kListId:
        return m_pList;
    case kRegionId:
        return m_pRegion;
    case kTabId:
        return m_pTab;
    default:
        break;
    }
    const auto it = m_placements.find(controlId);
    return it == m_placements.end() ? nullptr : it->second.m_pControl;
}

const CTabPagePlacement* CTitleTrackSettingsDlg::Placement(int controlId) const
{
    const auto it = m_placements.find(controlId);
    return it == m_placements.end() ? nullptr : &it->second;
}

// The canvas sizes itself to the screen stored in m_settings, so this must run after SetScreenSize
// has stored it; the list then takes the same height so the two sit level.
void CTitleTrackSettingsDlg::PlaceRegionWnd()
{
    m_pRegion->SetScreenSize(m_settings.ScreenWidth(), m_settings.ScreenHeight());
    m_pList->setFixedHeight(m_pRegion->height());
}

// Column 0 gets 40 percent of the viewport, rounded down, and column 1 the rest, so the two always
// fill it exactly: for 283 pixels, 113 and 170.
void CTitleTrackSettingsDlg::ArrangeControls()
{
    const int width = m_pList->viewport()->width();
    m_pList->setColumnWidth(0, width * 40 / 100);
    m_pList->setColumnWidth(1, width - width * 40 / 100);
}

void CTitleTrackSettingsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ArrangeControls();
}

// ---- filled by the caller

void CTitleTrackSettingsDlg::SetScreenSize(int width, int height)
{
    m_settings.SetScreenSize(width, height);
    PlaceRegionWnd();
    LoadSelection();
}

// The canvas drops its selected pointer before the old records are replaced, then gets a pointer
// to the new container; the list is refilled and its row selected, and only then is the canvas
// given the new selection. The region spins are enabled only when there are records.
void CTitleTrackSettingsDlg::SetRecords(TitleTrackRecords records, int startIndex)
{
    m_pRegion->SetSelected(nullptr);
    m_settings.SetRecords(std::move(records), startIndex);
    m_pRegion->SetRecords(&m_settings.Records());
    RefillList();
    m_pRegion->SetSelected(m_settings.Selected());
    EnableRegionControls(m_settings.Count() > 0);
    LoadSelection();
}

TitleTrackRecords CTitleTrackSettingsDlg::TakeRecords()
{
    // Neither child may keep looking at records that leave.
    m_pRegion->SetSelected(nullptr);
    m_pRegion->SetRecords(nullptr);
    TitleTrackRecords records = m_settings.TakeRecords();
    // The list is emptied only after the canvas has let go, so neither child keeps a record
    // pointer once the records have left.
    m_pList->Fill({}, DirectionNames());
    return records;
}

// An out-of-range page, for example one stored by an older setting, is clamped into
// 0..PageCount-1. Signals are blocked, so OnSelchangeTab does not run; m_nTabPage is already set.
void CTitleTrackSettingsDlg::SetTabPage(int page)
{
    m_nTabPage = std::clamp(page, 0, CTitleTrackSettings::PageCount - 1);
    const QSignalBlocker blocker(m_pTab);
    m_pTab->setCurrentIndex(m_nTabPage);
}

// ---- showing the selected record

void CTitleTrackSettingsDlg::RefillList()
{
    m_pList->Fill(m_settings.Records(), DirectionNames());
    m_pList->SelectRow(m_settings.SelectedIndex());
}

void CTitleTrackSettingsDlg::EnableRegionControls(bool enabled)
{
    for (CRegionSpinBox* spin : m_pRegionSpins)
        spin->setEnabled(enabled);
}

// Every spin gets its value and range from m_settings; the field being typed into is flagged, so
// ShowValue can treat that spin differently from the others. With no selection each spin shows 0
// and the range given for a null record.
void CTitleTrackSettingsDlg::LoadRegionSpins(int typingField)
{
    const CTitleTrackInfo* record = m_settings.Selected();
    for (int f = 0; f < CTitleTrackSettings::FieldCount; ++f) {
        const CTitleTrackSettings::SpinRange range = m_settings.Range(record, Field(f));
        const int value = record ? CTitleTrackSettings::FieldValue(*record, Field(f)) : 0;
        m_pRegionSpins[f]->ShowValue(value, range.minimum, range.maximum, f == typingField);
    }
}

// Only moving titles have a speed; every other case leaves the box empty.
void CTitleTrackSettingsDlg::FormatSpeed()
{
    const CTitleTrackInfo* record = m_settings.Selected();
    if (record && record->IsMovingTitle())
        m_pSpeed->ShowSpeed(record->m_dSpeed);
    else
        m_pSpeed->ShowEmpty();
}

// Computed from the text the speed box shows, not from the record, together with the record's
// direction and the screen size, so it follows the box even after a position change.
void CTitleTrackSettingsDlg::FormatSecondsPerScreen()
{
    const CTitleTrackInfo* record = m_settings.Selected();
    if (!record || !record->IsMovingTitle()) {
        m_pSeconds->clear();
        return;
    }
    m_pSeconds->setText(TitleSpeed::FormatSecondsPerScreen(TitleSpeed::SpeedFromText(m_pSpeed->Text()),
                                                           record->m_nDirection, m_settings.ScreenWidth(),
                                                           m_settings.ScreenHeight(), g_dFrameDelta));
}

// The fade edits are enabled and filled only for slide shows; their signals are blocked so that
// setting the text cannot call OnFadeChanged and write the same times back.
void CTitleTrackSettingsDlg::UpdateFadeEdits()
{
    const CTitleTrackInfo* record = m_settings.Selected();
    const bool slide = record && record->IsSlideShow();
    const QSignalBlocker inBlocker(m_pFadeIn);
    const QSignalBlocker outBlocker(m_pFadeOut);
    m_pFadeIn->setEnabled(slide);
    m_pFadeOut->setEnabled(slide);
    if (slide) {
        m_pFadeIn->SetTime(record->m_dFadeIn);
        m_pFadeOut->SetTime(record->m_dFadeOut);
    } else {
        m_pFadeIn->ShowEmpty();
        m_pFadeOut->ShowEmpty();
    }
}

// m_bLoading stays set for the whole load, so any handler fired by a spin or the speed box returns
// early; the combos are blocked as well. Index -1 leaves a combo blank: a direction of 4 in a
// four-item list shows nothing. The type is locked once the record has clips.
void CTitleTrackSettingsDlg::LoadSelection()
{
    m_bLoading = true;
    const CTitleTrackInfo* record = m_settings.Selected();
    LoadRegionSpins();
    const bool moving = record && record->IsMovingTitle();
    {
        const QSignalBlocker typeBlocker(m_pType);
        const QSignalBlocker moveBlocker(m_pMoveType);
        const QSignalBlocker precisionBlocker(m_pPrecision);
        const QSignalBlocker heightBlocker(m_pTrackHeight);
        m_pType->setCurrentIndex(record ? (record->IsSlideShow() ? CTitleTrackSettings::kTypeSlide
                                                                 : CTitleTrackSettings::kTypeMoving)
                                        : -1);
        m_pType->setEnabled(record && !record->m_bHasClips);
        const bool known = moving && record->m_nDirection >= 0 && record->m_nDirection < m_pMoveType->count();
        m_pMoveType->setCurrentIndex(known ? record->m_nDirection : -1);
        const bool knownPrecision
            = moving && record->m_nPrecision >= 0 && record->m_nPrecision < m_pPrecision->count();
        m_pPrecision->setCurrentIndex(knownPrecision ? record->m_nPrecision : -1);
        m_pTrackHeight->setCurrentIndex(record ? CTitleTrackSettings::TrackHeightIndex(record->m_nTrackHeight) : -1);
        m_pTrackHeight->setEnabled(record != nullptr);
    }
    m_pMoveType->setEnabled(moving);
    m_pPrecision->setEnabled(moving);
    m_pSpeed->setEnabled(moving);
    FormatSpeed();
    FormatSecondsPerScreen();
    UpdateFadeEdits();
    m_pRegion->update();
    m_bLoading = false;
}

// ---- the list and the canvas

void CTitleTrackSettingsDlg::OnTrackSelected(int row)
{
    if (!m_settings.Select(row))
        return;
    m_pRegion->SetSelected(m_settings.Selected());
    LoadSelection();
}

void CTitleTrackSettingsDlg::OnRegionClicked(CTitleTrackInfo* record)
{
    if (!m_settings.SelectRecord(record))
        return;
    // The list's selection is moved here too, so the list and the canvas always show the same
    // record.
    m_pList->SelectRow(m_settings.SelectedIndex());
    LoadSelection();
}

void CTitleTrackSettingsDlg::OnTrackMoved(int from, int to)
{
    if (!m_settings.MoveRecord(from, to))
        return;
    // A move changes row order, so the whole list is refilled rather than one row rewritten.
    RefillList();
    m_pRegion->update();
    LoadSelection();
}

void CTitleTrackSettingsDlg::OnRegionMoving()
{
    // The spins are reloaded only while the canvas is moving the record the pages show, so they
    // never show another record's values.
    if (m_pRegion->Selected() == m_settings.Selected())
        LoadRegionSpins();
}

void CTitleTrackSettingsDlg::OnRegionChanged(CTitleTrackInfo* record)
{
    // Every changed record's row is rewritten, but the spins follow only the selected one.
    m_pList->UpdateRow(record);
    if (record == m_settings.Selected())
        LoadRegionSpins();
}

void CTitleTrackSettingsDlg::OnDeleteTrack(CTitleTrackInfo* record)
{
    // With HasClips nothing is removed and a message explains why; any other result apart from
    // Deleted is ignored.
    switch (m_settings.DeleteRecord(record)) {
    case CTitleTrackSettings::DeleteResult::HasClips:
        UiServices().MessageBox(QStringLiteral("Can't delete track, because there are some clips on deleted track"),
                                QStringLiteral("Delete title track"), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    case CTitleTrackSettings::DeleteResult::Deleted:
        // The children still name the record that went: the list is refilled before anything reads it.
        RefillList();
        m_pRegion->SetSelected(m_settings.Selected());
        LoadSelection();
        return;
    default:
        return;
    }
}

int CTitleTrackSettingsDlg::RunSubDialog(CAddTitleTrackDlg& dialog)
{
    // When m_runSubDialog is set it runs the sub-dialog in place of exec, and its return value is
    // taken as the result.
    return m_runSubDialog ? m_runSubDialog(dialog) : dialog.exec();
}

void CTitleTrackSettingsDlg::AddNewTrack()
{
    if (!m_settings.CanAdd())
        return;
    CAddTitleTrackDlg dialog(this);
    dialog.SetCaption(QStringLiteral("Add New Title Track"));
    dialog.SetNames(TypeNames(), DirectionNames(), PrecisionNames());
    dialog.SetValues(m_settings.NewTrackValues());
    if (RunSubDialog(dialog) != QDialog::Accepted)
        return;
    // Read before AddRecord changes the selection: only when nothing was selected before does the
    // canvas need to be given the new selection.
    const bool first = m_settings.Selected() == nullptr;
    if (!m_settings.AddRecord(dialog.Values()))
        return;
    RefillList();
    // At least one record now exists, so the region spins can always be enabled.
    EnableRegionControls(true);
    if (first)
        m_pRegion->SetSelected(m_settings.Selected());
    m_pRegion->update();
    LoadSelection();
}

void CTitleTrackSettingsDlg::OnTrackSettings(CTitleTrackInfo* record)
{
    // Records not held by m_settings are ignored; a record with clips keeps its type locked in the
    // sub-dialog.
    if (m_settings.IndexOf(record) < 0)
        return;
    CAddTitleTrackDlg dialog(this);
    dialog.SetCaption(QStringLiteral("Change Title Track Settings"));
    dialog.SetNames(TypeNames(), DirectionNames(), PrecisionNames());
    dialog.SetValues(CTitleTrackSettings::ValuesOf(*record));
    dialog.SetTypeLocked(record->m_bHasClips);
    // Checked again after the sub-dialog closes, since ChangeRecord writes through the pointer,
    // which must still belong to m_settings.
    if (RunSubDialog(dialog) != QDialog::Accepted || m_settings.IndexOf(record) < 0)
        return;
    CTitleTrackSettings::ChangeRecord(*record, dialog.Values());
    RefillList();
    m_pRegion->update();
    LoadSelection();
}

// ---- the Placement page

void CTitleTrackSettingsDlg::RegionChanged()
{
    m_pList->UpdateRow(m_settings.Selected());
    m_pRegion->update();
}

void CTitleTrackSettingsDlg::OnRegionStepped(int field, int value)
{
    // When SpinClick refuses the value nothing changes; otherwise every spin is reloaded, not only
    // the stepped one, since all values and ranges are read back from m_settings.
    if (m_bLoading || !m_settings.SpinClick(Field(field), value))
        return;
    LoadRegionSpins();
    RegionChanged();
}

void CTitleTrackSettingsDlg::OnRegionTyped(int field, const QString& text)
{
    // Empty or non-numeric text, such as a lone minus sign while a negative number is being typed,
    // is ignored until it parses.
    if (m_bLoading || text.isEmpty())
        return;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || !m_settings.TypeValue(Field(field), value))
        return;
    // Marks this field as the one being typed, so ShowValue can treat its spin differently while
    // the others are refreshed.
    LoadRegionSpins(field);
    RegionChanged();
}

void CTitleTrackSettingsDlg::OnRegionEdited(int field)
{
    (void)field;
    if (m_bLoading)
        return;
    // Leaving the edit shows the value the record took.
    LoadRegionSpins();
    m_pList->UpdateRow(m_settings.Selected());
}

// ---- the Specific and General pages

void CTitleTrackSettingsDlg::OnSelchangeType(int type)
{
    if (m_bLoading)
        return;
    // The type decides which controls are enabled, so the whole page is reloaded; the list row is
    // rewritten and its selection put back first.
    m_settings.SetType(type);
    m_pList->UpdateRow(m_settings.Selected());
    m_pList->SelectRow(m_settings.SelectedIndex());
    LoadSelection();
}

void CTitleTrackSettingsDlg::OnSelchangeMoveType(int direction)
{
    if (m_bLoading || !m_settings.SetDirection(direction))
        return;
    // The direction enters the seconds-per-screen figure, so that text is recomputed.
    FormatSecondsPerScreen();
    m_pList->UpdateRow(m_settings.Selected());
}

void CTitleTrackSettingsDlg::OnSelchangePriority(int precision)
{
    if (m_bLoading || !m_settings.SetPrecision(precision))
        return;
    m_pList->UpdateRow(m_settings.Selected());
}

void CTitleTrackSettingsDlg::OnSelchangeTrackHeight(int index)
{
    // Track height is written without refreshing the list row.
    if (!m_bLoading)
        m_settings.SetTrackHeightIndex(index);
}

void CTitleTrackSettingsDlg::OnSpeedChanged(int position)
{
    if (m_bLoading)
        return;
    const CTitleTrackInfo* record = m_settings.Selected();
    if (!record || !record->IsMovingTitle())
        return;
    // The spin's position is handed to m_settings as it stands; the seconds figure and the row
    // follow.
    m_settings.SetSpeedPosition(position);
    FormatSecondsPerScreen();
    m_pList->UpdateRow(record);
}

void CTitleTrackSettingsDlg::OnFadeChanged(bool fadeIn)
{
    const CTitleTrackInfo* record = m_settings.Selected();
    // Only slide shows take fade times; each edit writes its own value.
    if (m_bLoading || !record || !record->IsSlideShow())
        return;
    if (fadeIn)
        m_settings.SetFadeIn(m_pFadeIn->GetTime());
    else
        m_settings.SetFadeOut(m_pFadeOut->GetTime());
}

void CTitleTrackSettingsDlg::OnSelchangeTab(int page)
{
    // Out-of-range indices, such as -1, are ignored.
    if (page >= 0 && page < CTitleTrackSettings::PageCount)
        m_nTabPage = page;
}

// ---- OK

void CTitleTrackSettingsDlg::accept()
{
    // Typed speed counts though the edit was not left.
    if (m_pSpeed->isEnabled())
        m_pSpeed->TakeTypedText();
    // A first index of 0 or more means two regions overlap; the dialog then stays open.
    if (m_settings.FindOverlap().first >= 0) {
        UiServices().MessageBox(QStringLiteral("Replace title regions to prevent their intersection! "),
                                QStringLiteral("Replace Tile Regions"), MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    QDialog::accept();
}

// ---- the command

bool CTitleTrackSettingsDlg::EditTitleTrackSettings(QWidget* parent, CStrovanderDoc& doc, int startIndex,
                                                    CPlaybackCommands* playback)
{
    // The records are built from the document's current state at frame size and then stay in the
    // dialog until it is accepted.
    CTitleTrackSettingsDlg dialog(parent);
    dialog.SetScreenSize(g_nFrameWidth, g_nFrameHeight);
    dialog.SetRecords(CTitleTrackApplier::BuildRecords(doc.m_state, g_nFrameWidth, g_nFrameHeight), startIndex);
    dialog.SetTabPage(doc.m_nTitleTrackSettingsPage);

    // The records name tracks of this project state: if it is replaced (or the document goes) while
    // the dialog runs, they name nothing any more and are dropped.
    const QPointer<CStrovanderDoc> guarded(&doc);
    bool replaced = false;
    // The lambdas capture locals by reference; the dialog is their context object, so these
    // connections end when the dialog is destroyed at the end of this function.
    QObject::connect(&doc, &CStrovanderDoc::stateReplaced, &dialog, [&] {
        replaced = true;
        dialog.reject();
    });
    QObject::connect(&doc, &QObject::destroyed, &dialog, [&] {
        replaced = true;
        dialog.reject();
    });
    const int result = dialog.exec();
    // guarded covers a document deleted during exec even if its destroyed handler was never
    // reached.
    if (result != QDialog::Accepted || replaced || !guarded)
        return false;
    // Disconnected before applying, so signals the document sends while the records are applied no
    // longer reach the dialog.
    QObject::disconnect(&doc, nullptr, &dialog, nullptr);
    // The tab page is stored only on an accepted OK; cancelling keeps the page that was stored
    // before.
    doc.m_nTitleTrackSettingsPage = dialog.TabPage();
    const TitleTrackRecords records = dialog.TakeRecords();
    return CTitleTrackApplier::Apply(doc, records, playback);
}
