#pragma once
// One move drag of the selected clips: every selected clip moves by one common time offset, and the
// clips on tracks of the grabbed clip's sub-kind may also change track, all by the same number of
// tracks. After every step each track is still sorted and free of overlaps: a clip stops at an
// unselected neighbour (it never jumps over one), at 0 and at the project length, and a step that
// leaves some clip no room changes nothing.
//
// The dragged clips are the ones selected when the drag began; a selection changed during the drag
// changes neither what moves nor what stands in the way. The mover keeps pointers to the dragged
// clips and tracks from Begin to End. Whoever owns it must
// call Abandon when the project state is replaced and must not let clips be deleted in between.
#include <QtGlobal>

#include <unordered_set>
#include <vector>

class CFilm;
class CStrovanderDoc;
class CTrack;

class CClipMover
{
public:
    // The room a clip has on a track: the smallest and largest offsets it can take.
    struct Room
    {
        double left = 0.0;
        double right = 0.0;
    };

    // Left room = (end of previous, or 0) - start; right room = (start of next, or the project
    // length) - end.
    static Room GetClipRoom(const CFilm& clip, const CFilm* previous, const CFilm* next, double projectLength);
    // Narrows [lowest, highest] by the room and clamps the offset into it; false (bounds and offset
    // untouched) when the narrowed bounds are empty.
    static bool ClampDelta(double leftRoom, double rightRoom, double& lowest, double& highest, double& offset);
    // Keeps a track shift inside a list of count tracks when the dragged clips of the drag sub-kind
    // lie on tracks lowestIndex to highestIndex of it. The direction is the shift's on entry.
    static int ClampTrackShift(int shift, int lowestIndex, int highestIndex, int count);

    CClipMover() = default;
    CClipMover(const CClipMover&) = delete;
    CClipMover& operator=(const CClipMover&) = delete;

    // Starts a drag of every selected clip of the document, grabbed at grabTime on dragTrack (the
    // track under the pointer). False, with no drag, when nothing is selected or the track is not a
    // shown track of the document.
    bool Begin(CStrovanderDoc& doc, CTrack* dragTrack, double grabTime);
    bool IsActive() const { return m_pDoc != nullptr; }

    // One step towards the pointer at pointerTime and row y (client pixels; the lanes are laid out
    // from the document's first visible track down to clientBottom). The offset lands on whole
    // frames unless noSnap. False when the step was refused; nothing changed then. A step that moves
    // nothing returns true and leaves no undo entry; the first step that moves pushes the drag's one
    // undo entry (code 21).
    bool Step(double pointerTime, int y, bool noSnap, int clientBottom);

    // The end of the drag: the next drag starts a new undo entry, and when some step moved clips,
    // every dragged clip's start lands on the frame grid where that leaves its track free of
    // overlaps.
    void End();
    // Forgets the drag without touching any clip (the clips may be gone).
    void Abandon();

    const std::vector<CFilm*>& GetDraggedClips() const { return m_dragged; }
    CTrack* GetDragTrack() const { return m_pDragTrack; }
    quint32 GetDragSubKind() const { return m_nDragSubKind; }
    double GetGrabTime() const { return m_dGrabTime; }
    bool HasTitleClip() const { return m_bTitle; }
    bool HasMoved() const { return m_bMoved; }

private:
    // The dragged clips of one track, in track order.
    struct Group
    {
        CTrack* track = nullptr;
        std::vector<CFilm*> clips;
        int sameKindIndex = -1; // index of the track in m_sameKind, -1 when it never changes track
    };

    bool IsDragged(const CFilm& clip) const { return m_draggedSet.count(&clip) != 0; }
    int ComputeShift(int y, int clientBottom) const;
    bool ClampStayingGroup(const Group& group, double& lowest, double& highest, double& offset) const;
    bool ClampShiftedGroup(const Group& group, CTrack* destination, double& lowest, double& highest,
                           double& offset) const;
    bool ApplyShift(int shift, double offset);

    CStrovanderDoc* m_pDoc = nullptr;
    CTrack* m_pDragTrack = nullptr;
    quint32 m_nDragSubKind = 0;
    double m_dGrabTime = 0.0;
    bool m_bTitle = false;
    bool m_bMoved = false;
    std::vector<CFilm*> m_dragged;
    std::unordered_set<const CFilm*> m_draggedSet;
    std::vector<Group> m_groups;
    // The shown tracks of the drag sub-kind, in project order: the only tracks a clip can move to.
    std::vector<CTrack*> m_sameKind;
};
