// The moving-title speed of the title dialogs: its text, typed text held to 0.01 to 100 before it
// becomes hundredths, and the seconds a title needs to cross the screen.
#include "editing/rules/TitleSpeed.h"

#include <gtest/gtest.h>

#include <limits>

// Checks TitleSpeed's static conversions between a title speed, its text, the hundredths position
// of a spin control and the seconds a title takes to cross the screen. Text is read as a speed and
// held to 0.01 to 100 before it becomes hundredths, so huge numbers clamp instead of overflowing
// the integer. Speeds are written with two decimals in five characters, and seconds with three
// decimals.
TEST(TitleSpeedTest, SpeedsAreWrittenWithTwoDecimalsInFiveCharacters)
{
    EXPECT_EQ(TitleSpeed::FormatTitleSpeed(1.0), QStringLiteral(" 1.00"));
    EXPECT_EQ(TitleSpeed::FormatTitleSpeed(0.01), QStringLiteral(" 0.01"));
    EXPECT_EQ(TitleSpeed::FormatTitleSpeed(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(TitleSpeed::FormatTitleSpeed(100.0), QStringLiteral("100.00"));
}

TEST(TitleSpeedTest, TypedTextIsHeldToTheSpeedRangeBeforeItBecomesHundredths)
{
    struct Case
    {
        const char* text;
        double speed;
        int position;
    } const cases[] = {
        {"1.00", 1.0, 100},
        {" 1.00", 1.0, 100},
        {"250", 100.0, 10000},
        {"0", 0.01, 1},
        {"", 0.01, 1},
        {".", 0.01, 1},
        {"abc", 0.01, 1},
        {"12abc", 12.0, 1200},
        {"0.005", 0.01, 1},
        {"1.15", 1.15, 115}, // 1.15 x 100 is a hair below 115 in binary
        {"0.29", 0.29, 29},
        {"99.99", 99.99, 9999},
        // Turned into hundredths first, this would overflow the spin's integer.
        {"99999999999999999999999999999999", 100.0, 10000},
        {"4294967296", 100.0, 10000},
    };
    // Empty or unreadable text reads as the 0.01 floor; a leading number before letters is kept,
    // 12abc giving 12, and 0.005 is raised to 0.01.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_DOUBLE_EQ(TitleSpeed::SpeedFromText(text), c.speed);
        EXPECT_EQ(TitleSpeed::PositionFromText(text), c.position);
    }
}

TEST(TitleSpeedTest, PositionsAndSpeedsConvertBothWays)
{
    struct Case
    {
        double speed;
        int position;
    } const cases[] = {
        {1.0, 100}, {0.01, 1}, {100.0, 10000}, {0.0, 1}, {-5.0, 1}, {1e300, 10000}, {2.57, 257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Positions stay within 1 to 10000, so 0, negatives and NaN give 1 and 1e300 gives 10000.
        EXPECT_EQ(TitleSpeed::PositionFromSpeed(c.speed), c.position);
    }
    EXPECT_EQ(TitleSpeed::PositionFromSpeed(std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_DOUBLE_EQ(TitleSpeed::SpeedFromPosition(257), 2.57);
    EXPECT_DOUBLE_EQ(TitleSpeed::SpeedFromPosition(0), 0.01) << "held to the spin's range";
    EXPECT_DOUBLE_EQ(TitleSpeed::SpeedFromPosition(20000), 100.0);
}

TEST(TitleSpeedTest, SecondsPerScreenFollowTheDirectionAndTheFrameDuration)
{
    struct Case
    {
        const char* name;
        double speed;
        int direction;
        double frameDuration;
        const char* text;
    } const cases[] = {
        {"left across 720 pixels at 1.00", 1.0, 0, 40.0, "14.400"},
        {"right is the same width", 1.0, 1, 40.0, "14.400"},
        {"up uses the 576 lines", 1.0, 2, 40.0, "11.520"},
        {"down likewise", 1.0, 3, 40.0, "11.520"},
        {"twice as fast", 2.0, 0, 40.0, "7.200"},
        {"a direction without a name", 1.0, 4, 40.0, "0.000"},
        {"no frame duration counts as 40 ms", 1.0, 0, 0.0, "14.400"},
        {"29.97 frames a second", 1.0, 0, 1000000.0 / 29970.0, "12.012"},
        {"a speed of 0 is the slowest", 0.0, 0, 40.0, "1440.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At speed 1.00 a title crosses 720 pixels in 360 frames: 14.4 s at 40 ms, or 12.012 s at
        // 29.97 frames/s; up and down cross 576 lines in 288 frames. Speed 0 counts as the 0.01
        // floor, so it is 100 times slower: 1440 s.
        EXPECT_EQ(TitleSpeed::FormatSecondsPerScreen(c.speed, c.direction, 720, 576, c.frameDuration),
                  QString::fromLatin1(c.text));
    }
}
