/*
 * Stores a button's tooltip text and whether it is shown; the text is taken from a command prompt
 * cut at its first line feed.
 */
#include "editing/ToolTipButton.h"

CToolTipButton::CToolTipButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

QString CToolTipButton::TipFromPrompt(const QString& prompt)
{
    const qsizetype lineFeed = prompt.indexOf(QLatin1Char('\n'));
    return lineFeed < 0 ? prompt : prompt.left(lineFeed);
}

void CToolTipButton::SetTipText(const QString& prompt, bool activate)
{
    m_tipText = TipFromPrompt(prompt);
    m_tipActive = activate;
    // An inactive tip keeps its text but sets an empty tooltip, so nothing pops up.
    setToolTip(activate ? m_tipText : QString());
}
