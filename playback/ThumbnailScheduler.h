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
// A request costs what it passes over since the one before, not what the project holds. Each pass
// remembers where its last answer lay and goes on from there: the frames before it were not wanted
// then, and stay so while the tracks keep their shape (the tracks, their kinds, heights and clip
// counts), the visible range and the interval stay, and the cache only gains frames and failures
// (its reopen stamp). Any of those changing starts the pass from the top again. A pass that reaches
// its end goes round once from the top to where it began, so a clip changed in place (a trim, a
// move among its neighbours) is still asked for, in the pass after. The visible clips are found by
// binary search; once the cache is nearly full the pass over the other clips looks only at the
// view's edges.
//
// The pass over the other clips reads the clips ahead of its walk, a few hundred after each answer,
// noting the frames their first two scans ask about, numbered, so that a later request passes a
// long stretch of clips whose frames are there by looking at one flag per clip. What it read serves
// through scrolls, until the tracks' shape, the cache's lists or the interval change or the pass
// goes round from the top: a clip changed in place after it was read is judged as it was read until
// then, as one behind the walk is, and the pass says nothing more is wanted only after reading
// every clip afresh.
//
// A decoded frame repaints the clips of its source through per-source lists of where they lie,
// made for a shape of the tracks a slice at each arrival (chained through one block with room for
// every clip, so that an arrival allocates nothing); the clips near the view are looked at
// afresh each time, so a clip moved among its neighbours still shows its new frame, and a clip not
// listed yet is repainted when the lists reach it.
#include "platform/FlatTable.h"
#include "playback/FrameKey.h"
#include "playback/PrefaultedArray.h"
#include "playback/ThumbnailRequester.h"

#include <QtGlobal>

#include <functional>
#include <vector>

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
    void SetProjectState(const CProjectState* state);
    void SetInvalidateClip(InvalidateClip invalidate) { m_invalidate = std::move(invalidate); }

    // The next frame wanted: nothing while the thumbnail interval is 0 (thumbnails off); else the
    // visible pass, then the other.
    bool FindNextThumbnailRequest(FrameRequest& request) override;
    // One pass: only clips whose visibility (start < visible stop and end > visible start) equals
    // visiblePass. A frame is wanted when the cache neither holds it nor remembers it as failed;
    // once the cache is nearly full only frames whose thumbnails have a pixel on the screen are (or
    // lie within a pixel of it), so that more frames than the budget holds never push out one
    // another (and the visible ones) without end, and no thumbnail drawn stays empty.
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
    // A place in a pass's walk: the scan (in-points, last frames, frames between), the track, the
    // clip, and in the third scan the step along the clip. Ordered as the walk meets them.
    struct Position
    {
        int scan = 0;
        int track = 0;
        int clip = 0;
        double step = 1.0;
        bool IsBefore(int otherScan, int otherTrack, int otherClip) const;
    };
    // What a track's clips and frames depend on that a cheap look can tell: a track replaced,
    // changed in kind or height, or given or robbed of clips.
    struct TrackShape
    {
        const CTrack* track = nullptr;
        quint64 undoKey = 0;
        quint32 kind = 0;
        int height = 0;
        int clipCount = 0;
        const void* clips = nullptr;
        bool operator==(const TrackShape&) const = default;
    };
    // What a pass's wanted frames depend on besides the frames the cache gains.
    struct WalkKey
    {
        quint64 shapeStamp = 0;
        quint64 reopenStamp = 0;
        double visibleStart = 0.0;
        double visibleStop = 0.0;
        double step = 0.0;
        bool operator==(const WalkKey&) const = default;
    };
    // Where a pass's last answer lay, under the key it was found with.
    struct Resume
    {
        bool valid = false;
        WalkKey key;
        Position at;
    };
    // Where a clip of a source lies, and the next place of the same source (-1: none).
    struct ClipPlace
    {
        int track = 0;
        int clip = 0;
        int next = -1;
    };
    // A source's places: the first and the last of its chain in m_places.
    struct PlaceChain
    {
        int first = -1;
        int last = -1;
    };

    // What the first two scans judge a clip by.
    struct ClipFields
    {
        const CSrc* source = nullptr;
        double start = 0.0;
        double duration = 0.0;
        double inPoint = 0.0;
    };

    // The visible clips of a track, an index range.
    static ClipRange VisibleClips(const Pass& pass, const CTrack& track);
    static ClipRange ClipsOfPass(const Pass& pass, const CTrack& track);
    static ClipFields FieldsOf(const CFilm& clip);
    // A source whose frames the cache keeps.
    static bool KeepsFramesOf(const CSrc* source);
    // The width of a clip's last thumbnail on the track, in source time.
    static double LastThumbnailWidth(const CTrack& track, double step);
    // The frames the first two scans ask about: a movie's in-point (a still picture's one image at
    // 0), and the one a movie clip's last thumbnail shows.
    static double InPointFrameTime(const ClipFields& clip);
    static double LastFrameTime(const ClipFields& clip, double width);
    // Where on the time line a thumbnail shows a frame, from its left edge to its right.
    struct ShownAt
    {
        double from = 0.0;
        double to = 0.0;
    };
    bool IsWanted(const Pass& pass, const CFrameImageList& list, double sourceTimeMs, const ShownAt& shown) const;
    // The first wanted inner frame from step fromStep on: its time and step.
    bool FindInnerFrame(const Pass& pass, const CFilm& clip, int laneHeight, const CFrameImageList& list,
                        double fromStep, double& timeMs, double& atStep) const;
    void Fill(FrameRequest& request, const CSrc& source, const CFrameImageList& list, double timeMs) const;
    // The first wanted frame from `from` on, and before the clip `until` when one is given (its
    // whole clip included). The pass over the other clips judges the clips ReadAhead has read by
    // what it read (m_readClips), and reads the others as it meets them.
    bool Walk(const Pass& pass, const Position& from, const Position* until, FrameRequest& request,
              Position& found);
    // What the clips read of a round depend on: the tracks' shape, the cache's lists (its reopen
    // stamp) and the interval (the last frames' times).
    struct ReadKey
    {
        quint64 shapeStamp = 0;
        quint64 reopenStamp = 0;
        double step = 0.0;
        bool operator==(const ReadKey&) const = default;
    };
    // Forgets what the round before read.
    void StartRound(const ReadKey& key);
    // Reads on from the first clip not read yet (in the first scan's order), at most that many,
    // at the pass's thumbnail interval.
    void ReadAhead(double step, int clips);
    // The number of the round's frame of the source at the time, made when new.
    quint32 RoundFrameNumber(const CSrc* source, double timeMs);
    // How many clips of the track this round has read.
    int ReadCount(int track) const;
    // Moves m_nReadTrack past the tracks read whole and the audio tracks.
    void SkipReadTracks();
    // Renews the shape stamp when the tracks' shape changed since the last look.
    void CheckShape();
    // The clips of the source off audio tracks, in track and clip order, to the callback; those
    // far from the view and not listed yet when they are listed.
    void RepaintClipsOf(const CSrc* source);
    // Lists on from the first clip not listed yet, at most that many.
    void ListPlaces(int clips);
    void Repaint(const CFilm& clip) const;

    CFrameImageCache& m_cache;
    const CProjectState* m_pState = nullptr;
    InvalidateClip m_invalidate;

    std::vector<TrackShape> m_shape;
    std::vector<TrackShape> m_shapeScratch;
    quint64 m_nShapeStamp = 1;
    Resume m_resume[2]; // the other pass, the visible pass
    // What the pass over the other clips has read of the clips this round, per track in track
    // order (audio tracks none), clips in order from the first; every track before m_nReadTrack is
    // read whole. A clip read is judged by the frames it asks about, numbered for the round: the
    // many clips that ask about one frame are judged once for it. Whether it is visible is the
    // track's as it is (its index against the visible clips'). Eight bytes a clip: what a request
    // reads ahead is what it first touches.
    static constexpr quint32 kNoFrame = 0xFFFFFFFFu;     // not asked about
    static constexpr quint32 kNotNumbered = 0xFFFFFFFEu; // asked about, judged by the clip itself
    // Frames numbered in a round at most: more than twice what the cache holds, so a round that
    // numbers them all has passed many that are wanted.
    static constexpr quint32 kNumberedFrames = 4096;
    struct ReadClip
    {
        quint32 frame[2] = {kNoFrame, kNoFrame}; // the in-point scan's, the last-frame scan's
    };
    struct RoundFrame
    {
        const CSrc* source = nullptr;
        double time = 0.0;
        bool done = false; // no longer wanted: held, or set aside
    };
    CPrefaultedArray<ReadClip> m_readClips;
    std::vector<size_t> m_readBegin; // where each track's run begins, and one past the last
    int m_nReadTrack = 0;
    ReadKey m_readKey; // of what m_readClips holds
    std::vector<RoundFrame> m_roundFrames; // kNumberedFrames of them, the first m_nRoundFrames in use
    quint32 m_nRoundFrames = 0;
    CFrameKeyTable<quint32> m_roundFrameNumbers; // the index in m_roundFrames
    // Where the clips of each source lie (tracks that are not audio tracks), for m_nPlacesStamp:
    // every clip before clip m_nPlacesClip of track m_nPlacesTrack is listed. One block of places
    // for all sources, room for every clip of the shape made once, each source's places chained
    // through it: a slice of listing writes only into room already there.
    CPrefaultedArray<ClipPlace> m_places;
    CAddressTable<PlaceChain> m_placesOfSource;
    quint64 m_nPlacesStamp = 0;
    int m_nPlacesTrack = 0;
    int m_nPlacesClip = 0;
    // Sources whose frame came before every clip was listed: their clips are repainted as listed.
    CAddressTable<char> m_repaintWhenListed;
};
