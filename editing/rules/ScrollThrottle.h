#pragma once
// The navigation strip's brake on drag scrolling: while a drag over the tracks view scrolls the time
// line by itself, the strip takes at most one of its scroll requests per kIntervalMs. The drop
// target stamps each request with its clock before sending it and turns the brake on; leaving or
// dropping turns it off. Requests from anywhere else are never held back.
#include <QtGlobal>

class CScrollThrottle
{
public:
    static constexpr qint64 kIntervalMs = 200;

    // A drag scroll request stamped with the sender's clock (ms) is on its way.
    void Stamp(qint64 stampMs)
    {
        m_stamp = stampMs;
        m_bOn = true;
    }
    // The drag left or dropped.
    void Release() { m_bOn = false; }
    bool IsOn() const { return m_bOn; }

    // Whether the strip takes the request now being handled: always while the brake is off; under
    // it, not when stamped less than kIntervalMs after the last one taken (the first is taken, and
    // so is one whose clock went back).
    bool Accept()
    {
        if (!m_bOn || m_stamp == m_accepted)
            return true;
        if (m_bAnyAccepted && m_stamp > m_accepted && m_stamp - m_accepted < kIntervalMs)
            return false;
        m_accepted = m_stamp;
        m_bAnyAccepted = true;
        return true;
    }

private:
    qint64 m_stamp = 0;
    qint64 m_accepted = 0;
    bool m_bOn = false;
    bool m_bAnyAccepted = false;
};
