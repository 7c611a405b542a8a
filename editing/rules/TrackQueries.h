#pragma once
// Neighbour questions about the clips of one track that the drags ask at every step. Each costs a
// binary search and a short walk, whatever the number of clips.
//
// A track is sorted by start and free of overlaps, but a clip of no length may share its start with
// a longer clip in either order; so the clip that bounds a position from the left is the one with the
// latest end, found by walking left past clips of no length.
#include <functional>
#include <vector>

class CFilm;
class CTrack;

namespace TrackQueries {

// Clips of the track that a question passes over (they move along, or are the clip itself).
using SkipTest = std::function<bool(const CFilm& clip)>;
inline bool SkipNone(const CFilm&) { return false; }
bool SkipSelected(const CFilm& clip);

// Among the clips before position index (not skipped), the one with the latest end; nullptr when
// there is none. The walk also stops at a skipped clip of some length when stopAtSkipped is set.
const CFilm* LatestEndingBefore(const CTrack& track, int index, const SkipTest& skip, bool stopAtSkipped = false);
// The first clip from position index on that is not skipped; nullptr when there is none.
const CFilm* FirstFrom(const CTrack& track, int index, const SkipTest& skip);

// The unselected clips around a time: previous is the one that ends latest among those that start
// before t, next the one with the smallest start at or after t (the first in track order on equal
// starts). Either may be absent.
struct Neighbours
{
    const CFilm* previous = nullptr;
    const CFilm* next = nullptr;
};
Neighbours FindUnselectedNeighbours(const CTrack& track, double t);
// The same over a list of clips that are all obstacles, sorted as a track is.
Neighbours FindNeighboursIn(const std::vector<const CFilm*>& clips, double t);

// Position of the first clip whose start is at least ms.
int LowerBound(const CTrack& track, double ms);

} // namespace TrackQueries
