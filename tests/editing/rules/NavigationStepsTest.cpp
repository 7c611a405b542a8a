// The navigation strip's scroll steps, its walk along the zoom history and its brake on drag
// scrolling.
#include "editing/rules/NavigationSteps.h"
#include "editing/rules/ScrollThrottle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using NavigationSteps::ScrollState;

// Codes 0 and 1 move by the given step. Codes 2 and 3 move by the window length (6000 becomes
// 2000). Codes 4 and 5 take the tracking position. Every result is clamped into [0, 20000 -
// length]: for example, 25000 becomes 16000. A zero or NaN step moves nothing, and any other code
// only clamps.
TEST(NavigationSteps, EachScrollRequestMovesTheVisibleRangeWithinTheProject)
{
    // A 20 s project, a 4 s window, a major step of 500 ms.
    struct Case
    {
        const char* name;
        int code;
        // position, start and stop. In every case position follows start.
        ScrollState now;
        int tracking;
        double step;
        ScrollState next;
    } const cases[] = {
        {"line left", 0, {4000, 4000, 8000}, 0, 500, {3500, 3500, 7500}},
        {"line left at 0 stays at [0, L]", 0, {0, 0, 4000}, 0, 500, {0, 0, 4000}},
        {"line left past 0 stops at 0", 0, {300, 300, 4300}, 0, 500, {0, 0, 4000}},
        {"line right", 1, {4000, 4000, 8000}, 0, 500, {4500, 4500, 8500}},
        {"line right at the end", 1, {16000, 16000, 20000}, 0, 500, {16000, 16000, 20000}},
        {"page left", 2, {6000, 6000, 10000}, 0, 500, {2000, 2000, 6000}},
        {"page right near the end ends at the project size", 3, {14000, 14000, 18000}, 0, 500,
         {16000, 16000, 20000}},
        {"thumb dragged to the far right", 5, {4000, 4000, 8000}, 25000, 500, {16000, 16000, 20000}},
        {"thumb position", 4, {4000, 4000, 8000}, 9000, 500, {9000, 9000, 13000}},
        {"a line of no step moves nothing", 1, {4000, 4000, 8000}, 0, 0, {4000, 4000, 8000}},
        {"a step that is no number moves nothing", 0, {4000, 4000, 8000}, 0, std::nan(""), {4000, 4000, 8000}},
        {"another code only clamps", 8, {4000, 4000, 8000}, 0, 500, {4000, 4000, 8000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the project length, 20000 ms.
        const ScrollState next = NavigationSteps::Scroll(c.code, c.now, c.tracking, c.step, 20000.0);
        EXPECT_EQ(next.position, c.next.position);
        EXPECT_EQ(next.start, c.next.start);
        EXPECT_EQ(next.stop, c.next.stop);
        // Clamping shifts the window and never shrinks it.
        EXPECT_EQ(next.stop - next.start, c.now.stop - c.now.start) << "scrolling keeps the length";
    }
}

// Zooming in steps the index down toward 0, the deepest entry. Zooming out steps it up toward
// count - 1, the widest entry. If the step would leave the range, the history is empty, or the
// index is already out of range, the call returns false and leaves the index as it was.
TEST(NavigationSteps, ZoomStepsStayOnTheHistorysEntries)
{
    struct Case
    {
        const char* name;
        bool zoomIn;
        int index, count;
        bool moves;
        int after;
    } const cases[] = {
        {"in from the middle", true, 3, 6, true, 2},
        {"in at the deepest entry", true, 0, 6, false, 0},
        {"out from the middle", false, 3, 6, true, 4},
        {"out at the widest entry", false, 5, 6, false, 5},
        {"out of an empty history", false, 0, 0, false, 0},
        {"in of an empty history", true, 0, 0, false, 0},
        {"in from an index past the end", true, 9, 6, false, 9},
        {"out from a negative index", false, -1, 6, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int index = c.index;
        // The index is taken by reference and changes only when the call returns true.
        const bool moved = c.zoomIn ? NavigationSteps::ZoomInIndex(index, c.count)
                                    : NavigationSteps::ZoomOutIndex(index, c.count);
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(index, c.after);
    }
}

// Stamp records the time of the current request, and Accept decides whether to let it through.
// Before any Stamp, and after Release, everything passes. During a drag, a request passes if it
// comes 200 ms or more after the last accepted one, if it shares that stamp, or if the clock went
// back. Traced: 1000 passes, 1150 and 1199 are held back, 1200 passes.
TEST(ScrollThrottle, ADragTakesOneScrollPer200Ms)
{
    CScrollThrottle throttle;
    EXPECT_TRUE(throttle.Accept()) << "no drag: every request goes through";
    throttle.Stamp(1000);
    EXPECT_TRUE(throttle.Accept()) << "the first request of a drag";
    throttle.Stamp(1150);
    EXPECT_FALSE(throttle.Accept()) << "150 ms later";
    throttle.Stamp(1199);
    EXPECT_FALSE(throttle.Accept());
    throttle.Stamp(1200);
    EXPECT_TRUE(throttle.Accept()) << "200 ms after the last one taken";
    // A second Accept at the accepted stamp 1200 still passes.
    EXPECT_TRUE(throttle.Accept()) << "a request of the same stamp (another pane's) is not held back";
    // 900 is earlier than the last accepted 1200.
    throttle.Stamp(900);
    EXPECT_TRUE(throttle.Accept()) << "a clock that went back does not block the drag";
    throttle.Stamp(950);
    // Release ends the drag, so the 950 stamp is not held back.
    throttle.Release();
    EXPECT_TRUE(throttle.Accept()) << "after the drag left, nothing is held back";
}

} // namespace
