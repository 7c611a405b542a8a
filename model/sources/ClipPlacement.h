#pragma once
// Where the clips of a placed or dropped source land: one clip per dragged item, each on a track
// that accepts its kind, all at one start and linked to one another.
//
// Assign gives the items their tracks and preview spans; ShowOutlines draws them as the tracks'
// clip outlines; CreateClips makes the clips in one undo step. The rules:
// - the first item (in list order) that the hit track accepts goes there; it must not overlap a
//   clip of the hit track, else the whole placement is refused;
// - every other item scans the project's tracks in order (shown or hidden) among those whose kind
//   class (the lowest of bits 0..15 of the track kind) no earlier item took and that accept it,
//   keeping the last candidate where it fits; at a candidate where it overlaps it moves to the next
//   free track of that class (none: refused) and the scan ends;
// - each item's class is taken once it has its track, so no two items ever share a track.
#include "model/sources/DraggedItems.h"

#include <QRect>

#include <vector>

class CFilm;
class CProjectState;
class CSrc;
class CStrovanderDoc;
class CTrack;

class CClipPlacement
{
public:
    // The lowest bit (0..15) set in a track kind; -1 when there is none.
    static int KindClass(quint32 trackKind);

    // Every item's target cleared, then the rules above for a clip start of startMs. True when the
    // placement is valid; false leaves every item without a track.
    static bool Assign(const CProjectState& state, CDraggedItems::ItemList& items, const CSrc& source, CTrack* hitTrack,
                       double startMs);
    // Each item's track shows its outline over the preview span (and repaints it).
    static void ShowOutlines(const CDraggedItems::ItemList& items);
    // The outlines shown on the state's tracks, as the rectangles the tracks view repaints.
    static std::vector<QRect> OutlineRects(const CProjectState& state);

    // Makes the clips: every item with a track gives a clip of the source with the item's kind as
    // flags, selected, named after the source, its track's default duration as duration and source
    // length, in-point and fades 0, level 1.0, starting at startMs; they are linked pairwise. All or
    // nothing: when some clip would not fit its track (or a track is not the state's, or two items
    // share one) nothing changes and the result is empty. Otherwise every clip of the project is
    // deselected and the undo snapshot (undoCode) is pushed first; the frame learns of each new clip
    // (movie frame size), the source's use count rises per clip.
    static std::vector<CFilm*> CreateClips(CStrovanderDoc& doc, const CDraggedItems::ItemList& items, CSrc& source,
                                           double startMs, int undoCode);
    // After new clips: the project length reaches their end, the ruler, overview and tracks view repaint.
    static void FinishPlacement(CStrovanderDoc& doc);
};
