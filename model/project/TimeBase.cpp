#include "model/project/TimeBase.h"

#include "components/BoardControl.h"
#include "components/ComponentFactory.h"
#include "platform/UiServices.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>

int g_nFrameWidth = 720;
int g_nFrameHeight = 576;
int g_nFrameRate = 25000;
double g_dFrameDelta = 40.0;
double g_dStartDelay = 400.0;

namespace {

constexpr double kMsPerHour = 3'600'000.0;
constexpr double kMsPerMinute = 60'000.0;

// A frame duration that snapping can divide by; anything unusable leaves times unsnapped.
bool UsableFrameDelta() { return std::isfinite(g_dFrameDelta) && g_dFrameDelta >= 1.0; }

// Frame counts computed from a division may land a hair below a whole number (3 * 33.3667 / 33.3667).
constexpr double kFrameEpsilon = 1e-7;

int ClampToPixel(double value)
{
    if (!(value == value)) // NaN
        return 0;
    if (value >= static_cast<double>(kMaxPixelCoordinate))
        return kMaxPixelCoordinate;
    if (value <= -static_cast<double>(kMaxPixelCoordinate))
        return -kMaxPixelCoordinate;
    return static_cast<int>(value);
}

} // namespace

void SetDefaultVideoStandard()
{
    g_nFrameWidth = 720;
    g_nFrameHeight = 576;
    g_nFrameRate = 25000;
    g_dFrameDelta = 40.0;
    g_dStartDelay = 400.0;
}

void SetVideoStandardFromRate(int width, int height, int frameRate)
{
    g_nFrameWidth = width;
    g_nFrameHeight = height;
    g_nFrameRate = frameRate;
    g_dFrameDelta = frameRate > 0 ? std::trunc(1'000'000.0 / frameRate) : 40.0;
    g_dStartDelay = 10.0 * g_dFrameDelta;
}

bool DetectVideoStandard()
{
    SetDefaultVideoStandard();
    std::shared_ptr<IBoardControl> board;
    if (CoCreateInstance(ClassId::BoardControl, board) != S_OK || !board)
        return false;
    int width = 0;
    int height = 0;
    double fps = 0.0;
    const HRESULT hr = board->GetVideoFormat(0, &width, &height, &fps);
    // A rate below one frame per 1000 s truncates to 0 and would leave no usable frame duration.
    if (hr != S_OK || width <= 0 || height <= 0 || !std::isfinite(fps) || fps * 1000.0 < 1.0
        || fps * 1000.0 > 1e9)
        return false;
    g_nFrameWidth = width;
    g_nFrameHeight = height;
    g_nFrameRate = static_cast<int>(std::trunc(fps * 1000.0));
    g_dFrameDelta = 1'000'000.0 / g_nFrameRate;
    g_dStartDelay = 10.0 * g_dFrameDelta;
    return true;
}

bool ReportHResult(int result, const QString& context)
{
    if (result == 0)
        return true;
    UiServices().MessageBox(QString::fromUtf8(ResultText(result)), QStringLiteral("Error -- ") + context,
                            MsgIcon::Exclamation, MsgButtons::Ok);
    return false;
}

QString FormatTimeText(double ms)
{
    if (!std::isfinite(ms))
        ms = 0.0;
    QString sign;
    if (ms < 0.0) {
        // Every part truncated toward zero would give "00:00:-1:-500"; show the sign once instead.
        ms = -ms;
        if (std::trunc(ms) != 0.0 || ms >= 1.0)
            sign = QStringLiteral("-");
    }
    // Divided, not multiplied by the reciprocal, which reads 1 hour as 0 hours and 60 minutes.
    const double hours = std::trunc(ms / kMsPerHour);
    double rest = ms - hours * kMsPerHour;
    const double minutes = std::trunc(rest / kMsPerMinute);
    rest -= minutes * kMsPerMinute;
    const double seconds = std::trunc(rest * 0.001);
    const double millis = std::trunc(rest - seconds * 1000.0);
    return sign
        + QString::asprintf("%02lld:%02d:%02d:%03d", static_cast<long long>(std::min(hours, 9e15)),
                            static_cast<int>(minutes), static_cast<int>(seconds), static_cast<int>(millis));
}

QString FormatTimeTextCompact(double ms)
{
    QString full = FormatTimeText(ms);
    QString sign;
    if (full.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        full.remove(0, 1);
    }
    qsizetype first = -1;
    for (qsizetype i = 0; i < full.size(); ++i) {
        const QChar c = full.at(i);
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) {
            first = i;
            break;
        }
    }
    if (first >= 0 && first <= 7)
        return sign + full.mid(first);
    return sign + full.right(5);
}

double ParseTimeText(const QString& text)
{
    // Right-aligned into HH:MM:SS:mmm places; a longer text lends its extra leading characters to
    // the hours, so that texts of 100 hours and more read back as they were written.
    const qsizetype n = text.size();
    auto digitAt = [&](qsizetype placeFromRight) -> int {
        // placeFromRight 0 is the last character of the text
        if (placeFromRight >= n)
            return 0;
        const QChar c = text.at(n - 1 - placeFromRight);
        return (c >= QLatin1Char('1') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
    };
    const double millis = digitAt(2) * 100 + digitAt(1) * 10 + digitAt(0);
    const double seconds = digitAt(5) * 10 + digitAt(4);
    const double minutes = digitAt(8) * 10 + digitAt(7);
    double hours = 0.0;
    const qsizetype hourPlaces = std::max<qsizetype>(2, n - 10);
    for (qsizetype p = 10 + hourPlaces - 1; p >= 10; --p)
        hours = hours * 10.0 + digitAt(p);
    return ((hours * 60.0 + minutes) * 60.0 + seconds) * 1000.0 + millis;
}

void ClampTimeText(QString& text, double minMs, double maxMs)
{
    const double value = ParseTimeText(text);
    if (value <= minMs)
        text = FormatTimeText(minMs);
    else if (value > maxMs)
        text = FormatTimeText(maxMs);
}

int TimeToPixel(double ms, const TimeLineWindow& window)
{
    double length = window.visibleStop - window.visibleStart;
    if (!(std::fabs(length) >= 0.001))
        length = 0.001;
    const double x = (ms - window.visibleStart) * (window.clientWidth - 1) / length + 0.499;
    return ClampToPixel(std::trunc(x));
}

double PixelToTime(int x, const TimeLineWindow& window)
{
    const double length = window.visibleStop - window.visibleStart;
    // A pane of one pixel or less has no scale: everything in it lies at the visible start.
    if (window.clientWidth <= 1)
        return window.visibleStart;
    return length * x / (window.clientWidth - 1) + window.visibleStart;
}

double FloorToFrame(double ms)
{
    if (!UsableFrameDelta() || !std::isfinite(ms))
        return ms;
    // Whole frames of the exact duration, truncated toward zero. At whole-millisecond durations this
    // is the same as flooring the whole milliseconds to the grid; at 29.97 frames/s it keeps every
    // snapped position on a frame the board shows.
    const double frames = std::trunc(ms / g_dFrameDelta + (ms >= 0 ? kFrameEpsilon : -kFrameEpsilon));
    return frames * g_dFrameDelta;
}

double RoundToFrame(double ms)
{
    if (!UsableFrameDelta() || !std::isfinite(ms))
        return ms;
    return std::trunc(ms / g_dFrameDelta + 0.5) * g_dFrameDelta;
}

double CeilToFrame(double ms)
{
    if (!UsableFrameDelta() || !std::isfinite(ms))
        return ms;
    const double frames = std::ceil(ms / g_dFrameDelta - kFrameEpsilon);
    return (frames == 0.0 ? 0.0 : frames) * g_dFrameDelta; // no -0 for a time just above 0
}

double FrameOfTimeText(double textMs)
{
    if (!UsableFrameDelta() || !std::isfinite(textMs) || textMs < 0.0)
        return FloorToFrame(textMs);
    // The last frame before the next millisecond; a frame is at least one millisecond long, so at
    // most one lies within the text's millisecond.
    const double frames = std::ceil((textMs + 1.0) / g_dFrameDelta - kFrameEpsilon) - 1.0;
    return std::max(frames, 0.0) * g_dFrameDelta;
}

long long MsToFrames(double ms)
{
    if (!UsableFrameDelta() || !std::isfinite(ms))
        return 0;
    const double frames = std::trunc(ms / g_dFrameDelta + 0.5);
    if (frames >= 9e18)
        return static_cast<long long>(9e18);
    if (frames <= -9e18)
        return static_cast<long long>(-9e18);
    return static_cast<long long>(frames);
}

void DrawTimeMarkLine(QPainter& painter, double ms, double lowerMs, double upperMs, int bottomY,
                      const TimeLineWindow& window)
{
    if (!(lowerMs <= ms && ms <= upperMs))
        return;
    const int x = TimeToPixel(ms, window);
    painter.save();
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.drawLine(x, 0, x, bottomY);
    painter.restore();
}

void DrawUserMarkFlag(QPainter& painter, const QString& name, QColor colour, int x, int y)
{
    painter.save();
    QPolygon triangle;
    triangle << QPoint(x - 3, y) << QPoint(x, y - 6) << QPoint(x + 3, y);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(triangle, Qt::WindingFill);
    const QFontMetrics metrics(painter.font());
    const int textHeight = metrics.height();
    painter.setPen(colour);
    painter.drawText(QPoint(x, y - textHeight - 2 + metrics.ascent()), name);
    painter.restore();
}

double TitleSpeedToPixelsPerSecond(double pixelsPerField)
{
    if (!(g_dFrameDelta > 0.0))
        return 0.0;
    return pixelsPerField * 2000.0 / g_dFrameDelta;
}
