// The title region canvas's rules on a 720 x 576 screen (a 360 x 288 canvas): which region and which
// of its zones lie under the pointer, the cursors, and what moving and resizing do at the screen's
// edges, at the 16-pixel minimum and against other regions.
#include "editing/rules/TitleRegionRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Exercises CTitleRegionRules, which hit-tests and drags title regions stored as CTitleTrackInfo
// records on a half-scale canvas: regions are halved for drawing and canvas drag deltas count
// twice in output pixels. Region turns a QRect in output pixels into a slide-show record. Make
// gives a fresh rules object the record list and the 720 × 576 screen. Each test then hit-tests,
// or calls ButtonDown, DragTo and ButtonUp in that order, and reads the result back from the first
// record's region; AnyOverlap then checks every pair of records.
std::unique_ptr<CTitleTrackInfo> Region(const QRect& r)
{
    return std::make_unique<CTitleTrackInfo>(CTitleTrackInfo::kSlideShow, nullptr, QStringLiteral("r"), 0, 0, r.x(),
                                             r.y(), r.width(), r.height(), 1.0, 0.0, 0.0);
}

class TitleRegionRulesTest : public ::testing::Test
{
protected:
    // The records, the first one the region that the test works on.
    void Make(const std::vector<QRect>& regions)
    {
        records.clear();
        for (const QRect& r : regions)
            records.push_back(Region(r));
        // A fresh rules object drops any selection or drag left by an earlier case, since the drag
        // test calls Make once per case.
        rules = CTitleRegionRules();
        rules.SetRecords(&records);
        rules.SetScreenSize(720, 576);
    }
    // Make must have been given at least one region.
    CTitleTrackInfo* First() const { return records.front().get(); }
    // Each unordered pair is compared once, with i below j, through the records' own overlap test.
    bool AnyOverlap() const
    {
        for (std::size_t i = 0; i < records.size(); ++i) {
            for (std::size_t j = i + 1; j < records.size(); ++j) {
                if (records[i]->OverlapsRegionOf(*records[j]))
                    return true;
            }
        }
        return false;
    }

    TitleTrackRecords records;
    CTitleRegionRules rules;
};

} // namespace

// Region 100, 100, 200 x 100: on the canvas L 50, T 50, R 150, B 100.
TEST_F(TitleRegionRulesTest, ZonesOfARegion)
{
    Make({{100, 100, 200, 100}});
    struct Case
    {
        const char* name;
        QPoint point;
        int zone;
    } const cases[] = {
        {"top edge, above", {100, 46}, TitleZone::Top},
        {"top edge, below", {100, 53}, TitleZone::Top},
        {"top edge wins over the top-left square", {54, 50}, TitleZone::Top},
        {"bottom edge", {100, 99}, TitleZone::Bottom},
        {"bottom edge, last row", {100, 103}, TitleZone::Bottom},
        {"left edge", {47, 70}, TitleZone::Left},
        {"left edge, inner side", {53, 70}, TitleZone::Left},
        {"right edge", {147, 70}, TitleZone::Right},
        {"right edge, outer side", {153, 70}, TitleZone::Right},
        {"inside", {100, 75}, TitleZone::Move},
        {"inside, first pixel", {54, 54}, TitleZone::Move},
        {"inside, last pixel", {145, 95}, TitleZone::Move},
        {"top-left corner", {50, 50}, TitleZone::TopLeft},
        {"top-left corner, outer pixel", {46, 46}, TitleZone::TopLeft},
        {"top-right corner", {150, 50}, TitleZone::TopRight},
        {"bottom-left corner", {50, 100}, TitleZone::BottomLeft},
        {"bottom-right corner", {153, 103}, TitleZone::BottomRight},
        {"beyond the grip", {100, 104}, TitleZone::None},
        {"far away", {300, 250}, TitleZone::None},
    };
    // The cases bound the grip strips: the top edge is hit from y 46 to 53 with the first inside
    // pixel at 54, and the bottom from 99 to 103 with 104 outside; corners hold at the corner
    // points and their outer pixels, while x 54 on the top line already gives Top.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTitleRegionRules::HitTestZone(*First(), c.point), c.zone);
    }
}

TEST_F(TitleRegionRulesTest, ASmallRegionCanOnlyBeMoved)
{
    // 30 x 200 output pixels are 15 x 100 on the canvas.
    Make({{100, 100, 30, 200}});
    // At 15 canvas pixels wide, edge, corner and outer grip points all give Move.
    for (const QPoint p : {QPoint(50, 50), QPoint(57, 100), QPoint(50, 150), QPoint(65, 100), QPoint(46, 46)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_EQ(CTitleRegionRules::HitTestZone(*First(), p), TitleZone::Move);
    }
    ASSERT_EQ(rules.ButtonDown({65, 100}), First()); // on its right edge
    // A 25-pixel canvas drag is 50 output pixels, cut to the multiple of 4 below, 48, so x goes
    // from 100 to 148.
    rules.DragTo({90, 100});
    EXPECT_EQ(First()->GetRegion(), QRect(148, 100, 30, 200)) << "moved, not resized";
}

TEST_F(TitleRegionRulesTest, RegionsAreDrawnAtHalfScaleAndAtLeastTwoPixels)
{
    Make({{101, 51, 30, 3}});
    // Each value is halved with the remainder dropped, 101 to 50 and 51 to 25; the height of 3
    // halves to 1 and is raised to 2.
    EXPECT_EQ(CTitleRegionRules::HalfScaleRect(*First()), QRect(50, 25, 15, 2));
    EXPECT_EQ(rules.CanvasSize(), QSize(360, 288));
}

TEST_F(TitleRegionRulesTest, TheSelectedRegionWinsTheHitTestElseTheLastInOrder)
{
    // Two regions that touch: their grown rectangles share the strip x 46 to 53.
    Make({{0, 0, 100, 100}, {100, 0, 100, 100}});
    CTitleTrackInfo* a = records[0].get();
    CTitleTrackInfo* b = records[1].get();
    // a covers canvas x 0 to 50 and b covers 50 to 100; x 50 lies in both grown rectangles, so the
    // later record b wins until a is selected, while x 90 lies in b alone.
    EXPECT_EQ(rules.HitTestRegion({50, 10}), b);
    rules.SetSelected(a);
    EXPECT_EQ(rules.HitTestRegion({50, 10}), a);
    EXPECT_EQ(rules.HitTestRegion({10, 10}), a);
    EXPECT_EQ(rules.HitTestRegion({90, 10}), b);
    EXPECT_EQ(rules.HitTestRegion({300, 200}), nullptr);
    CTitleRegionRules none;
    EXPECT_EQ(none.HitTestRegion({10, 10}), nullptr) << "no records, no hit";
}

// The hit test used to raise a region under 16 pixels to 16 as it went, into its neighbour here.
TEST_F(TitleRegionRulesTest, TheHitTestNeverChangesARegion)
{
    Make({{100, 100, 10, 10}, {110, 100, 80, 80}});
    // The 10 × 10 region is canvas 50 to 55 and its neighbour starts at 55, so 52,52 hits both.
    // 48,48 hits only the small region, which can only be moved, so the cursor is Cross.
    EXPECT_EQ(rules.HitTestRegion({52, 52}), records[1].get()) << "the later region wins where both are hit";
    EXPECT_EQ(rules.HitTestRegion({48, 48}), First());
    EXPECT_EQ(rules.HoverCursor({48, 48}), CTitleRegionRules::Cursor::Cross);
    EXPECT_EQ(First()->GetRegion(), QRect(100, 100, 10, 10));
    EXPECT_FALSE(AnyOverlap());
}

TEST_F(TitleRegionRulesTest, CursorsFollowTheZones)
{
    using Cursor = CTitleRegionRules::Cursor;
    Make({{100, 100, 200, 100}});
    struct Case
    {
        QPoint point;
        Cursor cursor;
    } const cases[] = {
        {{100, 75}, Cursor::Cross},          {{100, 50}, Cursor::SizeUpDown},     {{100, 100}, Cursor::SizeUpDown},
        {{50, 75}, Cursor::SizeLeftRight},   {{150, 75}, Cursor::SizeLeftRight},  {{50, 50}, Cursor::SizeDiagUpLeft},
        {{150, 100}, Cursor::SizeDiagUpLeft}, {{150, 50}, Cursor::SizeDiagUpRight}, {{50, 100}, Cursor::SizeDiagUpRight},
        {{300, 250}, Cursor::Arrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        // Top-left and bottom-right share SizeDiagUpLeft, top-right and bottom-left
        // SizeDiagUpRight; edges follow their axis and points off every region give Arrow.
        EXPECT_EQ(rules.HoverCursor(c.point), c.cursor);
    }
    rules.ButtonDown({100, 75});
    EXPECT_EQ(rules.DragCursor(), Cursor::SizeAll) << "moving shows the four-way arrows";
    CTitleRegionRules empty;
    EXPECT_EQ(empty.HoverCursor({10, 10}), Cursor::Arrow);
}

// The first record is the region (100, 100, 80 x 80: canvas 50..90); the others stand where the case
// says. Each case presses at a canvas point and drags to another.
TEST_F(TitleRegionRulesTest, DragsKeepRegionsOnTheScreenLargeEnoughAndApart)
{
    // Canvas deltas double: a move by 50, 20 becomes 100, 40, giving 200, 140, and 1 canvas pixel
    // is 2 output, cut to 0. Resizes keep the far edge: the right edge moved by 60 gives 80 + 120
    // = 200, and 11 gives 102, rounded down to 100.
    const QRect start(100, 100, 80, 80);
    struct Case
    {
        const char* name;
        std::vector<QRect> others;
        QPoint press, to;
        QRect expected;
    } const cases[] = {
        // moving (grab at 20, 20 inside the region)
        {"move", {}, {70, 70}, {120, 90}, {200, 140, 80, 80}},
        {"a small move is cut to a multiple of 4", {}, {70, 70}, {71, 70}, {100, 100, 80, 80}},
        {"move past the right and bottom edges stays on the screen", {}, {70, 70}, {1000, 1000}, {640, 496, 80, 80}},
        {"move past the top-left corner", {}, {70, 70}, {-100, -100}, {0, 0, 80, 80}},
        {"move right into a neighbour stops touching it", {{300, 100, 80, 80}}, {70, 70}, {160, 70},
         {220, 100, 80, 80}},
        {"move down into a neighbour stops touching it", {{100, 300, 80, 80}}, {70, 70}, {70, 160},
         {100, 220, 80, 80}},
        {"move diagonally into a wall stops on the line, touching", {{300, 0, 80, 576}}, {70, 70}, {170, 120},
         {220, 160, 80, 80}},
        // Every try on the way overlaps: the region stays (it used to take the last, overlapping try).
        {"a blocked move stays put", {{180, 100, 80, 80}}, {70, 70}, {72, 70}, {100, 100, 80, 80}},
        {"a blocked diagonal move stays put", {{180, 180, 80, 80}}, {70, 70}, {74, 74}, {100, 100, 80, 80}},
        // the right edge (canvas x 90)
        {"right edge", {}, {90, 70}, {150, 70}, {100, 100, 200, 80}},
        {"right edge rounds the width down to 4", {}, {90, 70}, {101, 70}, {100, 100, 100, 80}},
        {"right edge at the screen", {}, {90, 70}, {1000, 70}, {100, 100, 620, 80}},
        {"right edge at the minimum", {}, {90, 70}, {10, 70}, {100, 100, 16, 80}},
        {"right edge into a neighbour stops at its left edge", {{302, 100, 80, 80}}, {90, 70}, {200, 70},
         {100, 100, 202, 80}},
        {"right edge stops at the nearest of two neighbours", {{400, 100, 80, 80}, {250, 150, 80, 80}}, {90, 70},
         {300, 70}, {100, 100, 150, 80}},
        // the left edge (canvas x 50)
        {"left edge", {}, {50, 70}, {20, 70}, {40, 100, 140, 80}},
        {"left edge at the screen", {}, {50, 70}, {-5, 70}, {0, 100, 180, 80}},
        {"left edge at the minimum", {}, {50, 70}, {95, 70}, {164, 100, 16, 80}},
        {"left edge into a neighbour stops at its right edge", {{0, 100, 60, 80}}, {50, 70}, {10, 70},
         {60, 100, 120, 80}},
        // the bottom edge (canvas y 90)
        {"bottom edge", {}, {70, 90}, {70, 150}, {100, 100, 80, 200}},
        {"bottom edge at the screen", {}, {70, 90}, {70, 1000}, {100, 100, 80, 476}},
        {"bottom edge at the minimum", {}, {70, 90}, {70, 0}, {100, 100, 80, 16}},
        {"bottom edge into a neighbour stops at its top", {{100, 251, 80, 80}}, {70, 90}, {70, 200},
         {100, 100, 80, 151}},
        // the top edge (canvas y 50)
        {"top edge", {}, {70, 50}, {70, 20}, {100, 40, 80, 140}},
        {"top edge at the screen", {}, {70, 50}, {70, -10}, {100, 0, 80, 180}},
        {"top edge at the minimum", {}, {70, 50}, {70, 95}, {100, 164, 80, 16}},
        {"top edge into a neighbour stops at its bottom", {{100, 0, 80, 60}}, {70, 50}, {70, 10},
         {100, 60, 80, 120}},
        // corners
        {"bottom-right corner", {}, {90, 90}, {120, 110}, {100, 100, 140, 120}},
        {"top-left corner", {}, {50, 50}, {30, 40}, {60, 80, 120, 100}},
        {"top-right corner", {}, {90, 50}, {120, 40}, {100, 80, 140, 100}},
        {"bottom-left corner", {}, {50, 90}, {30, 110}, {60, 100, 120, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Limits: a move stops at 720 - 80 = 640 and 576 - 80 = 496, the right edge at width 620
        // and the bottom at height 476; past the 16 minimum a left edge stops at 180 - 16 = 164.
        std::vector<QRect> regions{start};
        regions.insert(regions.end(), c.others.begin(), c.others.end());
        // Against neighbours a resize stops exactly at them, width 202 against 302 with no
        // rounding to 4; of two neighbours the one at 250, which shares the region's rows, limits
        // the width to 150. The diagonal move keeps its direction: x may gain 120 before touching
        // the wall at 300, so y gains half that, 60, and ends at 160.
        Make(regions);
        ASSERT_EQ(rules.ButtonDown(c.press), First());
        // When every try along the way overlaps, the region stays where it was, as the two blocked
        // cases check against neighbours already touching it.
        rules.DragTo(c.to);
        EXPECT_EQ(First()->GetRegion(), c.expected);
        EXPECT_FALSE(AnyOverlap()) << "a drag never lays one region over another";
        for (std::size_t i = 1; i < records.size(); ++i)
            EXPECT_EQ(records[i]->GetRegion(), c.others[i - 1]) << "other regions never move";
        // ButtonUp returns the dragged record and ends the drag.
        EXPECT_EQ(rules.ButtonUp(), First());
        EXPECT_FALSE(rules.IsDragging());
    }
}

TEST_F(TitleRegionRulesTest, DragStepsAreMeasuredFromThePressEveryTime)
{
    Make({{100, 100, 80, 80}});
    ASSERT_EQ(rules.ButtonDown({70, 70}), First());
    EXPECT_TRUE(rules.DragTo({80, 70}));
    EXPECT_TRUE(rules.DragTo({90, 80}));
    EXPECT_FALSE(rules.DragTo({90, 80})) << "the same point changes nothing";
    // Each DragTo is measured from the press and returns whether the region changed; the press
    // point itself returns the start.
    EXPECT_EQ(First()->GetRegion(), QRect(140, 120, 80, 80));
    EXPECT_TRUE(rules.DragTo({70, 70}));
    EXPECT_EQ(First()->GetRegion(), QRect(100, 100, 80, 80)) << "back where it started";
}

TEST_F(TitleRegionRulesTest, ARegionLyingOnAnotherMovesFreelySoTheyCanBeParted)
{
    // A damaged project: two regions on top of each other.
    Make({{100, 100, 80, 80}, {120, 120, 80, 80}});
    rules.SetSelected(First());
    ASSERT_EQ(rules.ButtonDown({65, 65}), First());
    // The region already overlaps the other, yet 4 canvas pixels still move it 8 output pixels, to
    // x 108.
    rules.DragTo({69, 65});
    EXPECT_EQ(First()->GetRegion(), QRect(108, 100, 80, 80)) << "still on the other, but it moves";
    // -60 canvas pixels are -120 output, held at 0,0.
    rules.DragTo({5, 5});
    EXPECT_EQ(First()->GetRegion(), QRect(0, 0, 80, 80));
    EXPECT_FALSE(AnyOverlap());
    // 5 canvas pixels past the press aim at 110,110, which would overlap the region at 120,120, so
    // from 0,0 it moves only until it touches, at 40,40.
    rules.DragTo({70, 70});
    EXPECT_EQ(First()->GetRegion(), QRect(40, 40, 80, 80)) << "once free, it keeps off the other";
}

TEST_F(TitleRegionRulesTest, AClickBesideEveryRegionClearsTheSelectionAndDragsNothing)
{
    Make({{100, 100, 80, 80}});
    rules.SetSelected(First());
    // A press off every region clears the selection and returns null, yet still counts as a drag
    // in which DragTo moves nothing and returns false.
    EXPECT_EQ(rules.ButtonDown({300, 250}), nullptr);
    EXPECT_EQ(rules.Selected(), nullptr);
    EXPECT_TRUE(rules.IsDragging());
    EXPECT_FALSE(rules.DragTo({70, 70}));
    EXPECT_EQ(First()->GetRegion(), QRect(100, 100, 80, 80));
    EXPECT_EQ(rules.ButtonUp(), nullptr);
}

TEST_F(TitleRegionRulesTest, ChoosingAnotherRecordEndsTheDrag)
{
    Make({{100, 100, 80, 80}, {400, 100, 80, 80}});
    ASSERT_EQ(rules.ButtonDown({70, 70}), First());
    // Choosing a record mid-drag ends the drag, so DragTo then changes neither record.
    rules.SetSelected(records[1].get());
    EXPECT_FALSE(rules.IsDragging());
    EXPECT_FALSE(rules.DragTo({100, 100}));
    EXPECT_EQ(records[1]->GetRegion(), QRect(400, 100, 80, 80));
}

TEST_F(TitleRegionRulesTest, OnlyOtherRegionsCountAsOverlapped)
{
    Make({{100, 100, 80, 80}, {300, 100, 80, 80}});
    rules.SetSelected(First());
    // The selected record never overlaps itself. Rectangles that only meet at x 300 are apart: 250
    // + 50 ends where the other starts, and 250 + 51 crosses it by one.
    EXPECT_FALSE(rules.OverlapsOtherRegion({100, 100, 80, 80})) << "its own place";
    EXPECT_TRUE(rules.OverlapsOtherRegion({250, 100, 51, 80}));
    EXPECT_FALSE(rules.OverlapsOtherRegion({250, 100, 50, 80})) << "touching";
}
