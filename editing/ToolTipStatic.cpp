#include "editing/ToolTipStatic.h"

CToolTipStatic::CToolTipStatic(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
}

void CToolTipStatic::SetTipText(const QString& text, bool activate)
{
    m_tipText = text;
    m_tipActive = activate;
    setToolTip(activate ? text : QString());
}
