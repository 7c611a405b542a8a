/*
 * Answers how much room a clip has on its track by scanning every clip of that track and keeping
 * the nearest bounds on each side. FindNeighbourClips and GetNeighbourBounds work from clip
 * starts, GetFreeRangeAroundClip from clip ends and the project length, and GetRoomAroundSpan from
 * any span with a list of clips to skip. Clips that overlap the clip or span being measured bound
 * nothing in any of them.
 */
#include "editing/rules/ClipRoom.h"

#include "model/project/Film.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"

#include <algorithm>

namespace ClipRoom {

NeighbourClips FindNeighbourClips(const CFilm& clip)
{
    NeighbourClips found;
    const CTrack* track = clip.GetTrack();
    if (!track)
        return found;
    const double start = clip.m_dStart;
    for (const auto& owned : track->GetClips()) {
        const CFilm* other = owned.get();
        if (other == &clip)
            continue;
        // A clip starting exactly where this one starts counts as previous, never as next; among
        // several later clips with the same start, the first met stays next.
        if (other->m_dStart <= start) {
            // On equal starts the one that reaches further bounds the clip.
            if (!found.previous || other->m_dStart > found.previous->m_dStart
                || (other->m_dStart == found.previous->m_dStart && other->GetEnd() > found.previous->GetEnd()))
                found.previous = other;
        } else if (!found.next || other->m_dStart < found.next->m_dStart) {
            found.next = other;
        }
    }
    return found;
}

NeighbourBounds GetNeighbourBounds(const CFilm& clip)
{
    const NeighbourClips around = FindNeighbourClips(clip);
    NeighbourBounds bounds;
    // A start floored before the previous clip's end would be cut back to it by OK.
    bounds.minStart = around.previous ? CeilToFrame(around.previous->GetEnd()) : 0.0;
    bounds.maxStop = FloorToFrame(around.next ? around.next->m_dStart : kMaxTimeMs);
    return bounds;
}

FreeRange GetFreeRangeAroundClip(const CFilm& clip, double projectLength)
{
    const double start = clip.m_dStart;
    const double duration = clip.m_dDuration;
    const double end = clip.GetEnd();
    // hi starts as the last start that keeps the clip's present duration inside the project, e.g.
    // 20000 - 3000 = 17000.
    FreeRange range{0.0, projectLength - duration};
    const CTrack* track = clip.GetTrack();
    if (!track)
        return range;
    for (const auto& owned : track->GetClips()) {
        const CFilm* other = owned.get();
        if (other == &clip)
            continue;
        // Only clips lying wholly before the start or wholly after the end tighten the range; a
        // clip overlapping this one is passed over.
        if (other->m_dStart < start && other->GetEnd() <= start)
            range.lo = std::max(range.lo, other->GetEnd());
        else if (end <= other->m_dStart && end < other->GetEnd())
            range.hi = std::min(range.hi, other->m_dStart - duration);
    }
    return range;
}

Span GetRoomAroundSpan(const CTrack& track, double start, double end, const std::vector<const CFilm*>& passOver,
                       double ceiling)
{
    Span room{0.0, ceiling};
    for (const auto& owned : track.GetClips()) {
        const CFilm* other = owned.get();
        // Every clip in passOver is skipped, including the one being moved, so that its present
        // place does not block it.
        if (std::find(passOver.begin(), passOver.end(), other) != passOver.end())
            continue;
        // Example: clips at 0 to 100 and 300 to 400 around the span 150 to 250 give lo 100 and
        // limit 300; a clip overlapping the span changes neither.
        if (other->GetEnd() <= start)
            room.lo = std::max(room.lo, other->GetEnd());
        else if (other->m_dStart >= end)
            room.limit = std::min(room.limit, other->m_dStart);
    }
    return room;
}

} // namespace ClipRoom
