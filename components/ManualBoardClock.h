#pragma once
// A clock that moves only when told to (tests): it starts at 0 and never goes back.
#include "components/BoardClock.h"

class CManualBoardClock : public IBoardClock
{
public:
    double Now() const override { return m_now; }
    // Moves the clock on; a negative or non-finite step is ignored.
    void Advance(double seconds);

private:
    double m_now = 0.0;
};
