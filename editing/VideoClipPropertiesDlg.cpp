/*
 * Connects the video clip dialog's In, Out, Start and link fields to ClipFieldRules. Each handler
 * passes the matching rule through Change, working on the dialog's time texts under the bounds
 * that FieldBounds gives. Every call passes false for the fades, so the rules here never refit
 * fade texts.
 */
#include "editing/VideoClipPropertiesDlg.h"

#include "editing/TimeCodeEdit.h"
#include "editing/rules/ClipFieldRules.h"

#include <QComboBox>

CVideoClipPropertiesDlg::CVideoClipPropertiesDlg(QWidget* parent)
    : CClipPropertiesDlg(QStringLiteral("Video Clip Properties"), parent)
{
    AddAudioVideoTimes();
    AddButtons();
    // textChanged fires on every keystroke, so each rule runs on partly typed text as well as on
    // finished values.
    connect(InEdit(), &QLineEdit::textChanged, this, &CVideoClipPropertiesDlg::OnChangeInPoint);
    connect(OutEdit(), &QLineEdit::textChanged, this, &CVideoClipPropertiesDlg::OnChangeOutPoint);
    connect(StartEdit(), &QLineEdit::textChanged, this, &CVideoClipPropertiesDlg::OnChangeProjectStart);
    connect(LinkCombo(), &QComboBox::currentIndexChanged, this, &CVideoClipPropertiesDlg::OnChangeLink);
}

CVideoClipPropertiesDlg::~CVideoClipPropertiesDlg() = default;

void CVideoClipPropertiesDlg::OnChangeInPoint()
{
    // The false argument leaves the fade texts untouched, because no fade refit runs after In is
    // held.
    Change([this] { ClipFieldRules::InPointChanged(m_values.times, FieldBounds(), false); });
}

void CVideoClipPropertiesDlg::OnChangeOutPoint()
{
    Change([this] { ClipFieldRules::OutPointChanged(m_values.times, FieldBounds(), false); });
}

void CVideoClipPropertiesDlg::OnChangeProjectStart()
{
    Change([this] { ClipFieldRules::StartChanged(m_values.times, FieldBounds()); });
}

void CVideoClipPropertiesDlg::OnChangeLink()
{
    // This re-holds Start and then Out against the bounds. If the position is fixed, it puts back
    // the values the dialog opened with instead.
    Change([this] { ClipFieldRules::LinkStateChanged(m_values.times, FieldBounds(), false); });
}
