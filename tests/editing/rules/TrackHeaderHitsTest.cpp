// Where a point of the track headers lies: the solo and mute halves of a header's button column
// (the 30 pixels left of the scroll bar, the top 24 pixels of a row), its kind icon (26 by 24 at the
// row's top-left), or elsewhere in its row. The default track set: heights 24, 96, 96, 48, 96, 48;
// a pane 79 wide with a scroll bar of 16, so the buttons take x 33 to 62.
#include "editing/rules/TrackHeaderHits.h"
#include "model/project/ProjectState.h"
#include "model/project/Track.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 79;
constexpr int kScrollBar = 16;

TEST(TrackHeaderHits, ButtonsLieInTheTopTwentyFourPixelsLeftOfTheScrollBar)
{
    CProjectState state;
    state.CreateDefaultTracks();
    struct Case
    {
        const char* name;
        int first;
        QPoint point;
        int track; // -1: none
        bool inMute;
        int rowTop;
    } const cases[] = {
        {"the solo half of the first row", 0, {40, 5}, 0, false, 0},
        {"its mute half", 0, {40, 15}, 0, true, 0},
        {"the column's left edge", 0, {33, 0}, 0, false, 0},
        {"its right edge, just left of the scroll bar", 0, {62, 23}, 0, true, 0},
        {"left of the column", 0, {32, 5}, -1, false, 0},
        {"on the scroll bar", 0, {63, 5}, -1, false, 0},
        {"the second row's solo half", 0, {40, 30}, 1, false, 24},
        {"a 96-pixel row below its buttons", 0, {40, 50}, -1, false, 0},
        {"from the second visible track on", 1, {40, 5}, 1, false, 0},
        {"below the last row", 0, {40, 500}, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackHeaderHits::ButtonHit hit = TrackHeaderHits::HitButtons(state, c.first, c.point, kWidth, kScrollBar);
        EXPECT_EQ(hit.track, c.track < 0 ? nullptr : state.GetTrack(c.track));
        if (!hit.track)
            continue;
        EXPECT_EQ(hit.inMute, c.inMute);
        EXPECT_EQ(hit.solo, QRect(33, c.rowTop, 30, 12));
        EXPECT_EQ(hit.mute, QRect(33, c.rowTop + 12, 30, 12));
    }
}

TEST(TrackHeaderHits, RowsAndTheKindIcon)
{
    CProjectState state;
    state.CreateDefaultTracks();
    state.GetTrack(1)->m_bShown = false; // rows: 24, 96 (audio 1), 48, 96, 48
    struct Case
    {
        const char* name;
        QPoint point;
        int track;
        int rowTop;
        bool inIcon;
    } const cases[] = {
        {"the icon of the first row", {5, 5}, 0, 0, true},
        {"the icon's last pixel", {25, 23}, 0, 0, true},
        {"right of the icon", {26, 5}, 0, 0, false},
        {"a hidden track takes no row", {5, 30}, 2, 24, true},
        {"a tall row below its icon", {5, 60}, 2, 24, false},
        {"the last row's icon", {10, 270}, 5, 264, true},
        {"the last row below it", {10, 300}, 5, 264, false},
        {"the scroll bar is no header", {70, 5}, -1, 0, false},
        {"below the last row", {10, 320}, -1, 0, false},
        {"above the pane", {10, -1}, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackHeaderHits::HeaderHit hit = TrackHeaderHits::HitHeader(state, 0, c.point, kWidth, kScrollBar);
        EXPECT_EQ(hit.track, c.track < 0 ? nullptr : state.GetTrack(c.track));
        if (!hit.track)
            continue;
        EXPECT_EQ(hit.rowTop, c.rowTop);
        EXPECT_EQ(hit.inIcon, c.inIcon);
    }
    EXPECT_EQ(TrackHeaderHits::IconArea(48), QRect(0, 48, 26, 24));
}

} // namespace
