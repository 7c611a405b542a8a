#pragma once
// The clip edits of the tracks view's context menu and of the main frame's edit commands: delete,
// cut and copy (of the selection or of one clip), split, insert with ripple, paste, repeat, and the
// small selection and range commands of the clip menu.
//
// Every operation takes the document and plain values (a clip of the project, a time) and says
// whether it happened. One that refuses leaves no trace: no undo entry, no change to the project,
// the clipboard or a use count; where a refusal has a message, the box comes after everything is
// back as it was. One that goes ahead pushes its undo code before it changes the project.
//
// A clip handed in is first looked for among the project's clips by its address, so a pointer
// that no longer names a clip of the project is refused without being read. The caller drops its
// own pointers into the project (the tracks view's hot and dragged clips) before an operation that
// destroys clips: delete, cut, split and insert.
//
// Clipboard clips take part in insert and paste only when their track is a shown track of the
// project; one whose track went (deleted, or not matched after an undo) is skipped.
#include "model/project/TimeBase.h"
#include "model/settings/SettingsSections.h"

#include <memory>
#include <optional>

class CFilm;
class CStrovanderDoc;
class CTrack;

namespace ClipOperations {

// ---- looking up
// The track of the project that holds the clip, or nullptr (addresses are compared, nothing is read).
CTrack* FindTrackOfClip(const CStrovanderDoc& doc, const CFilm* clip);

// ---- delete, cut and copy. Tracks are visited in project order (shown or hidden), each track's
// clips from the last to the first, so the clipboard holds each track's clips in reverse order.
// Removing a clip from the project: its source's use count - 1, it leaves its partners' link lists,
// it is destroyed.
// Undo code 4, also when nothing is selected; every selected clip removed. Returns the clips removed.
int DeleteSelectedClips(CStrovanderDoc& doc);
// The clipboard := copies of the selected clips (each keeps its track and selected flag, no links).
// No undo entry, no repaint. Returns the clips copied.
int CopySelectedClips(CStrovanderDoc& doc);
// Undo code 6; the clipboard := copies of the selected clips, which are removed.
int CutSelectedClips(CStrovanderDoc& doc);
// One clip (the clip under the context menu); its linked partners stay and lose their link to it.
// False, with nothing done, for a clip that is not in the project.
bool DeleteClip(CStrovanderDoc& doc, CFilm* clip); // undo code 4
bool CutClip(CStrovanderDoc& doc, CFilm* clip);    // undo code 5
bool CopyClip(CStrovanderDoc& doc, const CFilm* clip);

// ---- split. The two pieces replace the clip and together cover its span and material; they are
// unselected and carry no links (the clip's partners lose their link and stay whole). Moving-title
// clips are never split. The source's use count goes up by one.
struct SplitPieces
{
    std::unique_ptr<CFilm> left;
    std::unique_ptr<CFilm> right;
    double offset = 0.0; // t - start: the left piece's duration
};
// Movie clips (flag 0x10000): the right piece's in-point moves on by the offset, source lengths stay.
// Other clips: each piece's source length is its duration, the right in-point stays. Fades longer
// than a piece drop to 0. Nothing when t is not strictly inside the clip.
std::optional<SplitPieces> MakeSplitPieces(const CFilm& clip, double t);
// The time of the context menu's point: RoundToFrame(PixelToTime(x)).
double MenuTimeAt(int x, const TimeLineWindow& window);
// The clip menu has "Split clip" only for clips off moving-title tracks...
bool IsSplitOffered(const CFilm& clip);
// ...and enables it when start < t < end and the clip is longer than one frame (by 0.001 ms at least).
bool CanSplitAtMenuTime(const CFilm& clip, double t);
// Splits at t with no undo entry, wait cursor or repaint (for callers that push their own).
bool SplitClipAt(CStrovanderDoc& doc, CFilm* clip, double t);
// "Split clip": re-checks CanSplitAtMenuTime; wait cursor, undo code 10, split, repaint.
bool SplitClipAtMenuPoint(CStrovanderDoc& doc, CFilm* clip, double menuTime);
// The main frame's Split at time t: one undo code 10, then every clip of every track (shown or
// hidden) with start < t < end is split, moving titles excepted. Returns the clips split; 0, with
// no undo entry, when none spans t.
int SplitClipsAtTime(CStrovanderDoc& doc, double t);

// ---- insert and paste (both need a clipboard clip on a shown track; otherwise nothing happens)
// Insert time from a pointer: FloorToFrame(PixelToTime(x)); paste time: RoundToFrame. The commands
// without a pointer use the current time (the document's m_dTimeMark).
double InsertTimeAt(int x, const TimeLineWindow& window);
double PasteTimeAt(int x, const TimeLineWindow& window);
// Ripple insert at t: a gap as long as the clipboard's span (its lowest display start to its
// highest end) opens at t on every track (a clip across t is cut in two, clips from t on move
// right), and selected copies of the clipboard clips fill it on their own tracks; the rest is
// deselected. Undo code 7. Refused with "Can't insert clip(s) in this location" ("Clip inserting")
// when t lies on a clip of a moving-title track that a clipboard clip comes from (its lead time
// counted), when t is inside a clip of any other moving-title track (those are never cut), when
// some clip's end plus the span, or t plus the span, would pass 24 hours, when t is negative, or
// when clipboard copies would lie over each other. Clipboard clips linked to each other give linked
// copies (as Paste does).
bool InsertClipboard(CStrovanderDoc& doc, double t);
// Paste at t without moving anything: the clipboard clips keep their distances, the earliest start
// lands on t. A copy that would overlap a clip of its track moves to the first other track of the
// same kind where it fits (searched cyclically after its own track), title copies only ever go to
// their own track; copies placed earlier count for later ones. The copies are selected, the rest is
// deselected; copies of clipboard clips linked to each other (an imported clip's audio and video)
// are linked to each other. Undo code 8. When some copy finds no place, or would start before 0 or
// end after 24 hours, nothing changes and "The target range is occupied by another clip(s)" ("Can't
// paste the clipboard contents") is shown.
bool PasteClipboard(CStrovanderDoc& doc, double t);

// ---- repeat
// The Repeat Clip dialog's count holds eight digits; the settings read back what it stores.
inline constexpr int kMaxRepeatCount = kMaxRepeatClipValue;

struct RepeatLimit
{
    double room = 0.0;   // ms from the clip's end to the next clip of its track, or to 24 hours
    bool openEnd = false; // no clip follows
    int mostCopies = 0;  // copies that fit in the room; 0 disables "Repeat clip..."
};
// The next clip is the one of the clip's track with the smallest start after the clip's start.
// A clip of no length (or one not in the project) gives 0 copies; so does one without room. The
// count is held within kMaxRepeatCount.
RepeatLimit ComputeRepeatLimit(const CStrovanderDoc& doc, const CFilm* clip);
// The count the Repeat Clip dialog opens with: with an open end the document's "Repeat Clip Value",
// else the most copies (fill the gap); kept within 1 to the most copies.
int InitialRepeatCount(const CStrovanderDoc& doc, const RepeatLimit& limit);
// Places count copies after the clip on its track, copy i (from 0) at clip end + i x duration +
// (i + 1) x pause; each a copy of the clip (selected flag too, no links). Undo code 9; the project
// grows to the end of the last copy; "Repeat Clip Value" := count. Refused when count is not
// 1 to the most copies, the pause is negative or not a number, or the copies would not end before
// the next clip (or 24 hours).
bool RepeatClip(CStrovanderDoc& doc, CFilm* clip, int count, double pauseMs);

// ---- selection and range commands of the clip menu (no undo entry)
// Every clip of the clip's source is selected, every other clip deselected.
bool SelectClipsOfSameSource(CStrovanderDoc& doc, CFilm* clip);
// The selection range := [clip start, clip end], shown.
bool SetRangeToClip(CStrovanderDoc& doc, const CFilm* clip);
// The selection range grows to hold the clip; a range start of 0 counts as unset.
bool ExpandRangeToClip(CStrovanderDoc& doc, const CFilm* clip);
// The visible range := [clip start, clip end]; the displays follow and the zoom history is rebuilt.
bool ZoomToClip(CStrovanderDoc& doc, const CFilm* clip);

} // namespace ClipOperations
