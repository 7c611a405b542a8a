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

bool CThumbnailScheduler::IsWanted(const Pass& pass, const CFilm& clip, double sourceTimeMs) const
{
    const CSrc* source = clip.m_pSrc;
    if (m_cache.HasFrame(source, sourceTimeMs) || m_cache.HasFailed(source, sourceTimeMs))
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
bool CThumbnailScheduler::FindInnerFrame(const Pass& pass, const CFilm& clip, double& timeMs) const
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
    const CFrameImageList* list = m_cache.GetList(clip.m_pSrc);
    for (double k = first; k <= last;) {
        const double t = in + k * pass.step;
        double coveredUntil = -1.0; // source time up to which the positions are not wanted
        if (list && !list->IsEmpty()) {
            const CFrameImage& nearest = *list->GetFrames()[static_cast<size_t>(list->FindNearestFrame(t))];
            if (std::fabs(nearest.m_dTime - t) <= g_dFrameDelta)
                coveredUntil = nearest.m_dTime + g_dFrameDelta;
        }
        if (coveredUntil < 0.0 && m_cache.HasFailed(clip.m_pSrc, t))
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

void CThumbnailScheduler::Fill(FrameRequest& request, const CSrc& source, double timeMs) const
{
    request.sourceId = m_cache.GetSourceId(&source);
    request.path = source.m_strPath;
    request.kind = source.m_nKind;
    request.width = source.m_nWidth;
    request.height = source.m_nHeight;
    request.time = timeMs;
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

    // The clips that take part: on the pass's side of the visible range, with a source whose
    // frames the cache keeps. A source without a list could never store its frame, so it would
    // be asked for again and again.
    const auto takesPart = [&](const CFilm& clip) {
        const CSrc* source = clip.m_pSrc;
        if (!source || source->IsLive() || !CFrameImageCache::AcceptsKind(source->m_nKind)
            || m_cache.FindSource(source) < 0)
            return false;
        const bool visible = clip.m_dStart < pass.visibleStop && clip.GetEnd() > pass.visibleStart;
        return visible == pass.visible;
    };

    // 1. In-point frames, and a still picture's image, on every track but audio ones.
    for (const auto& track : m_pState->GetTracks()) {
        if (track->IsAudio())
            continue;
        for (const auto& clip : track->GetClips()) {
            if (!takesPart(*clip))
                continue;
            const CSrc& source = *clip->m_pSrc;
            if (source.IsMovie()) {
                if (IsWanted(pass, *clip, clip->m_dInPoint)) {
                    Fill(request, source, clip->m_dInPoint);
                    return true;
                }
            } else if (!m_cache.HasAnyFrame(&source) && !m_cache.HasFailed(&source, 0.0)
                       && (!pass.full || pass.visible)) {
                Fill(request, source, 0.0);
                return true;
            }
        }
    }
    // 2. The last frame of each movie clip on video tracks.
    for (const auto& track : m_pState->GetTracks()) {
        if (!track->IsVideoGroup())
            continue;
        for (const auto& clip : track->GetClips()) {
            if (!takesPart(*clip) || !clip->m_pSrc->IsMovie())
                continue;
            const double t = clip->m_dInPoint + clip->m_dDuration - pass.step;
            if (t >= 0.0 && IsWanted(pass, *clip, t)) {
                Fill(request, *clip->m_pSrc, t);
                return true;
            }
        }
    }
    // 3. The frames in between.
    for (const auto& track : m_pState->GetTracks()) {
        if (!track->IsVideoGroup())
            continue;
        for (const auto& clip : track->GetClips()) {
            if (!takesPart(*clip) || !clip->m_pSrc->IsMovie())
                continue;
            double t = 0.0;
            if (FindInnerFrame(pass, *clip, t)) {
                Fill(request, *clip->m_pSrc, t);
                return true;
            }
        }
    }
    return false;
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
