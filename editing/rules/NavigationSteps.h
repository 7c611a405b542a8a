#pragma once
// How the navigation strip moves the visible range: one scroll request (line, page, thumb) with the
// clamp to the project, and the steps along the zoom history. Values only, so the strip's widget
// just hands them over.
//
// Scroll positions are milliseconds, as the strip's scroll bar counts them.
namespace NavigationSteps {

// Scroll codes as the strip's scroll bar and the other panes send them.
inline constexpr int kLineLeft = 0;
inline constexpr int kLineRight = 1;
inline constexpr int kPageLeft = 2;
inline constexpr int kPageRight = 3;
inline constexpr int kThumbPosition = 4;
inline constexpr int kThumbTrack = 5;

struct ScrollState
{
    int position = 0;         // the scroll bar's position
    double start = 0.0;       // the visible range
    double stop = 0.0;
};

// One request: lines move by the ruler's major step (none when it is 0 or no number), pages by the
// visible length, the thumb to its tracking position; other codes move nothing. Then the clamp: a
// position at or past the project size less the length ends the range at the project size, one at
// or before 0 starts it at 0. The length never changes.
ScrollState Scroll(int code, const ScrollState& now, int trackingPosition, double majorStep, double projectSize);

// Zoom in: one entry narrower (towards index 0); zoom out: one wider. False, with the index left
// as it is, at the end of the history, and for an index that is not an entry (an empty history).
bool ZoomInIndex(int& index, int entryCount);
bool ZoomOutIndex(int& index, int entryCount);

} // namespace NavigationSteps
