// The time ruler's scale: the major step, the ticks, where the labels go and what they read.
// Text widths are fixed per character here, so the geometry does not depend on a font.
#include "editing/rules/RulerScale.h"

#include "model/document/StrovanderDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks how CRulerScale turns a visible time range, a client width, a step table and a text-width
// callback into a major step, tick positions and placed label texts, and how its static helpers
// choose steps, count minor divisions and write times in the three display modes. Tests either
// call a static helper over a table of cases, or run Compute on an input built by Input and then
// read the results through the accessors, so Compute comes first. CharsWide makes every text width
// exact, so every expected x is an exact number. The constant is one 29.97 frames/s frame in
// milliseconds, whose multiples are not exact in binary.
constexpr double kNtscFrame = 1'000'000.0 / 29970.0; // 33.3667 ms, as a board reporting 29.97 gives it

// 24 steps up to 3,600,000 ms; a range whose wanted step is above the last entry gets no step, as
// the 1e9 case shows.
const std::vector<double> kMilliseconds = {1,     2,     5,     10,     20,     50,     100,    200,    500,   1000,
                                           2000,  3000,  5000,  10000,  20000,  30000,  60000,  120000, 180000,
                                           300000, 600000, 1200000, 1800000, 3600000};

// Gives 21 steps: 1, 2 and 5 times each power of ten from 1 to 1e6, each times the frame, so every
// step is a whole number of frames.
std::vector<double> FrameSteps(double frame)
{
    std::vector<double> steps;
    for (double decade = 1.0; decade <= 1e6; decade *= 10.0) {
        for (double factor : {1.0, 2.0, 5.0})
            steps.push_back(factor * decade * frame);
    }
    return steps;
}

// A label is pixelsPerChar times its character count, so "20:000" at 6 is 36 pixels.
CRulerScale::TextWidth CharsWide(int pixelsPerChar)
{
    return [pixelsPerChar](const QString& text) { return pixelsPerChar * static_cast<int>(text.size()); };
}

// The defaults are milliseconds mode, 40 ms frames and a 20,000 ms project. zoomSteps holds the
// address of steps, so that vector must outlive every use of the input.
RulerScaleInput Input(int width, double start, double stop, const std::vector<double>& steps, int mode = 0,
                      double frame = 40.0, double projectSize = 20000.0)
{
    RulerScaleInput input;
    input.clientWidth = width;
    input.labelHeight = 12;
    input.visibleStart = start;
    input.visibleStop = stop;
    input.projectSize = projectSize;
    input.timeMode = mode;
    input.frameDelta = frame;
    input.zoomSteps = &steps;
    return input;
}

std::vector<std::string> Texts(const CRulerScale& scale)
{
    std::vector<std::string> texts;
    for (const RulerLabel& label : scale.Labels())
        texts.push_back(label.text.toStdString());
    return texts;
}

// The slot count is the usable width over twice the label width, and the step is the first entry
// not below the length over the slots: 799 / 72 is 11 slots and 14000 / 11 is 1273, so 2000; 799 /
// 240 is 3 slots wanting 4667, so 5000; a zero-width label counts 1, so 800 / 2 is 400 slots
// wanting 10.
TEST(RulerScale, MajorStepIsTheFirstTableEntryThatLeavesTwoLabelWidthsPerTick)
{
    struct Case
    {
        const char* name;
        int usable;
        int label;
        double length;
        std::vector<double> steps;
        double step;
    } const cases[] = {
        {"11 slots over 14 s: 1273 ms wanted", 799, 36, 14000, kMilliseconds, 2000},
        {"3 slots over 14 s", 799, 120, 14000, kMilliseconds, 5000},
        {"an entry equal to the target is taken", 800, 40, 10000, kMilliseconds, 1000},
        {"narrower than two labels: no step", 71, 36, 14000, kMilliseconds, 0},
        {"a range longer than the table reaches", 799, 36, 1e9, kMilliseconds, 0},
        {"entries of 0 and below are passed over", 799, 36, 14000, {0, -5, 0, 3000}, 3000},
        {"a table of zeros gives no step", 799, 36, 14000, {0, 0}, 0},
        {"no length to scale", 799, 36, std::nan(""), kMilliseconds, 0},
        {"a label of no width counts one pixel", 800, 0, 4000, kMilliseconds, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CRulerScale::ChooseMajorStep(c.usable, c.label, c.length, c.steps), c.step);
    }
}

TEST(RulerScale, TicksAndLabelsOfAScaleThatStartsAtZero)
{
    // 0 .. 14000 ms on 800 pixels, labels 6 pixels a character: "20:000" is 36 wide, step 2000.
    CRulerScale scale;
    scale.Compute(Input(800, 0, 14000, kMilliseconds), CharsWide(6));
    ASSERT_TRUE(scale.HasTicks());
    EXPECT_EQ(scale.MajorStep(), 2000);
    EXPECT_EQ(scale.FirstTickTime(), -2000) << "the first tick lies strictly before the visible start";
    // Times map onto width - 1 pixels, 14000 ms to 799, so -2000 ms is -2000 × 799 / 14000 =
    // -114.1, which gives -114.
    EXPECT_EQ(scale.FirstTickX(), -114);
    EXPECT_EQ(scale.LastTickTime(), 14000);
    EXPECT_EQ(scale.LastTickX(), 799) << "a stop on a step multiple puts the last tick at the right edge";
    // -2000 to 14000 is eight steps and nine major ticks, the second of them at 0.
    EXPECT_EQ(scale.StepCount(), 8);
    ASSERT_EQ(scale.MajorTickXs().size(), 9u);
    EXPECT_EQ(scale.MajorTickXs()[1], 0);
    EXPECT_EQ(scale.LabelTop(), 25 - 18);

    ASSERT_GE(scale.Labels().size(), 2u);
    EXPECT_EQ(scale.Labels()[0].x, 0) << "the label of the tick at 0 starts at the ruler's left edge";
    EXPECT_EQ(scale.Labels()[0].text, QStringLiteral("0:000"));
    EXPECT_EQ(scale.Labels()[1].text, QStringLiteral("14:000"));
    EXPECT_EQ(scale.Labels()[1].x + 36, 799) << "the last label ends one pixel before the edge";
    // The first and last labels come before the ticks between them.
    const std::vector<std::string> expected = {"0:000", "14:000", "2:000", "4:000", "6:000", "8:000", "10:000",
                                               "12:000"};
    EXPECT_EQ(Texts(scale), expected) << "tick 0 has no label, every other tick one";
}

TEST(RulerScale, LastLabelOfAScaleThatEndsBetweenTicks)
{
    // 1000 .. 13500 ms: the tick after the stop is off the ruler, the one before it gets the last label.
    CRulerScale scale;
    // 13500 falls between the ticks at 12000 and 14000; 14000 maps past 799, so 12000 gets the
    // last label, and the tick at 0, before the start of 1000, gets none.
    scale.Compute(Input(800, 1000, 13500, kMilliseconds), CharsWide(6));
    ASSERT_TRUE(scale.HasTicks());
    EXPECT_EQ(scale.MajorStep(), 2000);
    EXPECT_EQ(scale.LastTickTime(), 14000);
    EXPECT_GT(scale.LastTickX(), 799);
    const std::vector<std::string> expected = {"2:000", "12:000", "4:000", "6:000", "8:000", "10:000"};
    EXPECT_EQ(Texts(scale), expected);
}

// Mode 0 is minutes:seconds:milliseconds with no zero minute, mode 2 puts the frame within the
// second in place of the milliseconds (520 / 40 = 13), and mode 1 gives the whole frame count cut
// down, 3999 / 40 = 99.975 giving 99.
TEST(RulerScale, LabelTextsInTheThreeModes)
{
    struct Case
    {
        double ms;
        int mode;
        double frame;
        const char* text;
    } const cases[] = {
        {1500, 0, 40, "1:500"},
        {90520, 0, 40, "1:30:520"},
        {90520, 2, 40, "1:30:13"},
        {40, 2, 40, "0:01"},
        {0, 2, 40, "0:00"},
        {2000, 1, 40, "50"},
        {4000, 1, 40, "100"},
        {3999, 1, 40, "99"},
        // 29.97 frames/s: times that are whole frames, computed as step multiples, a hair below
        {10 * kNtscFrame, 1, kNtscFrame, "10"},
        {300 * kNtscFrame, 1, kNtscFrame, "300"},
        {25 * (10 * kNtscFrame), 1, kNtscFrame, "250"}, // tick 25 of a 10-frame step: 249.99999...
        {50 * (10 * kNtscFrame), 1, kNtscFrame, "500"},
        {29 * kNtscFrame, 2, kNtscFrame, "0:29"},
        {30 * kNtscFrame, 2, kNtscFrame, "1:00"},
        {3 * kNtscFrame, 2, kNtscFrame, "0:03"},
        // no frame duration to count by
        {2000, 1, 0, "0"},
    };
    // At 29.97 frames/s, 30 frames are 1001 ms, second 1 frame 0, so SMPTE gives 1:00; a product
    // such as 25 × (10 × kNtscFrame) must still read 250.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ms) + " ms in mode " + std::to_string(c.mode));
        EXPECT_EQ(CRulerScale::LabelText(c.ms, c.mode, c.frame), QString::fromLatin1(c.text));
    }
    // The part after the last colon, 520 or 040 ms, becomes its frame at 40 ms, written as 13 or
    // 01.
    EXPECT_EQ(CRulerScale::ReplaceMillisecondsByFrame(QStringLiteral("1:30:520"), 40.0), QStringLiteral("1:30:13"));
    EXPECT_EQ(CRulerScale::ReplaceMillisecondsByFrame(QStringLiteral("0:040"), 40.0), QStringLiteral("0:01"));
}

TEST(RulerScale, FrameLabelsAt2997AreNeverOneFrameLow)
{
    // Ticks every 10 frames: every frame label is a multiple of 10, every SMPTE frame one of 10 too.
    const std::vector<double> steps = FrameSteps(kNtscFrame);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 1 ? "frame numbers" : "SMPTE");
        CRulerScale scale;
        // 100 frames on 900 pixels gets the 10-frame step. In SMPTE only the frame part is
        // checked, which restarts each second.
        scale.Compute(Input(900, 0, 100 * kNtscFrame, steps, mode, kNtscFrame, 60000), CharsWide(6));
        ASSERT_TRUE(scale.HasTicks());
        ASSERT_NEAR(scale.MajorStep(), 10 * kNtscFrame, 1e-9);
        EXPECT_EQ(scale.MinorDivisions(), 10) << "10 frames is a first digit of 1: ten divisions, not nine";
        for (const RulerLabel& label : scale.Labels()) {
            const QString frames = mode == 1 ? label.text : label.text.section(u':', -1);
            EXPECT_EQ(frames.toInt() % 10, 0) << label.text.toStdString();
        }
    }
}

TEST(RulerScale, MinorDivisionsOfAStep)
{
    struct Case
    {
        double step;
        int mode;
        double frame;
        int divisions;
    } const cases[] = {
        {200, 0, 40, 2},      {1000, 0, 40, 10},   {30000, 0, 40, 3},     {300000, 0, 40, 5},
        {100, 0, 40, 10},     {20000, 0, 40, 2},   {60000, 0, 40, 10},    {600000, 0, 40, 10},
        {40, 1, 40, 1},       {200, 1, 40, 5},     {800, 2, 40, 2},       {2000, 1, 40, 5},
        {4000, 2, 40, 10},    {8000, 1, 40, 2},    {2000, 1, 0, 0},
        // 29.97 frames/s: steps of 500 and 1,000 frames divide to 499.999... and 999.999...
        {5.0 * 100.0 * kNtscFrame, 1, kNtscFrame, 5}, {1.0 * 1000.0 * kNtscFrame, 2, kNtscFrame, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " ms in mode " + std::to_string(c.mode));
        // In the frame modes the count follows the step in frames: 1 gives 1, 5 and 50 give 5, 20
        // and 200 give 2, 100 gives 10, and no frame duration gives 0. In mode 0, 30000 ms gives 3
        // but 60000 gives 10. The 29.97 steps still give 5 and 10.
        EXPECT_EQ(CRulerScale::MinorTickCount(c.step, c.mode, c.frame), c.divisions);
    }
}

TEST(RulerScale, MinorTicksDrawnBetweenMajorOnes)
{
    struct Case
    {
        const char* name;
        double stop;
        std::vector<double> steps;
        int mode;
        double step;
        std::size_t minorPerStep;
    } const cases[] = {
        {"a step of one frame draws none", 1000, {40}, 1, 40, 0},
        {"a step of five frames draws four", 4000, {200}, 1, 200, 4},
        {"a 1000 ms step draws nine", 10000, {1000}, 0, 1000, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRulerScale scale;
        scale.Compute(Input(1200, 0, c.stop, c.steps, c.mode), CharsWide(6));
        ASSERT_TRUE(scale.HasTicks());
        ASSERT_EQ(scale.MajorStep(), c.step);
        // Each major tick carries divisions minus one minor ticks, the tick before the visible
        // start included: one division gives none, five give 4, ten give 9.
        EXPECT_EQ(scale.MinorTickXs().size(), scale.MajorTickXs().size() * c.minorPerStep);
    }
}

TEST(RulerScale, ScalesThatCannotBeDrawnShowTheBaselineOnly)
{
    const std::vector<double> zeros = {0.0, 0.0};
    const std::vector<double> frames = FrameSteps(40.0);
    struct Case
    {
        const char* name;
        RulerScaleInput input;
    } const cases[] = {
        {"a step table of zeros", Input(800, 0, 14000, zeros)},
        {"a visible range of no length", Input(800, 5000, 5000, kMilliseconds)},
        {"a reversed visible range", Input(800, 5000, 4000, kMilliseconds)},
        {"frame numbers with a frame duration of 0", Input(800, 0, 14000, frames, 1, 0.0)},
        {"SMPTE with a frame duration of 0", Input(800, 0, 14000, frames, 2, 0.0)},
        {"frame numbers with no frame duration at all", Input(800, 0, 14000, frames, 1, std::nan(""))},
        {"a ruler one pixel wide", Input(1, 0, 14000, kMilliseconds)},
        {"a ruler of no width", Input(0, 0, 14000, kMilliseconds)},
        {"narrower than two labels", Input(60, 0, 14000, kMilliseconds)},
        {"a visible start that is no number", Input(800, std::nan(""), 14000, kMilliseconds)},
        {"no step table", [] {
             // Input always sets zoomSteps, so the null table is set afterwards.
             RulerScaleInput input = Input(800, 0, 14000, kMilliseconds);
             input.zoomSteps = nullptr;
             return input;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRulerScale scale;
        scale.Compute(c.input, CharsWide(6));
        // Every failing input must leave no ticks or labels and still a finite step, NaN start and
        // NaN frame duration included.
        EXPECT_FALSE(scale.HasTicks());
        EXPECT_TRUE(scale.MajorTickXs().empty());
        EXPECT_TRUE(scale.MinorTickXs().empty());
        EXPECT_TRUE(scale.Labels().empty());
        EXPECT_TRUE(std::isfinite(scale.MajorStep()));
    }
}

TEST(RulerScale, TheDocumentsStepTablesGiveAStepForTheDefaultRuler)
{
    // The default work area (11 .. 14 s) on a ruler of 1,200 pixels, in each display mode.
    CStrovanderDoc doc;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        doc.m_nTimeDisplayMode = mode;
        doc.BuildZoomScaleTable();
        CRulerScale scale;
        // The table is rebuilt after each mode change, so each round uses the table built under
        // that mode; labels here are 7 pixels a character.
        scale.Compute(Input(1200, 11000, 14000, doc.m_zoomSteps, mode), CharsWide(7));
        EXPECT_TRUE(scale.HasTicks());
        EXPECT_GT(scale.MajorStep(), 0.0);
    }
}

} // namespace
