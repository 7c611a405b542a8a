/*
 * Keeps a drag-selection band whose anchor is a time plus a y, turns each pointer position into a
 * normalized rectangle through the time line's pixel mapping, and gathers the clips whose boxes
 * meet a rectangle. Begin sets the anchor, Update runs on each pointer move and stores the
 * rectangle, and Clear ends the band. CollectClips is static and only reads the project state, so
 * it works on any rectangle, such as the one Update returned.
 */
#include "editing/rules/RubberBand.h"

#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Track.h"

#include <algorithm>

void CRubberBand::Begin(double anchorTime, int anchorY)
{
    m_bActive = true;
    m_dAnchorTime = anchorTime;
    m_nAnchorY = anchorY;
    // The rectangle stays empty until the first Update after the anchor is set.
    m_rect = QRect();
}

void CRubberBand::Clear()
{
    m_bActive = false;
    m_rect = QRect();
}

QRect CRubberBand::Update(int x, int y, const TimeLineWindow& window)
{
    // The anchor time is projected to pixels on every call, so after a scroll the anchored side
    // follows its moment; with the anchor at x 100 and the pointer at 40 the band is left 40,
    // width 60.
    const int ax = TimeToPixel(m_dAnchorTime, window);
    const int left = std::min(ax, x);
    const int right = std::max(ax, x);
    const int top = std::min(m_nAnchorY, y);
    const int bottom = std::max(m_nAnchorY, y);
    m_rect = QRect(left, top, right - left, bottom - top);
    return m_rect;
}

void CRubberBand::CollectClips(const CProjectState& state, int firstVisible, int clientHeight, const QRect& band,
                               const TimeLineWindow& window, std::vector<CFilm*>& out)
{
    const int left = band.left();
    const int right = band.left() + band.width();
    const int top = band.top();
    const int bottom = band.top() + band.height();
    // An empty band, or a ruler one pixel wide or less, adds nothing; out is only ever appended
    // to, never cleared.
    if (left >= right || top >= bottom || window.clientWidth <= 1)
        return;
    // Clips that end at or before this time lie left of the band whatever the rounding.
    const double before = PixelToTime(left - 2, window);

    // Tracks before firstVisible are skipped without advancing laneTop, so the first visible
    // track's lane starts at y 0 and each later lane starts where the one above ended.
    int shown = 0;
    int laneTop = 0;
    for (const auto& trackPtr : state.GetTracks()) {
        const CTrack& track = *trackPtr;
        if (!track.m_bShown)
            continue;
        if (shown++ < firstVisible)
            continue;
        if (laneTop >= clientHeight)
            break;
        const int laneBottom = laneTop + track.GetHeight();
        const int boxTop = laneTop;
        // The box reaches one pixel below the lane, onto the next lane's first row.
        const int boxBottom = laneBottom + 1;
        laneTop = laneBottom;
        // Half-open overlap test: a band from 10 to 20 and a box from 20 to 41 give max 20 >= min
        // 20, so that track is skipped.
        if (std::max(top, boxTop) >= std::min(bottom, boxBottom))
            continue;
        const double lead = track.GetLeadTimeOrZero();
        // Clips before the index found for `before` end left of the band and are never converted
        // to pixels.
        for (int i = track.FindFirstClipEndingAfter(before); i < track.GetClipCount(); ++i) {
            CFilm* clip = track.GetClip(i);
            // The lead widens the box to the left of the clip's start.
            const int boxLeft = TimeToPixel(clip->m_dStart - lead, window);
            if (boxLeft >= right)
                break; // starts only grow from here
            const int boxRight = TimeToPixel(clip->GetEnd(), window);
            // Same half-open overlap test as for the lanes, now on x.
            if (std::max(left, boxLeft) < std::min(right, boxRight))
                out.push_back(clip);
        }
    }
}
