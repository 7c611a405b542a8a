#pragma once
// Real time, counted from the clock's creation.
#include "components/BoardClock.h"

#include <chrono>

class CSteadyBoardClock : public IBoardClock
{
public:
    CSteadyBoardClock();
    double Now() const override;

private:
    std::chrono::steady_clock::time_point m_origin;
};
