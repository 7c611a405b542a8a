#include "shell/DialogUnits.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// units x base / divisor, rounded half away from zero.
int Scale(int units, int base, int divisor)
{
    const long long product = (long long)units * base;
    const long long half = divisor / 2;
    return int(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

} // namespace

CDialogUnits CDialogUnits::ForFont(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CDialogUnits(QSize(std::max(1, (letters / 26 + 1) / 2), std::max(1, metrics.height())));
}

CDialogUnits::CDialogUnits(QSize baseUnits) : m_base(baseUnits) {}

int CDialogUnits::X(int units) const
{
    return Scale(units, m_base.width(), 4);
}

int CDialogUnits::Y(int units) const
{
    return Scale(units, m_base.height(), 8);
}

QRect CDialogUnits::Rect(int x, int y, int width, int height) const
{
    // Both corners are mapped, so that neighbouring controls meet as in the template.
    return QRect(QPoint(X(x), Y(y)), QPoint(X(x + width) - 1, Y(y + height) - 1));
}

QSize CDialogUnits::Size(int width, int height) const
{
    return QSize(X(width), Y(height));
}
