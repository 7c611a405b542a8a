/*
 * Stores a centered label's tooltip text and active flag, and measures how wide a time read-out
 * must be in a given font.
 */
#include "editing/ToolTipStatic.h"

#include <QFontMetrics>

CToolTipStatic::CToolTipStatic(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
}

int CToolTipStatic::WidestTimeTextWidth(const QFontMetrics& metrics)
{
    // Picks the digit with the largest advance, then puts it in every digit place of the time
    // pattern and keeps the colons, so the result bounds any real time text.
    QChar widest = QLatin1Char('0');
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest))
            widest = QChar(d);
    }
    QString text = QStringLiteral("00:00:00:000");
    for (QChar& c : text) {
        if (c != QLatin1Char(':'))
            c = widest;
    }
    return metrics.horizontalAdvance(text);
}

void CToolTipStatic::SetTipText(const QString& text, bool activate)
{
    m_tipText = text;
    m_tipActive = activate;
    setToolTip(activate ? text : QString());
}
