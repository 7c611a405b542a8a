/*
 * Answers the clip questions with a lower bound on start followed by short walks. LatestEnding
 * serves both tracks and plain clip lists through an accessor, and SkipTest chooses which clips
 * are passed over.
 */
#include "editing/rules/TrackQueries.h"

#include "model/project/Film.h"
#include "model/project/Track.h"

#include <algorithm>

namespace TrackQueries {

bool SkipSelected(const CFilm& clip) { return clip.m_bSelected; }

namespace {

// Does not check the index; callers keep it within the clip count.
const CFilm* ClipAt(const CTrack& track, int index) { return track.GetClips()[static_cast<std::size_t>(index)].get(); }

template <class At>
const CFilm* LatestEnding(int index, At at, const SkipTest& skip, bool stopAtSkipped)
{
    const CFilm* latest = nullptr;
    for (int j = index - 1; j >= 0; --j) {
        const CFilm* clip = at(j);
        if (skip(*clip)) {
            if (stopAtSkipped)
                break;
            continue;
        }
        // Strict >, so on equal ends the clip met first keeps its place, which is the one further
        // right.
        if (!latest || clip->GetEnd() > latest->GetEnd())
            latest = clip;
        // A clip of some length ends the walk, since a track has no overlaps. For example, with A
        // [0, 100] and a zero-length B at 100, a walk from index 2 keeps B and stops at A.
        if (clip->m_dDuration > 0.0)
            break;
    }
    return latest;
}

} // namespace

const CFilm* LatestEndingBefore(const CTrack& track, int index, const SkipTest& skip, bool stopAtSkipped)
{
    // The clamp keeps the walk inside the track, whatever index is given.
    index = std::clamp(index, 0, track.GetClipCount());
    return LatestEnding(index, [&](int j) { return ClipAt(track, j); }, skip, stopAtSkipped);
}

const CFilm* FirstFrom(const CTrack& track, int index, const SkipTest& skip)
{
    for (int j = std::max(index, 0); j < track.GetClipCount(); ++j) {
        const CFilm* clip = ClipAt(track, j);
        if (!skip(*clip))
            return clip;
    }
    return nullptr;
}

int LowerBound(const CTrack& track, double ms)
{
    const auto& clips = track.GetClips();
    const auto it = std::lower_bound(clips.begin(), clips.end(), ms,
                                     [](const std::unique_ptr<CFilm>& clip, double t) { return clip->m_dStart < t; });
    return static_cast<int>(it - clips.begin());
}

Neighbours FindUnselectedNeighbours(const CTrack& track, double t)
{
    const int k = LowerBound(track, t);
    // The same k splits the clips into those starting before t and those from t on.
    return {LatestEndingBefore(track, k, SkipSelected), FirstFrom(track, k, SkipSelected)};
}

Neighbours FindNeighboursIn(const std::vector<const CFilm*>& clips, double t)
{
    const auto it = std::lower_bound(clips.begin(), clips.end(), t,
                                     [](const CFilm* clip, double time) { return clip->m_dStart < time; });
    const int k = static_cast<int>(it - clips.begin());
    Neighbours result;
    result.previous = LatestEnding(k, [&](int j) { return clips[static_cast<std::size_t>(j)]; }, SkipNone, false);
    // Unlike FirstFrom, no clip is skipped here, so next is simply the clip at k.
    result.next = it != clips.end() ? *it : nullptr;
    return result;
}

} // namespace TrackQueries
