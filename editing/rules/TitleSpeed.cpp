/*
 * Converts the moving-title speed between its typed text, its spin position in hundredths and the
 * seconds it needs to cross the screen. Every path passes the speed through HeldSpeed, so a
 * non-finite value becomes 0.01 and any other is clamped to 0.01..100 before use. Text is read as
 * a speed first and only then turned into a position; a position turns back into a speed by
 * multiplying by 0.01.
 */
#include "editing/rules/TitleSpeed.h"

#include <algorithm>
#include <cmath>

namespace TitleSpeed {

namespace {

constexpr double kMinSpeed = 0.01;
constexpr double kMaxSpeed = 100.0;
constexpr double kFallbackFrameDuration = 40.0;
constexpr double kFallbackPixelsPerSecond = 50.0;

double HeldSpeed(double speed)
{
    // std::clamp would hand NaN back unchanged, so non-finite speeds are mapped to the minimum
    // before clamping.
    return std::isfinite(speed) ? std::clamp(speed, kMinSpeed, kMaxSpeed) : kMinSpeed;
}

} // namespace

QString FormatTitleSpeed(double speed)
{
    // A non-finite speed prints as " 0.00".
    return QString::asprintf("%5.2f", std::isfinite(speed) ? speed : 0.0);
}

double SpeedFromText(const QString& text)
{
    // Only the leading run of ASCII digits with at most one point is kept: "12.5x" reads 12.5 and
    // "1.2.3" reads 1.2, while "-3" or "abc" keep nothing and so give 0.01.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    bool point = false;
    while (end < trimmed.size()) {
        const QChar c = trimmed.at(end);
        if (c.isDigit() && c.unicode() < 128) {
            ++end;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            ++end;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    return HeldSpeed(ok ? value : 0.0);
}

int PositionFromSpeed(double speed)
{
    // 1.15 x 100 is 114.99999999999999 in binary: a typed hundredth must stay that hundredth.
    constexpr double kHundredthEpsilon = 1e-7;
    // 0.005 is held to 0.01 and gives position 1; 100 gives 10000.
    const double hundredths = std::trunc(HeldSpeed(speed) * 100.0 + kHundredthEpsilon);
    return std::clamp(static_cast<int>(hundredths), kMinPosition, kMaxPosition);
}

int PositionFromText(const QString& text) { return PositionFromSpeed(SpeedFromText(text)); }

double SpeedFromPosition(int position) { return std::clamp(position, kMinPosition, kMaxPosition) * 0.01; }

double SecondsPerScreen(double speed, int direction, int screenWidth, int screenHeight, double frameDurationMs)
{
    const double frameDuration = frameDurationMs > 0.0 ? frameDurationMs : kFallbackFrameDuration;
    // Speed 1 with 40 ms frames gives 50 pixels per second, so a 720-pixel-wide screen takes 14.4
    // seconds.
    double pixelsPerSecond = HeldSpeed(speed) * 2000.0 / frameDuration;
    // Catches a quotient that is still unusable, such as a positive duration so small that the
    // division overflows to infinity.
    if (!(std::isfinite(pixelsPerSecond) && pixelsPerSecond > 0.0))
        pixelsPerSecond = kFallbackPixelsPerSecond;
    if (direction == 0 || direction == 1)
        return screenWidth / pixelsPerSecond;
    if (direction == 2 || direction == 3)
        return screenHeight / pixelsPerSecond;
    return 0.0;
}

QString FormatSecondsPerScreen(double speed, int direction, int screenWidth, int screenHeight,
                               double frameDurationMs)
{
    return QString::asprintf("%5.3f", SecondsPerScreen(speed, direction, screenWidth, screenHeight, frameDurationMs));
}

} // namespace TitleSpeed
