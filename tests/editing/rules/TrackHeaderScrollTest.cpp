// The track headers' scroll requests: one track per line and per page, the thumb where it is
// dragged, always within the tracks; and the throttle of drag-and-drop scrolling.
#include "editing/rules/TrackHeaderScroll.h"

#include <gtest/gtest.h>

namespace {

TEST(TrackHeaderScroll, OneTrackPerLineOrPage)
{
    using namespace TrackHeaderScroll;
    struct Case
    {
        const char* name;
        int code, position, tracking, maximum, expected;
    } const cases[] = {
        {"line down", kLineDown, 2, 0, 5, 3},
        {"line up", kLineUp, 2, 0, 5, 1},
        {"a page is one track too", kPageDown, 2, 0, 5, 3},
        {"page up", kPageUp, 2, 0, 5, 1},
        {"no line above the first track", kLineUp, 0, 0, 5, 0},
        {"no line below the last", kLineDown, 5, 0, 5, 5},
        {"the thumb while dragged", kThumbTrack, 1, 4, 5, 4},
        {"the thumb where it was let go", kThumbPosition, 1, 3, 5, 3},
        {"a thumb beyond the range is held in it", kThumbTrack, 1, 9, 5, 5},
        {"other codes keep the position", 8, 2, 4, 5, 2},
        {"no tracks: 0", kLineDown, 0, 0, -1, 0},
        {"a position outside the range comes back into it", kLineUp, 9, 0, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextPosition(c.code, c.position, c.tracking, c.maximum), c.expected) << c.name;
}

TEST(TrackHeaderScroll, TheThrottleLetsOneRequestThroughEveryTwoHundredMs)
{
    TrackHeaderScroll::CThrottle throttle;
    EXPECT_TRUE(throttle.Accept(100));
    EXPECT_TRUE(throttle.Accept(110)) << "off, every request goes";
    throttle.SetOn(true);
    struct Step
    {
        qint64 stamp;
        bool accepted;
    } const steps[] = {
        {150, false}, // 40 ms after the last one let through (110)
        {110, true},  // the same stamp as the last one
        {309, false},
        {310, true},
        {400, false},
        {510, true},
        {100, true}, // a clock that went back is not held against the request
    };
    for (const Step& s : steps)
        EXPECT_EQ(throttle.Accept(s.stamp), s.accepted) << "at " << s.stamp;
    throttle.SetOn(false);
    EXPECT_TRUE(throttle.Accept(101));
}

TEST(TrackHeaderScroll, TheFirstRequestAlwaysGoes)
{
    TrackHeaderScroll::CThrottle throttle;
    throttle.SetOn(true);
    EXPECT_TRUE(throttle.Accept(0));
    EXPECT_FALSE(throttle.Accept(199));
}

} // namespace
