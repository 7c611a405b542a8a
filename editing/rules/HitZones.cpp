/*
 * Finds what lies under the pointer in the tracks view and where a clip's handles sit, working
 * from the pane's scale and the lane positions alone. HitTest takes the track under the point and
 * picks the hot clip. On moving-title tracks it uses the slanted shape; on other tracks it runs a
 * nearest-clip search and sorts the result into edge and body zones. Fade, level and
 * current-time-line zones can then override that. ClipAtPointStrict repeats the lookup with a
 * strict inside test, and every clip lookup relies on the track keeping its clips sorted by start,
 * as the binary searches need.
 */
#include "editing/rules/HitZones.h"

#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Track.h"

#include <QRect>

#include <algorithm>

namespace HitZones {

namespace {

// Rectangles of the hover test include their left and top edges and exclude the right and bottom.
bool InSpan(int left, int top, int right, int bottom, QPoint point)
{
    return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
}

// The time that a few pixels cover at the pane's scale, for widening a search by rounding.
double PixelsAsTime(int pixels, const TimeLineWindow& window)
{
    if (window.clientWidth <= 1)
        return 0.0;
    // Divides the visible duration by the client width less one. For example, a 1000 ms range over
    // 501 pixels makes 2 pixels 4 ms; widths of 0 or 1 give 0 rather than dividing by zero or a
    // negative number.
    return (window.visibleStop - window.visibleStart) * pixels / (window.clientWidth - 1);
}

const CFilm* At(const CTrack& track, int index) { return track.GetClips()[static_cast<std::size_t>(index)].get(); }

int UpperBound(const CTrack& track, double t)
{
    const auto& clips = track.GetClips();
    // Finds the first clip whose start is greater than t: with starts 0, 100 and 200 and t = 100
    // this gives 2.
    const auto it = std::upper_bound(clips.begin(), clips.end(), t,
                                     [](double time, const std::unique_ptr<CFilm>& clip) { return time < clip->m_dStart; });
    return static_cast<int>(it - clips.begin());
}

// The first clip of a moving-title track whose shape holds the point.
CFilm* FindMovingTitleClip(const CTrack& track, QPoint point, const TimeLineWindow& window)
{
    const double t = PixelToTime(point.x(), window);
    const double margin = PixelsAsTime(2, window);
    const double lead = track.GetLeadTimeOrZero();
    // The 2-pixel margin in time absorbs rounding between pixels and time. The scan stops at the
    // first clip whose bottom edge begins, at start less lead, past the pointer time, since clips
    // further on start later.
    for (int i = track.FindFirstClipEndingAfter(t - margin); i < track.GetClipCount(); ++i) {
        CFilm* clip = track.GetClip(i);
        if (clip->m_dStart - lead > t + margin)
            break;
        if (MovingTitleShape(*clip, track, window).containsPoint(point, Qt::WindingFill))
            return clip;
    }
    return nullptr;
}

} // namespace

int GetLevelHandleY(const CFilm& clip, int laneBottom, int laneHeight)
{
    return laneBottom - clip.GetLevelOffset(laneHeight) - 2;
}

int GetFadeInX(const CFilm& clip, const TimeLineWindow& window)
{
    return TimeToPixel(clip.m_dStart + clip.m_dFadeIn, window);
}

int GetFadeOutX(const CFilm& clip, const TimeLineWindow& window)
{
    return TimeToPixel(clip.GetEnd() - clip.m_dFadeOut, window) - 1;
}

CFilm* FindClipAtPoint(const CTrack& track, int x, const TimeLineWindow& window, double projectLength)
{
    if (track.GetClipCount() == 0)
        return nullptr;
    const double t = PixelToTime(x, window);
    const int upper = UpperBound(track, t); // clips before it start at or before t

    // The first clip in order with start <= t <= end; only the tail before upper can reach t.
    int containing = -1;
    // Walks back from the last clip starting at or before t, so the lowest index whose end reaches
    // t wins. A clip with length that ends before t stops the walk, because clips before it end no
    // later. A clip of no length does not stop it, since an earlier clip sharing its start may
    // still reach t.
    for (int j = upper - 1; j >= 0; --j) {
        const CFilm* clip = At(track, j);
        if (clip->GetEnd() >= t)
            containing = j;
        else if (clip->m_dDuration > 0.0)
            break;
    }
    if (containing >= 0)
        return track.GetClip(containing);

    // Otherwise the nearest: the latest end before t (the earliest such clip on equal ends), or the
    // first start after it; the earlier clip wins a tie.
    const CFilm* before = nullptr;
    // Takes the latest end before t; ends are compared with >=, so on equal ends the earlier clip,
    // met later in this backward walk, wins.
    for (int j = upper - 1; j >= 0; --j) {
        const CFilm* clip = At(track, j);
        if (!before || clip->GetEnd() >= before->GetEnd())
            before = clip;
        if (clip->m_dDuration > 0.0)
            break;
    }
    const CFilm* after = upper < track.GetClipCount() ? At(track, upper) : nullptr;
    const CFilm* best = nullptr;
    double bestDistance = 0.0;
    // Only clips nearer than the project length count. For t = 500, an end at 400 and a start at
    // 600 are both 100 away; the after clip must be strictly nearer, so the earlier clip wins.
    if (before && t - before->GetEnd() < projectLength) {
        best = before;
        bestDistance = t - before->GetEnd();
    }
    if (after && after->m_dStart - t < projectLength && (!best || after->m_dStart - t < bestDistance))
        best = after;
    return const_cast<CFilm*>(best);
}

int ClassifyEdgeZone(int xs, int xe, int top, int bottom, QPoint point)
{
    // A clip this narrow has no room for two 4-pixel edge zones and a body: xs = 100 and xe = 106
    // give a body over x 98 to 107.
    if (xe - xs < 9)
        return InSpan(xs - 2, top, xe + 2, bottom, point) ? TrackZone::Body : TrackZone::None;
    // For xs = 100 and xe = 200: the left edge covers x 98 to 101, the body 102 to 197 and the
    // right edge 198 to 201, with nothing at 202.
    if (InSpan(xs - 2, top, xs + 2, bottom, point))
        return TrackZone::LeftEdge;
    if (InSpan(xs + 2, top, xe - 2, bottom, point))
        return TrackZone::Body;
    if (InSpan(xe - 2, top, xe + 2, bottom, point))
        return TrackZone::RightEdge;
    return TrackZone::None;
}

int HitTestFadeHandles(const CFilm& clip, const CTrack& track, QPoint point, const TimeLineWindow& window)
{
    const int y = GetLevelHandleY(clip, track.m_nLaneBottom, track.GetHeight());
    const int fadeIn = GetFadeInX(clip, window);
    const int fadeOut = GetFadeOutX(clip, window);
    int zone = TrackZone::None;
    if (InSpan(fadeIn - kHandleHalf, y - kHandleHalf, fadeIn + kHandleHalf, y + kHandleHalf, point))
        zone = TrackZone::FadeIn;
    if (InSpan(fadeOut - kHandleHalf, y - kHandleHalf, fadeOut + kHandleHalf, y + kHandleHalf, point))
        zone = TrackZone::FadeOut;
    return zone;
}

bool HitTestTimeCursor(QPoint point, const HitTestContext& context)
{
    const int xc = TimeToPixel(context.currentTime, context.window);
    return InSpan(xc - 4, 0, xc + 4, context.lanesBottom, point);
}

QPolygon MovingTitleShape(const CFilm& clip, const CTrack& track, const TimeLineWindow& window)
{
    const double lead = track.GetLeadTimeOrZero();
    QPolygon shape(4);
    // The top edge sits on the lane top at the clip's own times, and the bottom edge on the lane
    // bottom shifted by the lead time. With a lead of 500 ms, a clip over 1000 to 3000 ms has its
    // bottom edge over 500 to 2500 ms.
    shape.setPoint(0, TimeToPixel(clip.m_dStart, window), track.m_nLaneTop);
    shape.setPoint(1, TimeToPixel(clip.GetEnd(), window), track.m_nLaneTop);
    shape.setPoint(2, TimeToPixel(clip.GetEnd() - lead, window), track.m_nLaneBottom);
    shape.setPoint(3, TimeToPixel(clip.m_dStart - lead, window), track.m_nLaneBottom);
    return shape;
}

HitTestResult HitTest(const CProjectState& state, int firstVisible, QPoint point, const HitTestContext& context)
{
    HitTestResult result;
    const TimeLineWindow& window = context.window;
    CTrack* track = state.TrackFromPoint(firstVisible, point, window.clientWidth, 0);
    result.track = track;
    if (!track)
        return result;
    const int top = track->m_nLaneTop;
    const int bottom = track->m_nLaneBottom;

    CFilm* hot = nullptr;
    int zone = TrackZone::None;
    int xs = 0;
    int xe = 0;
    // A moving-title clip has only a body zone; xs and xe stay 0, so the fade and level tests
    // below skip it.
    if (track->IsMovingTitle()) {
        hot = FindMovingTitleClip(*track, point, window);
        if (hot)
            zone = TrackZone::Body;
    } else {
        hot = FindClipAtPoint(*track, point.x(), window, context.projectLength);
        if (hot) {
            xs = TimeToPixel(hot->m_dStart, window);
            xe = TimeToPixel(hot->GetEnd(), window);
            zone = ClassifyEdgeZone(xs, xe, top, bottom, point);
        }
    }
    // The nearest clip is kept only when the pointer falls in one of its zones, so a pointer in an
    // empty stretch of the lane ends up with no clip.
    if (zone == TrackZone::None)
        hot = nullptr;

    // Without a hot clip, the current-time line is picked regardless of pickRedLine.
    if (!hot) {
        if (HitTestTimeCursor(point, context))
            zone = TrackZone::TimeLine;
        result.zone = zone;
        return result;
    }

    const bool audio = track->IsAudio();
    // Handles appear only on clips wider than 8 pixels, and a handle found overrides the edge or
    // body zone.
    if ((audio || track->IsSlideTitle()) && xe - xs > 8) {
        if (const int handle = HitTestFadeHandles(*hot, *track, point, window))
            zone = handle;
        if (audio) {
            const int levelY = GetLevelHandleY(*hot, bottom, track->GetHeight());
            const int left = GetFadeInX(*hot, window) + kHandleHalf;
            const int right = GetFadeOutX(*hot, window) - kHandleHalf;
            // The level strip lies between the two fade handles, from 3 pixels above to 1 pixel
            // below the level row.
            if (InSpan(left, levelY - 3, right, levelY + 2, point))
                zone = TrackZone::Level;
        }
    }

    // The current-time line over a clip is grabbed only where the setting lets it win, and only
    // inside the clip's span (the edge zones outside it keep the clip).
    const double t = PixelToTime(point.x(), window);
    // A moving-title clip counts as inside wherever it was hit, since its shape test already
    // placed the point on it.
    const bool insideSpan = track->IsMovingTitle() || (hot->m_dStart < t && t < hot->GetEnd());
    if (insideSpan && context.pickRedLine && HitTestTimeCursor(point, context))
        zone = TrackZone::TimeLine;

    result.clip = hot;
    result.zone = zone;
    return result;
}

CFilm* ClipAtPointStrict(const CProjectState& state, int firstVisible, QPoint point, const TimeLineWindow& window)
{
    CTrack* track = state.TrackFromPoint(firstVisible, point, window.clientWidth, 0);
    if (!track)
        return nullptr;
    if (track->IsMovingTitle())
        return FindMovingTitleClip(*track, point, window);
    const double t = PixelToTime(point.x(), window);
    CFilm* found = nullptr;
    // Uses the same backward walk as FindClipAtPoint with a strict test. The lowest index with
    // start < t < end wins, a clip of no length never matches, and a clip with length ending at or
    // before t stops the walk.
    for (int j = UpperBound(*track, t) - 1; j >= 0; --j) {
        CFilm* clip = track->GetClip(j);
        if (clip->m_dStart < t && t < clip->GetEnd())
            found = clip;
        else if (clip->m_dDuration > 0.0 && clip->GetEnd() <= t)
            break;
    }
    return found;
}

QString ClipStatusText(const CFilm* clip)
{
    if (!clip)
        return QStringLiteral("Ready");
    return QStringLiteral("'%1' start: %2ms, stop: %3ms, duration: %4ms")
        .arg(clip->m_strName, FormatTimeTextCompact(clip->m_dStart), FormatTimeTextCompact(clip->GetEnd()),
             FormatTimeTextCompact(clip->m_dDuration));
}

} // namespace HitZones
