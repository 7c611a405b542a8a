// The project overview's geometry and its box drag.
#include "tests/editing/TracksFixture.h"

#include "editing/rules/OverviewDrag.h"
#include "editing/rules/OverviewGeometry.h"

#include <cmath>
#include <string>

namespace {

// A window 1,002 pixels wide over a 20,000 ms project: the box scales by 1000 / 20000 (x = t / 20),
// times by 999 / 20000.
constexpr int kWidth = 1002;
// The zones span rows 2..37, a 2-pixel margin on each side of this height.
constexpr int kHeight = 40;
constexpr double kProject = 20000.0;

// Builds a geometry with the fixed width and height. Only the shown range varies, plus the project
// length where a case needs it.
COverviewGeometry Geometry(double shownStart, double shownEnd, double project = kProject)
{
    return COverviewGeometry(kWidth, kHeight, project, shownStart, shownEnd);
}

// The box runs from 4000 x 0.05 = 200 to 8000 x 0.05 = 400. Each edge zone is 10 pixels centred on
// its edge (195..204 and 395..404), with the middle zone between them. Rows 1 and 38 fall outside
// every zone.
TEST(OverviewGeometry, TheBoxAndItsZones)
{
    const COverviewGeometry g = Geometry(4000, 8000);
    ASSERT_TRUE(g.HasScale());
    EXPECT_DOUBLE_EQ(g.Scale(), 0.05);
    EXPECT_EQ(g.BoxLeftX(), 200);
    EXPECT_EQ(g.BoxRightX(), 400);
    EXPECT_EQ(g.LeftZone(), QRect(195, 2, 10, 36));
    EXPECT_EQ(g.RightZone(), QRect(395, 2, 10, 36));
    EXPECT_EQ(g.MiddleZone(), QRect(205, 2, 190, 36));
    struct Case
    {
        int x, y, zone;
    } const cases[] = {
        {195, 2, COverviewGeometry::kLeftEdge},   {204, 37, COverviewGeometry::kLeftEdge},
        {205, 20, COverviewGeometry::kMiddle},    {394, 20, COverviewGeometry::kMiddle},
        {395, 20, COverviewGeometry::kRightEdge}, {404, 20, COverviewGeometry::kRightEdge},
        {405, 20, COverviewGeometry::kNoZone},    {300, 1, COverviewGeometry::kNoZone},
        {300, 38, COverviewGeometry::kNoZone},    {194, 20, COverviewGeometry::kNoZone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(g.ZoneAt(QPoint(c.x, c.y)), c.zone);
    }
    // TimeToX adds a 1-pixel offset and uses 999 / 20000. 10000 ms gives 1 + 499.5, which lands on
    // 500, and the project end lands on 1000.
    EXPECT_EQ(g.TimeToX(0), 1);
    EXPECT_EQ(g.TimeToX(10000), 500);
    EXPECT_EQ(g.TimeToX(kProject), 1000);
    // Results are held within [-20, width + 20]. NaN goes to the low end.
    EXPECT_EQ(g.TimeToX(1e300), kWidth + 20) << "times far outside land just outside the window";
    EXPECT_EQ(g.TimeToX(std::nan("")), -20);
}

// A zero, negative, NaN or infinite project gives scale 0. With scale 0, no point is in a zone,
// every time maps to the 1-pixel offset, and a track with a clip yields no runs.
TEST(OverviewGeometry, AProjectOfNoSizeHasNoScale)
{
    for (double project : {0.0, -5.0, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(project);
        const COverviewGeometry g = Geometry(0, 4000, project);
        EXPECT_FALSE(g.HasScale());
        EXPECT_EQ(g.Scale(), 0.0);
        EXPECT_EQ(g.ZoneAt(QPoint(5, 20)), COverviewGeometry::kNoZone);
        EXPECT_EQ(g.TimeToX(1000), 1);
        CTrack track(CTrack::kVideo, CTrack::kHeightMedium);
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = 0;
        clip->m_dDuration = 1000;
        track.InsertClipSorted(std::move(clip));
        std::vector<COverviewGeometry::BarRun> runs;
        // meets starts true, so the false result shows that TrackBarRuns clears it.
        bool meets = true;
        g.TrackBarRuns(track, runs, meets);
        EXPECT_TRUE(runs.empty());
        EXPECT_FALSE(meets);
    }
}

// The five rectangles are, in order: the whole bar when it reaches the box's span; the dark part
// left of the box; the dark part right of x 400; and 2-pixel markers at the box's left (200) and
// right (399). A bar that misses the box comes back entirely in the second rectangle, on either
// side. A bar of no width still gets one pixel.
TEST(OverviewGeometry, PiecesOfABarAroundTheBox)
{
    const COverviewGeometry g = Geometry(4000, 8000); // box 200 .. 400
    struct Case
    {
        const char* name;
        int xa, xb;
        QRect r0, r1, r2, r3, r4;
    } const cases[] = {
        {"across the box", 150, 450, QRect(150, 6, 300, 2), QRect(150, 6, 50, 2), QRect(401, 6, 49, 2),
         QRect(200, 6, 2, 2), QRect(399, 6, 2, 2)},
        {"inside the box", 250, 300, QRect(250, 6, 50, 2), QRect(), QRect(), QRect(200, 6, 2, 2), QRect(399, 6, 2, 2)},
        {"wholly left of the box: all dark", 100, 200, QRect(), QRect(100, 6, 100, 2), QRect(), QRect(), QRect()},
        {"wholly right of it", 401, 500, QRect(), QRect(401, 6, 99, 2), QRect(), QRect(), QRect()},
        {"one pixel even when both ends meet", 300, 300, QRect(300, 6, 1, 2), QRect(), QRect(), QRect(200, 6, 2, 2),
         QRect(399, 6, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rects = g.ComputeFrameRects(c.xa, c.xb, 6);
        EXPECT_EQ(rects[0], c.r0);
        EXPECT_EQ(rects[1], c.r1);
        EXPECT_EQ(rects[2], c.r2);
        EXPECT_EQ(rects[3], c.r3);
        EXPECT_EQ(rects[4], c.r4);
    }
    // The second colour is the base times 5 / 8, truncated: 200 becomes 125, 100 becomes 62 and 16
    // becomes 10. The third repeats the second, and the fourth is a fixed grey.
    const auto colours = COverviewGeometry::MakeFrameColors(QColor(200, 100, 16));
    EXPECT_EQ(colours[0], QColor(200, 100, 16));
    EXPECT_EQ(colours[1], QColor(125, 62, 10));
    EXPECT_EQ(colours[2], colours[1]);
    EXPECT_EQ(colours[3], QColor(0x8C, 0x8C, 0x8C));
    EXPECT_EQ(COverviewGeometry::GetFrameColors()[0], QColor(0xB4, 0xB4, 0xB4));
}

// Colour of each column as drawing every clip's five pieces in order leaves it: 0 none, else
// 1 + 2 x selected + (colour index in its set, 0 or 1); the edge rectangles are left out.
std::vector<int> PaintedRow(const COverviewGeometry& g, const CTrack& track)
{
    // One cell per client column, 0 where nothing is painted.
    std::vector<int> row(static_cast<std::size_t>(g.ClientWidth()), 0);
    // QRect right() is inclusive, so fill covers [left, right]. It skips empty rectangles and
    // clips to the client width.
    const auto fill = [&](const QRect& r, int value) {
        for (int x = std::max(r.left(), 0); r.width() > 0 && x <= r.right() && x < g.ClientWidth(); ++x)
            row[static_cast<std::size_t>(x)] = value;
    };
    for (const auto& clip : track.GetClips()) {
        // Clips are drawn in track order, so a later clip overwrites earlier ones on shared
        // columns.
        const auto rects = g.ComputeFrameRects(g.TimeToX(clip->m_dStart), g.TimeToX(clip->GetEnd()), 6);
        const int base = 1 + (clip->m_bSelected ? 2 : 0);
        fill(rects[0], base);
        fill(rects[1], base + 1);
        fill(rects[2], base + 1);
    }
    return row;
}

// Turns the runs into the same coding as PaintedRow: inside the box is colour index 0, outside is
// 1. A run's right end is exclusive.
std::vector<int> RunsRow(const COverviewGeometry& g, const CTrack& track, bool& meets)
{
    std::vector<COverviewGeometry::BarRun> runs;
    g.TrackBarRuns(track, runs, meets);
    std::vector<int> row(static_cast<std::size_t>(g.ClientWidth()), 0);
    // INT_MIN lets the first run pass the order check.
    int lastRight = INT_MIN;
    for (const auto& run : runs) {
        EXPECT_GE(run.left, lastRight) << "runs come left to right without overlap";
        lastRight = run.right;
        const int value = 1 + (run.selected ? 2 : 0) + (run.inside ? 0 : 1);
        for (int x = std::max(run.left, 0); x < run.right && x < g.ClientWidth(); ++x)
            row[static_cast<std::size_t>(x)] = value;
    }
    return row;
}

class OverviewBarsTest : public TracksFixture
{
};

// Each case compares TrackBarRuns against brute-force painting of every clip. In these cases meets
// is expected true exactly when some clip's bar reaches the box. The ones past the project end, or
// wholly outside the box, do not.
TEST_F(OverviewBarsTest, TrackRunsGiveThePictureOfDrawingEveryClipInOrder)
{
    struct ClipSpec
    {
        double start, duration;
        bool selected;
    };
    struct Case
    {
        const char* name;
        double shownStart, shownEnd;
        std::vector<ClipSpec> clips;
        bool meets;
    } const cases[] = {
        {"a clip across the box", 4000, 8000, {{3000, 6000, false}}, true},
        {"a clip wholly outside the box is all dark", 4000, 8000, {{10000, 2000, true}}, false},
        {"selected and plain clips side by side", 4000, 8000,
         {{1000, 500, true}, {2000, 3000, false}, {5000, 100, true}, {7900, 400, false}}, true},
        {"many clips on one column: the last drawn shows", 4000, 8000,
         {{5000, 3, false}, {5003, 3, true}, {5006, 3, false}, {5009, 3, true}, {5012, 3, true}}, true},
        {"short clips one pixel apart", 0, 20000,
         {{0, 5, true}, {20, 5, false}, {40, 5, true}, {60, 5, false}, {80, 5, true}}, true},
        {"clips past the project end", 4000, 8000, {{19000, 3000, false}, {30000, 1000, true}}, false},
        {"a clip of no length", 4000, 8000, {{6000, 0, true}}, true},
        // Each clip enters before those of its start already there: the longer clip comes first.
        {"a clip of no length after a longer one of its start", 4000, 8000, {{6000, 0, true}, {6000, 3000, false}},
         true},
        {"clips of no length around a longer one of their start", 0, 20000,
         {{2000, 0, true}, {2000, 0, false}, {2000, 1000, false}, {2000, 0, true}, {3000, 500, true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTrack track(CTrack::kVideo, CTrack::kHeightMedium);
        for (const ClipSpec& spec : c.clips) {
            auto clip = std::make_unique<CFilm>();
            clip->m_dStart = spec.start;
            clip->m_dDuration = spec.duration;
            clip->m_bSelected = spec.selected;
            // Insertion keeps the track sorted. For equal starts, each new clip goes before those
            // already there.
            ASSERT_NE(track.InsertClipSorted(std::move(clip)), nullptr);
        }
        const COverviewGeometry g = Geometry(c.shownStart, c.shownEnd);
        // meets starts false, so a true result must come from the call.
        bool meets = false;
        const std::vector<int> runs = RunsRow(g, track, meets);
        EXPECT_EQ(runs, PaintedRow(g, track));
        EXPECT_EQ(meets, c.meets);
    }
}

// The starts run from 4000 to 4999.9 ms. 4000 maps to 1 + 199.8, which is column 200. The last
// end, 4999.95, maps to 1 + 249.7, which is column 250. That gives one unselected inside run,
// [200, 251).
TEST_F(OverviewBarsTest, TenThousandClipsOnAFewColumnsGiveFewRuns)
{
    CTrack track(CTrack::kVideo, CTrack::kHeightMedium);
    for (int i = 0; i < 10000; ++i) {
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = 4000 + i * 0.1;
        clip->m_dDuration = 0.05;
        track.InsertClipSorted(std::move(clip));
    }
    std::vector<COverviewGeometry::BarRun> runs;
    bool meets = false;
    Geometry(0, 20000).TrackBarRuns(track, runs, meets);
    ASSERT_EQ(runs.size(), 1u) << "ten thousand clips over 1,000 ms are some fifty columns of one colour";
    EXPECT_EQ(runs[0].left, 200);
    EXPECT_EQ(runs[0].right, 251) << "the last clip starts and ends on column 250, which it covers";
}

// At a scale of 0.05, one pixel is 20 ms. The 40.0 passed to Move is the frame length, which the
// two-frame stops show as 8000 - 7920 = 80. A left edge moved to x 99 gives 1980 ms, which snaps
// to 2000. The right edge at x 499 gives 9980, which snaps to 10000. Whole-box drags keep the 4000
// ms width and are clamped to [0, 20000].
TEST(OverviewDrag, EdgesAndTheWholeBoxFollowThePointerWithinTheProject)
{
    const COverviewGeometry g = Geometry(4000, 8000); // box 200 .. 400, 20 ms a pixel
    struct Case
    {
        const char* name;
        QPoint press;
        int moveX;
        int zone;
        double start, end;
    } const cases[] = {
        {"left edge to the left", {200, 20}, 99, COverviewGeometry::kLeftEdge, 2000, 8000},
        {"left edge past the right edge stops two frames before it", {200, 20}, 600, COverviewGeometry::kLeftEdge, 7920,
         8000},
        {"left edge past 0", {200, 20}, -50, COverviewGeometry::kLeftEdge, 0, 8000},
        {"right edge to the right", {400, 20}, 499, COverviewGeometry::kRightEdge, 4000, 10000},
        {"right edge past the left edge stops two frames after it", {400, 20}, 10, COverviewGeometry::kRightEdge, 4000,
         4080},
        {"right edge past the project end", {400, 20}, 1200, COverviewGeometry::kRightEdge, 4000, 20000},
        {"the whole box", {300, 20}, 400, COverviewGeometry::kMiddle, 5940, 9940},
        {"the whole box past the end keeps its width", {300, 20}, 1500, COverviewGeometry::kMiddle, 16000, 20000},
        {"the whole box past 0", {300, 20}, 0, COverviewGeometry::kMiddle, 0, 4000},
        {"outside the zones nothing moves", {600, 20}, 700, COverviewGeometry::kNoZone, 4000, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COverviewDrag drag;
        drag.Press(c.press, g, 4000, 8000);
        EXPECT_TRUE(drag.IsButtonDown());
        EXPECT_EQ(drag.Zone(), c.zone);
        drag.Move(c.moveX, g.Scale(), 40.0, kProject, 4000);
        EXPECT_DOUBLE_EQ(drag.ShownStart(), c.start);
        EXPECT_DOUBLE_EQ(drag.ShownEnd(), c.end);
        // Release reports the zone pressed and clears the button state.
        EXPECT_EQ(drag.Release(), c.zone);
        EXPECT_FALSE(drag.IsButtonDown());
    }
    // With scale 0 the pointer x converts to no time, so the range stays put.
    COverviewDrag still;
    still.Press(QPoint(300, 20), g, 4000, 8000);
    still.Move(500, 0.0, 40.0, kProject, 4000);
    EXPECT_EQ(still.ShownStart(), 4000) << "without a scale no pixel stands for a time";
}

} // namespace
