/*
 * Derives thumbnail placement from the tracks view's scale: the window gives the interval, the
 * interval and lane height give a thumbnail's span, and a clip's source stretch gives its inner
 * step count.
 */
#include "model/project/ThumbnailSteps.h"

#include "model/project/Film.h"
#include "model/project/TimeBase.h"

#include <cmath>
#include <limits>

int ThumbnailWidthInLane(int laneHeight)
{
    return laneHeight * 4 / 3;
}

double ThumbnailIntervalOf(const TimeLineWindow& window)
{
    return PixelToTime(kThumbnailIntervalPixels, window) - window.visibleStart;
}

double ThumbnailSpan(double interval, int laneHeight)
{
    // A thumbnail's pixel width times the time per pixel; a lane 48 high gives width 64 and a span
    // of twice the interval.
    return interval * ThumbnailWidthInLane(laneHeight) / kThumbnailIntervalPixels;
}

double LastThumbnailTime(double inPoint, double duration, double span)
{
    return inPoint + duration - span;
}

int CountInnerSteps(double a, double b, double step)
{
    // A step of no length (or not a number) would count without end.
    if (!(step > 0.0) || !std::isfinite(step))
        return -1;
    const double lo = a + step;
    const double hi = b - step;
    if (!(hi >= 0.0) || hi <= lo)
        return -1;
    // For a = 0, b = 100, step 10: lo 10, hi 90, trunc(80 / 10) + 1 = 9 steps, at 10 through 90.
    const double count = std::trunc((hi - lo) / step) + 1.0;
    // A count at or above the int maximum is clamped to it rather than converted.
    if (!(count < static_cast<double>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return static_cast<int>(count);
}

int CountInnerThumbnails(double step, const CFilm& clip)
{
    return CountInnerSteps(clip.m_dInPoint, clip.m_dInPoint + clip.m_dDuration, step);
}
