#pragma once
// When the tracks view scrolls by itself during a drag: which timer a pointer outside the pane
// starts, and when a running timer stops. The ids are the view's, one numbering with the placing
// mode's (CPlacingMode::kTimerLeft to kTimerDown), and the id says both the drag and the direction.
namespace AutoScroll {

// No timer runs (or none applies).
inline constexpr int kNoTimer = 0;
inline constexpr int kBandLeft = 1;
inline constexpr int kBandRight = 2;
inline constexpr int kBandUp = 3;
inline constexpr int kBandDown = 4;
inline constexpr int kStartTrimLeft = 5;
inline constexpr int kStartTrimRight = 6;
inline constexpr int kEndTrimLeft = 7;
inline constexpr int kEndTrimRight = 8;
inline constexpr int kMoveLeft = 9;
inline constexpr int kMoveRight = 10;
inline constexpr int kMoveUp = 11;
inline constexpr int kMoveDown = 12;
inline constexpr int kTimeCursorLeft = 18;
inline constexpr int kTimeCursorRight = 19;

// Sideways steps come faster than steps of a whole track.
inline constexpr int kSidewaysPeriodMs = 100;
inline constexpr int kTrackPeriodMs = 300;

// Scroll codes handed to the navigation strip and the track headers (as their scroll bars take
// them): one line back (left or up) and one line forward (right or down).
inline constexpr int kLineBack = 0;
inline constexpr int kLineForward = 1;

enum class Direction { None, Left, Right, Up, Down };

// What the rules look at: the pointer, the pane, the visible range and the tracks.
struct Situation
{
    int x = 0;
    int y = 0;
    int clientRight = 0;  // the client width
    int clientBottom = 0; // the client height
    double visibleStart = 0.0;
    double visibleStop = 0.0;
    double projectLength = 0.0;
    int firstVisibleTrack = 0;
    int shownTrackCount = 0;
};

Direction DirectionOf(int timerId);
int PeriodOf(int timerId); // ms; 0 for an id that is not an auto-scroll timer

// The first row that applies: left (visible start > 0), right (visible stop < project length),
// then for the band and the move also up (first visible track > 0) and down (not the last one).
// kNoTimer when none applies.
int BandTimer(const Situation& s);
int MoveTimer(const Situation& s);
// Trims start their timer whenever the pointer is beyond the side, without range tests.
int StartTrimTimer(const Situation& s);
int EndTrimTimer(const Situation& s);
int TimeCursorTimer(const Situation& s);

// A tick first stops when the pointer has come back inside on the timer's side ...
bool StopsBeforeScroll(int timerId, const Situation& s);
// ... and after its scroll step when the range or the tracks have reached their end.
bool StopsAfterScroll(int timerId, const Situation& s);

} // namespace AutoScroll
