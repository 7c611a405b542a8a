#pragma once
// The moving-title speed as the title dialogs show and take it: pixels per field, 0.01 to 100, kept
// by their spin controls as hundredths (1 to 10000), and the seconds a title needs to cross the
// screen at that speed.
//
// Typed text is held to the speed range before it becomes a number of hundredths, so no text, however
// long, can overflow the spin's integer.
#include <QString>

namespace TitleSpeed {

inline constexpr int kMinPosition = 1;     // 0.01 pixel per field
inline constexpr int kMaxPosition = 10000; // 100 pixels per field

// "%5.2f": " 1.00", "100.00".
QString FormatTitleSpeed(double speed);
// The number at the start of the text (blanks around it ignored), held to 0.01 to 100; text without a
// number, or one that is no usable number, counts as 0 and so gives 0.01.
double SpeedFromText(const QString& text);
// The spin position of a speed: trunc(speed x 100) of the speed held to its range.
int PositionFromSpeed(double speed);
// The spin position of typed text: held first, then turned into hundredths.
int PositionFromText(const QString& text);
double SpeedFromPosition(int position);

// Seconds a title moving in that direction needs to cross the screen: pixels per second v = speed x
// 2000 / frame duration (40 ms when the duration is not positive), then screen width / v for
// directions 0 and 1, screen height / v for 2 and 3, 0 for any other direction.
double SecondsPerScreen(double speed, int direction, int screenWidth, int screenHeight, double frameDurationMs);
// "%5.3f" of it.
QString FormatSecondsPerScreen(double speed, int direction, int screenWidth, int screenHeight,
                               double frameDurationMs);

} // namespace TitleSpeed
