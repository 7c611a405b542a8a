/*
 * Tests the auto-scroll rules, which map a pointer position and the visible range to the ids of
 * the timers to start, and decide when each timer stops. At builds every situation from one
 * default: a 500 by 300 client, the visible range 1,000 to 5,000 ms of a 20,000 ms project, and
 * the first visible track 1 of 4 shown. Each case moves only the pointer or one of these bounds,
 * so the id that drops to 0 shows which limit stopped it.
 */
#include "editing/rules/AutoScrollRules.h"

#include <gtest/gtest.h>

namespace {

AutoScroll::Situation At(int x, int y, double visibleStart = 1000, double visibleStop = 5000, int first = 1)
{
    AutoScroll::Situation s;
    s.x = x;
    s.y = y;
    s.clientRight = 500;
    s.clientBottom = 300;
    s.visibleStart = visibleStart;
    s.visibleStop = visibleStop;
    s.projectLength = 20000;
    s.firstVisibleTrack = first;
    s.shownTrackCount = 4;
    return s;
}

// In the table 0 means no timer. A pointer at x -1 starts band 1, move 9, trims 5 and 7 and time
// cursor 18. With the visible start already at 0, only the two trim timers are left, because they
// stop on their own. At (-1, -1) the left timers win over the up ones. The point (500, 300) counts
// as inside, so nothing starts there.
TEST(AutoScrollRules, WhichTimerAPointerOutsideStarts)
{
    struct Case
    {
        AutoScroll::Situation s;
        int band, move, startTrim, endTrim, timeCursor;
        const char* why;
    } const cases[] = {
        {At(-1, 10), 1, 9, 5, 7, 18, "left"},
        {At(-1, 10, 0), 0, 0, 5, 7, 0, "left at the project start: only trims, which stop on their own"},
        {At(501, 10), 2, 10, 6, 8, 19, "right"},
        {At(501, 10, 1000, 20000), 0, 0, 6, 8, 0, "right at the project end"},
        {At(10, -1), 3, 11, 0, 0, 0, "up"},
        {At(10, -1, 1000, 5000, 0), 0, 0, 0, 0, 0, "up from the first track"},
        {At(10, 301), 4, 12, 0, 0, 0, "down"},
        {At(10, 301, 1000, 5000, 3), 0, 0, 0, 0, 0, "down from the last track"},
        {At(-1, -1), 1, 9, 5, 7, 18, "left comes before up"},
        {At(500, 300), 0, 0, 0, 0, 0, "the client's right and bottom edges are inside"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutoScroll::BandTimer(c.s), c.band) << c.why;
        EXPECT_EQ(AutoScroll::MoveTimer(c.s), c.move) << c.why;
        EXPECT_EQ(AutoScroll::StartTrimTimer(c.s), c.startTrim) << c.why;
        EXPECT_EQ(AutoScroll::EndTrimTimer(c.s), c.endTrim) << c.why;
        EXPECT_EQ(AutoScroll::TimeCursorTimer(c.s), c.timeCursor) << c.why;
    }
}

// PeriodOf gives a timer's period in ms: 9 gives 100, 12 gives 300, and 17 gives 0.
// StopsBeforeScroll is checked against the pointer: it is true once the pointer is back inside, as
// at x 0 or y 300. StopsAfterScroll is checked against the range, for example the visible start at
// 0, the visible stop at the 20,000 project end, or first track 3 of 4 when scrolling down.
// Scrolling up from track 1 still goes on.
TEST(AutoScrollRules, WhenATimerStops)
{
    EXPECT_EQ(AutoScroll::PeriodOf(9), 100);
    EXPECT_EQ(AutoScroll::PeriodOf(12), 300);
    EXPECT_EQ(AutoScroll::PeriodOf(17), 0) << "the shuttle is not an auto-scroll timer";
    EXPECT_TRUE(AutoScroll::StopsBeforeScroll(9, At(0, 10))) << "the pointer is back inside";
    EXPECT_FALSE(AutoScroll::StopsBeforeScroll(9, At(-1, 10)));
    EXPECT_TRUE(AutoScroll::StopsBeforeScroll(4, At(10, 300)));
    EXPECT_TRUE(AutoScroll::StopsAfterScroll(5, At(-1, 10, 0))) << "the visible range reached 0";
    EXPECT_TRUE(AutoScroll::StopsAfterScroll(19, At(501, 10, 1000, 20000)));
    EXPECT_TRUE(AutoScroll::StopsAfterScroll(12, At(10, 301, 1000, 5000, 3)));
    EXPECT_FALSE(AutoScroll::StopsAfterScroll(11, At(10, -1)));
}

} // namespace
