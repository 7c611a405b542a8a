#include "editing/rules/RulerHitTests.h"

#include "model/project/UMark.h"

namespace RulerHitTests {

QRect RangeBandRect(int clientWidth)
{
    return QRect(QPoint(-1, kBandTop), QPoint(clientWidth, kBandBottom - 1));
}

QRect InnerBandRect(int clientWidth)
{
    return QRect(QPoint(-1, kInnerTop), QPoint(clientWidth, kInnerBottom - 1));
}

bool InRangeBand(QPoint point, int clientWidth)
{
    return point.x() >= -1 && point.x() < clientWidth + 1 && point.y() >= kBandTop && point.y() < kBandBottom;
}

CUMark* HitTestMark(const std::vector<std::unique_ptr<CUMark>>& marks, QPoint point, const TimeLineWindow& window)
{
    if (point.y() < kFlagTop || point.y() >= kFlagBottom)
        return nullptr;
    for (const auto& mark : marks) {
        // Wide enough that a mark far outside the ruler (x held at the int limits) cannot overflow.
        const long long x = TimeToPixel(mark->m_dPosition, window);
        if (point.x() >= x - kFlagHalfWidth && point.x() < x + kFlagHalfWidth)
            return mark.get();
    }
    return nullptr;
}

} // namespace RulerHitTests
