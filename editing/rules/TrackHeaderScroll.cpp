/*
 * Computes the next scroll position and filters scroll requests by time.
 */
#include "editing/rules/TrackHeaderScroll.h"

#include <algorithm>

namespace TrackHeaderScroll {

int NextPosition(int code, int position, int trackingPosition, int maximum)
{
    switch (code) {
    case kLineUp:
    case kPageUp: position = position > 0 ? position - 1 : 0; break;
    case kLineDown:
    // A page moves one track, just as a line does.
    case kPageDown: position = position < maximum ? position + 1 : position; break;
    case kThumbPosition:
    case kThumbTrack: position = trackingPosition; break;
    default: break;
    }
    return std::clamp(position, 0, std::max(maximum, 0));
}

bool CThrottle::Accept(qint64 stampMs)
{
    // An earlier stamp is let through and restarts the interval. For example, after 1000, 1150 is
    // refused and 1200 goes.
    if (m_bOn && m_accepted && stampMs != *m_accepted && stampMs >= *m_accepted
        && stampMs - *m_accepted < kIntervalMs)
        return false;
    m_accepted = stampMs;
    return true;
}

} // namespace TrackHeaderScroll
