/*
 * Builds the shared clip-properties layout with title times under a "Change titles duration" box,
 * the fades and the buttons, then wires each edit and check box to a handler. Each edit handler
 * hands Change a ClipFieldRules function that works on m_values; start and stop also pass the
 * changeDuration flag, which decides between moving the clip and changing its length. The two
 * check-box handlers pass their flag, box and fade edit to ToggleUseTrack.
 */
#include "editing/SlideShowClipPropertiesDlg.h"

#include "editing/TimeCodeEdit.h"
#include "editing/rules/ClipFieldRules.h"

#include <QCheckBox>

CSlideShowClipPropertiesDlg::CSlideShowClipPropertiesDlg(QWidget* parent)
    : CClipPropertiesDlg(QStringLiteral("Title Clip Properties(Slide Show)"), parent)
{
    AddTitleTimes(QStringLiteral("Change titles duration"));
    AddFades();
    AddButtons();
    connect(StartEdit(), &QLineEdit::textChanged, this, &CSlideShowClipPropertiesDlg::OnChangeStart);
    connect(StopTimeEdit(), &QLineEdit::textChanged, this, &CSlideShowClipPropertiesDlg::OnChangeStop);
    connect(FadeInEdit(), &QLineEdit::textChanged, this, &CSlideShowClipPropertiesDlg::OnChangeFadeIn);
    connect(FadeOutEdit(), &QLineEdit::textChanged, this, &CSlideShowClipPropertiesDlg::OnChangeFadeOut);
    // clicked is emitted only for user clicks, not for setChecked, so filling the boxes from code
    // does not toggle the flags.
    connect(UseTrackFadeInBox(), &QCheckBox::clicked, this, &CSlideShowClipPropertiesDlg::OnUseTrackFadeIn);
    connect(UseTrackFadeOutBox(), &QCheckBox::clicked, this, &CSlideShowClipPropertiesDlg::OnUseTrackFadeOut);
}

CSlideShowClipPropertiesDlg::~CSlideShowClipPropertiesDlg() = default;

void CSlideShowClipPropertiesDlg::OnChangeStart()
{
    // changeDuration is passed at each call, so the box's state at the moment of the edit decides
    // how the start is applied.
    Change([this] { ClipFieldRules::TitleStartChanged(m_values.times, m_values.bounds, m_values.changeDuration); });
}

void CSlideShowClipPropertiesDlg::OnChangeStop()
{
    Change([this] { ClipFieldRules::TitleStopChanged(m_values.times, m_values.bounds, m_values.changeDuration); });
}

void CSlideShowClipPropertiesDlg::OnChangeFadeIn()
{
    Change([this] { ClipFieldRules::FadeInChanged(m_values.times, m_values.bounds); });
}

void CSlideShowClipPropertiesDlg::OnChangeFadeOut()
{
    Change([this] { ClipFieldRules::FadeOutChanged(m_values.times, m_values.bounds); });
}

void CSlideShowClipPropertiesDlg::OnUseTrackFadeIn()
{
    ToggleUseTrack(m_values.useTrackFadeIn, UseTrackFadeInBox(), FadeInEdit());
}

void CSlideShowClipPropertiesDlg::OnUseTrackFadeOut()
{
    ToggleUseTrack(m_values.useTrackFadeOut, UseTrackFadeOutBox(), FadeOutEdit());
}
