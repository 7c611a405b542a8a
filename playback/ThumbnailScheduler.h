#pragma once
// The tracks view's side of the thumbnail worker: which frame to decode next, and what to do with a
// decoded one. The view forwards the worker's two questions here (or hands this object to the
// cache as the requester); everything runs on the user-interface thread.
//
// Order of the requests: visible clips first, then the others; within each, the in-point frames
// of the clips on every track but audio ones (a still picture's only image), then the last frames
// of the movie clips on video tracks, then their frames in between, one interval apart. A clip's
// last frame is the one its last thumbnail shows: that thumbnail ends at the clip's end and is as
// wide as the clip's lane makes it, so the frame lies one thumbnail width before the end.
//
// Sources are found by hash and the visible clips by binary search, so a request costs what the
// view shows, not what the project holds; only the pass over the clips outside the view walks
// every clip, and once the cache is nearly full that pass too looks only at the view's edges.
#include "playback/ThumbnailRequester.h"

#include <functional>

class CFilm;
class CFrameImageCache;
class CFrameImageList;
class CProjectState;
class CSrc;
class CTrack;

class CThumbnailScheduler : public IThumbnailRequester
{
public:
    // Repaints one clip that shows a source whose frame has arrived.
    using InvalidateClip = std::function<void(const CFilm& clip)>;

    // Without an invalidate callback a clip repaints itself (CFilm::Invalidate).
    explicit CThumbnailScheduler(CFrameImageCache& cache, const CProjectState* state = nullptr,
                                 InvalidateClip invalidate = {});

    // The project whose tracks are scanned (not owned); none: nothing is wanted.
    void SetProjectState(const CProjectState* state) { m_pState = state; }
    void SetInvalidateClip(InvalidateClip invalidate) { m_invalidate = std::move(invalidate); }

    // The next frame wanted: nothing while the thumbnail interval is 0 (thumbnails off); else the
    // visible pass, then the other.
    bool FindNextThumbnailRequest(FrameRequest& request) override;
    // One pass: only clips whose visibility (start < visible stop and end > visible start) equals
    // visiblePass. A frame is wanted when the cache neither holds it nor remembers it as failed;
    // once the cache is nearly full only frames that lie in the visible range are, so that more
    // frames than the budget holds never push out one another (and the visible ones) without end.
    bool FindNextThumbnailRequest(FrameRequest& request, bool visiblePass);

    // Stores a decoded frame and repaints every clip on a track that is not an audio track whose
    // source it is; true when stored. A failure is remembered so that it is not asked for again,
    // and the source's first error is shown (once per source).
    bool OnThumbnailReady(const FrameResult& result) override;

private:
    struct Pass;
    struct ClipRange
    {
        int first = 0;
        int stop = 0; // one past the last
    };
    static ClipRange ClipsOfPass(const Pass& pass, const CTrack& track);
    bool IsWanted(const Pass& pass, const CFilm& clip, const CFrameImageList& list, double sourceTimeMs) const;
    bool FindInnerFrame(const Pass& pass, const CFilm& clip, const CFrameImageList& list, double& timeMs) const;
    void Fill(FrameRequest& request, const CSrc& source, const CFrameImageList& list, double timeMs) const;

    CFrameImageCache& m_cache;
    const CProjectState* m_pState = nullptr;
    InvalidateClip m_invalidate;
};
