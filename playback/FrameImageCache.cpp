/*
 * Keeps the thumbnails of each source in a list of its own, found by source pointer or by the
 * numeric id that worker results carry, so a result for a source removed meanwhile finds no list
 * and is dropped. Frames arrive through AddFrame and failures through RecordFailure, and FindFrame
 * answers the drawing, waking the worker when the time it asks for has no close enough frame and
 * was not set aside. A frame count checked against a budget drives TrimOldFrames, which evicts the
 * oldest frames by birth tick. A held-count table keyed by source and time follows every frame
 * stored or dropped.
 */
#include "playback/FrameImageCache.h"

#include "model/project/Src.h"
#include "model/project/ThumbnailSteps.h"
#include "model/project/TracksWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

namespace {

quint32 SteadyTicks()
{
    // Steady-clock milliseconds cut to 32 bits; ages are taken by unsigned subtraction, so they
    // stay right across a wrap.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<quint32>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

int CFrameImageCache::FrameBudgetFor(int width, int height)
{
    // Each frame is charged three bytes per pixel plus 24, out of 16 000 000 bytes: 64 x 48 gives
    // (3072 + 8) * 3 = 9240 bytes, so the budget is 1731 frames.
    const unsigned cell = (static_cast<unsigned>(width) * static_cast<unsigned>(height) + 8u) * 3u;
    return static_cast<int>(16'000'000u / cell);
}

bool CFrameImageCache::AcceptsKind(quint32 kind)
{
    // The same kind rule DecodeFrame applies, so a result is stored only for a source that could
    // have produced it.
    if (kind & CSrc::kMovie)
        return (kind & (CSrc::kAlphaVideo | CSrc::kVideo)) != 0;
    return (kind & CSrc::kVideo) != 0;
}

// Ticks come through m_ticks, which starts as SteadyTicks.
CFrameImageCache::CFrameImageCache() : m_ticks(&SteadyTicks) {}

void CFrameImageCache::Hold(const CSrc* source, double timeMs)
{
    // A table that cannot grow only misses the quick answer; the lists stay what counts.
    if (std::isnan(timeMs))
        return;
    try {
        // Counts how many stored frames share this source and time.
        ++m_held[FrameKey{source, timeMs}];
    } catch (const std::bad_alloc&) {
    }
}

void CFrameImageCache::LetGo(const CSrc* source, double timeMs)
{
    int* count = m_held.Find(FrameKey{source, timeMs});
    // The entry goes when its last frame goes, so the table holds only times with at least one
    // frame; a time that was never held is ignored.
    if (count && --*count <= 0)
        m_held.Erase(FrameKey{source, timeMs});
}

CFrameImageCache::~CFrameImageCache()
{
    // Stops the worker, if there is one, before the cache's members are destroyed.
    StopWorker();
}

void CFrameImageCache::SetTarget(ITracksWindow* window)
{
    // A null window turns thumbnails off through a zero interval.
    m_pTarget = window;
    UpdateInterval();
}

void CFrameImageCache::UpdateInterval()
{
    if (!m_pTarget) {
        m_dInterval = 0.0;
        return;
    }
    UpdateInterval(m_pTarget->GetTimeLineWindow());
}

void CFrameImageCache::UpdateInterval(const TimeLineWindow& window)
{
    const double interval = ThumbnailIntervalOf(window); // as the lane drawing reckons it
    // A scale that gives no usable spacing switches thumbnails off rather than asking for a frame
    // at every millisecond or at no number.
    m_dInterval = (std::isfinite(interval) && interval > 0.0) ? interval : 0.0;
}

bool CFrameImageCache::AddSource(const CSrc* source)
{
    // A null source, or one already listed, is refused.
    if (!source || ListOf(source))
        return false;
    // The map grows before the list is made, so storing the new list in it afterwards needs no
    // further growth.
    m_listOfSource.Reserve(m_listOfSource.Size() + 1);
    // Ids come from a counter that only goes up, so a removed source's id is not handed out again
    // and late results for it find no list.
    m_lists.push_back(std::make_unique<CFrameImageList>(source, m_nNextId++));
    CFrameImageList* list = m_lists.back().get();
    m_listOfSource[source] = list;
    m_listOfId.emplace(list->GetId(), list);
    // Every change to the set of lists or their frames bumps the reopen stamp.
    ++m_nReopenStamp;
    return true;
}

void CFrameImageCache::RemoveSource(const CSrc* source)
{
    const int index = FindSource(source);
    if (index < 0)
        return;
    const quint64 id = m_lists[static_cast<size_t>(index)]->GetId();
    m_listOfSource.Erase(source);
    m_listOfId.erase(id);
    // Releases each frame's hold and takes the list's frames off the total before the list is
    // destroyed.
    for (const auto& frame : m_lists[static_cast<size_t>(index)]->GetFrames())
        LetGo(source, frame->m_dTime);
    m_nFrameCount -= m_lists[static_cast<size_t>(index)]->GetFrameCount();
    m_lists.erase(m_lists.begin() + index);
    ++m_nReopenStamp;
    // The worker closes the movie it may keep open for the source.
    if (m_pWorker)
        m_pWorker->ForgetSource(id);
}

void CFrameImageCache::DeleteAll()
{
    // The worker is told only when there was at least one list to forget.
    if (m_pWorker && !m_lists.empty())
        m_pWorker->ForgetAllSources();
    m_listOfSource.Clear();
    m_listOfId.clear();
    // Clears every hold at once instead of calling LetGo for each frame.
    m_held.Clear();
    m_lists.clear();
    m_nFrameCount = 0;
    ++m_nReopenStamp;
}

int CFrameImageCache::FindSource(const CSrc* source) const
{
    // A null source is never listed.
    if (!source)
        return -1;
    for (size_t i = 0; i < m_lists.size(); ++i) {
        if (m_lists[i]->GetSource() == source)
            return static_cast<int>(i);
    }
    return -1;
}

CFrameImageList* CFrameImageCache::ListOf(const CSrc* source) const
{
    CFrameImageList* const* list = m_listOfSource.Find(source);
    return list ? *list : nullptr;
}

CFrameImageList* CFrameImageCache::ListById(quint64 id) const
{
    const auto it = m_listOfId.find(id);
    return it == m_listOfId.end() ? nullptr : it->second;
}

const CSrc* CFrameImageCache::GetSourceOfId(quint64 id) const
{
    const CFrameImageList* list = ListById(id);
    return list ? list->GetSource() : nullptr;
}

const CFrameImageList* CFrameImageCache::GetList(const CSrc* source) const
{
    return ListOf(source);
}

quint64 CFrameImageCache::GetSourceId(const CSrc* source) const
{
    const CFrameImageList* list = ListOf(source);
    return list ? list->GetId() : 0;
}

bool CFrameImageCache::IsSetAside(const CFrameImageList& list, double timeMs) const
{
    return list.IsSetAside(timeMs, g_dFrameDelta);
}

const QImage* CFrameImageCache::FindFrame(const CSrc* source, double timeMs, bool exact)
{
    CFrameImageList* list = ListOf(source);
    if (!list)
        return nullptr;
    // The set-aside test is made once, and it decides whether each miss below wakes the worker.
    const bool setAside = IsSetAside(*list, timeMs);
    if (list->IsEmpty()) {
        if (!setAside)
            WakeWorker();
        return nullptr;
    }
    const quint32 kind = source->m_nKind;
    if (kind & CSrc::kMovie) {
        if (!(kind & (CSrc::kAlphaVideo | CSrc::kVideo)))
            return nullptr;
        // The list is not empty here, so a nearest frame exists.
        const CFrameImage& frame = *list->GetFrames()[static_cast<size_t>(list->FindNearestFrame(timeMs))];
        const double distance = std::fabs(frame.m_dTime - timeMs);
        // An exact request needs a frame within g_dFrameDelta. Otherwise the nearest frame is
        // returned anyway, and the worker wakes when that frame is more than half a thumbnail
        // interval away: with a 400 ms interval, a frame 250 ms off is drawn and the worker wakes,
        // since 250 > 200.
        if (exact) {
            if (distance > g_dFrameDelta) {
                if (!setAside)
                    WakeWorker();
                return nullptr;
            }
            return &frame.m_image;
        }
        if (distance > m_dInterval / 2.0 && !setAside)
            WakeWorker();
        return &frame.m_image;
    }
    if (!(kind & CSrc::kVideo))
        return nullptr;
    // A still picture answers with its first frame, whatever the time.
    return &list->GetFrames().front()->m_image;
}

bool CFrameImageCache::HasFrame(const CSrc* source, double timeMs) const
{
    const CFrameImageList* list = ListOf(source);
    return list && list->HasFrameNear(timeMs, g_dFrameDelta);
}

bool CFrameImageCache::HasAnyFrame(const CSrc* source) const
{
    const CFrameImageList* list = ListOf(source);
    return list && !list->IsEmpty();
}

bool CFrameImageCache::HasFailed(const CSrc* source, double timeMs) const
{
    const CFrameImageList* list = ListOf(source);
    return list && IsSetAside(*list, timeMs);
}

bool CFrameImageCache::AddFrame(const FrameResult& result)
{
    // A result without an image is never stored.
    if (result.image.isNull())
        return false;
    CFrameImageList* list = ListById(result.sourceId);
    if (!list)
        return false;
    const quint32 kind = list->GetSource()->m_nKind;
    if (!AcceptsKind(kind))
        return false;
    auto frame = std::make_unique<CFrameImage>(list->GetSource(), result.time, m_ticks(), result.image);
    if (kind & CSrc::kMovie) {
        // Trimming comes before the insert, so the new frame is never among the evicted.
        TrimOldFrames();
        list->InsertSorted(std::move(frame));
        ++m_nFrameCount;
        Hold(list->GetSource(), result.time);
        return true;
    }
    // A still picture keeps at most two frames; further results are reported as taken but are not
    // stored.
    if (list->GetFrameCount() >= 2)
        return true; // a still picture needs no third copy; the image is dropped
    TrimOldFrames();
    list->Append(std::move(frame));
    ++m_nFrameCount;
    Hold(list->GetSource(), result.time);
    return true;
}

bool CFrameImageCache::RecordFailure(const FrameResult& result)
{
    CFrameImageList* list = ListById(result.sourceId);
    if (!list || result.Succeeded())
        return false;
    // A failure that names the source unusable, or any failure of a still picture, sets the whole
    // list aside; a movie's other failures set aside only this time.
    if (result.sourceUnusable || !(list->GetSource()->m_nKind & CSrc::kMovie))
        list->SetUnusable(); // a still picture has only the one frame
    else
        list->AddFailedTime(result.time);
    // true only for the first failure with a step on a list, so each list asks for at most one
    // box.
    if (result.errorStep.isEmpty() || list->IsErrorReported())
        return false;
    list->SetErrorReported();
    return true;
}

void CFrameImageCache::TrimOldFrames()
{
    // Nothing is evicted below the budget; at or above it, up to kEvictCount of the oldest frames
    // go.
    if (GetFrameCount() < m_nBudget)
        return;
    struct Aged
    {
        quint32 age;
        CFrameImageList* list;
        const CFrameImage* frame;
    };
    const quint32 now = m_ticks();
    std::vector<Aged> frames;
    frames.reserve(static_cast<size_t>(GetFrameCount()));
    for (const auto& list : m_lists) {
        for (const auto& frame : list->GetFrames())
            frames.push_back({static_cast<quint32>(now - frame->m_nBirthTick), list.get(), frame.get()});
    }
    const size_t evict = std::min(frames.size(), static_cast<size_t>(kEvictCount));
    // partial_sort puts the kEvictCount largest ages first, largest first, and leaves the rest in
    // no set order.
    std::partial_sort(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(evict), frames.end(),
                      [](const Aged& a, const Aged& b) { return a.age > b.age; });
    // Each list closes up once for all of its frames that go.
    std::sort(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(evict),
              [](const Aged& a, const Aged& b) { return std::less<>()(a.list, b.list); });
    std::vector<const CFrameImage*> going;
    for (size_t i = 0; i < evict;) {
        CFrameImageList* list = frames[i].list;
        going.clear();
        for (; i < evict && frames[i].list == list; ++i)
            going.push_back(frames[i].frame);
        // RemoveFrames passes each removed frame to the callback so that its hold is released, and
        // it returns how many frames went.
        m_nFrameCount -= list->RemoveFrames(going,
                                            [&](const CFrameImage& frame) { LetGo(list->GetSource(), frame.m_dTime); });
    }
    if (evict > 0)
        ++m_nReopenStamp;
}

bool CFrameImageCache::StartWorker(IThumbnailRequester& requester, CThumbnailWorker::Decoder decoder)
{
    // A second start is refused while a worker exists.
    if (m_pWorker)
        return false;
    m_pWorker = std::make_unique<CThumbnailWorker>(requester, std::move(decoder));
    // Pauses asked for before the worker existed are replayed on it, so each still needs a later
    // Resume.
    for (; m_nPendingPauses > 0; --m_nPendingPauses)
        m_pWorker->Pause();
    return m_pWorker->Start();
}

bool CFrameImageCache::StopWorker(int timeoutMs)
{
    // With no worker, the stop counts as done.
    return m_pWorker ? m_pWorker->Stop(timeoutMs) : true;
}

void CFrameImageCache::Pause()
{
    if (m_pWorker)
        m_pWorker->Pause();
    else
        ++m_nPendingPauses;
}

void CFrameImageCache::Resume()
{
    if (m_pWorker)
        m_pWorker->Resume();
    else if (m_nPendingPauses > 0)
        --m_nPendingPauses;
}

void CFrameImageCache::WakeWorker()
{
    // Wakes are counted even while no worker exists.
    ++m_nWakes;
    if (m_pWorker)
        m_pWorker->Wake();
}
