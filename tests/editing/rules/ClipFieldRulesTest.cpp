// The field checks of the clip property dialogs: what follows when one time field is typed, and
// where each is held. One frame is 40 ms; the fades' scale is a pane of 1,001 pixels over
// [0, 10,000] ms, so that one pixel is 10 ms.
#include "editing/rules/ClipFieldRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The fields as numbers, for tables.
struct Times
{
    // All values are in ms, in the order Texts formats them: in, out, start, stop, source length,
    // size, fade-in, fade-out.
    double in, out, start, stop, source, size, fadeIn, fadeOut;
};

// The braces must follow the member order of ClipTimeTexts, or the fields land in the wrong texts.
ClipTimeTexts Texts(const Times& t)
{
    return {FormatTimeText(t.in),     FormatTimeText(t.out),  FormatTimeText(t.start),
            FormatTimeText(t.stop),   FormatTimeText(t.source), FormatTimeText(t.size),
            FormatTimeText(t.fadeIn), FormatTimeText(t.fadeOut)};
}

// Each field is parsed back and compared as milliseconds, and the streamed label names the field
// that failed.
void ExpectTimes(const ClipTimeTexts& got, const Times& want)
{
    EXPECT_EQ(ParseTimeText(got.in), want.in) << "In";
    EXPECT_EQ(ParseTimeText(got.out), want.out) << "Out";
    EXPECT_EQ(ParseTimeText(got.start), want.start) << "Start";
    EXPECT_EQ(ParseTimeText(got.stop), want.stop) << "Stop";
    EXPECT_EQ(ParseTimeText(got.source), want.source) << "Source";
    EXPECT_EQ(ParseTimeText(got.size), want.size) << "Size";
    EXPECT_EQ(ParseTimeText(got.fadeIn), want.fadeIn) << "fade-in";
    EXPECT_EQ(ParseTimeText(got.fadeOut), want.fadeOut) << "fade-out";
}

// Three pixels of this fade scale are 30 ms, the gap that the fade cases leave.
ClipFieldBounds Bounds(double minStart, double maxStop)
{
    ClipFieldBounds b;
    b.frame = 40.0;
    b.minStart = minStart;
    b.maxStop = maxStop;
    b.window = {1001, 0.0, 10000.0};
    return b;
}

// A clip of 2 s at 5 s on the time line, from 1 s into a source of 10 s; its neighbours end at 4 s
// and start at 9 s.
constexpr Times kClip{1000, 3000, 5000, 7000, 10000, 2000, 0, 0};

// Picks which handler Check runs; Stop and Size have no handler of their own here.
enum class Field { In, Out, Start, FadeIn, FadeOut };

struct Case
{
    const char* name;
    Field field;
    Times before; // with the typed value in its field
    // In the tables these are the previous clip's end and the next clip's start, mostly 4,000 and
    // 9,000.
    double minStart, maxStop;
    // True for the dialog whose Out and In handlers refit the fades; the case with false keeps
    // fades 1,000 and 800 untouched.
    bool withFades;
    Times after;
};

// Formats the fields, runs the chosen handler on the texts in place, then compares every field.
// StartChanged and the fade handlers take no fade flag.
void Check(const Case& c)
{
    SCOPED_TRACE(c.name);
    ClipTimeTexts t = Texts(c.before);
    const ClipFieldBounds b = Bounds(c.minStart, c.maxStop);
    switch (c.field) {
    case Field::In: ClipFieldRules::InPointChanged(t, b, c.withFades); break;
    case Field::Out: ClipFieldRules::OutPointChanged(t, b, c.withFades); break;
    case Field::Start: ClipFieldRules::StartChanged(t, b); break;
    case Field::FadeIn: ClipFieldRules::FadeInChanged(t, b); break;
    case Field::FadeOut: ClipFieldRules::FadeOutChanged(t, b); break;
    }
    ExpectTimes(t, c.after);
}

// For example, Out 4,000 with In 1,000 gives Size 3,000 and Stop 5,000 + 3,000 = 8,000. Out 12,000
// is cut to the 10,000 source, giving Size 9,000 and Stop 14,000. Out 8,000 would put Stop at
// 12,000, past 9,000, so 3,000 is taken off each. In the fade cases Size 1,500 cuts the fade-in to
// 1,500 - 800 = 700; when even a fade-in of 0 is too little, the fade-out becomes 1,500 - 30 =
// 1,470.
TEST(ClipFieldRules, OutMovesTheStopAndStaysInsideTheSourceAndTheRoom)
{
    const Case cases[] = {
        {"Size and Stop follow Out", Field::Out, {1000, 4000, 5000, 7000, 10000, 2000, 0, 0}, 4000, 9000, false,
         {1000, 4000, 5000, 8000, 10000, 3000, 0, 0}},
        {"an Out beyond the source length is rewritten to it", Field::Out, {1000, 12000, 5000, 7000, 10000, 2000, 0, 0},
         4000, 20000, false, {1000, 10000, 5000, 14000, 10000, 9000, 0, 0}},
        {"an Out at or before In is held one frame after it", Field::Out, {1000, 1000, 5000, 7000, 10000, 2000, 0, 0},
         4000, 9000, false, {1000, 1040, 5000, 5040, 10000, 40, 0, 0}},
        {"a Stop past the next clip is taken off Size, Out and Stop alike", Field::Out,
         {1000, 8000, 5000, 7000, 10000, 2000, 0, 0}, 4000, 9000, false, {1000, 5000, 5000, 9000, 10000, 4000, 0, 0}},
        {"the fade-in gives way first", Field::Out, {1000, 2500, 5000, 7000, 10000, 2000, 1000, 800}, 4000, 9000, true,
         {1000, 2500, 5000, 6500, 10000, 1500, 700, 800}},
        {"when that is not enough the fade-out leaves three pixels", Field::Out,
         {1000, 2500, 5000, 7000, 10000, 2000, 300, 1800}, 4000, 9000, true,
         {1000, 2500, 5000, 6500, 10000, 1500, 0, 1470}},
        {"the video dialog has no fades to refit", Field::Out, {1000, 2500, 5000, 7000, 10000, 2000, 1000, 800}, 4000,
         9000, false, {1000, 2500, 5000, 6500, 10000, 1500, 1000, 800}},
    };
    for (const Case& c : cases)
        Check(c);
}

// Stop stays at 7,000, so In 1,500 gives Size 1,500 and Start 5,500. In 0 would give Start 4,000,
// below the 4,500 bound, so Start is held at 4,500, Size becomes 2,500 and In becomes 3,000 -
// 2,500 = 500. In 3,500 is held at 3,000 - 40 = 2,960.
TEST(ClipFieldRules, InMovesTheStartAndTheStopStays)
{
    const Case cases[] = {
        {"Size and Start follow In", Field::In, {1500, 3000, 5000, 7000, 10000, 2000, 0, 0}, 4000, 9000, false,
         {1500, 3000, 5500, 7000, 10000, 1500, 0, 0}},
        {"a Start before the previous clip's end stops there, In grows and Size shrinks", Field::In,
         {0, 3000, 5000, 7000, 10000, 2000, 0, 0}, 4500, 9000, false, {500, 3000, 4500, 7000, 10000, 2500, 0, 0}},
        {"an In at or after Out is held one frame before it", Field::In, {3500, 3000, 5000, 7000, 10000, 2000, 0, 0},
         4000, 9000, false, {2960, 3000, 6960, 7000, 10000, 40, 0, 0}},
        {"the fade-out gives way first", Field::In, {2000, 3000, 5000, 7000, 10000, 2000, 400, 800}, 4000, 9000, true,
         {2000, 3000, 6000, 7000, 10000, 1000, 400, 600}},
        {"when that is not enough the fade-in leaves three pixels", Field::In,
         {2000, 3000, 5000, 7000, 10000, 2000, 1200, 300}, 4000, 9000, true,
         {2000, 3000, 6000, 7000, 10000, 1000, 970, 0}},
    };
    for (const Case& c : cases)
        Check(c);
}

// Size stays 2,000. Start 8,500 would end at 10,500, past 9,000, so it becomes 9,000 - 2,000 =
// 7,000. In the room from 4,000 to 5,000, too small for 2,000, the lower end wins and Stop becomes
// 6,000.
TEST(ClipFieldRules, StartStaysBetweenTheNeighbours)
{
    const Case cases[] = {
        {"Stop follows Start", Field::Start, {1000, 3000, 6000, 7000, 10000, 2000, 0, 0}, 4000, 9000, false,
         {1000, 3000, 6000, 8000, 10000, 2000, 0, 0}},
        {"a Start past the next clip gives next start - Size", Field::Start, {1000, 3000, 8500, 7000, 10000, 2000, 0, 0},
         4000, 9000, false, {1000, 3000, 7000, 9000, 10000, 2000, 0, 0}},
        {"a Start before the previous clip's end gives that end", Field::Start,
         {1000, 3000, 1000, 7000, 10000, 2000, 0, 0}, 4000, 9000, false, {1000, 3000, 4000, 6000, 10000, 2000, 0, 0}},
        {"a room too small for the clip holds it at its lower end", Field::Start,
         {1000, 3000, 6000, 7000, 10000, 2000, 0, 0}, 4000, 5000, false, {1000, 3000, 4000, 6000, 10000, 2000, 0, 0}},
    };
    for (const Case& c : cases)
        Check(c);
}

// With Size 2,000 and a fade-out of 500, the fade-in may be at most 2,000 - 500 - 30 = 1,470. With
// a fade-in of 2,000, nothing is left for the fade-out, so it becomes 0.
TEST(ClipFieldRules, FadesKeepThreePixelsBetweenThem)
{
    const Case cases[] = {
        {"a fade-in that leaves room stays", Field::FadeIn, {1000, 3000, 5000, 7000, 10000, 2000, 1000, 500}, 4000,
         9000, true, {1000, 3000, 5000, 7000, 10000, 2000, 1000, 500}},
        {"a fade-in longer than the clip minus the fade-out is cut three pixels short", Field::FadeIn,
         {1000, 3000, 5000, 7000, 10000, 2000, 1800, 500}, 4000, 9000, true,
         {1000, 3000, 5000, 7000, 10000, 2000, 1470, 500}},
        {"a fade-out likewise", Field::FadeOut, {1000, 3000, 5000, 7000, 10000, 2000, 500, 2000}, 4000, 9000, true,
         {1000, 3000, 5000, 7000, 10000, 2000, 500, 1470}},
        {"with no room left a fade goes to 0", Field::FadeOut, {1000, 3000, 5000, 7000, 10000, 2000, 2000, 300}, 4000,
         9000, true, {1000, 3000, 5000, 7000, 10000, 2000, 2000, 0}},
    };
    for (const Case& c : cases)
        Check(c);
}

// Without the box the duration stays 2,000: a typed Stop of 9,000 is held at 6,000 and Start
// follows to 4,000. With the box Start and Stop move alone, one frame apart at least, as Start
// 3,990 becoming 3,960 = 4,000 - 40.
TEST(ClipFieldRules, TitleTimesKeepTheDurationOrChangeIt)
{
    // A clip of 2 s at 2 s; the previous clip ends at 1 s, the next starts at 6 s.
    struct TitleCase
    {
        const char* name;
        bool stopTyped;
        bool changeDuration;
        double typed;
        double start, stop, duration;
    } const cases[] = {
        {"Start moves the clip as a whole", false, false, 3000, 3000, 5000, 2000},
        {"Start is held so that the clip ends at the next clip", false, false, 5000, 4000, 6000, 2000},
        {"Start is held after the previous clip", false, false, 500, 1000, 3000, 2000},
        {"Stop moves the clip as a whole", true, false, 5500, 3500, 5500, 2000},
        {"a Stop past the next clip is held there", true, false, 9000, 4000, 6000, 2000},
        {"a Stop too early is held one clip after the previous clip", true, false, 2000, 1000, 3000, 2000},
        {"with the box checked Start changes the duration", false, true, 1500, 1500, 4000, 2500},
        {"Start stays a frame before Stop", false, true, 3990, 3960, 4000, 40},
        {"Start stays after the previous clip", false, true, 500, 1000, 4000, 3000},
        {"Stop changes the duration", true, true, 5000, 2000, 5000, 3000},
        {"Stop stays before the next clip", true, true, 8000, 2000, 6000, 4000},
        {"Stop stays a frame after Start", true, true, 2010, 2000, 2040, 40},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClipTimeTexts t;
        // Only the typed field takes c.typed; the other keeps the clip's own 2,000 or 4,000.
        t.start = FormatTimeText(c.stopTyped ? 2000 : c.typed);
        t.stop = FormatTimeText(c.stopTyped ? c.typed : 4000);
        t.size = FormatTimeText(2000);
        ClipFieldBounds b = Bounds(0, 0);
        // The title handlers are given these two bounds; minStart and maxStop are left at 0 by
        // Bounds(0, 0).
        b.lowestStart = 1000;
        b.endLimit = 6000;
        if (c.stopTyped)
            ClipFieldRules::TitleStopChanged(t, b, c.changeDuration);
        else
            ClipFieldRules::TitleStartChanged(t, b, c.changeDuration);
        EXPECT_EQ(ParseTimeText(t.start), c.start);
        EXPECT_EQ(ParseTimeText(t.stop), c.stop);
        EXPECT_EQ(ParseTimeText(t.size), c.duration);
    }
}

// Start 6,000 lies inside [4,000, 9,000], so Stop becomes 8,000 and the typed text is left exactly
// as typed.
TEST(ClipFieldRules, TextsTypedInsideTheirRangeStayAsTyped)
{
    ClipTimeTexts t = Texts(kClip);
    t.start = QStringLiteral("00:00:06:000");
    ClipFieldRules::StartChanged(t, Bounds(4000, 9000));
    EXPECT_EQ(t.start, QStringLiteral("00:00:06:000"));
    EXPECT_EQ(t.stop, QStringLiteral("00:00:08:000"));
}

// Levels are truncated, yet 0.57 and 0.29, whose products with 100 in doubles fall a hair below 57
// and 29, still show as those per cents. Levels outside [0, 1] are held to 0 or 100, NaN shows 0
// and infinity shows 100.
TEST(ClipFieldRules, LevelsShowAsWholePerCents)
{
    struct LevelCase
    {
        double level;
        int percent;
    } const cases[] = {
        {0.75, 75}, {0.4, 40},  {0.57, 57},  {0.29, 29}, {0.58, 58}, {0.555, 55}, {0.999, 99}, {0.01, 1},
        {0.0, 0},   {1.0, 100}, {-0.5, 0},   {1.5, 100}, {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 100},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        EXPECT_EQ(ClipFieldRules::LevelToPercent(c.level), c.percent)
            << "a level that is a whole per cent shows as itself; any other is truncated";
    }
    EXPECT_DOUBLE_EQ(ClipFieldRules::PercentToLevel(40), 0.4);
    EXPECT_DOUBLE_EQ(ClipFieldRules::PercentToLevel(0), 0.0);
    EXPECT_DOUBLE_EQ(ClipFieldRules::PercentToLevel(100), 1.0);
    EXPECT_DOUBLE_EQ(ClipFieldRules::PercentToLevel(150), 1.0);
    EXPECT_DOUBLE_EQ(ClipFieldRules::PercentToLevel(-5), 0.0);
    // Every whole per cent from 0 to 100 must survive the trip to a level and back unchanged.
    for (int percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(ClipFieldRules::LevelToPercent(ClipFieldRules::PercentToLevel(percent)), percent)
            << "a per cent written back shows again as itself";
}

} // namespace
