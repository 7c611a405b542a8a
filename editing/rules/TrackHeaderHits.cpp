/*
 * Maps header points to tracks. HitButtons leaves the button geometry to
 * CProjectState::HitTestTrackHeader, while HitHeader stacks the shown rows itself to find one.
 */
#include "editing/rules/TrackHeaderHits.h"

#include "model/project/ProjectState.h"
#include "model/project/Track.h"

namespace TrackHeaderHits {

ButtonHit HitButtons(const CProjectState& state, int first, QPoint point, int clientWidth, int scrollBarWidth)
{
    ButtonHit hit;
    hit.track = state.HitTestTrackHeader(first, point, clientWidth, scrollBarWidth, &hit.mute, &hit.solo);
    // Returning an empty hit drops any rectangles the state may have filled in for a miss.
    if (!hit.track)
        return ButtonHit{};
    // A point in the column but outside the mute rectangle counts as the solo half.
    hit.inMute = hit.mute.contains(point);
    return hit;
}

HeaderHit HitHeader(const CProjectState& state, int first, QPoint point, int clientWidth, int scrollBarWidth)
{
    HeaderHit hit;
    // The scroll bar's column, and anything to its right, is no hit.
    if (point.x() < 0 || point.x() >= clientWidth - scrollBarWidth || point.y() < 0)
        return hit;
    int shown = 0;
    int top = 0;
    for (const auto& track : state.GetTracks()) {
        // The short-circuit counts only shown tracks. Those above first are skipped without moving
        // top, so the first visible row starts at 0.
        if (!track->m_bShown || shown++ < first)
            continue;
        const int bottom = top + track->GetHeight();
        if (point.y() < bottom) {
            hit.track = track.get();
            hit.rowTop = top;
            hit.inIcon = IconArea(top).contains(point);
            return hit;
        }
        top = bottom;
    }
    return hit;
}

QRect IconArea(int rowTop) { return QRect(0, rowTop, CTrack::kIconWidth, CTrack::kIconHeight); }

} // namespace TrackHeaderHits
