/*
 * Advances the test clock only by positive finite steps.
 */
#include "components/ManualBoardClock.h"

#include <cmath>

void CManualBoardClock::Advance(double seconds)
{
    if (std::isfinite(seconds) && seconds > 0.0)
        m_now += seconds;
}
