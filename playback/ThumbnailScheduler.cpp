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

void CThumbnailScheduler::SetProjectState(const CProjectState* state)
{
    m_pState = state;
    // Nothing found in another project holds in this one.
    m_shape.clear();
    ++m_nShapeStamp;
    m_placesOfSource.clear();
    m_nPlacesStamp = 0;
}

bool CThumbnailScheduler::Position::IsBefore(int otherScan, int otherTrack, int otherClip) const
{
    if (scan != otherScan)
        return scan < otherScan;
    if (track != otherTrack)
        return track < otherTrack;
    return clip < otherClip;
}

void CThumbnailScheduler::CheckShape()
{
    m_shapeScratch.clear();
    if (m_pState) {
        for (const auto& track : m_pState->GetTracks()) {
            m_shapeScratch.push_back({track.get(), track->GetUndoKey(), track->GetKind(), track->GetHeight(),
                                      track->GetClipCount(), track->GetClips().data()});
        }
    }
    if (m_shapeScratch != m_shape) {
        std::swap(m_shape, m_shapeScratch);
        ++m_nShapeStamp;
    }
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
                                         double fromStep, double& timeMs, double& atStep) const
{
    const int count = CountInnerThumbnails(pass.step, clip);
    if (count < 1)
        return false;
    const double in = clip.m_dInPoint;
    double first = std::max(1.0, fromStep);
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
            atStep = k;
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
    const auto& clips = track.GetClips();
    const int first = track.FindFirstClipEndingAfter(pass.visibleStart);
    const auto startsBefore = [](double ms) {
        return [ms](const std::unique_ptr<CFilm>& clip) { return clip->m_dStart < ms; };
    };
    const int stop = static_cast<int>(
        std::partition_point(clips.begin() + first, clips.end(), startsBefore(pass.visibleStop)) - clips.begin());
    if (pass.visible)
        return {first, stop};
    if (!pass.full)
        return {0, count};
    // A margin wider than the farthest a wanted frame lies from its clip: a last frame lies one
    // thumbnail width before the clip's end, so before its start in a short clip just past the view.
    // Above any rounding of the frames' positions too; the clips in it are still judged frame by frame.
    const double lastThumbnail = pass.step * ThumbnailWidthInLane(track.GetHeight()) / kThumbnailIntervalPixels;
    const double margin = std::max(pass.step, lastThumbnail) + g_dFrameDelta;
    const int before = track.FindFirstClipEndingAfter(pass.visibleStart - margin);
    const double edge = pass.visibleStop + margin;
    const int after = static_cast<int>(
        std::partition_point(clips.begin() + stop, clips.end(),
                             [edge](const std::unique_ptr<CFilm>& clip) { return clip->m_dStart <= edge; })
        - clips.begin());
    return {before, after};
}

bool CThumbnailScheduler::Walk(const Pass& pass, const Position& from, const Position* until, FrameRequest& request,
                               Position& found) const
{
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
    // 1. In-point frames, and a still picture's image, on every track but audio ones.
    const auto inPoint = [&](const CTrack&, const CFilm& clip, const CFrameImageList& list, double& timeMs) {
        if (clip.m_pSrc->IsMovie()) {
            timeMs = clip.m_dInPoint;
            return IsWanted(pass, clip, list, timeMs);
        }
        timeMs = 0.0;
        return list.IsEmpty() && !list.IsSetAside(0.0, g_dFrameDelta) && (!pass.full || pass.visible);
    };
    // 2. The last frame of each movie clip on video tracks: the one its last thumbnail shows, which
    // ends at the clip's end and is as wide as the lane makes it.
    const auto lastFrame = [&](const CTrack& track, const CFilm& clip, const CFrameImageList& list, double& timeMs) {
        if (!clip.m_pSrc->IsMovie())
            return false;
        const double width = pass.step * ThumbnailWidthInLane(track.GetHeight()) / kThumbnailIntervalPixels;
        timeMs = clip.m_dInPoint + clip.m_dDuration - width;
        return timeMs >= 0.0 && IsWanted(pass, clip, list, timeMs);
    };
    const auto& tracks = m_pState->GetTracks();
    const int trackCount = static_cast<int>(tracks.size());
    // Each scan goes through the tracks in order and their clips in order.
    for (int scan = from.scan; scan < 3; ++scan) {
        const bool firstScan = scan == from.scan;
        for (int t = firstScan ? from.track : 0; t < trackCount; ++t) {
            if (until && until->IsBefore(scan, t, 0))
                return false;
            const CTrack& track = *tracks[static_cast<size_t>(t)];
            if (scan == 0 ? track.IsAudio() : !track.IsVideoGroup())
                continue;
            const ClipRange range = ClipsOfPass(pass, track);
            const bool firstTrack = firstScan && t == from.track;
            for (int i = firstTrack ? std::max(range.first, from.clip) : range.first; i < range.stop; ++i) {
                if (until && !Position{scan, t, i}.IsBefore(until->scan, until->track, until->clip + 1))
                    return false;
                const CFilm& clip = *track.GetClip(i);
                const CFrameImageList* list = takingPart(clip);
                if (!list)
                    continue;
                double timeMs = 0.0;
                double step = 1.0;
                bool wanted = false;
                if (scan == 0)
                    wanted = inPoint(track, clip, *list, timeMs);
                else if (scan == 1)
                    wanted = lastFrame(track, clip, *list, timeMs);
                else
                    wanted = clip.m_pSrc->IsMovie()
                        && FindInnerFrame(pass, clip, *list, firstTrack && i == from.clip ? from.step : 1.0, timeMs, step);
                if (wanted) {
                    Fill(request, *clip.m_pSrc, *list, timeMs);
                    found = {scan, t, i, step};
                    return true;
                }
            }
        }
    }
    return false;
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

    // The pass over the other clips, once the cache is nearly full, looks only at the view's edges:
    // cheap without a place to go on from (and the frames it wants are not the ones before).
    if (!visiblePass && pass.full) {
        Position found;
        return Walk(pass, Position{}, nullptr, request, found);
    }
    CheckShape();
    const WalkKey key{m_nShapeStamp, m_cache.GetReopenStamp(), pass.visibleStart, pass.visibleStop, pass.step};
    Resume& resume = m_resume[visiblePass ? 1 : 0];
    const bool goOn = resume.valid && resume.key == key;
    const Position from = goOn ? resume.at : Position{};
    Position found;
    // From the last answer on; then, had that not been the top, round from the top to it.
    const bool wanted = Walk(pass, from, nullptr, request, found)
        || (goOn && Walk(pass, Position{}, &from, request, found));
    resume.valid = wanted;
    resume.key = key;
    resume.at = found;
    return wanted;
}

void CThumbnailScheduler::Repaint(const CFilm& clip) const
{
    if (m_invalidate)
        m_invalidate(clip);
    else
        clip.Invalidate();
}

void CThumbnailScheduler::RepaintClipsOf(const CSrc* source)
{
    CheckShape();
    if (m_nPlacesStamp != m_nShapeStamp) {
        m_placesOfSource.clear();
        const auto& tracks = m_pState->GetTracks();
        for (size_t t = 0; t < tracks.size(); ++t) {
            if (tracks[t]->IsAudio())
                continue;
            const auto& clips = tracks[t]->GetClips();
            for (size_t i = 0; i < clips.size(); ++i) {
                if (clips[i]->m_pSrc)
                    m_placesOfSource[clips[i]->m_pSrc].push_back({static_cast<int>(t), static_cast<int>(i)});
            }
        }
        m_nPlacesStamp = m_nShapeStamp;
    }
    const auto listed = m_placesOfSource.find(source);
    const std::vector<ClipPlace> none;
    const std::vector<ClipPlace>& places = listed == m_placesOfSource.end() ? none : listed->second;
    auto place = places.begin();
    // The clips near the view are taken from the track as it is (a clip moved among its neighbours
    // keeps the shape, and the lists' places then name others); the rest from the lists, each
    // checked to be still the source's.
    const double start = m_pState->GetVisibleStart();
    const double stop = m_pState->GetVisibleStop();
    const double reach = std::max(0.0, stop - start);
    const auto& tracks = m_pState->GetTracks();
    for (size_t t = 0; t < tracks.size(); ++t) {
        const CTrack& track = *tracks[t];
        const int index = static_cast<int>(t);
        if (track.IsAudio()) {
            while (place != places.end() && place->track == index)
                ++place;
            continue;
        }
        const double margin = reach + std::fabs(track.GetLeadTimeOrZero());
        const auto& clips = track.GetClips();
        const int nearFirst = track.FindFirstClipEndingAfter(start - margin);
        const double edge = stop + margin;
        const int nearStop = static_cast<int>(
            std::partition_point(clips.begin() + nearFirst, clips.end(),
                                 [edge](const std::unique_ptr<CFilm>& clip) { return clip->m_dStart < edge; })
            - clips.begin());
        const auto fromList = [&](int below) {
            for (; place != places.end() && place->track == index && place->clip < below; ++place) {
                if (place->clip < nearFirst || place->clip >= nearStop) {
                    const CFilm& clip = *clips[static_cast<size_t>(place->clip)];
                    if (clip.m_pSrc == source)
                        Repaint(clip);
                }
            }
        };
        fromList(nearFirst);
        for (int i = nearFirst; i < nearStop; ++i) {
            if (clips[static_cast<size_t>(i)]->m_pSrc == source)
                Repaint(*clips[static_cast<size_t>(i)]);
        }
        fromList(track.GetClipCount());
        while (place != places.end() && place->track == index)
            ++place;
    }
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
    if (m_pState)
        RepaintClipsOf(source);
    return true;
}
