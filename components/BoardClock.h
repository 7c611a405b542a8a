#pragma once
// The time source of the software board: seconds from an arbitrary origin, never going back.
// The board runs on a steady clock; tests give it a clock they advance by hand.
class IBoardClock
{
public:
    virtual ~IBoardClock() = default;
    virtual double Now() const = 0;
};
