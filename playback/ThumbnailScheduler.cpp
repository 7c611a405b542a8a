#include "playback/ThumbnailScheduler.h"

#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/ThumbnailSteps.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "playback/FrameImageCache.h"
#include "playback/FrameRequest.h"
#include "playback/FrameResult.h"

#include <algorithm>
#include <cmath>

// What one pass looks at.
struct CThumbnailScheduler::Pass
{
    bool visible = true;
    double visibleStart = 0.0;
    double visibleStop = 0.0;
    double step = 0.0;
    bool full = false; // the cache is nearly full: only frames in the visible range are wanted

    bool IsVisible(const CFilm& clip) const { return clip.m_dStart < visibleStop && clip.GetEnd() > visibleStart; }
};

CThumbnailScheduler::CThumbnailScheduler(CFrameImageCache& cache, const CProjectState* state,
                                         InvalidateClip invalidate)
    : m_cache(cache), m_pState(state), m_invalidate(std::move(invalidate))
{
}

bool CThumbnailScheduler::FindNextThumbnailRequest(FrameRequest& request)
{
    if (m_cache.GetInterval() == 0.0)
        return false;
    return FindNextThumbnailRequest(request, true) || FindNextThumbnailRequest(request, false);
}

bool CThumbnailScheduler::IsWanted(const Pass& pass, const CFilm& clip, const CFrameImageList& list,
                                   double sourceTimeMs) const
{
    if (list.HasFrameNear(sourceTimeMs, g_dFrameDelta) || list.IsSetAside(sourceTimeMs, g_dFrameDelta))
        return false;
    if (pass.full) {
        const double position = clip.m_dStart + (sourceTimeMs - clip.m_dInPoint);
        return position >= pass.visibleStart && position <= pass.visibleStop;
    }
    return true;
}

// The first inner frame (in-point + k x step, k = 1 ... CountInnerThumbnails) that is wanted. A
// cached frame covers every position within one frame duration of it, so the scan jumps past
// those: its cost follows the frames cached, not the number of positions, however fine the step.
bool CThumbnailScheduler::FindInnerFrame(const Pass& pass, const CFilm& clip, const CFrameImageList& list,
                                         double& timeMs) const
{
    const int count = CountInnerThumbnails(pass.step, clip);
    if (count < 1)
        return false;
    const double in = clip.m_dInPoint;
    double first = 1.0;
    double last = count;
    if (pass.full) {
        // Only the positions that lie in the visible range.
        first = std::max(first, std::ceil((pass.visibleStart - clip.m_dStart) / pass.step));
        last = std::min(last, std::floor((pass.visibleStop - clip.m_dStart) / pass.step));
    }
    for (double k = first; k <= last;) {
        const double t = in + k * pass.step;
        double coveredUntil = -1.0; // source time up to which the positions are not wanted
        if (!list.IsEmpty()) {
            const CFrameImage& nearest = *list.GetFrames()[static_cast<size_t>(list.FindNearestFrame(t))];
            if (std::fabs(nearest.m_dTime - t) <= g_dFrameDelta)
                coveredUntil = nearest.m_dTime + g_dFrameDelta;
        }
        if (coveredUntil < 0.0 && list.IsSetAside(t, g_dFrameDelta))
            coveredUntil = t; // failures are few: step over this one position
        if (coveredUntil < 0.0) {
            timeMs = t;
            return true;
        }
        const double next = std::floor((coveredUntil - in) / pass.step) + 1.0;
        k = next > k ? next : k + 1.0;
    }
    return false;
}

void CThumbnailScheduler::Fill(FrameRequest& request, const CSrc& source, const CFrameImageList& list,
                               double timeMs) const
{
    request.sourceId = list.GetId();
    request.path = source.m_strPath;
    request.kind = source.m_nKind;
    request.width = source.m_nWidth;
    request.height = source.m_nHeight;
    request.time = timeMs;
}

// The clips of a track that a pass looks at, an index range in the track's order: the visible pass
// only the clips over the visible range, found by binary search as the lane drawing finds them; the
// other pass every clip (it skips the visible ones), or, once the cache is nearly full and only
// frames inside the visible range are wanted, just the clips that reach the range's edges.
CThumbnailScheduler::ClipRange CThumbnailScheduler::ClipsOfPass(const Pass& pass, const CTrack& track)
{
    const int count = track.GetClipCount();
    // Clips before the first that ends after the visible start end at or before it; from the
    // first that starts at or after the visible stop on, none is visible.
    const int first = track.FindFirstClipEndingAfter(pass.visibleStart);
    int stop = first;
    while (stop < count && track.GetClip(stop)->m_dStart < pass.visibleStop)
        ++stop;
    if (pass.visible)
        return {first, stop};
    if (!pass.full)
        return {0, count};
    // A margin far above any rounding of the frames' positions; the clips in it are still judged
    // frame by frame.
    const double margin = pass.step + g_dFrameDelta;
    const int before = track.FindFirstClipEndingAfter(pass.visibleStart - margin);
    int after = stop;
    while (after < count && track.GetClip(after)->m_dStart <= pass.visibleStop + margin)
        ++after;
    return {before, after};
}

bool CThumbnailScheduler::FindNextThumbnailRequest(FrameRequest& request, bool visiblePass)
{
    if (!m_pState)
        return false;
    Pass pass;
    pass.visible = visiblePass;
    pass.visibleStart = m_pState->GetVisibleStart();
    pass.visibleStop = m_pState->GetVisibleStop();
    pass.step = m_cache.GetInterval();
    pass.full = m_cache.IsNearlyFull();

    // The list of a clip that takes part: on the pass's side of the visible range, with a source
    // whose frames the cache keeps; null for any other. A source without a list could never store
    // its frame, so it would be asked for again and again.
    const auto takingPart = [&](const CFilm& clip) -> const CFrameImageList* {
        const CSrc* source = clip.m_pSrc;
        if (!source || source->IsLive() || !CFrameImageCache::AcceptsKind(source->m_nKind)
            || pass.IsVisible(clip) != pass.visible)
            return nullptr;
        return m_cache.GetList(source);
    };
    // Each scan goes through the tracks in order and their clips in order.
    const auto scan = [&](auto&& trackTakesPart, auto&& wantedFrame) {
        for (const auto& track : m_pState->GetTracks()) {
            if (!trackTakesPart(*track))
                continue;
            const ClipRange range = ClipsOfPass(pass, *track);
            for (int i = range.first; i < range.stop; ++i) {
                const CFilm& clip = *track->GetClip(i);
                const CFrameImageList* list = takingPart(clip);
                double timeMs = 0.0;
                if (list && wantedFrame(*track, clip, *list, timeMs)) {
                    Fill(request, *clip.m_pSrc, *list, timeMs);
                    return true;
                }
            }
        }
        return false;
    };
    const auto notAudio = [](const CTrack& track) { return !track.IsAudio(); };
    const auto videoGroup = [](const CTrack& track) { return track.IsVideoGroup(); };

    // 1. In-point frames, and a still picture's image, on every track but audio ones.
    if (scan(notAudio, [&](const CTrack&, const CFilm& clip, const CFrameImageList& list, double& timeMs) {
            if (clip.m_pSrc->IsMovie()) {
                timeMs = clip.m_dInPoint;
                return IsWanted(pass, clip, list, timeMs);
            }
            timeMs = 0.0;
            return list.IsEmpty() && !list.IsSetAside(0.0, g_dFrameDelta) && (!pass.full || pass.visible);
        }))
        return true;
    // 2. The last frame of each movie clip on video tracks: the one its last thumbnail shows, which
    // ends at the clip's end and is as wide as the lane makes it.
    if (scan(videoGroup, [&](const CTrack& track, const CFilm& clip, const CFrameImageList& list, double& timeMs) {
            if (!clip.m_pSrc->IsMovie())
                return false;
            const double width = pass.step * ThumbnailWidthInLane(track.GetHeight()) / kThumbnailIntervalPixels;
            timeMs = clip.m_dInPoint + clip.m_dDuration - width;
            return timeMs >= 0.0 && IsWanted(pass, clip, list, timeMs);
        }))
        return true;
    // 3. The frames in between.
    return scan(videoGroup, [&](const CTrack&, const CFilm& clip, const CFrameImageList& list, double& timeMs) {
        return clip.m_pSrc->IsMovie() && FindInnerFrame(pass, clip, list, timeMs);
    });
}

bool CThumbnailScheduler::OnThumbnailReady(const FrameResult& result)
{
    if (!result.Succeeded()) {
        if (m_cache.RecordFailure(result))
            ReportHResult(result.error, result.errorStep);
        return false;
    }
    const CSrc* source = m_cache.GetSourceOfId(result.sourceId);
    if (!source || !m_cache.AddFrame(result))
        return false;
    if (!m_pState)
        return true;
    for (const auto& track : m_pState->GetTracks()) {
        if (track->IsAudio())
            continue;
        for (const auto& clip : track->GetClips()) {
            if (clip->m_pSrc != source)
                continue;
            if (m_invalidate)
                m_invalidate(*clip);
            else
                clip->Invalidate();
        }
    }
    return true;
}
