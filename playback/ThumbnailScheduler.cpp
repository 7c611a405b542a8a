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

namespace {

// Clips read ahead of the walk after each answer of the pass over the other clips.
constexpr int kReadAheadClips = 128;
// Clips entered in the per-source lists at each arrival of a frame: each costs a look at a clip,
// which is seldom in the processor's cache, so an arrival lists what some 0.1 ms reads.
constexpr int kPlacesSlice = 512;

} // namespace

// What one pass looks at.
struct CThumbnailScheduler::Pass
{
    bool visible = true;
    double visibleStart = 0.0;
    double visibleStop = 0.0;
    double step = 0.0;
    bool full = false; // the cache is nearly full: only frames whose thumbnails are on the screen are wanted

    bool IsVisible(double start, double duration) const
    {
        return start < visibleStop && start + duration > visibleStart; // CFilm::GetEnd
    }
    // Whether a thumbnail over [from, to] of the time line may have a pixel on the screen. The lane
    // drawing rounds times to pixels and draws a thumbnail when any of its pixels is in the pane; a
    // pixel's time either side covers that rounding, so every such thumbnail is counted.
    bool Shows(double from, double to) const
    {
        const double pixel = step / kThumbnailIntervalPixels;
        return from <= visibleStop + pixel && to >= visibleStart - pixel;
    }
};

CThumbnailScheduler::CThumbnailScheduler(CFrameImageCache& cache, const CProjectState* state,
                                         InvalidateClip invalidate)
    : m_cache(cache), m_pState(state), m_invalidate(std::move(invalidate))
{
    // The round's numbered frames, made and touched here once: a first touch of memory costs far
    // more than what a request does with it, and a request never grows them.
    m_roundFrames.resize(kNumberedFrames);
    m_roundFrameNumbers.Reserve(kNumberedFrames);
}

void CThumbnailScheduler::SetProjectState(const CProjectState* state)
{
    m_pState = state;
    // Nothing found in another project holds in this one.
    m_shape.clear();
    ++m_nShapeStamp;
    m_placesOfSource.Clear();
    m_nPlacesStamp = 0;
    m_nPlacesTrack = 0;
    m_nPlacesClip = 0;
    m_repaintWhenListed.Clear();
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

bool CThumbnailScheduler::IsWanted(const Pass& pass, const CFrameImageList& list, double sourceTimeMs,
                                   const ShownAt& shown) const
{
    if (list.HasFrameNear(sourceTimeMs, g_dFrameDelta) || list.IsSetAside(sourceTimeMs, g_dFrameDelta))
        return false;
    return !pass.full || pass.Shows(shown.from, shown.to);
}

// The first inner frame (in-point + k x step, k = 1 ... CountInnerThumbnails) that is wanted. A
// cached frame covers every position within one frame duration of it, so the scan jumps past
// those: its cost follows the frames cached, not the number of positions, however fine the step.
bool CThumbnailScheduler::FindInnerFrame(const Pass& pass, const CFilm& clip, int laneHeight,
                                         const CFrameImageList& list, double fromStep, double& timeMs,
                                         double& atStep) const
{
    const int count = CountInnerThumbnails(pass.step, clip);
    if (count < 1)
        return false;
    const double in = clip.m_dInPoint;
    double first = std::max(1.0, fromStep);
    double last = count;
    if (pass.full) {
        // Only the positions whose thumbnails reach the screen: a thumbnail starting at the position
        // and one lane's thumbnail wide, as the drawing shows the frame nearest its own.
        const double pixel = pass.step / kThumbnailIntervalPixels;
        const double reach = ThumbnailSpan(pass.step, laneHeight);
        first = std::max(first, std::ceil((pass.visibleStart - pixel - reach - clip.m_dStart) / pass.step));
        last = std::min(last, std::floor((pass.visibleStop + pixel - clip.m_dStart) / pass.step));
    }
    for (double k = first; k <= last;) {
        const double t = in + k * pass.step;
        double coveredUntil = -1.0; // source time up to which the positions are not wanted
        if (!list.IsEmpty()) {
            const double nearest = list.GetFrameTime(list.FindNearestFrame(t));
            if (std::fabs(nearest - t) <= g_dFrameDelta)
                coveredUntil = nearest + g_dFrameDelta;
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
// frames whose thumbnails reach the screen are wanted, just the clips that reach the range's edges.
CThumbnailScheduler::ClipRange CThumbnailScheduler::VisibleClips(const Pass& pass, const CTrack& track)
{
    // Clips before the first that ends after the visible start end at or before it; from the
    // first that starts at or after the visible stop on, none is visible.
    const auto& clips = track.GetClips();
    const int first = track.FindFirstClipEndingAfter(pass.visibleStart);
    const int stop = static_cast<int>(
        std::partition_point(clips.begin() + first, clips.end(),
                             [&pass](const std::unique_ptr<CFilm>& clip) { return clip->m_dStart < pass.visibleStop; })
        - clips.begin());
    return {first, stop};
}

CThumbnailScheduler::ClipRange CThumbnailScheduler::ClipsOfPass(const Pass& pass, const CTrack& track)
{
    const int count = track.GetClipCount();
    const auto& clips = track.GetClips();
    if (!pass.visible && !pass.full)
        return {0, count};
    const auto [first, stop] = VisibleClips(pass, track);
    if (pass.visible)
        return {first, stop};
    // A margin wider than the farthest a wanted frame's thumbnail reaches from its clip: a last
    // frame's lies one thumbnail width before the clip's end, so before its start in a short clip
    // just past the view; a moving title's pictures reach its lead time further; and a pixel either
    // side of the screen counts. Above any rounding of the positions too; the clips in it are still
    // judged frame by frame.
    const double lastThumbnail = LastThumbnailWidth(track, pass.step);
    const double margin = std::max(pass.step, lastThumbnail) + pass.step / kThumbnailIntervalPixels
        + std::fabs(track.GetLeadTimeOrZero()) + g_dFrameDelta;
    const int before = track.FindFirstClipEndingAfter(pass.visibleStart - margin);
    const double edge = pass.visibleStop + margin;
    const int after = static_cast<int>(
        std::partition_point(clips.begin() + stop, clips.end(),
                             [edge](const std::unique_ptr<CFilm>& clip) { return clip->m_dStart <= edge; })
        - clips.begin());
    return {before, after};
}

CThumbnailScheduler::ClipFields CThumbnailScheduler::FieldsOf(const CFilm& clip)
{
    return {clip.m_pSrc, clip.m_dStart, clip.m_dDuration, clip.m_dInPoint};
}

bool CThumbnailScheduler::KeepsFramesOf(const CSrc* source)
{
    return source && !source->IsLive() && CFrameImageCache::AcceptsKind(source->m_nKind);
}

double CThumbnailScheduler::LastThumbnailWidth(const CTrack& track, double step)
{
    return ThumbnailSpan(step, track.GetHeight());
}

double CThumbnailScheduler::InPointFrameTime(const ClipFields& clip)
{
    return clip.source->IsMovie() ? clip.inPoint : 0.0;
}

double CThumbnailScheduler::LastFrameTime(const ClipFields& clip, double width)
{
    return LastThumbnailTime(clip.inPoint, clip.duration, width);
}

void CThumbnailScheduler::StartRound(const ReadKey& key)
{
    m_readKey = key;
    const auto& tracks = m_pState->GetTracks();
    // Each track's clips in one run after those of the tracks before it (audio tracks none), as
    // the read goes. Room for all of them in one block, kept from round to round: reading ahead
    // then only fills it (one allocation, its pages touched a slice at a time), and no request
    // regrows it.
    m_readBegin.resize(tracks.size() + 1);
    size_t total = 0;
    for (size_t t = 0; t < tracks.size(); ++t) {
        m_readBegin[t] = total;
        if (!tracks[t]->IsAudio())
            total += static_cast<size_t>(tracks[t]->GetClipCount());
    }
    m_readBegin[tracks.size()] = total;
    m_readClips.Reset(total);
    m_nRoundFrames = 0;
    m_roundFrameNumbers.ClearKeepingRoom();
    m_nReadTrack = 0;
    SkipReadTracks();
}

int CThumbnailScheduler::ReadCount(int track) const
{
    // The runs fill in track order: those before the track being read are whole.
    const size_t begin = m_readBegin[static_cast<size_t>(track)];
    const size_t end = m_readBegin[static_cast<size_t>(track) + 1];
    return static_cast<int>(std::clamp(m_readClips.Size(), begin, end) - begin);
}

void CThumbnailScheduler::SkipReadTracks()
{
    const auto& tracks = m_pState->GetTracks();
    while (m_nReadTrack < static_cast<int>(tracks.size())) {
        const CTrack& track = *tracks[static_cast<size_t>(m_nReadTrack)];
        if (!track.IsAudio() && ReadCount(m_nReadTrack) < track.GetClipCount())
            return;
        ++m_nReadTrack;
    }
}

quint32 CThumbnailScheduler::RoundFrameNumber(const CSrc* source, double timeMs)
{
    const FrameKey key{source, timeMs};
    if (const quint32* number = m_roundFrameNumbers.Find(key))
        return *number;
    // Beyond that many frames the clips are judged by themselves; a round seldom meets so many
    // frames before it meets one that is wanted, as the cache holds fewer than that.
    if (m_nRoundFrames == kNumberedFrames)
        return kNotNumbered;
    m_roundFrames[m_nRoundFrames] = {source, timeMs, false};
    m_roundFrameNumbers[key] = m_nRoundFrames;
    return m_nRoundFrames++;
}

void CThumbnailScheduler::ReadAhead(double step, int clips)
{
    const auto& tracks = m_pState->GetTracks();
    while (clips > 0 && m_nReadTrack < static_cast<int>(tracks.size())) {
        const CTrack& track = *tracks[static_cast<size_t>(m_nReadTrack)];
        const auto& own = track.GetClips();
        const size_t read = static_cast<size_t>(ReadCount(m_nReadTrack));
        const bool video = track.IsVideoGroup();
        const double width = LastThumbnailWidth(track, step);
        const size_t stop = std::min(own.size(), read + static_cast<size_t>(clips));
        clips -= static_cast<int>(stop - read);
        for (size_t i = read; i < stop; ++i) {
            CFilm::PrefetchAhead(own, i);
            const ClipFields clip = FieldsOf(*own[i]);
            ReadClip entry;
            // The frames the two scans would ask about, the same as a walk that reads the clip finds.
            if (KeepsFramesOf(clip.source) && m_cache.GetList(clip.source)) {
                entry.frame[0] = RoundFrameNumber(clip.source, InPointFrameTime(clip));
                const double last = LastFrameTime(clip, width);
                if (video && clip.source->IsMovie() && last >= 0.0)
                    entry.frame[1] = RoundFrameNumber(clip.source, last);
            }
            m_readClips.Append(entry);
        }
        SkipReadTracks();
    }
}

bool CThumbnailScheduler::Walk(const Pass& pass, const Position& from, const Position* until, FrameRequest& request,
                               Position& found)
{
    // Whether a clip takes part: on the pass's side of the visible range, with a source whose
    // frames the cache keeps (and, below, a list for it). A source without a list could never
    // store its frame, so it would be asked for again and again.
    const auto takesPart = [&](const ClipFields& clip) {
        return KeepsFramesOf(clip.source) && pass.IsVisible(clip.start, clip.duration) == pass.visible;
    };
    // A still picture's one image, until it is there or its source failed; with the cache nearly
    // full, only while the clip's pictures (a moving title's reach its lead time beyond the clip)
    // are on the screen.
    const auto pictureWanted = [&](const CFrameImageList& list, const ShownAt& shown) {
        return list.IsEmpty() && !list.IsSetAside(0.0, g_dFrameDelta)
            && (!pass.full || pass.visible || pass.Shows(shown.from, shown.to));
    };
    // 1. In-point frames, and a still picture's image, on every track but audio ones. The first
    // thumbnail starts at the clip's start and is cut at its end.
    const auto inPoint = [&](const ClipFields& clip, double width, double lead, const CFrameImageList& list,
                             double& timeMs) {
        timeMs = InPointFrameTime(clip);
        if (!clip.source->IsMovie()) {
            const double end = clip.start + clip.duration;
            return pictureWanted(list, {std::min(clip.start, clip.start - lead), std::max(end, end - lead)});
        }
        return IsWanted(pass, list, timeMs, {clip.start, clip.start + std::min(width, clip.duration)});
    };
    // 2. The last frame of each movie clip on video tracks: the one its last thumbnail shows, which
    // ends at the clip's end and is as wide as the lane makes it.
    const auto lastFrame = [&](const ClipFields& clip, double width, const CFrameImageList& list, double& timeMs) {
        if (!clip.source->IsMovie())
            return false;
        timeMs = LastFrameTime(clip, width);
        const double end = clip.start + clip.duration;
        return timeMs >= 0.0 && IsWanted(pass, list, timeMs, {end - width, end});
    };
    // Most clips a long walk passes have their frame already, stored at the very time asked about:
    // one look in the cache's table of held frames tells so, without the source's list.
    const auto held = [&](int scan, const ClipFields& clip, double width) {
        if (scan == 0)
            return m_cache.HoldsFrameAt(clip.source, InPointFrameTime(clip));
        return scan == 1 && clip.source->IsMovie() && m_cache.HoldsFrameAt(clip.source, LastFrameTime(clip, width));
    };
    // The pass over the other clips reads a clip once a round (the first two scans judge it by
    // what was read); the visible pass reads its few clips each time.
    const bool byRound = !pass.visible && !pass.full;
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
            // A walk round from the top ends with the clip it began at.
            const int stop = until && until->scan == scan && until->track == t ? std::min(range.stop, until->clip + 1)
                                                                               : range.stop;
            const double width = LastThumbnailWidth(track, pass.step);
            const double lead = track.GetLeadTimeOrZero();
            const auto& clips = track.GetClips();
            const bool read = byRound && scan < 2;
            const int readStop = read ? std::min(stop, ReadCount(t)) : 0;
            const ReadClip* readClips = read ? m_readClips.Data() + m_readBegin[static_cast<size_t>(t)] : nullptr;
            const int first = firstTrack ? std::max(range.first, from.clip) : range.first;
            // The clip itself, as the scans judge it.
            const auto judge = [&](int i) {
                CFilm::PrefetchAhead(clips, static_cast<size_t>(i));
                const ClipFields fields = FieldsOf(*clips[static_cast<size_t>(i)]);
                if (!takesPart(fields) || held(scan, fields, width))
                    return false;
                const CFrameImageList* list = m_cache.GetList(fields.source);
                if (!list)
                    return false;
                double timeMs = 0.0;
                double step = 1.0;
                bool wanted = false;
                if (scan == 0)
                    wanted = inPoint(fields, width, lead, *list, timeMs);
                else if (scan == 1)
                    wanted = lastFrame(fields, width, *list, timeMs);
                else
                    wanted = fields.source->IsMovie()
                        && FindInnerFrame(pass, *clips[static_cast<size_t>(i)], track.GetHeight(), *list,
                                          firstTrack && i == from.clip ? from.step : 1.0, timeMs, step);
                if (wanted) {
                    Fill(request, *fields.source, *list, timeMs);
                    found = {scan, t, i, step};
                }
                return wanted;
            };
            // The visible clips are the other pass's: those of the track as it is, among the few that
            // its binary search finds (a clip of no length there may end before the visible start).
            const ClipRange shown = read ? VisibleClips(pass, track) : ClipRange{};
            for (int i = first; i < readStop; ++i) {
                if (i >= shown.first && i < shown.stop) {
                    const CFilm& clip = *clips[static_cast<size_t>(i)];
                    if (pass.IsVisible(clip.m_dStart, clip.m_dDuration))
                        continue;
                }
                // A clip read before: judged by the frame it asks about, which once no longer wanted
                // stays so while what was read serves (frames and failures only come).
                const quint32 number = readClips[i].frame[scan];
                if (number == kNoFrame)
                    continue;
                if (number == kNotNumbered) {
                    if (judge(i))
                        return true;
                    continue;
                }
                RoundFrame& frame = m_roundFrames[number];
                if (frame.done)
                    continue;
                // (Its list was there when it was read, and a list that goes starts a new round.)
                const CFrameImageList* list = m_cache.GetList(frame.source);
                if (!list)
                    continue;
                // As the two scans judge a clip they read, the cache not being nearly full.
                const bool wanted = frame.source->IsMovie() ? IsWanted(pass, *list, frame.time, {})
                                                            : pictureWanted(*list, {});
                if (!wanted) {
                    frame.done = true;
                    continue;
                }
                Fill(request, *frame.source, *list, frame.time);
                found = {scan, t, i, 1.0};
                return true;
            }
            for (int i = std::max(readStop, first); i < stop; ++i) {
                if (judge(i))
                    return true;
            }
            if (stop < range.stop)
                return false;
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
    // A walk from the top begins a round. What was read of the clips serves on after a scroll (it
    // does not depend on the view); anything else that starts from the top reads them again.
    const ReadKey readKey{m_nShapeStamp, key.reopenStamp, pass.step};
    bool readBefore = false;
    if (!visiblePass && !goOn) {
        readBefore = m_readKey == readKey;
        if (!readBefore)
            StartRound(readKey);
    }
    Position found;
    // From the last answer on; then, had that not been the top, round from the top to it. Nothing
    // is wanted only once a round has read every clip afresh: what was read before may have changed.
    bool wanted = Walk(pass, from, nullptr, request, found);
    if (!wanted && (goOn || readBefore)) {
        if (!visiblePass)
            StartRound(readKey);
        wanted = Walk(pass, Position{}, goOn ? &from : nullptr, request, found);
    }
    resume.valid = wanted;
    resume.key = key;
    resume.at = found;
    // Reading the clips ahead a little at each answer spreads the first look at a long stretch of
    // clips, whose frames are all there, over the requests before the one that has to pass it.
    if (!visiblePass && wanted)
        ReadAhead(pass.step, kReadAheadClips);
    return wanted;
}

void CThumbnailScheduler::Repaint(const CFilm& clip) const
{
    if (m_invalidate)
        m_invalidate(clip);
    else
        clip.Invalidate();
}

void CThumbnailScheduler::ListPlaces(int clips)
{
    const auto& tracks = m_pState->GetTracks();
    while (clips > 0 && m_nPlacesTrack < static_cast<int>(tracks.size())) {
        const CTrack& track = *tracks[static_cast<size_t>(m_nPlacesTrack)];
        const auto& own = track.GetClips();
        const int stop = track.IsAudio() ? m_nPlacesClip : std::min(track.GetClipCount(), m_nPlacesClip + clips);
        clips -= stop - m_nPlacesClip;
        for (int i = m_nPlacesClip; i < stop; ++i) {
            CFilm::PrefetchAhead(own, static_cast<size_t>(i));
            const CFilm& clip = *own[static_cast<size_t>(i)];
            if (!clip.m_pSrc)
                continue;
            // Onto the end of its source's chain.
            const int at = static_cast<int>(m_places.Size());
            m_places.Append({m_nPlacesTrack, i, -1});
            PlaceChain& chain = m_placesOfSource[clip.m_pSrc];
            if (chain.last >= 0)
                m_places[static_cast<size_t>(chain.last)].next = at;
            else
                chain.first = at;
            chain.last = at;
            if (m_repaintWhenListed.Size() && m_repaintWhenListed.Find(clip.m_pSrc))
                Repaint(clip);
        }
        m_nPlacesClip = stop;
        if (track.IsAudio() || stop == track.GetClipCount()) {
            ++m_nPlacesTrack;
            m_nPlacesClip = 0;
        }
    }
    if (m_nPlacesTrack >= static_cast<int>(tracks.size()))
        m_repaintWhenListed.Clear();
}

void CThumbnailScheduler::RepaintClipsOf(const CSrc* source)
{
    CheckShape();
    if (m_nPlacesStamp != m_nShapeStamp) {
        // Sources still waiting for clips to be listed keep waiting: the new lists repaint them.
        // Room made here for the sources the cache keeps, so that no arrival regrows the tables.
        m_placesOfSource.ClearKeepingRoom();
        m_placesOfSource.Reserve(static_cast<size_t>(m_cache.GetSourceCount()));
        m_repaintWhenListed.Reserve(static_cast<size_t>(m_cache.GetSourceCount()));
        size_t total = 0;
        for (const auto& track : m_pState->GetTracks()) {
            if (!track->IsAudio())
                total += static_cast<size_t>(track->GetClipCount());
        }
        m_places.Reset(total);
        m_nPlacesTrack = 0;
        m_nPlacesClip = 0;
        m_nPlacesStamp = m_nShapeStamp;
    }
    // The lists are made a slice at each arrival, so no arrival pays for a whole large project; a
    // clip listed after its source's frame came is repainted as it is listed (far from the view,
    // where a repaint shows nothing, it may come a few frames late).
    ListPlaces(kPlacesSlice);
    if (m_nPlacesTrack < static_cast<int>(m_pState->GetTracks().size()))
        m_repaintWhenListed[source] = 1;
    const PlaceChain* listed = m_placesOfSource.Find(source);
    // The source's places in listing order (track and clip order), -1 past the last.
    int place = listed ? listed->first : -1;
    const auto placeAt = [this](int at) -> const ClipPlace& { return m_places[static_cast<size_t>(at)]; };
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
            while (place >= 0 && placeAt(place).track == index)
                place = placeAt(place).next;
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
            for (; place >= 0 && placeAt(place).track == index && placeAt(place).clip < below;
                 place = placeAt(place).next) {
                const int i = placeAt(place).clip;
                if (i < nearFirst || i >= nearStop) {
                    const CFilm& clip = *clips[static_cast<size_t>(i)];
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
        while (place >= 0 && placeAt(place).track == index)
            place = placeAt(place).next;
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
