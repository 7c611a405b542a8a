#pragma once
// The track headers' vertical scroll bar, which scrolls the tracks view with it: one shown track
// per line and per page, the position the index of the first visible track.
//
// Scroll requests come as the codes other panes send (model/panes/ScrollHelpers: the tracks view's
// auto-scroll and the drop target send a line back or forward). While a drag-and-drop over the
// tracks view scrolls the headers, the throttle lets at most one request through every 200 ms.
#include <QtGlobal>

#include <optional>

namespace TrackHeaderScroll {

// Scroll codes (the line codes are AutoScroll::kLineBack and kLineForward).
inline constexpr int kLineUp = 0;
inline constexpr int kLineDown = 1;
inline constexpr int kPageUp = 2;
inline constexpr int kPageDown = 3;
inline constexpr int kThumbPosition = 4;
inline constexpr int kThumbTrack = 5;

// The position after a request: lines and pages one track up or down, the thumb codes the thumb's
// tracking position, any other code the position as it is; always within 0 to maximum (0 when the
// range is empty).
int NextPosition(int code, int position, int trackingPosition, int maximum);

// Lets a scroll request through, or not, by its time stamp (ms of a steady clock).
class CThrottle
{
public:
    static constexpr qint64 kIntervalMs = 200;

    void SetOn(bool on) { m_bOn = on; }
    bool IsOn() const { return m_bOn; }
    // Off: always. On: a request stamped less than kIntervalMs after the last one let through is
    // refused (one of the same stamp is not); the first one always goes.
    bool Accept(qint64 stampMs);

private:
    bool m_bOn = false;
    std::optional<qint64> m_accepted;
};

} // namespace TrackHeaderScroll
