/*
 * Builds the moving-title dialog from title times, track texts and buttons, and routes typed Start
 * and Stop through the title rules.
 */
#include "editing/MovableTitleClipPropertiesDlg.h"

#include "editing/TimeCodeEdit.h"
#include "editing/rules/ClipFieldRules.h"

CMovableTitleClipPropertiesDlg::CMovableTitleClipPropertiesDlg(QWidget* parent)
    : CClipPropertiesDlg(QStringLiteral("Title Clip Properties (Movable)"), parent)
{
    // An empty text leaves out the duration box, so ChangeDurationBox stays nullptr here.
    AddTitleTimes(QString());
    AddTitleTexts();
    AddButtons();
    connect(StartEdit(), &QLineEdit::textChanged, this, &CMovableTitleClipPropertiesDlg::OnChangeStart);
    connect(StopTimeEdit(), &QLineEdit::textChanged, this, &CMovableTitleClipPropertiesDlg::OnChangeStop);
}

CMovableTitleClipPropertiesDlg::~CMovableTitleClipPropertiesDlg() = default;

void CMovableTitleClipPropertiesDlg::OnChangeStart()
{
    // The duration flag is fixed at false, whatever m_values.changeDuration holds.
    Change([this] { ClipFieldRules::TitleStartChanged(m_values.times, m_values.bounds, false); });
}

void CMovableTitleClipPropertiesDlg::OnChangeStop()
{
    Change([this] { ClipFieldRules::TitleStopChanged(m_values.times, m_values.bounds, false); });
}
