/*
 * Opens the frame's Title Track Settings dialog for a title track, once the track is shown to
 * belong to the active document.
 */
#include "model/panes/OpenTitleTrackSettings.h"

#include "model/panes/ViewRegistry.h"
#include "model/project/Track.h"

bool OpenTitleTrackSettings(const CTrack* track)
{
    CViewRegistry& registry = CViewRegistry::Instance();
    CStrovanderDoc* doc = GetActiveDoc();
    // IndexOfTrack refuses a track of another document before its title-track index is looked up.
    if (!doc || !registry.frame || !track || !track->IsTitleGroup() || doc->m_state.IndexOfTrack(track) < 0)
        return false;
    const int index = doc->m_state.GetTitleTrackIndex(track);
    // A track without a title-track index also gives false, with nothing shown.
    if (index < 0)
        return false;
    registry.frame->EditTitleTrackSettings(index);
    return true;
}
