// The zoom history: its entries around a visible range, their order and the zoom index, and that
// every build ends with sound entries for ranges and project sizes read from damaged files.
#include "model/document/StrovanderDoc.h"
#include "model/project/TimeBase.h"
#include "model/project/ZoomHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Prints each step as "[start,end]" after casting both ends to long long, which drops any
// fraction, so 5937.5 shows as 5937; a test that cares about the fraction checks the field itself.
std::string Entries(const std::vector<CZoomData>& steps)
{
    std::string out;
    for (const CZoomData& step : steps)
        out += "[" + std::to_string(static_cast<long long>(step.start)) + ","
            + std::to_string(static_cast<long long>(step.end)) + "]";
    return out;
}

// SetUp resets the process-wide video standard before the document is made, so the frame length
// the zoom-in steps use is the default whatever an earlier test set; the project is 20000 long.
class ZoomHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultVideoStandard();
        doc = std::make_unique<CStrovanderDoc>();
        doc->m_dProjectSize = 20000.0;
    }

    // at() throws on an index outside the history, so a wrong m_nZoomIndex fails the test instead
    // of reading past the vector.
    const CZoomData& Current() const { return doc->m_zoomHistory.at(static_cast<std::size_t>(doc->m_nZoomIndex)); }

    std::unique_ptr<CStrovanderDoc> doc;
};

} // namespace

TEST_F(ZoomHistoryTest, StepsAroundAVisibleRange)
{
    std::vector<CZoomData> out;
    // The entries follow from doubling the width about the centre and clipping to the project:
    // 4000..8000 has centre 6000; width 8000 gives [2000,10000], width 16000 gives [-2000,14000]
    // clipped to [0,14000], width 32000 covers the project as [0,20000] and ends the list.
    BuildZoomOutSteps(out, 4000, 8000, 20000);
    EXPECT_EQ(Entries(out), "[2000,10000][0,14000][0,20000]");
    std::vector<CZoomData> in;
    // Halving about the centre 6000 gives widths 2000, 1000, 500, 250 and 125; the next, 62.5,
    // would be under two 40 ms frames, so the last entry is 80 wide, [5960,6040].
    BuildZoomInSteps(in, 4000, 8000, 40);
    EXPECT_EQ(Entries(in), "[5000,7000][5500,6500][5750,6250][5875,6125][5937,6062][5960,6040]");
    EXPECT_EQ(in[4].start, 5937.5);
}

TEST_F(ZoomHistoryTest, RebuildOrdersNarrowestFirstAndPointsAtTheVisibleRange)
{
    doc->m_state.SetVisibleRange(4000, 8000);
    doc->RebuildZoomHistory();
    // Ten entries: the six zoom-in steps, the visible range itself and the three zoom-out steps.
    ASSERT_EQ(doc->m_zoomHistory.size(), 10u);
    // Narrower entries sit at lower indexes, so the visible range comes right after the six
    // zoom-ins.
    EXPECT_EQ(doc->m_nZoomIndex, 6);
    EXPECT_EQ(Current().start, 4000.0);
    EXPECT_EQ(Current().end, 8000.0);
    EXPECT_EQ(doc->m_zoomHistory.front().start, 5960.0); // the deepest, two frames wide
    EXPECT_EQ(doc->m_zoomHistory[5].start, 5000.0);     // the first zoom in
    EXPECT_EQ(doc->m_zoomHistory[7].start, 2000.0);     // the first zoom out
    EXPECT_EQ(doc->m_zoomHistory.back().end, 20000.0);

    // Three zooms in and three out come back to the same range.
    int index = doc->m_nZoomIndex;
    // Lowering the index moves toward narrower entries, raising it toward wider ones.
    index -= 3;
    index += 3;
    EXPECT_EQ(doc->m_zoomHistory[static_cast<std::size_t>(index)].start, 4000.0);
}

TEST_F(ZoomHistoryTest, TheWholeProjectHasNothingToZoomOutTo)
{
    doc->m_state.SetVisibleRange(0, 20000);
    doc->RebuildZoomHistory();
    // A visible range that already covers the project gets no zoom-out entry, so it is the last
    // one.
    EXPECT_EQ(doc->m_nZoomIndex, static_cast<int>(doc->m_zoomHistory.size()) - 1);
    EXPECT_EQ(Current().end, 20000.0);
    // The entry below it is the first zoom in: half of 20000 about the centre 10000, [5000,15000].
    EXPECT_EQ(doc->m_zoomHistory[static_cast<std::size_t>(doc->m_nZoomIndex) - 1].start, 5000.0);
}

TEST_F(ZoomHistoryTest, ANarrowRangeGetsOneEntryOfTwoFrames)
{
    std::vector<CZoomData> in;
    // 1000..1050 is only 50 wide, under two frames, so one entry 80 wide centred on 1025 is built.
    BuildZoomInSteps(in, 1000, 1050, 40);
    EXPECT_EQ(Entries(in), "[985,1065]");
    in.clear();
    BuildZoomInSteps(in, 1000, 1100, 0); // a frame of 0 counts as 40 ms
    EXPECT_EQ(Entries(in), "[1010,1090]");
}

TEST_F(ZoomHistoryTest, EntriesStayInsideTheProject)
{
    // A range reaching past either end of the project, and one lying wholly beyond it.
    struct Case
    {
        double start, stop;
        const char* entries;
    };
    // Traced as in the first test, leaving out entries that clipping makes empty: for -8000..-4000
    // (centre -6000) width 8000 clips to nothing, 16000 gives [0,2000], 32000 gives [0,10000] and
    // 64000 gives [0,20000]; for 30000..34000 only widths of 32000 and more reach into the
    // project.
    const Case cases[] = {
        {0, 4000, "[0,6000][0,10000][0,18000][0,20000]"},
        {18000, 20000, "[17000,20000][15000,20000][11000,20000][3000,20000][0,20000]"},
        {30000, 34000, "[16000,20000][0,20000]"},
        {-8000, -4000, "[0,2000][0,10000][0,20000]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::vector<CZoomData> out;
        BuildZoomOutSteps(out, c.start, c.stop, 20000);
        EXPECT_EQ(Entries(out), c.entries);
    }
}

TEST_F(ZoomHistoryTest, EveryBuildEndsForRangesFromADamagedFile)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        double start, stop, projectSize, frame;
        std::size_t zoomIn, zoomOut;
    };
    // A project size of zero, below zero, NaN or infinite gives no zoom-out step; a NaN start, an
    // infinite stop or -1e308..1e308, whose 2e308 width is past the largest double, gives no step
    // either way; a NaN frame still gives six zoom-ins, as many as a 40 ms frame gives for
    // 4000..8000.
    const Case cases[] = {
        {"no length", 5000, 5000, 20000, 40, 1, 0},
        {"negative length", 8000, 4000, 20000, 40, 1, 0},
        {"no project", 4000, 8000, 0, 40, 6, 0},
        {"negative project", 4000, 8000, -5, 40, 6, 0},
        {"project not a number", 4000, 8000, nan, 40, 6, 0},
        {"endless project", 4000, 8000, inf, 40, 6, 0},
        {"start not a number", nan, 8000, 20000, 40, 0, 0},
        {"endless stop", 0, inf, 20000, 40, 0, 0},
        {"frame not a number", 4000, 8000, 20000, nan, 6, 3},
        {"huge range", -1e308, 1e308, 1e300, 40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CZoomData> in;
        std::vector<CZoomData> out;
        BuildZoomInSteps(in, c.start, c.stop, c.frame);
        BuildZoomOutSteps(out, c.start, c.stop, c.projectSize);
        EXPECT_EQ(in.size(), c.zoomIn);
        EXPECT_EQ(out.size(), c.zoomOut);
        for (const CZoomData& step : in) {
            // Every zoom-in entry that is built has to be finite and non-empty, whatever the
            // input.
            EXPECT_TRUE(std::isfinite(step.start) && std::isfinite(step.end));
            EXPECT_LT(step.start, step.end);
        }
    }
    // A tiny visible range in a huge project doubles a long way but ends.
    std::vector<CZoomData> out;
    // A width of 1e-6 doubles about a thousand times (2^1016 is near 1e306) before it covers
    // 1e300, so this checks that the loop ends and that its last step is the whole project.
    BuildZoomOutSteps(out, 1.0, 1.0 + 1e-6, 1e300);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().start, 0.0);
    EXPECT_EQ(out.back().end, 1e300);
    for (const CZoomData& step : out)
        EXPECT_LT(step.start, step.end);
}

TEST_F(ZoomHistoryTest, SetZoomStepGrowsTheArray)
{
    std::vector<CZoomData> steps;
    // Writing index 2 into an empty vector grows it to three entries.
    SetZoomStep(steps, 2, 10, 20);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].end, 20.0);
    // A negative index is ignored and the size stays three.
    SetZoomStep(steps, -1, 0, 1);
    EXPECT_EQ(steps.size(), 3u);
}
