#pragma once
// What the time ruler's presses, double click, dialogs and mark commands do to the document,
// without the ruler: the current time of a press, the range of the Set Range dialog, the visible
// range that shows a typed current time, and the mark edits with their undo steps.
//
// A mark pointer handed in must be a mark of the document's live state (the ruler drops the one it
// holds whenever the state is replaced); one that is not is left alone.
#include <QString>

#include <optional>

class CProjectState;
class CStrovanderDoc;
class CUMark;

namespace RulerEdits {

// A range as the document keeps it: its ends and whether it counts as set.
struct Range
{
    double start = 0.0;
    double stop = 0.0;
    bool set = false;
};

// A visible range.
struct Window
{
    double start = 0.0;
    double stop = 0.0;
};

// "Time Mark" for a press or a drag at t: on its frame, or on the next frame when that one begins
// before the visible start.
double PressedTimeMark(double t, double visibleStart);

// The OK of Set Range: each end rounded to the nearest frame, then held within [0, project size]
// (rounding up to a frame must not carry an end past the project); set when at least 1 ms long.
Range RangeFromDialog(double leftMs, double rightMs, double projectSize);

// The double click: from 0 to the latest end of any clip (0 without clips); set when not empty.
Range WholeClipRange(const CProjectState& state);

// Set current time: when t lies after the visible range, a range of the same length ending half a
// length after t (at most at the project size); when before, one starting half a length before t
// (at least at 0). Nothing when t is inside.
std::optional<Window> ScrollToShow(double t, double visibleStart, double visibleStop, double projectSize);

// ---- marks (each pushes its undo step only when it changes something)
// A mark at the position (not snapped), named and described "Time Line Mark n" with n = the mark
// count + 1, kind 1 with the general colour and brush; undo step 14 before it is added.
CUMark* AddMark(CStrovanderDoc& doc, double positionMs);
// Undo step 15, then the mark is removed and destroyed. False when it is not a live mark.
bool DeleteMark(CStrovanderDoc& doc, CUMark* mark);
// Undo step 16, then the position (not snapped). False when it is not a live mark.
bool MoveMark(CStrovanderDoc& doc, CUMark* mark, double positionMs);
// The Mark info dialog's OK: name, description and kind with the kind's colour and shared brush.
// No undo step. False when it is not a live mark.
bool SetMarkInfo(CStrovanderDoc& doc, CUMark* mark, const QString& name, const QString& comments, int kind);
// Whether the mark belongs to the document's live state.
bool IsLiveMark(const CStrovanderDoc& doc, const CUMark* mark);

} // namespace RulerEdits
