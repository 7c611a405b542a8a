/*
 * Dialog for a new title track. SetNames fills the three combo boxes and reapplies the last given
 * values. SetValues shows a track: a slide track gets its fade times and empty motion fields, and
 * a moving track gets direction, precision, speed and the seconds per screen derived from them.
 * Choosing another type resets the motion values to their defaults. accept starts from the given
 * values, overrides them from the widgets of the chosen type and stores the result in m_values.
 */
#include "editing/AddTitleTrackDlg.h"

#include "editing/ReadOnlyField.h"
#include "editing/TimeCodeEdit.h"
#include "editing/TitleSpeedSpinBox.h"
#include "editing/rules/TitleSpeed.h"
#include "model/project/TimeBase.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Replaces a global frame delta of zero, so the seconds per screen are never computed with a zero
// frame duration.
constexpr double kDefaultFrameDuration = 40.0;
}

CAddTitleTrackDlg::CAddTitleTrackDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add New Title Track"));
    m_pName = new QLineEdit(this);
    m_pType = new QComboBox(this);
    m_pMoveType = new QComboBox(this);
    m_pPrecision = new QComboBox(this);
    m_pSpeed = new CTitleSpeedSpinBox(this);
    m_pSeconds = new CReadOnlyField(this);
    m_pFadeIn = new CTimeCodeEdit(this);
    m_pFadeOut = new CTimeCodeEdit(this);

    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(m_pSpeed);
    speedRow->addWidget(new QLabel(QStringLiteral("pixel / field"), this));
    auto* secondsRow = new QHBoxLayout;
    secondsRow->addWidget(m_pSeconds);
    secondsRow->addWidget(new QLabel(QStringLiteral("second / screen"), this));

    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Name:"), m_pName);
    rows->addRow(QStringLiteral("Type:"), m_pType);
    rows->addRow(QStringLiteral("Move type:"), m_pMoveType);
    rows->addRow(QStringLiteral("Precision:"), m_pPrecision);
    rows->addRow(QStringLiteral("Max speed:"), speedRow);
    rows->addRow(QString(), secondsRow);
    auto* fades = new QGroupBox(QStringLiteral("Slide show fades:"), this);
    auto* fadeRows = new QFormLayout(fades);
    fadeRows->addRow(QStringLiteral("Fade-in:"), m_pFadeIn);
    fadeRows->addRow(QStringLiteral("Fade-out:"), m_pFadeOut);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(fades);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CAddTitleTrackDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddTitleTrackDlg::reject);
    connect(m_pType, &QComboBox::currentIndexChanged, this, &CAddTitleTrackDlg::OnSelchangeType);
    connect(m_pMoveType, &QComboBox::currentIndexChanged, this, &CAddTitleTrackDlg::OnSelchangeMoveType);
    connect(m_pSpeed, &QSpinBox::valueChanged, this, &CAddTitleTrackDlg::OnDeltaposSpeedSpin);
    connect(m_pSpeed, &QAbstractSpinBox::editingFinished, this, &CAddTitleTrackDlg::OnKillfocusSpeed);
    // The combos are still empty here, so every index is shown as none until SetNames fills them.
    SetValues(m_values);
}

CAddTitleTrackDlg::~CAddTitleTrackDlg() = default;

void CAddTitleTrackDlg::FillComboFromStringArray(QComboBox& combo, const QStringList& strings, int index)
{
    // The blocker keeps the refill from reaching the change handlers, which would overwrite
    // m_values. An index outside the list, such as 5 for three strings, selects nothing.
    const QSignalBlocker blocker(&combo);
    combo.clear();
    combo.addItems(strings);
    combo.setCurrentIndex(index >= 0 && index < combo.count() ? index : -1);
}

void CAddTitleTrackDlg::SetNames(const QStringList& types, const QStringList& moveTypes, const QStringList& precisions)
{
    m_moveTypes = moveTypes;
    m_precisions = precisions;
    FillComboFromStringArray(*m_pType, types, -1);
    FillComboFromStringArray(*m_pMoveType, moveTypes, -1);
    FillComboFromStringArray(*m_pPrecision, precisions, -1);
    // Reapplies the given values now that the combos have entries; indices that found no entry
    // before can now be shown.
    SetValues(m_given);
}

void CAddTitleTrackDlg::SetValues(const TrackValues& values)
{
    m_given = values;
    m_values = values;
    // Any type other than slide is treated as moving. The type combo's rows must follow the order
    // of the CTitleTrackSettings type values, because an index is used as a type.
    const int type = values.type == CTitleTrackSettings::kTypeSlide ? CTitleTrackSettings::kTypeSlide
                                                                     : CTitleTrackSettings::kTypeMoving;
    const bool moving = type == CTitleTrackSettings::kTypeMoving;
    m_pName->setText(values.name);
    {
        // Without these blockers, setting the indices would run OnSelchangeType and reset
        // direction, precision and speed to their defaults.
        const QSignalBlocker typeBlocker(m_pType);
        const QSignalBlocker moveBlocker(m_pMoveType);
        const QSignalBlocker precisionBlocker(m_pPrecision);
        m_pType->setCurrentIndex(type < m_pType->count() ? type : -1);
        m_pMoveType->setCurrentIndex(moving && values.direction < m_pMoveType->count() ? values.direction : -1);
        m_pPrecision->setCurrentIndex(moving && values.precision < m_pPrecision->count() ? values.precision : -1);
    }
    EnableMotion(moving);
    if (moving) {
        m_pSpeed->ShowSpeed(values.speed);
        UpdateSecondsPerScreen();
    } else {
        m_pSpeed->ShowEmpty();
        m_pSeconds->clear();
    }
    ShowFadeTimes(type);
}

void CAddTitleTrackDlg::SetTypeLocked(bool locked) { m_pType->setEnabled(!locked); }

int CAddTitleTrackDlg::CurrentType() const
{
    // No selection (-1), like any index other than slide, counts as moving.
    return m_pType->currentIndex() == CTitleTrackSettings::kTypeSlide ? CTitleTrackSettings::kTypeSlide
                                                                       : CTitleTrackSettings::kTypeMoving;
}

void CAddTitleTrackDlg::EnableMotion(bool moving)
{
    m_pMoveType->setEnabled(moving);
    m_pPrecision->setEnabled(moving);
    m_pSpeed->setEnabled(moving);
}

void CAddTitleTrackDlg::OnSelchangeType(int type)
{
    // A cleared combo (-1) counts as moving here as well.
    const bool moving = type != CTitleTrackSettings::kTypeSlide;
    EnableMotion(moving);
    {
        const QSignalBlocker moveBlocker(m_pMoveType);
        const QSignalBlocker precisionBlocker(m_pPrecision);
        // A new moving type starts at the first entries with speed 1, matching the m_values set
        // below.
        m_pMoveType->setCurrentIndex(moving && m_pMoveType->count() > 0 ? 0 : -1);
        m_pPrecision->setCurrentIndex(moving && m_pPrecision->count() > 0 ? 0 : -1);
    }
    if (moving) {
        m_values.speed = 1.0;
        m_values.direction = 0;
        m_values.precision = 0;
        m_pSpeed->ShowSpeed(1.0);
        UpdateSecondsPerScreen();
    } else {
        m_pSpeed->ShowEmpty();
        m_pSeconds->clear();
    }
    ShowFadeTimes(moving ? CTitleTrackSettings::kTypeMoving : CTitleTrackSettings::kTypeSlide);
}

void CAddTitleTrackDlg::OnSelchangeMoveType(int moveType)
{
    // Index -1 keeps the last direction, but the seconds below use the combo's current index as it
    // is.
    if (moveType >= 0)
        m_values.direction = moveType;
    UpdateSecondsPerScreen();
}

void CAddTitleTrackDlg::OnDeltaposSpeedSpin(int position)
{
    (void)position;
    // An empty speed field means a slide track, and its seconds field stays clear.
    if (!m_pSpeed->IsEmpty())
        UpdateSecondsPerScreen();
}

void CAddTitleTrackDlg::OnKillfocusSpeed()
{
    // On a slide track the speed field is disabled, so leaving it changes nothing.
    if (!m_pSpeed->isEnabled())
        return;
    m_pSpeed->TakeTypedText();
    UpdateSecondsPerScreen();
}

QString CAddTitleTrackDlg::UpdateSecondsPerScreen()
{
    // This changes the shared global, not a local copy, so later readers see 40 too.
    if (g_dFrameDelta == 0.0)
        g_dFrameDelta = kDefaultFrameDuration;
    // The speed comes from the field's text, so typed digits count before they are taken; the move
    // type may be -1.
    const QString text
        = TitleSpeed::FormatSecondsPerScreen(TitleSpeed::SpeedFromText(m_pSpeed->Text()), m_pMoveType->currentIndex(),
                                             g_nFrameWidth, g_nFrameHeight, g_dFrameDelta);
    m_pSeconds->setText(text);
    return text;
}

void CAddTitleTrackDlg::ShowFadeTimes(int type)
{
    // The fade fields show the given fade times, not edited ones, each time a slide type is shown.
    const bool slide = type == CTitleTrackSettings::kTypeSlide;
    m_pFadeIn->setEnabled(slide);
    m_pFadeOut->setEnabled(slide);
    if (slide) {
        m_pFadeIn->SetTime(m_given.fadeIn);
        m_pFadeOut->SetTime(m_given.fadeOut);
    } else {
        m_pFadeIn->ShowEmpty();
        m_pFadeOut->ShowEmpty();
    }
}

void CAddTitleTrackDlg::accept()
{
    // Fields of the other type keep their given values: a slide keeps the given speed and
    // direction, and a moving track keeps the given fades.
    TrackValues values = m_given;
    values.name = m_pName->text();
    values.type = CurrentType();
    if (values.type == CTitleTrackSettings::kTypeMoving) {
        const int direction = m_pMoveType->currentIndex();
        const int precision = m_pPrecision->currentIndex();
        // With nothing selected, the last value is used, held to 0..3; a direction of 7 becomes 3.
        values.direction = direction >= 0 ? direction : std::clamp(m_values.direction, 0, 3);
        values.precision = precision >= 0 ? precision : std::clamp(m_values.precision, 0, 3);
        // Typed text counts even when OK comes before the edit was left, held to the range.
        m_pSpeed->TakeTypedText();
        values.speed = m_pSpeed->Speed();
    } else {
        values.fadeIn = CTimeCodeEdit::ParseTime(m_pFadeIn->text());
        values.fadeOut = CTimeCodeEdit::ParseTime(m_pFadeOut->text());
    }
    // m_values now holds the accepted result; QDialog::accept then closes with Accepted.
    m_values = values;
    QDialog::accept();
}
