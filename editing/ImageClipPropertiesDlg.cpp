/*
 * Builds the single-image dialog and routes each typed Start or Stop through the title rules,
 * passing the duration box's state.
 */
#include "editing/ImageClipPropertiesDlg.h"

#include "editing/TimeCodeEdit.h"
#include "editing/rules/ClipFieldRules.h"

CImageClipPropertiesDlg::CImageClipPropertiesDlg(QWidget* parent)
    : CClipPropertiesDlg(QStringLiteral("Video Clip Properties(Single Image)"), parent)
{
    // Added before the connects: StartEdit and StopTimeEdit are nullptr until this creates them.
    AddTitleTimes(QStringLiteral("Change single image duration"));
    AddButtons();
    connect(StartEdit(), &QLineEdit::textChanged, this, &CImageClipPropertiesDlg::OnChangeStart);
    connect(StopTimeEdit(), &QLineEdit::textChanged, this, &CImageClipPropertiesDlg::OnChangeStop);
}

CImageClipPropertiesDlg::~CImageClipPropertiesDlg() = default;

void CImageClipPropertiesDlg::OnChangeStart()
{
    // Change reads the box into changeDuration first, so each edit sees its current state.
    Change([this] { ClipFieldRules::TitleStartChanged(m_values.times, m_values.bounds, m_values.changeDuration); });
}

void CImageClipPropertiesDlg::OnChangeStop()
{
    Change([this] { ClipFieldRules::TitleStopChanged(m_values.times, m_values.bounds, m_values.changeDuration); });
}
