#pragma once
// When the tracks view scrolls by itself during a drag: which timer a pointer outside the pane
// starts, and when a running timer stops. Timer ids and periods are the view's: 1-4 rubber band,
// 5-6 start trim, 7-8 end trim, 9-12 move, 18-19 current-time line.
namespace AutoScroll {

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
// 0 when none applies.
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
