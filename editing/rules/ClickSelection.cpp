/*
 * Applies a left click's effect to the clip selection. Ctrl adds the clips under the pointer time
 * on the hit track. A plain click either selects one clip with its linked partners or clears
 * everything. PlainClick pushes its undo entry before changing anything, so undo restores the
 * selection the click replaced.
 */
#include "editing/rules/ClickSelection.h"

#include "editing/rules/TrackQueries.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"

bool CClickSelection::AddsToSelection(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ControlModifier) != 0;
}

bool CClickSelection::AddClipsAt(CProjectState& state, int firstVisible, QPoint point, const TimeLineWindow& window)
{
    const CTrack* track = state.TrackFromPoint(firstVisible, point, window.clientWidth, 0);
    if (!track)
        return false;
    const double t = PixelToTime(point.x(), window);
    // Walking left from the pointer time, past clips of no length, until one ends before it.
    for (int j = TrackQueries::LowerBound(*track, t) - 1; j >= 0; --j) {
        CFilm* clip = track->GetClip(j);
        // The test is strict at both ends, so a clip that starts or ends exactly at t is not
        // taken.
        if (clip->m_dStart < t && t < clip->GetEnd()) {
            clip->m_bSelected = true;
            clip->SelectLinked();
        } else if (clip->m_dDuration > 0.0 && clip->GetEnd() <= t) {
            break;
        }
    }
    return true;
}

CClickSelection::Effect CClickSelection::PlainClick(CStrovanderDoc& doc, const HitTestResult& hit)
{
    CProjectState& state = doc.m_state;
    if (CFilm* clip = hit.clip) {
        // Returning early keeps a selection of several clips, so a drag can move all of them.
        if (clip->m_bSelected)
            return Effect::Unchanged;
        doc.PushUndo(UndoAction::ClickSelect);
        state.DeselectAllClips();
        clip->m_bSelected = true;
        clip->SelectLinked();
        return Effect::ClipTaken;
    }
    // A click on the current-time line or below the lanes leaves the selection as it is.
    if (!hit.track || hit.zone == TrackZone::TimeLine)
        return Effect::Unchanged;
    // An undo entry is made only when the project holds a clip, so clicks on an empty project
    // create no entries.
    if (state.GetClipCount() > 0)
        doc.PushUndo(UndoAction::DeselectAll);
    state.DeselectAllClips();
    return Effect::Cleared;
}
