#pragma once
// The room a clip has on its track, as the clip property dialogs bound their fields by it and as
// their results are held to it when they are written back.
//
// Plain questions about one clip and the other clips of its track: they read the track, change
// nothing, and a clip without a track has all the room of the time line (or of the project).
#include <vector>

class CFilm;
class CTrack;

namespace ClipRoom {

// The clips right before and after a clip: previous is the one with the greatest start at or
// before the clip's start, next the one with the smallest start after it (either may be absent).
struct NeighbourClips
{
    const CFilm* previous = nullptr;
    const CFilm* next = nullptr;
};
NeighbourClips FindNeighbourClips(const CFilm& clip);

// The bounds of the audio and video dialogs, on frames that keep the clip clear of its neighbours:
// the first frame at or after the previous clip's end (0 without one) and the last frame at or
// before the next clip's start (24 hours without one).
struct NeighbourBounds
{
    double minStart = 0.0;
    double maxStop = 0.0;
};
NeighbourBounds GetNeighbourBounds(const CFilm& clip);

// The lowest and the highest start that keep the clip clear of the clips around it and inside the
// project: lo is the latest end of the clips that start before the clip and end at or before its
// start (0 without one); hi is the smaller of projectLength - duration and, for every clip that
// starts at or after the clip's end (and ends after it), its start - duration.
struct FreeRange
{
    double lo = 0.0;
    double hi = 0.0;
};
FreeRange GetFreeRangeAroundClip(const CFilm& clip, double projectLength);

// The same room measured around any span of the track, passing over the listed clips (the clips
// that move along): lo the latest end of the other clips that end at or before start, limit the
// earliest start of the other clips that start at or after end; ceiling when there is none.
struct Span
{
    double lo = 0.0;
    double limit = 0.0;
};
Span GetRoomAroundSpan(const CTrack& track, double start, double end, const std::vector<const CFilm*>& passOver,
                       double ceiling);

} // namespace ClipRoom
