#pragma once
// The drags that change one clip: trimming its start or its end (frame-snapped, bounded by the
// neighbours, the project length and a movie's material, copied to the linked clips), and setting
// its fades and level (free, no undo entry).
//
// A trim never overlaps a clip and never leaves a track unsorted: a linked clip takes the trimmed
// clip's start, duration and in-point only where they fit on its own track, and a step that would
// lengthen a clip never shortens it. One trim drag leaves one undo entry (code 22), pushed by its
// first step that changes something.
#include "model/project/TimeBase.h"

class CFilm;
class CStrovanderDoc;

class CClipTrimmer
{
public:
    // Lowest start a left trim may reach: the latest end before the clip on its track (or 0), and
    // for a movie clip the time at which its material begins.
    static double MinStartForTrim(const CFilm& clip);
    // Longest duration a right trim may reach: up to the next clip of the track or the project
    // length, and for a movie clip no further than its material.
    static double MaxDurationForTrim(const CFilm& clip, double projectLength);

    // Whether a trim applies to the clip at all: it has a track that is not a moving-title track.
    static bool CanTrim(const CFilm& clip);
    // One step of a right-edge drag towards pointerTime; true when the clip changed.
    static bool TrimClipEnd(CStrovanderDoc& doc, CFilm& clip, double pointerTime, bool noSnap,
                            const TimeLineWindow& window);
    // One step of a left-edge drag; the end stays, the in-point follows the start.
    static bool TrimClipStart(CStrovanderDoc& doc, CFilm& clip, double pointerTime, bool noSnap,
                              const TimeLineWindow& window);
    // The end of a trim drag: the next trim starts a new undo entry, and when some step trimmed the
    // clip, it and its linked clips land on the frame grid where that keeps their tracks free of
    // overlaps (a drag that changed nothing changes nothing at its end either).
    static void EndTrim(CStrovanderDoc& doc, CFilm& clip, bool trimmed);

    // Whether start, duration and in-point would fit the clip on its own track: within 0 and the
    // project length (or the clip's present end, when that is later), of some length, no overlap
    // with another clip of the track, and for a movie clip within its material.
    static bool FitsOnTrack(const CFilm& clip, double start, double duration, double inPoint, double projectLength);
    // Lands the clip on the frame grid (CFilm::AlignToFrames) when the result fits; false otherwise.
    static bool AlignToFramesWhereFree(CFilm& clip, double projectLength);

    // Fade and level drags, never below 0; the fade handles stay 3 pixels apart.
    static double FadeInForPointer(const CFilm& clip, double pointerTime, const TimeLineWindow& window);
    static double FadeOutForPointer(const CFilm& clip, double pointerTime, const TimeLineWindow& window);
    // Level for a pointer row: d = bottom - y within [2, R], R = trunc(0.8 x height) - 2, level (d - 2) / R.
    static double LevelForPointer(int laneBottom, int laneHeight, int y);

private:
    enum class Edge { Start, End };
    // What both trims do once their step is checked: the drag's undo entry, the clip's new span,
    // then the linked clips' where it fits them, each with its fades held within the duration.
    static void ApplyTrim(CStrovanderDoc& doc, CFilm& clip, Edge edge, double start, double duration, double inPoint,
                          const TimeLineWindow& window);
    // Sets the values (already checked with FitsOnTrack), keeping the track sorted.
    static void SetSpan(CFilm& clip, double start, double duration, double inPoint);
    static bool InStep(const CFilm& a, const CFilm& b);
};
