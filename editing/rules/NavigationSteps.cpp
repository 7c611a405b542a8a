/*
 * Computes the navigation strip's next scroll position and visible range from one scroll code, and
 * moves an index one step along the zoom history.
 */
#include "editing/rules/NavigationSteps.h"

#include "model/panes/ScrollHelpers.h"

#include <cmath>

namespace NavigationSteps {

ScrollState Scroll(int code, const ScrollState& now, int trackingPosition, double majorStep, double projectSize)
{
    const double length = now.stop - now.start;
    // An infinite or NaN major step moves nothing.
    const double line = std::isfinite(majorStep) ? majorStep : 0.0;
    ScrollState next = now;
    switch (code) {
    case kLineLeft:
        next.position = now.position - TruncateToInt(line);
        next.start = now.start - line;
        next.stop = now.stop - line;
        break;
    case kLineRight:
        next.start = now.start + line;
        next.stop = now.stop + line;
        // Line right takes the position from the truncated new start, not from the old position.
        next.position = TruncateToInt(next.start);
        break;
    case kPageLeft:
        next.position = now.position - TruncateToInt(length);
        next.start = now.start - length;
        next.stop = now.stop - length;
        break;
    case kPageRight:
        next.position = now.position + TruncateToInt(length);
        next.start = now.start + length;
        next.stop = now.stop + length;
        break;
    case kThumbPosition:
    case kThumbTrack:
        next.position = trackingPosition;
        next.start = trackingPosition;
        next.stop = trackingPosition + length;
        break;
    default: break;
    }
    // With a project size of 10000 and a length of 2000, any position at or past 8000 becomes 8000
    // with the range 8000 to 10000.
    const int last = TruncateToInt(projectSize - length);
    if (next.position >= last) {
        next.position = last;
        next.start = projectSize - length;
        next.stop = projectSize;
    }
    // This check runs after the upper clamp, so a project shorter than the visible length ends
    // with the range starting at 0.
    if (next.position <= 0) {
        next.position = 0;
        next.start = 0.0;
        next.stop = length;
    }
    return next;
}

bool ZoomInIndex(int& index, int entryCount)
{
    if (index <= 0 || index >= entryCount)
        return false;
    --index;
    return true;
}

bool ZoomOutIndex(int& index, int entryCount)
{
    if (index < 0 || index + 1 >= entryCount)
        return false;
    ++index;
    return true;
}

} // namespace NavigationSteps
