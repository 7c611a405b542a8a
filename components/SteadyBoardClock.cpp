/*
 * Seconds since construction, as a double, from steady_clock, which never runs backward.
 */
#include "components/SteadyBoardClock.h"

CSteadyBoardClock::CSteadyBoardClock() : m_origin(std::chrono::steady_clock::now())
{
}

double CSteadyBoardClock::Now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_origin).count();
}
