#pragma once
// What lies under the pointer on the time ruler: the selection-range band below the scale and the
// flags of the user marks. Geometry in ruler pixels (y downwards from the top), the scale as the
// ruler's client width and visible range.
#include "model/project/TimeBase.h"

#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class CUMark;

namespace RulerHitTests {

// The band {-1, 25, width + 1, 35} (right and bottom excluded) and its inner part {-1, 26,
// width + 1, 34}, where the range is filled.
inline constexpr int kBandTop = 25;
inline constexpr int kBandBottom = 35;
inline constexpr int kInnerTop = 26;
inline constexpr int kInnerBottom = 34;
// A mark's flag: three pixels either side of its x, from y 19 up to the baseline at 25.
inline constexpr int kFlagHalfWidth = 3;
inline constexpr int kFlagTop = 19;
inline constexpr int kFlagBottom = 25;

QRect RangeBandRect(int clientWidth);
QRect InnerBandRect(int clientWidth);
bool InRangeBand(QPoint point, int clientWidth);

// The first mark, in list order, whose flag holds the point; nullptr when none does.
CUMark* HitTestMark(const std::vector<std::unique_ptr<CUMark>>& marks, QPoint point, const TimeLineWindow& window);

} // namespace RulerHitTests
