#pragma once
// The decoded thumbnails of the tracks view, per source, and the worker that fills them.
//
// Everything here runs on the user-interface thread. Drawing asks FindFrame for the thumbnail of a
// source at a time and gets an answer at once (a frame near enough, or none); a missing frame wakes
// the worker, which asks the requester (the tracks view) what to decode and hands each result back
// through it into AddFrame or RecordFailure.
//
// Sources are keyed by pointer while they are in the collection; the owner removes a source's list
// (RemoveSource, DeleteAll) before the source is destroyed. Requests and results carry the list's
// id instead, which is never reused, so a result for a source that has gone is dropped.
#include "model/project/TimeBase.h"
#include "platform/FlatTable.h"
#include "playback/FrameKey.h"
#include "playback/FrameImageList.h"
#include "playback/FrameResult.h"
#include "playback/ThumbnailWorker.h"
#include "playback/ThumbnailWorkerControl.h"

#include <QImage>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CSrc;
class ITracksWindow;
class IThumbnailRequester;

class CFrameImageCache : public IThumbnailWorkerControl
{
public:
    static constexpr int kThumbnailWidth = 64;
    static constexpr int kThumbnailHeight = 48;
    // Frames evicted at a time when the budget is reached.
    static constexpr int kEvictCount = 16;

    // 16,000,000 / ((width x height + 8) x 3): 1,731 frames of 64 x 48.
    static int FrameBudgetFor(int width, int height);
    // Whether frames of a source of that kind can be kept: a movie with a video or alpha-video
    // stream, or a still picture (kind bit 2).
    static bool AcceptsKind(quint32 kind);

    CFrameImageCache();
    // Stops the worker, then drops every frame.
    ~CFrameImageCache() override;
    CFrameImageCache(const CFrameImageCache&) = delete;
    CFrameImageCache& operator=(const CFrameImageCache&) = delete;

    // ---- the pane and the thumbnail interval
    // The pane whose scale gives the interval (not owned); the interval is recomputed.
    void SetTarget(ITracksWindow* window);
    // From the target's scale; 0 without a target.
    void UpdateInterval();
    // The time covered by 32 pixels at the scale: PixelToTime(32) - visible start. Also the spacing
    // of thumbnails along a clip; 0 (a pane of no width, no target yet) means thumbnails are off.
    void UpdateInterval(const TimeLineWindow& window);
    double GetInterval() const { return m_dInterval; }

    // ---- sources
    // An empty list for the source; false for none or one that has a list already.
    bool AddSource(const CSrc* source);
    // The source's list with its frames and failures; nothing when it has none. The worker lets go
    // of the source's movie.
    void RemoveSource(const CSrc* source);
    // Every list and frame (project clearing; the tracks view's destruction), and the worker's movies.
    void DeleteAll();
    void RemoveAll() { DeleteAll(); }
    // Index of the source's list, -1 for none.
    int FindSource(const CSrc* source) const;
    // The source's list, or null (a hash lookup: the thumbnail requests ask it for every clip).
    const CFrameImageList* GetList(const CSrc* source) const;
    // The id that requests for the source carry; 0 when it has no list.
    quint64 GetSourceId(const CSrc* source) const;
    // The source whose list has the id; null when that list has gone.
    const CSrc* GetSourceOfId(quint64 id) const;
    int GetSourceCount() const { return static_cast<int>(m_lists.size()); }

    // ---- lookups
    // The cached thumbnail for drawing, or null; may wake the worker. Movies: the nearest frame;
    // in exact mode only within one frame duration (else null and a wake), in normal mode always,
    // waking the worker when it is more than half the interval away. Still pictures: the first
    // image whatever the time. An empty list wakes the worker, unless the source failed.
    // The image stays valid until the cache next changes.
    const QImage* FindFrame(const CSrc* source, double timeMs, bool exact);
    // A frame of the source lies within one frame duration of the time (bounds included).
    bool HasFrame(const CSrc* source, double timeMs) const;
    // A frame of the source was stored at exactly that time (so HasFrame holds too): one look in
    // a table, for the requests that test tens of thousands of clips whose frames are mostly there.
    bool HoldsFrameAt(const CSrc* source, double timeMs) const
    {
        return m_held.Find(FrameKey{source, timeMs}) != nullptr;
    }
    // The source's list holds a frame (still pictures are asked this way).
    bool HasAnyFrame(const CSrc* source) const;
    // Decoding failed for the source as a whole, or for a frame within one frame duration of the
    // time: it is not asked for again while the source is in the collection.
    bool HasFailed(const CSrc* source, double timeMs) const;

    // ---- results
    // Stores a decoded frame. True when the cache took the image (kept it, or dropped a third
    // image of a still picture); false for a failure, a source that has no list any more, or a
    // kind whose frames are not kept.
    bool AddFrame(const FrameResult& result);
    // Remembers a failed frame (or the whole source) so that it is not asked for again. True when
    // the failure has an error to show and it is the source's first: the caller shows it.
    bool RecordFailure(const FrameResult& result);
    // Evicts the kEvictCount oldest frames when the budget is reached; AddFrame calls it.
    void TrimOldFrames();
    int GetFrameCount() const { return m_nFrameCount; }
    int GetFrameBudget() const { return m_nBudget; }
    // Within one eviction of the budget. Frames the user cannot see are then no longer worth
    // decoding: the room left is for the visible ones, which the oldest then make way for.
    bool IsNearlyFull() const { return GetFrameCount() >= m_nBudget - kEvictCount; }
    // Renewed by every change that can make a frame wanted that was not: a frame evicted, a source's
    // list added or removed, the budget changed. Between two equal stamps frames and failures only
    // come, so whoever looks for the frames still missing may go on from where it stopped.
    quint64 GetReopenStamp() const { return m_nReopenStamp; }

    // ---- the worker
    // Starts the worker once, serving the requester on this thread; false when it ran before or
    // could not start. A test may give its own decoder.
    bool StartWorker(IThumbnailRequester& requester, CThumbnailWorker::Decoder decoder = {});
    // Stops it, waiting at most timeoutMs; see CThumbnailWorker::Stop. A second call does not wait.
    bool StopWorker(int timeoutMs = CThumbnailWorker::kDefaultStopTimeoutMs);
    // Playback: counted, cooperative (see IThumbnailWorkerControl). Pauses before the worker
    // starts hold it from its start.
    void Pause() override;
    void Resume() override;
    void WakeWorker();
    CThumbnailWorker* GetWorker() const { return m_pWorker.get(); }

    // ---- for tests
    void SetFrameBudget(int frames)
    {
        m_nBudget = frames;
        ++m_nReopenStamp;
    }
    // Millisecond tick count for the frames' birth (wraps after about 49.7 days, which does no harm).
    void SetTickSource(std::function<quint32()> ticks) { m_ticks = std::move(ticks); }
    // How often the cache has woken the worker (FindFrame, WakeWorker), with or without one running.
    int GetWakeCount() const { return m_nWakes; }

private:
    void Hold(const CSrc* source, double timeMs);
    void LetGo(const CSrc* source, double timeMs);

    CFrameImageList* ListOf(const CSrc* source) const;
    CFrameImageList* ListById(quint64 id) const;
    bool IsSetAside(const CFrameImageList& list, double timeMs) const;

    std::vector<std::unique_ptr<CFrameImageList>> m_lists; // in the order the sources were added
    CAddressTable<CFrameImageList*> m_listOfSource; // looked up for every clip a request passes
    CFrameKeyTable<int> m_held; // every stored frame: how many at that time
    std::unordered_map<quint64, CFrameImageList*> m_listOfId;
    ITracksWindow* m_pTarget = nullptr;
    double m_dInterval = 0.0;
    int m_nBudget = FrameBudgetFor(kThumbnailWidth, kThumbnailHeight);
    int m_nFrameCount = 0; // over every list
    quint64 m_nReopenStamp = 0;
    quint64 m_nNextId = 1;
    std::function<quint32()> m_ticks;
    int m_nPendingPauses = 0; // Pause before StartWorker
    int m_nWakes = 0;
    std::unique_ptr<CThumbnailWorker> m_pWorker;
};
