#include "editing/rules/AutoScrollRules.h"

namespace AutoScroll {

Direction DirectionOf(int timerId)
{
    switch (timerId) {
    case 1: case 5: case 7: case 9: case 18: return Direction::Left;
    case 2: case 6: case 8: case 10: case 19: return Direction::Right;
    case 3: case 11: return Direction::Up;
    case 4: case 12: return Direction::Down;
    default: return Direction::None;
    }
}

int PeriodOf(int timerId)
{
    switch (DirectionOf(timerId)) {
    case Direction::Left:
    case Direction::Right: return 100;
    case Direction::Up:
    case Direction::Down: return 300;
    default: return 0;
    }
}

namespace {

int FourWay(const Situation& s, int base)
{
    if (s.x < 0 && s.visibleStart > 0.0)
        return base;
    if (s.x > s.clientRight && s.visibleStop < s.projectLength)
        return base + 1;
    if (s.y < 0 && s.firstVisibleTrack > 0)
        return base + 2;
    if (s.y > s.clientBottom && s.firstVisibleTrack < s.shownTrackCount - 1)
        return base + 3;
    return 0;
}

int Sides(const Situation& s, int left)
{
    if (s.x < 0)
        return left;
    if (s.x > s.clientRight)
        return left + 1;
    return 0;
}

} // namespace

int BandTimer(const Situation& s) { return FourWay(s, 1); }
int MoveTimer(const Situation& s) { return FourWay(s, 9); }
int StartTrimTimer(const Situation& s) { return Sides(s, 5); }
int EndTrimTimer(const Situation& s) { return Sides(s, 7); }

int TimeCursorTimer(const Situation& s)
{
    if (s.x < 0 && s.visibleStart > 0.0)
        return 18;
    if (s.x > s.clientRight && s.visibleStop < s.projectLength)
        return 19;
    return 0;
}

bool StopsBeforeScroll(int timerId, const Situation& s)
{
    switch (DirectionOf(timerId)) {
    case Direction::Left: return s.x >= 0;
    case Direction::Right: return s.x <= s.clientRight;
    case Direction::Up: return s.y >= 0;
    case Direction::Down: return s.y <= s.clientBottom;
    default: return true;
    }
}

bool StopsAfterScroll(int timerId, const Situation& s)
{
    switch (DirectionOf(timerId)) {
    case Direction::Left: return s.visibleStart <= 0.0;
    case Direction::Right: return s.visibleStop >= s.projectLength;
    case Direction::Up: return s.firstVisibleTrack <= 0;
    case Direction::Down: return s.firstVisibleTrack >= s.shownTrackCount - 1;
    default: return true;
    }
}

} // namespace AutoScroll
