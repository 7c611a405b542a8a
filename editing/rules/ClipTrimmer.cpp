/*
 * Trims a clip's start or end one drag step at a time and sets its fades and level from the
 * pointer. Each trim step snaps the pointer time, clamps it between the own and in-step partners'
 * limits (MinStartForTrim, MaxDurationForTrim), checks the result with FitsOnTrack and only then
 * lets ApplyTrim push the undo record and write the clip and its partners through SetSpan. SetSpan
 * reinserts a clip whose start moved so its track stays sorted. EndTrim closes the drag and moves
 * the trimmed clips onto the frame grid where they still fit.
 */
#include "editing/rules/ClipTrimmer.h"

#include "editing/rules/TrackQueries.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/Film.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Rounding that times built from sums of doubles carry.
constexpr double kTolerance = 1e-6;
// Clips with this bit in m_nFlags are movies: their in-point and source length also bound trims.
constexpr quint32 kMovieFlag = 0x10000;

bool IsMovie(const CFilm& clip) { return (clip.m_nFlags & kMovieFlag) != 0; }

} // namespace

bool CClipTrimmer::CanTrim(const CFilm& clip)
{
    const CTrack* track = clip.GetTrack();
    return track && !track->IsMovingTitle();
}

// Only partners that start and last the same as the clip, within kTolerance, limit how far a
// lengthening trim may go.
bool CClipTrimmer::InStep(const CFilm& a, const CFilm& b)
{
    return std::fabs(a.m_dStart - b.m_dStart) < kTolerance && std::fabs(a.m_dDuration - b.m_dDuration) < kTolerance;
}

double CClipTrimmer::MinStartForTrim(const CFilm& clip)
{
    double sourceLimit = 0.0;
    // start - inPoint is where the material's first frame would lie on the time line, e.g. start
    // 5000 with in-point 2000 gives 3000; a non-positive value leaves 0.
    if (IsMovie(clip) && clip.m_dStart - clip.m_dInPoint > 0.0)
        sourceLimit = clip.m_dStart - clip.m_dInPoint;
    double previousEnd = 0.0;
    if (const CTrack* track = clip.GetTrack()) {
        const int index = track->FindClipIndex(&clip);
        if (index >= 0) {
            if (const CFilm* previous = TrackQueries::LatestEndingBefore(*track, index, TrackQueries::SkipNone))
                previousEnd = previous->GetEnd();
        }
    }
    return std::max(previousEnd, sourceLimit);
}

double CClipTrimmer::MaxDurationForTrim(const CFilm& clip, double projectLength)
{
    double room = projectLength - clip.GetEnd();
    double limit = room;
    if (IsMovie(clip)) {
        // Material left after the clip's present out-point; it replaces the project room when
        // smaller.
        const double material = clip.m_dSourceLength - clip.m_dDuration - clip.m_dInPoint;
        if (material < room)
            limit = material;
    }
    if (const CTrack* track = clip.GetTrack()) {
        // The first clip from LowerBound on that is not this one replaces room with the gap to its
        // start; limit still carries the project room, so the min below keeps both. Example:
        // duration 2000 ending at 7000, project 20000, next clip at 9000, 1500 of material left:
        // 2000 + min(2000, 1500) = 3500.
        for (int j = TrackQueries::LowerBound(*track, clip.m_dStart); j < track->GetClipCount(); ++j) {
            const CFilm* other = track->GetClip(j);
            if (other == &clip)
                continue;
            room = other->m_dStart - clip.GetEnd();
            break;
        }
    }
    return clip.m_dDuration + std::min(room, limit);
}

bool CClipTrimmer::FitsOnTrack(const CFilm& clip, double start, double duration, double inPoint, double projectLength)
{
    if (!std::isfinite(start) || !std::isfinite(duration) || !std::isfinite(inPoint))
        return false;
    const double end = start + duration;
    // The end may stay at the clip's present end even past the project length, so a clip already
    // beyond it can still be shortened.
    if (start < 0.0 || !(duration > 0.0) || end > std::max(projectLength, clip.GetEnd()) + kTolerance)
        return false;
    if (IsMovie(clip)) {
        // Taking the larger of the source length and the present out-point keeps a clip that
        // already runs past its recorded source length from being refused.
        const double material = std::max(clip.m_dSourceLength, clip.m_dInPoint + clip.m_dDuration);
        if (inPoint < -kTolerance || inPoint + duration > material + kTolerance)
            return false;
    }
    const CTrack* track = clip.GetTrack();
    return !(track && track->OverlapsSpan(start, end, &clip));
}

void CClipTrimmer::SetSpan(CFilm& clip, double start, double duration, double inPoint)
{
    CTrack* track = clip.GetTrack();
    std::unique_ptr<CFilm> owned;
    // Only a change of start can change the clip's place in the sorted track, so a duration or
    // in-point change is written in place without removing the clip.
    if (track && start != clip.m_dStart)
        owned = track->RemoveClip(&clip);
    const double oldStart = clip.m_dStart;
    const double oldDuration = clip.m_dDuration;
    const double oldInPoint = clip.m_dInPoint;
    clip.m_dStart = start;
    clip.m_dDuration = duration;
    clip.m_dInPoint = inPoint;
    if (!owned)
        return;
    // Back in at its new place; the span was checked, so the old place is only a safety net.
    if (!track->InsertClipSorted(std::move(owned))) {
        clip.m_dStart = oldStart;
        clip.m_dDuration = oldDuration;
        clip.m_dInPoint = oldInPoint;
        track->InsertClipSorted(std::move(owned));
    }
}

bool CClipTrimmer::TrimClipEnd(CStrovanderDoc& doc, CFilm& clip, double pointerTime, bool noSnap,
                               const TimeLineWindow& window)
{
    if (!CanTrim(clip))
        return false;
    double d = pointerTime - clip.m_dStart;
    if (!std::isfinite(d))
        return false;
    if (!noSnap)
        d = FloorToFrame(d);
    const double length = doc.m_dProjectSize;
    const double current = clip.m_dDuration;
    // Shortening is clamped to one frame but not above the current duration, so a clip already
    // shorter than a frame is never lengthened by it.
    if (d <= current) {
        // Never below one frame, and a clip already shorter than that stays as it is.
        d = std::min(std::max(d, g_dFrameDelta), current);
    } else {
        // The clip's own limit and that of each in-step partner both apply, so every in-step
        // partner can follow.
        d = std::min(d, MaxDurationForTrim(clip, length));
        for (const CFilm* link : clip.GetLinks()) {
            if (InStep(clip, *link))
                d = std::min(d, MaxDurationForTrim(*link, length));
        }
        d = std::max(d, current); // a lengthening step never shortens
    }
    // No change means no undo record and false, so a drag that stays still pushes nothing.
    if (d == current || !FitsOnTrack(clip, clip.m_dStart, d, clip.m_dInPoint, length))
        return false;
    ApplyTrim(doc, clip, Edge::End, clip.m_dStart, d, clip.m_dInPoint, window);
    return true;
}

bool CClipTrimmer::TrimClipStart(CStrovanderDoc& doc, CFilm& clip, double pointerTime, bool noSnap,
                                 const TimeLineWindow& window)
{
    if (!CanTrim(clip))
        return false;
    double s = pointerTime;
    if (!std::isfinite(s))
        return false;
    if (!noSnap)
        s = FloorToFrame(s);
    const double length = doc.m_dProjectSize;
    const double start = clip.m_dStart;
    if (s >= start) {
        // Shortening from the left keeps at least one frame before the end, and never moves the
        // start back.
        s = std::max(std::min(s, clip.GetEnd() - g_dFrameDelta), start);
    } else {
        s = std::max(s, MinStartForTrim(clip));
        for (const CFilm* link : clip.GetLinks()) {
            if (InStep(clip, *link))
                s = std::max(s, MinStartForTrim(*link));
        }
        s = std::min(s, start); // a lengthening step never shortens
    }
    if (s == start)
        return false;
    // The end stays fixed: the in-point and the duration move by delta in opposite ways. Example:
    // start 5000, duration 3000, in-point 2000 trimmed to 4000 give delta -1000, in-point 1000,
    // duration 4000, end still 8000.
    const double delta = s - start;
    const double inPoint = clip.m_dInPoint + delta;
    const double duration = clip.m_dDuration - delta;
    if (!FitsOnTrack(clip, s, duration, inPoint, length))
        return false;
    ApplyTrim(doc, clip, Edge::Start, s, duration, inPoint, window);
    return true;
}

void CClipTrimmer::ApplyTrim(CStrovanderDoc& doc, CFilm& clip, Edge edge, double start, double duration,
                             double inPoint, const TimeLineWindow& window)
{
    const double length = doc.m_dProjectSize;
    // The fade at the edge that stays is held within the new duration.
    const auto limitFade = [edge, &window](CFilm& trimmed) {
        if (edge == Edge::Start)
            trimmed.LimitFadeOut(window);
        else
            trimmed.LimitFadeIn(window);
    };
    // The undo record is pushed before anything is written, on every step that reaches here.
    doc.PushUndo(UndoAction::TrimDrag);
    SetSpan(clip, start, duration, inPoint);
    limitFade(clip);
    for (CFilm* link : clip.GetLinks()) {
        // A start trim copies the values, as a placement keeps its clips in step; an end trim leaves
        // each partner its own start and in-point. A partner out of step takes them only where they
        // do not overlap the clips of its own track, and otherwise keeps its span.
        const double linkStart = edge == Edge::Start ? start : link->m_dStart;
        const double linkInPoint = edge == Edge::Start ? inPoint : link->m_dInPoint;
        // Each partner is checked on its own; one that does not fit keeps its span while the
        // others still change.
        if (!FitsOnTrack(*link, linkStart, duration, linkInPoint, length))
            continue;
        SetSpan(*link, linkStart, duration, linkInPoint);
        limitFade(*link);
    }
}

bool CClipTrimmer::AlignToFramesWhereFree(CFilm& clip, double projectLength)
{
    // The frame alignment is worked out on a copy, so the clip is left untouched when the result
    // is unchanged or does not fit.
    CFilm aligned(clip);
    aligned.AlignToFrames();
    if (aligned.m_dStart == clip.m_dStart && aligned.m_dDuration == clip.m_dDuration
        && aligned.m_dInPoint == clip.m_dInPoint)
        return false;
    if (!FitsOnTrack(clip, aligned.m_dStart, aligned.m_dDuration, aligned.m_dInPoint, projectLength))
        return false;
    SetSpan(clip, aligned.m_dStart, aligned.m_dDuration, aligned.m_dInPoint);
    return true;
}

void CClipTrimmer::EndTrim(CStrovanderDoc& doc, CFilm& clip, bool trimmed)
{
    // Called whether or not anything changed, so the next drag always begins its own undo record.
    doc.ResetLastAction();
    if (!trimmed)
        return;
    AlignToFramesWhereFree(clip, doc.m_dProjectSize);
    for (CFilm* link : clip.GetLinks())
        AlignToFramesWhereFree(*link, doc.m_dProjectSize);
}

double CClipTrimmer::FadeInForPointer(const CFilm& clip, double pointerTime, const TimeLineWindow& window)
{
    if (!std::isfinite(pointerTime))
        return clip.m_dFadeIn;
    double fade = std::max(pointerTime - clip.m_dStart, 0.0);
    // The limit is the time three pixels left of the fade-out handle, measured in pixels at the
    // window's scale, so the limit in milliseconds shrinks as the view zooms out.
    const int fadeOutHandle = TimeToPixel(clip.GetEnd() - clip.m_dFadeOut, window) - 3;
    const double limit = PixelToTime(fadeOutHandle, window) - clip.m_dStart;
    if (limit < fade)
        fade = limit;
    return std::max(fade, 0.0); // a clip too short for both handles gets no fade
}

double CClipTrimmer::FadeOutForPointer(const CFilm& clip, double pointerTime, const TimeLineWindow& window)
{
    if (!std::isfinite(pointerTime))
        return clip.m_dFadeOut;
    double fade = std::max(clip.GetEnd() - pointerTime, 0.0);
    // Mirror of FadeInForPointer: the fade-out may reach no nearer than three pixels right of the
    // fade-in handle.
    const int fadeInHandle = TimeToPixel(clip.m_dStart + clip.m_dFadeIn, window) + 3;
    const double limit = clip.GetEnd() - PixelToTime(fadeInHandle, window);
    if (limit < fade)
        fade = limit;
    return std::max(fade, 0.0);
}

double CClipTrimmer::LevelForPointer(int laneBottom, int laneHeight, int y)
{
    // Example: a lane 50 high gives R = 40 - 2 = 38; a pointer 10 above the bottom gives d 10 and
    // level 8 / 38, and the top of the range gives 36 / 38, so the level stays below 1. A lane
    // with R of 2 or less always gives 0.
    const int range = static_cast<int>(std::trunc(0.8 * laneHeight)) - 2;
    if (range <= 2)
        return 0.0;
    const int d = std::clamp(laneBottom - y, 2, range);
    return static_cast<double>(d - 2) / range;
}
