/*
 * Wires the audio clip dialog. The constructor lays out the base dialog's sections and connects
 * each time edit, the link combo and the two "Use track value" boxes to a handler. Each text or
 * link handler runs one ClipFieldRules rule on m_values.times through Change, with FieldBounds as
 * the limits. The box handlers flip the matching flag and enable or disable its fade edit.
 */
#include "editing/AudioClipPropertiesDlg.h"

#include "editing/TimeCodeEdit.h"
#include "editing/rules/ClipFieldRules.h"

#include <QCheckBox>
#include <QComboBox>

CAudioClipPropertiesDlg::CAudioClipPropertiesDlg(QWidget* parent)
    : CClipPropertiesDlg(QStringLiteral("Audio Clip Properties"), parent)
{
    // Each Add call appends to the base's one vertical layout, so call order is top-to-bottom
    // order; AddButtons comes last to keep OK and Cancel at the bottom.
    AddAudioVideoTimes();
    AddFades();
    AddVolume();
    AddButtons();
    // Connected only after the edits exist. The base's WriteControls writes these edits with their
    // signals blocked, so filling them from m_values does not run these handlers.
    connect(InEdit(), &QLineEdit::textChanged, this, &CAudioClipPropertiesDlg::OnChangeInPoint);
    connect(OutEdit(), &QLineEdit::textChanged, this, &CAudioClipPropertiesDlg::OnChangeOutPoint);
    connect(StartEdit(), &QLineEdit::textChanged, this, &CAudioClipPropertiesDlg::OnChangeProjectStart);
    connect(LinkCombo(), &QComboBox::currentIndexChanged, this, &CAudioClipPropertiesDlg::OnChangeLink);
    connect(FadeInEdit(), &QLineEdit::textChanged, this, &CAudioClipPropertiesDlg::OnChangeFadeIn);
    connect(FadeOutEdit(), &QLineEdit::textChanged, this, &CAudioClipPropertiesDlg::OnChangeFadeOut);
    // clicked fires for user clicks but not for setChecked, so the setChecked inside
    // ToggleUseTrack does not come back here.
    connect(UseTrackFadeInBox(), &QCheckBox::clicked, this, &CAudioClipPropertiesDlg::OnUseTrackFadeIn);
    connect(UseTrackFadeOutBox(), &QCheckBox::clicked, this, &CAudioClipPropertiesDlg::OnUseTrackFadeOut);
}

CAudioClipPropertiesDlg::~CAudioClipPropertiesDlg() = default;

void CAudioClipPropertiesDlg::OnChangeInPoint()
{
    Change([this] { ClipFieldRules::InPointChanged(m_values.times, FieldBounds(), true); });
}

void CAudioClipPropertiesDlg::OnChangeOutPoint()
{
    Change([this] { ClipFieldRules::OutPointChanged(m_values.times, FieldBounds(), true); });
}

void CAudioClipPropertiesDlg::OnChangeProjectStart()
{
    Change([this] { ClipFieldRules::StartChanged(m_values.times, FieldBounds()); });
}

void CAudioClipPropertiesDlg::OnChangeLink()
{
    Change([this] { ClipFieldRules::LinkStateChanged(m_values.times, FieldBounds(), true); });
}

void CAudioClipPropertiesDlg::OnChangeFadeIn()
{
    Change([this] { ClipFieldRules::FadeInChanged(m_values.times, FieldBounds()); });
}

void CAudioClipPropertiesDlg::OnChangeFadeOut()
{
    Change([this] { ClipFieldRules::FadeOutChanged(m_values.times, FieldBounds()); });
}

void CAudioClipPropertiesDlg::OnUseTrackFadeIn()
{
    // The flag is flipped, not read from the box, so flag and box stay in step as long as
    // OnInitDialog set the box from the flag first.
    ToggleUseTrack(m_values.useTrackFadeIn, UseTrackFadeInBox(), FadeInEdit());
}

void CAudioClipPropertiesDlg::OnUseTrackFadeOut()
{
    ToggleUseTrack(m_values.useTrackFadeOut, UseTrackFadeOutBox(), FadeOutEdit());
}
