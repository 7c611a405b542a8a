/*
 * Chooses the auto-scroll timer for a drag from where the pointer sits relative to the pane, and
 * decides when a running timer stops. Each timer id maps to one direction through DirectionOf, so
 * the period and the stop tests need only the id. On each tick the view checks StopsBeforeScroll,
 * scrolls one step, then checks StopsAfterScroll.
 */
#include "editing/rules/AutoScrollRules.h"

namespace AutoScroll {

// Any id not listed, kNoTimer included, gives None. PeriodOf turns None into 0, and both stop
// tests turn it into true.
Direction DirectionOf(int timerId)
{
    switch (timerId) {
    case kBandLeft: case kStartTrimLeft: case kEndTrimLeft: case kMoveLeft: case kTimeCursorLeft:
        return Direction::Left;
    case kBandRight: case kStartTrimRight: case kEndTrimRight: case kMoveRight: case kTimeCursorRight:
        return Direction::Right;
    case kBandUp: case kMoveUp: return Direction::Up;
    case kBandDown: case kMoveDown: return Direction::Down;
    default: return Direction::None;
    }
}

int PeriodOf(int timerId)
{
    switch (DirectionOf(timerId)) {
    case Direction::Left:
    case Direction::Right: return kSidewaysPeriodMs;
    case Direction::Up:
    case Direction::Down: return kTrackPeriodMs;
    default: return 0;
    }
}

namespace {

// The timers of one drag, one per direction (kNoTimer where the drag has none).
struct Timers
{
    int left = kNoTimer;
    int right = kNoTimer;
    int up = kNoTimer;
    int down = kNoTimer;
};

// The tests run in order, so a pointer beyond a corner tries sideways first. For example, x = -5
// and y = -5 with visibleStart 0 and firstVisibleTrack 2 skip left, because there is nothing to
// reveal, and return up.
int FourWay(const Situation& s, const Timers& timers)
{
    if (s.x < 0 && s.visibleStart > 0.0)
        return timers.left;
    if (s.x > s.clientRight && s.visibleStop < s.projectLength)
        return timers.right;
    if (s.y < 0 && s.firstVisibleTrack > 0)
        return timers.up;
    // The last shown track counts as the end. With 5 shown tracks, down applies only while the
    // first visible track is 0 to 3.
    if (s.y > s.clientBottom && s.firstVisibleTrack < s.shownTrackCount - 1)
        return timers.down;
    return kNoTimer;
}

// There is no range test, so a trim at the project start still gets a left timer. StopsAfterScroll
// ends that timer after its first step.
int Sides(const Situation& s, const Timers& timers)
{
    if (s.x < 0)
        return timers.left;
    if (s.x > s.clientRight)
        return timers.right;
    return kNoTimer;
}

} // namespace

int BandTimer(const Situation& s) { return FourWay(s, {kBandLeft, kBandRight, kBandUp, kBandDown}); }
int MoveTimer(const Situation& s) { return FourWay(s, {kMoveLeft, kMoveRight, kMoveUp, kMoveDown}); }
int StartTrimTimer(const Situation& s) { return Sides(s, {kStartTrimLeft, kStartTrimRight}); }
int EndTrimTimer(const Situation& s) { return Sides(s, {kEndTrimLeft, kEndTrimRight}); }

// Uses the same sideways rows as FourWay but never scrolls tracks.
int TimeCursorTimer(const Situation& s)
{
    if (s.x < 0 && s.visibleStart > 0.0)
        return kTimeCursorLeft;
    if (s.x > s.clientRight && s.visibleStop < s.projectLength)
        return kTimeCursorRight;
    return kNoTimer;
}

bool StopsBeforeScroll(int timerId, const Situation& s)
{
    switch (DirectionOf(timerId)) {
    // A left timer stops once x is 0 or more, meaning the pointer is back inside on that side.
    case Direction::Left: return s.x >= 0;
    case Direction::Right: return s.x <= s.clientRight;
    case Direction::Up: return s.y >= 0;
    case Direction::Down: return s.y <= s.clientBottom;
    default: return true;
    }
}

bool StopsAfterScroll(int timerId, const Situation& s)
{
    // These limits are the ones FourWay tests, so a timer stops as soon as there is nothing more
    // to reveal in its direction.
    switch (DirectionOf(timerId)) {
    case Direction::Left: return s.visibleStart <= 0.0;
    case Direction::Right: return s.visibleStop >= s.projectLength;
    case Direction::Up: return s.firstVisibleTrack <= 0;
    case Direction::Down: return s.firstVisibleTrack >= s.shownTrackCount - 1;
    default: return true;
    }
}

} // namespace AutoScroll
