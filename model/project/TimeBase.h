#pragma once
// Time values, frames and the video standard.
//
// Every position and length on the time line is a double in milliseconds. The video standard is
// process-wide: it is set at start-up from the board (or from the stored "Frame Params") and changed
// later only by the Screen Size command.
#include <QColor>
#include <QString>

class QPainter;

extern int g_nFrameWidth;     // "Frame Width", pixels
extern int g_nFrameHeight;    // "Frame Height", pixels
extern int g_nFrameRate;      // "Frame Rate", frames per 1000 s (25000 or 29970)
extern double g_dFrameDelta;  // "Frame Delta", ms per frame
extern double g_dStartDelay;  // "Start Delay", ms: ten frames

inline constexpr double kMaxTimeMs = 86'400'000.0; // the 24-hour limit of time edits and dialogs

// Restores 720 by 576 at 25 frames/s.
void SetDefaultVideoStandard();
// Sets rate, duration (the whole-number part of 1,000,000 / rate) and start delay as the Screen Size
// command does.
void SetVideoStandardFromRate(int width, int height, int frameRate);

// Asks the board for the format of its output 0. TRUE when a board answered with a usable format;
// otherwise the defaults stay and nothing is shown.
bool DetectVideoStandard();

// Shows the component error box for a failed result ("Error -- " + context); TRUE only for 0.
bool ReportHResult(int result, const QString& context);

inline double MsToSeconds(double ms) { return ms * 0.001; }
inline double SecondsToMs(double s) { return s * 1000.0; }

// "%02d:%02d:%02d:%03d"; negative times carry a leading '-'.
QString FormatTimeText(double ms);
// The time text without its leading zero groups: 00:01:30:500 gives 1:30:500, 00:00:00:250 gives 0:250.
QString FormatTimeTextCompact(double ms);
// Reads a time text right-aligned into HH:MM:SS:mmm places; anything but 1-9 counts as 0.
double ParseTimeText(const QString& text);
// Rewrites text to the minimum when at or below it, to the maximum when above it.
void ClampTimeText(QString& text, double minMs, double maxMs);

// The part of a time-line pane that the conversions need: its client width and its visible range.
struct TimeLineWindow
{
    int clientWidth = 0;
    double visibleStart = 0.0;
    double visibleStop = 0.0;
};

// Pixel coordinates saturate at this distance from 0: a few of them can be added or subtracted
// in an int without overflow (a clip's edges, a handle's three pixels, a width), and no pane is
// anywhere near as wide.
inline constexpr int kMaxPixelCoordinate = 1 << 29;

// x of a time in the pane, within [-kMaxPixelCoordinate, kMaxPixelCoordinate] whatever the time.
int TimeToPixel(double ms, const TimeLineWindow& window);
double PixelToTime(int x, const TimeLineWindow& window);

// Frame snapping: positions land on whole frames of the current frame duration.
double FloorToFrame(double ms);
double RoundToFrame(double ms);
// The first frame at or after a time (a bound that must not reach back before a neighbour's end).
double CeilToFrame(double ms);
// The frame a time text names. Texts show whole milliseconds, truncated, so a frame of 29.97
// frames/s at 1001.001 ms reads 00:00:01:001: the frame that falls within the millisecond the text
// shows, else the frame before it. At whole-millisecond frames this is FloorToFrame of the text.
double FrameOfTimeText(double textMs);
// Whole frames for the board: ms / frame duration + 0.5, truncated.
long long MsToFrames(double ms);

// The red current-time line from the top to bottomY, drawn only when lowerMs <= ms <= upperMs.
void DrawTimeMarkLine(QPainter& painter, double ms, double lowerMs, double upperMs, int bottomY,
                      const TimeLineWindow& window);
// A mark's flag: a small triangle on (x, y) in the mark's colour, its name above and right of it.
void DrawUserMarkFlag(QPainter& painter, const QString& name, QColor colour, int x, int y);

// Moving-title speed in pixels per field as pixels per second: speed x 2000 / frame duration.
double TitleSpeedToPixelsPerSecond(double pixelsPerField);
