/*
 * Tests the time base helpers. They format and parse hour:minute:second:millisecond texts, clamp
 * such texts to limits, snap times to the frame grid given by the frame duration globals, convert
 * between times and pane pixels, and detect the video standard from a board. The frame globals are
 * process-wide state, so the fixture restores the default video standard before and after every
 * test, and tests that overwrite g_nFrameRate or g_dFrameDelta depend on that reset. Detection
 * tests hand out a software board through a scoped component override and watch user messages
 * through a recording UI service.
 */
#include "model/project/TimeBase.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class TimeBaseTest : public ::testing::Test
{
protected:
    // Resetting on both sides stops a test that changes the frame globals from leaking into the
    // next one, whatever order gtest runs them in.
    void SetUp() override { SetDefaultVideoStandard(); }
    void TearDown() override { SetDefaultVideoStandard(); }
};

TEST_F(TimeBaseTest, FormatsTimeTexts)
{
    // The full form always has two-digit hour, minute and second fields and three-digit
    // milliseconds. The compact form drops leading zero fields, so 90'500 ms is 1 min 30 s 500 ms,
    // written 00:01:30:500 and 1:30:500. Fractions are cut, not rounded (999.9 gives 999). Hours
    // may pass 24 and grow to three digits. A negative time gets a leading minus, and NaN prints
    // as zero.
    const struct { double ms; const char* full; const char* compact; } cases[] = {
        {0, "00:00:00:000", "0:000"},
        {3'723'004, "01:02:03:004", "1:02:03:004"},
        {86'400'000, "24:00:00:000", "24:00:00:000"},
        {90'500, "00:01:30:500", "1:30:500"},
        {30'500, "00:00:30:500", "30:500"},
        {5'250, "00:00:05:250", "5:250"},
        {250, "00:00:00:250", "0:250"},
        {999.9, "00:00:00:999", "0:999"},
        {3'600'000, "01:00:00:000", "1:00:00:000"}, // whole hours, not 00:60:00:000
        {7'200'000, "02:00:00:000", "2:00:00:000"},
        {360'000'000, "100:00:00:000", "100:00:00:000"},
        {-1'500, "-00:00:01:500", "-1:500"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00:000", "0:000"},
    };
    for (const auto& c : cases) {
        // Streaming the time into each assertion names the failing case.
        EXPECT_EQ(FormatTimeText(c.ms), QString::fromLatin1(c.full)) << c.ms;
        EXPECT_EQ(FormatTimeTextCompact(c.ms), QString::fromLatin1(c.compact)) << c.ms;
    }
}

TEST_F(TimeBaseTest, ParsesRightAlignedTexts)
{
    // Fields are read from the right: the last is milliseconds, then seconds, minutes and hours,
    // so "7" is 7 ms and "1:30:500" is 90'500 ms. Fields are not range-checked: 75 minutes simply
    // adds up to 4'500'000 ms. A run of leading zeros of any length must not overflow. Empty text
    // and text made only of letters read as 0.
    const struct { const char* text; double ms; } cases[] = {
        {"1:30:500", 90'500},
        {"", 0},
        {"12:3a:00:000", 12 * 3'600'000.0 + 30 * 60'000.0},
        {"00:75:00:000", 4'500'000},
        {"01:02:03:004", 3'723'004},
        {"7", 7},
        {"xx:yy:zz:www", 0},
        {"100:00:00:000", 360'000'000}, // a text of 100 hours reads back as written
        {"0000000000000000000000000000001:00:00:000", 3'600'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimeText(QString::fromLatin1(c.text)), c.ms) << c.text;
    // Every full text written by FormatTimeText must read back to the same whole-millisecond time,
    // including 400'000'000 ms, which is past 24 hours.
    for (double ms : {0.0, 1.0, 59'999.0, 3'723'004.0, 86'400'000.0, 400'000'000.0})
        EXPECT_EQ(ParseTimeText(FormatTimeText(ms)), ms);
}

TEST_F(TimeBaseTest, ClampsOnlyTextsOutsideTheLimits)
{
    // A text whose value is at or beyond a limit is replaced with the full form of that limit; one
    // strictly inside keeps its typed form. So "0" equals the minimum and is rewritten, while
    // "1:0" stays as typed. 25 hours is cut to kMaxTimeMs, written 24:00:00:000, and empty text
    // reads as 0, so it is rewritten too.
    const struct { const char* in; const char* out; } cases[] = {
        {"0", "00:00:00:000"},           // equal to the minimum is rewritten
        {"25:00:00:000", "24:00:00:000"},
        {"00:00:01:000", "00:00:01:000"},
        {"1:0", "1:0"},                   // inside: left as typed
        {"", "00:00:00:000"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.in);
        ClampTimeText(text, 0, kMaxTimeMs);
        EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
    }
}

TEST_F(TimeBaseTest, SnapsToFramesAtTwentyFive)
{
    // With the default 40 ms frame, floor drops to the frame at or before the time, and round goes
    // to the nearest frame with halves going up. So 20 rounds to 40, 19.9 to 0, and 1020 to 1040.
    // A negative time snaps to 0 both ways, not to -40.
    const struct { double ms; double floor; double round; } cases[] = {
        {39.9, 0, 40}, {40, 40, 40}, {79.99, 40, 80}, {-10, 0, 0}, {19.9, 0, 0}, {20, 0, 40},
        {59.9, 40, 40}, {60, 40, 80}, {1019.9, 1000, 1000}, {1020, 1000, 1040},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloorToFrame(c.ms), c.floor) << c.ms;
        EXPECT_EQ(RoundToFrame(c.ms), c.round) << c.ms;
    }
}

TEST_F(TimeBaseTest, SnapsToExactFramesAtFractionalDurations)
{
    // A rate of 29970 thousandths of a frame per second gives a frame of about 33.3667 ms, so
    // snapping has to stay exact on a fractional grid. Both globals are set because the rate alone
    // does not update the duration here.
    g_nFrameRate = 29970;
    g_dFrameDelta = 1'000'000.0 / 29970;
    // A snapped position is a whole frame for the board, and snapping it again changes nothing.
    for (double ms : {0.0, 12.0, 1'000.0, 66.7334, 1'000'000.0, 3'599'999.0}) {
        for (double snapped : {FloorToFrame(ms), RoundToFrame(ms)}) {
            // Dividing back by the frame duration must give a whole frame count within 1e-6.
            // Snapping a snapped time again must return it unchanged, so repeated snapping cannot
            // drift, and MsToFrames must agree with that count.
            const double frames = snapped / g_dFrameDelta;
            EXPECT_NEAR(frames, std::round(frames), 1e-6) << ms;
            EXPECT_DOUBLE_EQ(FloorToFrame(snapped), snapped) << ms;
            EXPECT_DOUBLE_EQ(RoundToFrame(snapped), snapped) << ms;
            EXPECT_EQ(MsToFrames(snapped), static_cast<long long>(std::round(frames)));
        }
    }
    // 1'000'000 ms is exactly 29'970 frames, so rounding may move it only by floating-point noise.
    EXPECT_NEAR(RoundToFrame(1'000'000), 1'000'000, 1e-6);
    EXPECT_NEAR(FloorToFrame(2 * g_dFrameDelta), 2 * g_dFrameDelta, 1e-9);
}

TEST_F(TimeBaseTest, UnusableFrameDurationLeavesTimesUnsnapped)
{
    // Zero, 0.5, negative and infinite frame durations are all treated as unusable: times come
    // back unsnapped and the frame count is 0.
    for (double delta : {0.0, 0.5, -40.0, std::numeric_limits<double>::infinity()}) {
        g_dFrameDelta = delta;
        EXPECT_EQ(FloorToFrame(1234.5), 1234.5);
        EXPECT_EQ(RoundToFrame(1234.5), 1234.5);
        EXPECT_EQ(MsToFrames(1234.5), 0);
    }
}

TEST_F(TimeBaseTest, ConvertsBetweenTimesAndPixels)
{
    // A 101-pixel pane showing 1'000 to 11'000 ms has 100 pixel steps, so 100 ms a pixel. 6'000 ms
    // therefore maps to (6'000 - 1'000) / 100 = 50, and pixel 50 maps back to 6'000 ms.
    const TimeLineWindow w{101, 1'000, 11'000};
    EXPECT_EQ(TimeToPixel(1'000, w), 0);
    EXPECT_EQ(TimeToPixel(11'000, w), 100);
    EXPECT_EQ(TimeToPixel(6'000, w), 50);
    EXPECT_EQ(TimeToPixel(0, w), -9);    // -10 + 0.499, toward zero
    EXPECT_EQ(PixelToTime(50, w), 6'000);
    EXPECT_EQ(PixelToTime(0, w), 1'000);

    // Degenerate panes and ranges never divide by zero or overflow.
    EXPECT_EQ(TimeToPixel(5, TimeLineWindow{101, 5, 5}), 0);
    // With an empty range (start equals end), the start time maps to 0 and any later time to
    // 100'000 instead of dividing by zero.
    EXPECT_EQ(TimeToPixel(6, TimeLineWindow{101, 5, 5}), 100'000);
    // Far times saturate where a few pixels more or less still fit an int.
    EXPECT_EQ(TimeToPixel(1e300, w), kMaxPixelCoordinate);
    EXPECT_EQ(TimeToPixel(-1e308, w), -kMaxPixelCoordinate);
    // 4e18 ms is still far beyond an int and must hit the same cap as 1e300, while NaN maps to 0.
    EXPECT_EQ(TimeToPixel(4e18, w), kMaxPixelCoordinate);
    EXPECT_EQ(TimeToPixel(std::nan(""), w), 0);
    // Panes of width 0 or 1 have no pixel span: every pixel reads as the start time, and no time
    // lands right of pixel 0.
    for (int width : {0, 1}) {
        EXPECT_EQ(PixelToTime(7, TimeLineWindow{width, 1'000, 2'000}), 1'000);
        EXPECT_LE(TimeToPixel(1'500, TimeLineWindow{width, 1'000, 2'000}), 0);
    }
}

TEST_F(TimeBaseTest, ScreenSizeRatesUseWholeMillisecondFrames)
{
    // Here a 720 by 480 picture at 29.97 frames per second gets a whole 33 ms frame and a
    // ten-frame start delay of 330 ms. So 1'000'000 ms rounds to the nearest multiple of 33, which
    // is 30'303 * 33 = 999'999.
    SetVideoStandardFromRate(720, 480, 29970);
    EXPECT_EQ(g_dFrameDelta, 33.0);
    EXPECT_EQ(g_dStartDelay, 330.0);
    EXPECT_EQ(RoundToFrame(1'000'000), 999'999.0);
}

} // namespace

#include "components/ComponentFactory.h"
#include "components/ManualBoardClock.h"
#include "components/SoftwareBoard.h"
#include "platform/RecordingUiServices.h"

namespace {

// Built on the time base fixture, so the frame globals are still reset around each detection test.
class DetectVideoStandardTest : public TimeBaseTest
{
protected:
    // Runs the detection on a software board that answers with the given format.
    bool Detect(CSoftwareBoard::VideoFormat format, const char* failWith = nullptr, HRESULT code = E_FAIL)
    {
        // Makes a software board on a manual clock. While the override lives, the factory hands
        // that board out for the board control class with the requested format and, if asked, one
        // failing call. The override ends when Detect returns, so DetectVideoStandard must run
        // inside it.
        auto clock = std::make_shared<CManualBoardClock>();
        auto inner = CSoftwareBoard::Creator(clock);
        CScopedComponentOverride override(ClassId::BoardControl, [&](std::shared_ptr<IComponent>& out) {
            const HRESULT hr = inner(out);
            auto board = std::dynamic_pointer_cast<CSoftwareBoard>(out);
            board->SetFormat(format);
            if (failWith)
                board->Log().FailCall(failWith, code);
            return hr;
        });
        return DetectVideoStandard();
    }
};

TEST_F(DetectVideoStandardTest, TakesTheBoardsFormat)
{
    // Detection takes width, height and rate from the board, stores 29.97 as 29970 and keeps the
    // fractional frame duration. In contrast, SetVideoStandardFromRate uses a whole 33 ms for the
    // same format.
    ASSERT_TRUE(Detect({720, 480, 29.97}));
    EXPECT_EQ(g_nFrameWidth, 720);
    EXPECT_EQ(g_nFrameHeight, 480);
    EXPECT_EQ(g_nFrameRate, 29970);
    EXPECT_DOUBLE_EQ(g_dFrameDelta, 1'000'000.0 / 29970);
    EXPECT_DOUBLE_EQ(g_dStartDelay, 10 * g_dFrameDelta);
}

TEST_F(DetectVideoStandardTest, KeepsTheDefaultsWithoutAUsableAnswer)
{
    // A zero or NaN rate, a zero width or height, or a failing GetVideoFormat call must each make
    // detection return false. Each must also leave the defaults: 720 by 576 at 25 frames per
    // second, 40 ms frames and a 400 ms start delay.
    const struct { CSoftwareBoard::VideoFormat format; const char* fail; HRESULT code; } cases[] = {
        {{720, 480, 0.0}, nullptr, S_OK},
        {{0, 480, 29.97}, nullptr, S_OK},
        {{720, 0, 29.97}, nullptr, S_OK},
        {{720, 480, std::nan("")}, nullptr, S_OK},
        {{720, 480, 29.97}, "GetVideoFormat", S_FALSE}, // a result of 1 is a failure too
        {{720, 480, 29.97}, "GetVideoFormat", E_FAIL},
    };
    CRecordingUiServices ui;
    for (const auto& c : cases) {
        // Spoiling one global first proves that a failed detection writes the defaults back rather
        // than just leaving the values alone.
        g_nFrameWidth = 1;
        EXPECT_FALSE(Detect(c.format, c.fail, c.code));
        EXPECT_EQ(g_nFrameWidth, 720);
        EXPECT_EQ(g_nFrameHeight, 576);
        EXPECT_EQ(g_nFrameRate, 25000);
        EXPECT_EQ(g_dFrameDelta, 40.0);
        EXPECT_EQ(g_dStartDelay, 400.0);
    }
    EXPECT_TRUE(ui.Calls().empty()); // no board is not an error
}

TEST_F(DetectVideoStandardTest, NoBoardIsSilent)
{
    CRecordingUiServices ui;
    // Setting STROVANDER_BOARD to none gives detection no board; the earlier value is put back
    // afterwards for the tests that follow.
    const QByteArray previous = qgetenv("STROVANDER_BOARD");
    qputenv("STROVANDER_BOARD", "none");
    EXPECT_FALSE(DetectVideoStandard());
    qputenv("STROVANDER_BOARD", previous);
    EXPECT_EQ(g_nFrameRate, 25000);
    EXPECT_TRUE(ui.Calls().empty());
}

// ReportHResult returns true only for 0. Any other code, including 1, shows one box and returns
// false. The box has an exclamation icon, an Ok button, a caption of "Error -- " followed by the
// given text, and a non-empty body.
TEST(ReportHResultTest, ShowsEveryNonZeroResult)
{
    CRecordingUiServices ui;
    EXPECT_TRUE(ReportHResult(0, QStringLiteral("never shown")));
    EXPECT_FALSE(ReportHResult(1, QStringLiteral("CoCreateInstance failed")));
    EXPECT_FALSE(ReportHResult(E_FAIL, QStringLiteral("Getting import filter failed")));
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Error -- CoCreateInstance failed"));
    EXPECT_EQ(messages[1].caption, QStringLiteral("Error -- Getting import filter failed"));
    for (const auto& m : messages) {
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
        EXPECT_FALSE(m.text.isEmpty());
    }
}

TEST(DrawTimeMarkLineTest, DrawsOnlyInsideTheLimits)
{
    // A 101-pixel pane over 0..1000 ms puts 500 ms at pixel 50, 10 ms a pixel. The red mark
    // appears in that column only when the time lies within the 0..1000 limits given to
    // DrawTimeMarkLine. Column 49 stays white in every case, so the line is one pixel wide and
    // times outside the limits draw nothing.
    const TimeLineWindow window{101, 0, 1000};
    for (double ms : {-1.0, 500.0, 1001.0}) {
        QImage image(101, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawTimeMarkLine(painter, ms, 0, 1000, 19, window);
        painter.end();
        const bool inside = ms >= 0 && ms <= 1000;
        EXPECT_EQ(image.pixelColor(50, 10) == QColor(255, 0, 0), inside && ms == 500.0) << ms;
        EXPECT_EQ(image.pixelColor(49, 10), QColor(Qt::white));
    }
}

} // namespace
