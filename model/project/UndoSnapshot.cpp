#include "model/project/UndoSnapshot.h"

#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Track.h"
#include "model/project/UMark.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// The values of one clip as a deep copy keeps them (a copy's save number is always -1, and its
// selection is kept beside the clips); links are the partners' keys in the piece's list.
struct CUndoSnapshot::Clip
{
    quint64 key = 0;
    quint64 linkStamp = 0; // the clip's link stamp when its partners' keys were taken
    CSrc* src = nullptr;
    QString name;
    double sourceLength = 0.0;
    double start = 0.0;
    double duration = 0.0;
    double inPoint = 0.0;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    double level = 0.0;
    quint32 flags = 0;
    bool fadeInFromTrack = false;
    bool fadeOutFromTrack = false;
    quint32 firstLink = 0;
    quint32 linkCount = 0;
};

// A run of consecutive clips of one track, shared by every snapshot in which the run is unchanged.
struct CUndoSnapshot::Piece
{
    std::vector<Clip> clips;
    std::vector<quint64> links;
    bool multiLink = false; // some clip has two partners or more (its list's order is a matter of places)

    void NoteLinks()
    {
        multiLink = std::any_of(clips.begin(), clips.end(), [](const Clip& clip) { return clip.linkCount > 1; });
    }
};

struct CUndoSnapshot::TrackPart
{
    quint64 key = 0;
    std::shared_ptr<const CTrack> settings; // settings only, no clips
    Pieces pieces;
    std::shared_ptr<const std::vector<quint64>> selection; // one bit per clip, in track order
    int clipCount = 0;
};

// What the comparison of one track's clips with its base found (made on any thread).
struct CUndoSnapshot::TrackClips
{
    const CTrack* track = nullptr;
    const std::shared_ptr<const TrackPart>* base = nullptr;
    Pieces pieces;
    std::vector<quint64> selection;
    bool sameClips = false;
    bool sameSelection = false;
    std::exception_ptr error;
};

struct CUndoSnapshot::Clipboard
{
    Piece clips;
    std::vector<int> trackPositions; // the clip's track as a place in the tracks; -1 for none
    std::vector<bool> selected;
};

namespace {

// Bit for bit, as a copy keeps a value (a NaN equals itself, -0 differs from 0).
bool SameBits(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

bool SameText(const QString& a, const QString& b)
{
    if (a.isNull() != b.isNull() || a.size() != b.size())
        return false;
    return a.constData() == b.constData() || a == b;
}

bool SameMark(const CUMark& a, const CUMark& b)
{
    return SameBits(a.m_dPosition, b.m_dPosition) && a.m_nKind == b.m_nKind && a.m_color == b.m_color
        && a.m_pBrush == b.m_pBrush && SameText(a.m_strName, b.m_strName)
        && SameText(a.m_strDescription, b.m_strDescription);
}

bool SameFormat(const ThumbnailFormat& a, const ThumbnailFormat& b)
{
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel && a.rowBytes == b.rowBytes
        && a.imageSize == b.imageSize;
}

// Lookahead, in clips, before a mismatch on a track is resolved through a table of the base's keys.
constexpr std::size_t kLookahead = 16;

// A stretch of fresh clips is cut into pieces of even sizes, none above kPieceClips: how many, and
// where piece p of them ends.
std::size_t PieceCount(std::size_t clips, std::size_t limit) { return (clips + limit - 1) / limit; }
std::size_t PieceEnd(std::size_t clips, std::size_t pieces, std::size_t p) { return clips * (p + 1) / pieces; }

// Below this many clips the tracks are compared on the calling thread: waking the workers would
// cost more than it saves.
constexpr std::size_t kParallelClips = 16384;

// A few threads kept for the process that help the calling thread through the items of one job.
// Items are claimed one at a time, so tracks of uneven length spread themselves. The caller works
// too and returns only when every item is done and no worker still holds the job.
class CCapturePool
{
public:
    static CCapturePool& Get()
    {
        static CCapturePool pool;
        return pool;
    }

    CCapturePool(const CCapturePool&) = delete;
    CCapturePool& operator=(const CCapturePool&) = delete;

    ~CCapturePool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

    bool HasWorkers() const { return !m_workers.empty(); }

    // False, with nothing run, when another caller holds the pool (the caller then works alone).
    // work(i) must not throw.
    template <typename Work>
    bool Run(std::size_t count, const Work& work)
    {
        std::unique_lock running(m_runMutex, std::try_to_lock);
        if (!running.owns_lock())
            return false;
        Job job;
        job.count = count;
        job.context = &work;
        job.call = [](const void* context, std::size_t i) { (*static_cast<const Work*>(context))(i); };
        {
            std::lock_guard lock(m_mutex);
            m_pJob = &job;
            ++m_nGeneration;
        }
        m_wake.notify_all();
        Drain(job);
        std::unique_lock lock(m_mutex);
        // Once no worker holds the job and it is withdrawn, none can take it up late.
        m_idle.wait(lock, [this] { return m_nBusy == 0; });
        m_pJob = nullptr;
        return true;
    }

private:
    struct Job
    {
        std::size_t count = 0;
        std::atomic<std::size_t> next{0};
        const void* context = nullptr;
        void (*call)(const void*, std::size_t) = nullptr;
    };

    CCapturePool()
    {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned workers = cores > 1 ? std::min(cores - 1, 3u) : 0u;
        try {
            for (unsigned w = 0; w < workers; ++w)
                m_workers.emplace_back([this] { Serve(); });
        } catch (...) {
            // Fewer helpers (or none) still give the same snapshot.
        }
    }

    static void Drain(Job& job)
    {
        for (std::size_t i = job.next.fetch_add(1, std::memory_order_relaxed); i < job.count;
             i = job.next.fetch_add(1, std::memory_order_relaxed))
            job.call(job.context, i);
    }

    void Serve()
    {
        quint64 seen = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_bStop || (m_pJob && m_nGeneration != seen); });
            if (m_bStop)
                return;
            seen = m_nGeneration;
            Job* job = m_pJob;
            ++m_nBusy;
            lock.unlock();
            Drain(*job);
            lock.lock();
            if (--m_nBusy == 0)
                m_idle.notify_all();
        }
    }

    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    Job* m_pJob = nullptr;
    quint64 m_nGeneration = 0;
    int m_nBusy = 0;
    bool m_bStop = false;
    std::vector<std::thread> m_workers;
};

} // namespace

// Collects the clips of a changed stretch of a track and cuts them into pieces of at most
// kPieceClips, of even sizes, between the base's pieces that are taken over whole.
class CUndoSnapshot::PieceBuilder
{
public:
    explicit PieceBuilder(Pieces& out) : m_out(out) {}

    void Add(const CFilm& clip) { Record(clip, m_fresh); }

    void AddCopy(const Piece& from, std::size_t index) { Append(m_fresh, from, index); }

    void AddWhole(const std::shared_ptr<const Piece>& piece)
    {
        Flush();
        m_out.push_back(piece);
    }

    void Flush()
    {
        const std::size_t count = m_fresh.clips.size();
        if (count == 0)
            return;
        const std::size_t parts = PieceCount(count, kPieceClips);
        if (parts == 1) {
            m_fresh.NoteLinks();
            m_out.push_back(std::make_shared<const Piece>(std::move(m_fresh)));
        } else {
            std::size_t next = 0;
            for (std::size_t p = 0; p < parts; ++p) {
                const std::size_t end = PieceEnd(count, parts, p);
                auto piece = std::make_shared<Piece>();
                piece->clips.reserve(end - next);
                for (; next < end; ++next)
                    Take(*piece, m_fresh, next);
                piece->NoteLinks();
                m_out.push_back(std::move(piece));
            }
        }
        m_fresh = Piece();
    }

private:
    static void Append(Piece& to, const Piece& from, std::size_t index) { Move(to, from, Clip(from.clips[index])); }
    // The clips being collected give theirs up.
    static void Take(Piece& to, Piece& from, std::size_t index) { Move(to, from, std::move(from.clips[index])); }
    static void Move(Piece& to, const Piece& from, Clip values)
    {
        const auto first = from.links.begin() + values.firstLink;
        values.firstLink = static_cast<quint32>(to.links.size());
        to.links.insert(to.links.end(), first, first + values.linkCount);
        to.clips.push_back(std::move(values));
    }

    Pieces& m_out;
    Piece m_fresh;
};

void CUndoSnapshot::Record(const CFilm& clip, Piece& to)
{
    Clip values;
    values.key = clip.m_nUndoKey;
    values.linkStamp = clip.m_nLinkStamp;
    values.src = clip.m_pSrc;
    values.name = clip.m_strName;
    values.sourceLength = clip.m_dSourceLength;
    values.start = clip.m_dStart;
    values.duration = clip.m_dDuration;
    values.inPoint = clip.m_dInPoint;
    values.fadeIn = clip.m_dFadeIn;
    values.fadeOut = clip.m_dFadeOut;
    values.level = clip.m_dLevel;
    values.flags = clip.m_nFlags;
    values.fadeInFromTrack = clip.m_bFadeInFromTrack;
    values.fadeOutFromTrack = clip.m_bFadeOutFromTrack;
    values.firstLink = static_cast<quint32>(to.links.size());
    values.linkCount = static_cast<quint32>(clip.m_links.size());
    for (const CFilm* partner : clip.m_links)
        to.links.push_back(partner->m_nUndoKey);
    to.clips.push_back(std::move(values));
}

CUndoSnapshot::CUndoSnapshot() = default;
CUndoSnapshot::~CUndoSnapshot() = default;

// ---------------------------------------------------------------------------------------------
// Capture

std::shared_ptr<const CUndoSnapshot> CUndoSnapshot::Capture(const CProjectState& live, const CUndoSnapshot* base)
{
    std::shared_ptr<CUndoSnapshot> snapshot(new CUndoSnapshot);
    snapshot->m_dVisibleStart = live.GetVisibleStart();
    snapshot->m_dVisibleStop = live.GetVisibleStop();
    const auto& tracks = live.GetTracks();

    std::vector<TrackClips> work(tracks.size());
    std::size_t clipCount = 0;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        work[t].track = tracks[t].get();
        clipCount += tracks[t]->m_clips.size();
        if (!base)
            continue;
        // Tracks mostly keep their places; a track that moved is found by its key.
        const quint64 key = tracks[t]->m_nUndoKey;
        const auto& baseTracks = base->m_tracks;
        if (t < baseTracks.size() && baseTracks[t]->key == key) {
            work[t].base = &baseTracks[t];
        } else {
            const auto found = std::find_if(baseTracks.begin(), baseTracks.end(),
                                            [key](const auto& part) { return part->key == key; });
            if (found != baseTracks.end())
                work[t].base = &*found;
        }
    }

    // Reading the clips is the cost, and tracks are independent: nothing writes the state while a
    // snapshot is taken, so the comparison may be split across threads. What the clips hold is
    // only read there; the track settings (pens, brushes, pixmaps) are handled on this thread.
    const auto compare = [&work](std::size_t t) {
        TrackClips& item = work[t];
        try {
            CaptureClips(item);
        } catch (...) {
            item.error = std::current_exception();
        }
    };
    CCapturePool* pool = nullptr;
    if (clipCount >= kParallelClips && tracks.size() > 1) {
        pool = &CCapturePool::Get();
        if (!pool->HasWorkers())
            pool = nullptr;
    }
    if (!pool || !pool->Run(work.size(), compare)) {
        for (std::size_t t = 0; t < work.size(); ++t)
            compare(t);
    }

    snapshot->m_tracks.reserve(tracks.size());
    for (TrackClips& item : work) {
        if (item.error)
            std::rethrow_exception(item.error);
        std::shared_ptr<const TrackPart> part = CaptureTrack(item);
        snapshot->m_tracks.push_back(part ? std::move(part) : *item.base);
    }
    snapshot->m_pMarks = CaptureMarks(live, base);
    snapshot->m_pClipboard = CaptureClipboard(live, base);
    return snapshot;
}

inline bool CUndoSnapshot::SameClip(const CFilm& live, const Clip& clip)
{
    if (live.m_nUndoKey != clip.key || live.m_pSrc != clip.src || live.m_nFlags != clip.flags
        || live.m_bFadeInFromTrack != clip.fadeInFromTrack || live.m_bFadeOutFromTrack != clip.fadeOutFromTrack
        || !SameBits(live.m_dStart, clip.start) || !SameBits(live.m_dDuration, clip.duration)
        || !SameBits(live.m_dInPoint, clip.inPoint) || !SameBits(live.m_dSourceLength, clip.sourceLength)
        || !SameBits(live.m_dFadeIn, clip.fadeIn) || !SameBits(live.m_dFadeOut, clip.fadeOut)
        || !SameBits(live.m_dLevel, clip.level) || live.m_nLinkStamp != clip.linkStamp
        || live.m_links.size() != clip.linkCount)
        return false;
    // An unchanged stamp is an unchanged list of the same partners, so their keys are as recorded.
    return SameText(live.m_strName, clip.name);
}

void CUndoSnapshot::CaptureClips(TrackClips& item)
{
    static const Pieces kNoPieces;
    const TrackPart* base = item.base ? item.base->get() : nullptr;
    item.selection.assign((item.track->m_clips.size() + 63) / 64, 0);
    item.pieces = CapturePieces(*item.track, base ? base->pieces : kNoPieces, item.selection);
    item.sameClips = base && item.pieces == base->pieces;
    item.sameSelection = base && *base->selection == item.selection;
}

// Null when the track is exactly as its base holds it (the caller then shares the base).
std::shared_ptr<const CUndoSnapshot::TrackPart> CUndoSnapshot::CaptureTrack(TrackClips& item)
{
    const CTrack& track = *item.track;
    const TrackPart* base = item.base ? item.base->get() : nullptr;
    const bool sameSettings = base && SameSettings(track, *base->settings);
    if (base && sameSettings && item.sameSelection && item.sameClips)
        return nullptr;

    auto part = std::make_shared<TrackPart>();
    part->key = track.m_nUndoKey;
    part->settings = sameSettings ? base->settings : std::shared_ptr<const CTrack>(track.CloneSettings());
    part->pieces = std::move(item.pieces);
    part->selection = item.sameSelection ? base->selection
                                         : std::make_shared<const std::vector<quint64>>(std::move(item.selection));
    part->clipCount = static_cast<int>(track.m_clips.size());
    return part;
}

// Walks the live clips beside the base's in order. A clip that the base holds unchanged at the
// cursor is kept from its piece; a piece kept in full is shared, and every other clip (new, changed,
// or kept from a piece that did not survive whole) goes into new pieces.
CUndoSnapshot::Pieces CUndoSnapshot::CapturePieces(const CTrack& track, const Pieces& base,
                                                   std::vector<quint64>& selection)
{
    const auto& clips = track.m_clips;
    Pieces out;
    out.reserve(base.size() + 1);
    PieceBuilder builder(out);

    std::size_t bp = 0; // the base cursor: piece, and clip in it
    std::size_t bj = 0;
    std::size_t runPiece = 0; // the run of kept base clips not yet handed to the builder
    std::size_t runStart = 0;
    std::size_t runCount = 0;
    const auto closeRun = [&] {
        if (runCount == 0)
            return;
        const std::shared_ptr<const Piece>& piece = base[runPiece];
        if (runStart == 0 && runCount == piece->clips.size()) {
            builder.AddWhole(piece);
        } else {
            for (std::size_t k = runStart; k < runStart + runCount; ++k)
                builder.AddCopy(*piece, k);
        }
        runCount = 0;
    };
    const auto normalise = [&] {
        while (bp < base.size() && bj >= base[bp]->clips.size()) {
            ++bp;
            bj = 0;
        }
    };

    // Keys of the base in order, for a mismatch that the lookahead does not resolve.
    std::unordered_map<quint64, std::pair<std::size_t, std::size_t>> places;
    bool placesBuilt = false;
    // Moves the cursor forward to the base's clip of that key, when it lies ahead: the clips between
    // were deleted or moved away. False when the key is not ahead (a new clip, or one moved back).
    const auto seek = [&](quint64 key, std::size_t liveIndex) {
        std::size_t p = bp;
        std::size_t j = bj;
        for (std::size_t step = 0; step < kLookahead && p < base.size(); ++step) {
            if (++j >= base[p]->clips.size()) {
                ++p;
                j = 0;
                if (p >= base.size())
                    break;
            }
            if (base[p]->clips[j].key == key) {
                bp = p;
                bj = j;
                return true;
            }
        }
        // The cursor's clip coming up shortly in the live clips: this one was inserted before it.
        const quint64 cursorKey = base[bp]->clips[bj].key;
        for (std::size_t k = liveIndex + 1; k < clips.size() && k <= liveIndex + kLookahead; ++k) {
            if (clips[k]->m_nUndoKey == cursorKey)
                return false;
        }
        if (!placesBuilt) {
            placesBuilt = true;
            for (std::size_t q = 0; q < base.size(); ++q) {
                for (std::size_t c = 0; c < base[q]->clips.size(); ++c)
                    places.emplace(base[q]->clips[c].key, std::make_pair(q, c));
            }
        }
        const auto found = places.find(key);
        if (found == places.end() || found->second <= std::make_pair(bp, bj))
            return false;
        bp = found->second.first;
        bj = found->second.second;
        return true;
    };

    const auto fetchAhead = [&clips](std::size_t i) { CFilm::PrefetchAhead(clips, i); };
    // The selection is read in the same pass over the clips.
    const auto noteSelection = [&selection](const CFilm& clip, std::size_t i) {
        if (clip.m_bSelected)
            selection[i / 64] |= quint64{1} << (i % 64);
    };

    if (base.empty()) {
        // Nothing to share (the first snapshot of a project just opened): every clip goes straight
        // into the piece the builder would have cut it into, without being collected first.
        const std::size_t parts = PieceCount(clips.size(), kPieceClips);
        out.reserve(parts);
        std::size_t i = 0;
        for (std::size_t p = 0; p < parts; ++p) {
            const std::size_t end = PieceEnd(clips.size(), parts, p);
            auto piece = std::make_shared<Piece>();
            piece->clips.reserve(end - i);
            for (; i < end; ++i) {
                fetchAhead(i);
                noteSelection(*clips[i], i);
                Record(*clips[i], *piece);
            }
            piece->NoteLinks();
            out.push_back(std::move(piece));
        }
        return out;
    }

    for (std::size_t i = 0; i < clips.size(); ++i) {
        normalise();
        // The common case first: the base's whole piece at the cursor, unchanged, at this place.
        if (bp < base.size() && bj == 0) {
            closeRun();
            const Piece& piece = *base[bp];
            const std::size_t count = piece.clips.size();
            std::size_t k = 0;
            if (i + count <= clips.size()) {
                for (; k < count; ++k) {
                    fetchAhead(i + k);
                    const CFilm& clip = *clips[i + k];
                    noteSelection(clip, i + k);
                    if (!SameClip(clip, piece.clips[k]))
                        break;
                }
            }
            if (count != 0 && k == count) {
                builder.AddWhole(base[bp]);
                ++bp;
                i += count - 1;
                continue;
            }
        }
        fetchAhead(i);
        const CFilm& clip = *clips[i];
        noteSelection(clip, i);
        const bool atCursor = bp < base.size() && base[bp]->clips[bj].key == clip.m_nUndoKey;
        if (atCursor || (bp < base.size() && seek(clip.m_nUndoKey, i))) {
            const Piece& piece = *base[bp];
            if (SameClip(clip, piece.clips[bj])) {
                if (runCount != 0 && runPiece == bp && runStart + runCount == bj) {
                    ++runCount;
                } else {
                    closeRun();
                    runPiece = bp;
                    runStart = bj;
                    runCount = 1;
                }
                ++bj;
                continue;
            }
            ++bj;
        }
        closeRun();
        builder.Add(clip);
    }
    closeRun();
    builder.Flush();
    return out;
}

std::shared_ptr<const std::vector<CUMark>> CUndoSnapshot::CaptureMarks(const CProjectState& live,
                                                                        const CUndoSnapshot* base)
{
    const auto& marks = live.GetMarks();
    if (base && base->m_pMarks->size() == marks.size()
        && std::equal(marks.begin(), marks.end(), base->m_pMarks->begin(),
                      [](const std::unique_ptr<CUMark>& a, const CUMark& b) { return SameMark(*a, b); }))
        return base->m_pMarks;
    auto copies = std::make_shared<std::vector<CUMark>>();
    copies->reserve(marks.size());
    for (const auto& mark : marks)
        copies->push_back(*mark);
    return copies;
}

std::shared_ptr<const CUndoSnapshot::Clipboard> CUndoSnapshot::CaptureClipboard(const CProjectState& live,
                                                                                 const CUndoSnapshot* base)
{
    const auto& clips = live.GetClipboard();
    std::vector<int> positions;
    positions.reserve(clips.size());
    const CTrack* lastTrack = nullptr;
    int lastPosition = -1;
    for (const auto& clip : clips) {
        if (clip->GetTrack() != lastTrack || !lastTrack) {
            lastTrack = clip->GetTrack();
            lastPosition = live.IndexOfTrack(lastTrack);
        }
        positions.push_back(lastPosition);
    }
    if (base) {
        const Clipboard& old = *base->m_pClipboard;
        bool same = old.clips.clips.size() == clips.size() && old.trackPositions == positions;
        for (std::size_t i = 0; same && i < clips.size(); ++i)
            same = old.selected[i] == clips[i]->m_bSelected && SameClip(*clips[i], old.clips.clips[i]);
        if (same)
            return base->m_pClipboard;
    }
    auto copy = std::make_shared<Clipboard>();
    copy->clips.clips.reserve(clips.size());
    copy->selected.reserve(clips.size());
    for (const auto& clip : clips) {
        Record(*clip, copy->clips);
        copy->selected.push_back(clip->m_bSelected);
    }
    copy->trackPositions = std::move(positions);
    return copy;
}

// Every setting that CTrack::CloneSettings carries over (the outline it clears is not one).
bool CUndoSnapshot::SameSettings(const CTrack& a, const CTrack& b)
{
    return a.m_nKind == b.m_nKind && a.m_nHeight == b.m_nHeight && a.m_nState == b.m_nState
        && a.m_bShown == b.m_bShown && a.m_nLaneTop == b.m_nLaneTop && a.m_nLaneBottom == b.m_nLaneBottom
        && a.m_nDirection == b.m_nDirection && a.m_nPrecision == b.m_nPrecision && a.m_nTitleX == b.m_nTitleX
        && a.m_nTitleY == b.m_nTitleY && a.m_nTitleHeight == b.m_nTitleHeight && a.m_nTitleWidth == b.m_nTitleWidth
        && SameBits(a.m_dSpeed, b.m_dSpeed) && a.m_nNumber == b.m_nNumber
        && a.m_nReservedNumber == b.m_nReservedNumber && SameBits(a.m_dFadeIn, b.m_dFadeIn)
        && SameBits(a.m_dFadeOut, b.m_dFadeOut) && SameBits(a.m_dVolume, b.m_dVolume)
        && a.m_nButtonWidth == b.m_nButtonWidth && a.m_nButtonHeight == b.m_nButtonHeight
        && a.m_iconSize == b.m_iconSize && a.m_crMuteOff == b.m_crMuteOff && a.m_crMuteOn == b.m_crMuteOn
        && a.m_crSoloOff == b.m_crSoloOff && a.m_crSoloOn == b.m_crSoloOn && a.m_pWindow == b.m_pWindow
        && a.m_penColor == b.m_penColor && a.m_brushColor == b.m_brushColor && a.m_nKindIconId == b.m_nKindIconId
        && SameFormat(a.m_thumbLarge, b.m_thumbLarge) && SameFormat(a.m_thumbSmall, b.m_thumbSmall)
        && SameText(a.m_strName, b.m_strName) && SameText(a.m_strReservedText, b.m_strReservedText)
        && a.m_pen == b.m_pen && a.m_brush == b.m_brush && a.m_kindIcon == b.m_kindIcon;
}

// ---------------------------------------------------------------------------------------------
// Restoring

std::unique_ptr<CFilm> CUndoSnapshot::MakeClip(const Clip& values)
{
    auto clip = std::make_unique<CFilm>();
    clip->m_pSrc = values.src;
    clip->m_strName = values.name;
    clip->m_dSourceLength = values.sourceLength;
    clip->m_dStart = values.start;
    clip->m_dDuration = values.duration;
    clip->m_dInPoint = values.inPoint;
    clip->m_dFadeIn = values.fadeIn;
    clip->m_dFadeOut = values.fadeOut;
    clip->m_dLevel = values.level;
    clip->m_nFlags = values.flags;
    clip->m_bFadeInFromTrack = values.fadeInFromTrack;
    clip->m_bFadeOutFromTrack = values.fadeOutFromTrack;
    clip->m_nUndoKey = values.key;
    // An empty list is as recorded; a linked one is settled once the links are made (MakeTracks).
    if (values.linkCount == 0)
        clip->m_nLinkStamp = values.linkStamp;
    return clip;
}

std::vector<std::unique_ptr<CTrack>> CUndoSnapshot::MakeTracks() const
{
    std::vector<std::unique_ptr<CTrack>> tracks;
    tracks.reserve(m_tracks.size());
    std::size_t linked = 0;
    for (const auto& part : m_tracks) {
        std::unique_ptr<CTrack> track = MakeTrackSettings(*part);
        track->m_clips.reserve(static_cast<std::size_t>(part->clipCount));
        const std::vector<quint64>& selection = *part->selection;
        std::size_t i = 0;
        for (const auto& piece : part->pieces) {
            for (const Clip& values : piece->clips) {
                std::unique_ptr<CFilm> clip = MakeClip(values);
                clip->m_bSelected = (selection[i / 64] >> (i % 64)) & 1;
                clip->SetTrack(track.get());
                track->m_clips.push_back(std::move(clip));
                linked += values.linkCount != 0;
                ++i;
            }
        }
        tracks.push_back(std::move(track));
    }
    if (linked == 0)
        return tracks;

    // Links joined as a deep copy joins them: clips in place order, each joining its partners that
    // lie after it, in the order of its list; partners that are no clip of these tracks are dropped.
    struct Place
    {
        std::size_t track;
        std::size_t clip;
    };
    std::unordered_map<quint64, Place> places;
    places.reserve(linked);
    for (std::size_t t = 0; t < m_tracks.size(); ++t) {
        std::size_t i = 0;
        for (const auto& piece : m_tracks[t]->pieces) {
            for (const Clip& values : piece->clips) {
                if (values.linkCount != 0)
                    places.emplace(values.key, Place{t, i});
                ++i;
            }
        }
    }
    for (std::size_t t = 0; t < m_tracks.size(); ++t) {
        std::size_t i = 0;
        for (const auto& piece : m_tracks[t]->pieces) {
            for (const Clip& values : piece->clips) {
                for (quint32 l = 0; l < values.linkCount; ++l) {
                    const auto found = places.find(piece->links[values.firstLink + l]);
                    if (found == places.end())
                        continue;
                    const Place there = found->second;
                    if (there.track < t || (there.track == t && there.clip <= i))
                        continue;
                    tracks[t]->m_clips[i]->LinkWith(tracks[there.track]->m_clips[there.clip].get());
                }
                ++i;
            }
        }
    }
    // A restored list that holds the recorded partners in the recorded order takes the recorded
    // stamp, so the next snapshot shares the clip; one that a copy reordered or shortened keeps
    // the new stamp that linking gave it, and is recorded anew.
    for (std::size_t t = 0; t < m_tracks.size(); ++t) {
        std::size_t i = 0;
        for (const auto& piece : m_tracks[t]->pieces) {
            for (const Clip& values : piece->clips) {
                CFilm& clip = *tracks[t]->m_clips[i++];
                const auto recorded = piece->links.begin() + values.firstLink;
                if (clip.m_links.size() == values.linkCount
                    && std::equal(clip.m_links.begin(), clip.m_links.end(), recorded,
                                  [](const CFilm* partner, quint64 key) { return partner->m_nUndoKey == key; }))
                    clip.m_nLinkStamp = values.linkStamp;
            }
        }
    }
    return tracks;
}

std::unique_ptr<CTrack> CUndoSnapshot::MakeTrackSettings(const TrackPart& part) const
{
    std::unique_ptr<CTrack> track = part.settings->CloneSettings();
    track->m_nUndoKey = part.key;
    return track;
}

// Restoring against a snapshot of the live state: everything is planned first (every object made,
// every list built), so that a failure to allocate leaves the live state as it was; the commit then
// only moves what was made into place.
//
// The result is the one a restore of new objects gives. A clip that stays keeps its place in
// memory, its values (as the snapshot holds them) and, where its partners stay too, its list; a
// list that names a clip made anew is rebuilt, in the order a copy gives (partners placed before the
// clip in place order, then the later ones in the recorded order), and so is the list of a clip with
// several partners whose order a copy would change.
class CUndoSnapshot::PartialRestore
{
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

public:
    PartialRestore(const CUndoSnapshot& target, const CUndoSnapshot& now, CProjectState& live)
        : m_target(target), m_now(now), m_live(live)
    {
    }

    void Plan()
    {
        const auto& liveTracks = m_live.m_tracks;
        m_keptLive.assign(liveTracks.size(), false);
        m_plans.resize(m_target.m_tracks.size());
        for (std::size_t t = 0; t < m_target.m_tracks.size(); ++t)
            PlanTrack(t);
        // Live tracks that the target does not hold go with every clip.
        for (std::size_t l = 0; l < liveTracks.size(); ++l) {
            if (!m_keptLive[l]) {
                for (const auto& clip : liveTracks[l]->m_clips)
                    Drop(clip.get());
            }
        }
        for (const auto& clip : m_live.m_clipboard)
            m_clipboard.insert(clip.get());
        PlanLinks();
        m_marks = m_target.MakeMarks();
        m_positions = m_live.ClipboardTrackPositions();
        m_kinds.reserve(m_live.m_clipboard.size());
        for (const auto& clip : m_live.m_clipboard)
            m_kinds.push_back(clip->GetTrack() ? clip->GetTrack()->GetKind() : 0);
        m_tracks.reserve(m_plans.size());
        m_oldTracks.reserve(liveTracks.size());
    }

    // Nothing here allocates: every vector was sized by Plan.
    void Commit() noexcept
    {
        auto& liveTracks = m_live.m_tracks;
        ClearSaveNumbers();
        // Clipboard clips keep only each other, as when every clip of the tracks is made anew.
        for (const auto& clip : m_live.m_clipboard) {
            const auto removed = std::erase_if(clip->m_links, [this](CFilm* partner) { return !m_clipboard.count(partner); });
            if (removed != 0)
                clip->LinksChanged();
        }
        // Clips that go leave no partner to tell: every list that named them is rebuilt below.
        for (CFilm* clip : m_dropped)
            clip->m_links.clear();
        for (auto& [clip, links] : m_lists) {
            clip->m_links = std::move(links.partners);
            clip->m_nLinkStamp = links.stamp;
        }

        for (TrackPlan& plan : m_plans) {
            if (plan.live == kNone) {
                m_tracks.push_back(std::move(plan.made));
                continue;
            }
            CTrack& old = *liveTracks[plan.live];
            if (!plan.made) {
                old.m_bOutlineShown = false;
                for (QPoint& point : old.m_outline)
                    point = QPoint();
                m_tracks.push_back(std::move(liveTracks[plan.live]));
                continue;
            }
            for (const KeptRun& run : plan.runs) {
                for (std::size_t i = 0; i < run.count; ++i)
                    plan.clips[run.at + i] = std::move(old.m_clips[run.from + i]);
            }
            CTrack& track = *plan.made;
            track.m_clips.swap(plan.clips);
            const std::vector<quint64>& selection = *plan.part->selection;
            std::size_t i = 0;
            for (auto& clip : track.m_clips) {
                clip->SetTrack(&track);
                clip->m_bSelected = (selection[i / 64] >> (i % 64)) & 1;
                ++i;
            }
            // The clips that go stay on the old track, which goes too.
            m_tracks.push_back(std::move(plan.made));
        }
        for (auto& track : liveTracks) {
            if (track)
                m_oldTracks.push_back(std::move(track));
        }
        liveTracks.swap(m_tracks);
        m_live.m_marks.swap(m_marks);
        m_live.RebindClipboardTracks(m_positions, m_kinds);
        m_live.m_dVisibleStart = m_target.m_dVisibleStart;
        m_live.m_dVisibleStop = m_target.m_dVisibleStop;
        // The old tracks, clips and marks are freed with this object.
    }

private:
    struct KeptRun
    {
        std::size_t from = 0; // index of the first clip on the live track
        std::size_t at = 0;   // and on the restored one
        std::size_t count = 0;
    };
    struct TrackPlan
    {
        const TrackPart* part = nullptr;  // what the target holds
        std::size_t live = kNone;         // the live track of the same key, when there is one
        std::unique_ptr<CTrack> made;     // the restored track when it is not the live one itself
        std::vector<std::unique_ptr<CFilm>> clips; // its clips: those made, and room for kept runs
        std::vector<KeptRun> runs;        // live clips that stay (all of them when the track stays)
    };
    struct NewList
    {
        std::vector<CFilm*> partners;
        quint64 stamp = 0;
    };
    struct Place
    {
        std::size_t track = 0;
        std::size_t clip = 0;
        bool operator<(const Place& other) const
        {
            return track != other.track ? track < other.track : clip < other.clip;
        }
    };
    // A clip made anew, with what it was recorded with.
    struct Made
    {
        CFilm* clip = nullptr;
        const Piece* piece = nullptr;
        const Clip* values = nullptr;
        Place place;
    };

    void Drop(CFilm* clip)
    {
        m_droppedSet.insert(clip);
        m_dropped.push_back(clip);
    }

    void PlanTrack(std::size_t t)
    {
        const TrackPart& part = *m_target.m_tracks[t];
        TrackPlan& plan = m_plans[t];
        plan.part = &part;
        const auto& nowTracks = m_now.m_tracks;
        std::size_t l = nowTracks.size();
        if (t < nowTracks.size() && nowTracks[t]->key == part.key && !m_keptLive[t]) {
            l = t;
        } else {
            for (std::size_t i = 0; i < nowTracks.size(); ++i) {
                if (nowTracks[i]->key == part.key && !m_keptLive[i]) {
                    l = i;
                    break;
                }
            }
        }
        if (l == nowTracks.size()) {
            plan.made = m_target.MakeTrackSettings(part);
            plan.made->m_clips.reserve(static_cast<std::size_t>(part.clipCount));
            std::size_t i = 0;
            for (const auto& piece : part.pieces) {
                for (const Clip& values : piece->clips)
                    MakeClip(*plan.made, *piece, values, Place{t, i++}, part, plan.made->m_clips);
            }
            return;
        }
        m_keptLive[l] = true;
        plan.live = l;
        const TrackPart& was = *nowTracks[l];
        CTrack& track = *m_live.m_tracks[l];
        m_trackIndex.emplace(&track, t);
        if (&part == &was) {
            plan.runs.push_back({0, 0, track.m_clips.size()}); // the whole track stays
            return;
        }
        // A track that differs in any way is a new object. The live clips of each piece that the
        // target holds too move over to it; the rest are made anew.
        plan.made = m_target.MakeTrackSettings(part);
        std::unordered_map<const Piece*, std::size_t> liveAt; // piece -> index of its first live clip
        std::size_t at = 0;
        for (const auto& piece : was.pieces) {
            liveAt.emplace(piece.get(), at);
            at += piece->clips.size();
        }
        std::vector<bool> kept(track.m_clips.size(), false);
        plan.clips.resize(static_cast<std::size_t>(part.clipCount));
        std::size_t i = 0;
        for (const auto& piece : part.pieces) {
            const auto found = liveAt.find(piece.get());
            if (found != liveAt.end()) {
                plan.runs.push_back({found->second, i, piece->clips.size()});
                for (std::size_t k = 0; k < piece->clips.size(); ++k)
                    kept[found->second + k] = true;
                liveAt.erase(found);
                i += piece->clips.size();
                continue;
            }
            for (const Clip& values : piece->clips) {
                std::vector<std::unique_ptr<CFilm>> one;
                MakeClip(*plan.made, *piece, values, Place{t, i}, part, one);
                plan.clips[i++] = std::move(one.front());
            }
        }
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (!kept[k])
                Drop(track.m_clips[k].get());
        }
        m_changedRuns.emplace(&track, &plan);
    }

    void MakeClip(CTrack& track, const Piece& piece, const Clip& values, Place place, const TrackPart& part,
                  std::vector<std::unique_ptr<CFilm>>& into)
    {
        std::unique_ptr<CFilm> clip = CUndoSnapshot::MakeClip(values);
        const std::size_t i = place.clip;
        clip->m_bSelected = ((*part.selection)[i / 64] >> (i % 64)) & 1;
        clip->SetTrack(&track);
        m_made.push_back({clip.get(), &piece, &values, place});
        m_madeByKey.emplace(values.key, m_made.size() - 1);
        m_madePlace.emplace(clip.get(), place);
        into.push_back(std::move(clip));
    }

    // A restored clip has no save number: only clips that stay can still hold one (every clip of a
    // project just opened or saved does). A large project's tracks are visited on the helper threads.
    void ClearSaveNumbers() noexcept
    {
        std::size_t kept = 0;
        for (const TrackPlan& plan : m_plans) {
            for (const KeptRun& run : plan.runs)
                kept += run.count;
        }
        const auto clear = [this](std::size_t t) {
            const TrackPlan& plan = m_plans[t];
            if (plan.live == kNone)
                return;
            const auto& clips = m_live.m_tracks[plan.live]->m_clips;
            for (const KeptRun& run : plan.runs) {
                for (std::size_t i = run.from; i < run.from + run.count; ++i)
                    clips[i]->m_nSaveNumber = -1;
            }
        };
        CCapturePool* pool = kept >= kParallelClips && m_plans.size() > 1 ? &CCapturePool::Get() : nullptr;
        if (!pool || !pool->HasWorkers() || !pool->Run(m_plans.size(), clear)) {
            for (std::size_t t = 0; t < m_plans.size(); ++t)
                clear(t);
        }
    }

    // Where a clip of the restored tracks stands: made ones are known; a kept one is found on its
    // live track, through the runs when that track changes. False for a clip of no restored track
    // (one held outside the tracks), which a copy leaves out of every list.
    bool Locate(const CFilm* clip, Place& place) const
    {
        if (const auto made = m_madePlace.find(clip); made != m_madePlace.end()) {
            place = made->second;
            return true;
        }
        const CTrack* track = clip->GetTrack();
        const auto restored = m_trackIndex.find(track);
        if (restored == m_trackIndex.end())
            return false;
        const int found = track->FindClipIndex(clip);
        if (found < 0)
            return false;
        const auto index = static_cast<std::size_t>(found);
        const auto changed = m_changedRuns.find(track);
        if (changed == m_changedRuns.end()) {
            place = Place{restored->second, index};
            return true;
        }
        for (const KeptRun& run : changed->second->runs) {
            if (index >= run.from && index < run.from + run.count) {
                place = Place{restored->second, run.at + (index - run.from)};
                return true;
            }
        }
        return false;
    }

    bool IsKept(const CFilm* clip) const { return !m_droppedSet.count(clip) && !m_clipboard.count(clip); }

    // The order a copy gives a list: partners placed before the clip, in place order, then those
    // after it in the order recorded. The recorded stamp stays when that order is the recorded one.
    NewList Ordered(const CFilm* clip, std::vector<CFilm*> partners, const std::vector<quint64>& recorded,
                    quint64 recordedStamp) const
    {
        Place here;
        Locate(clip, here);
        std::vector<std::pair<Place, CFilm*>> before;
        std::vector<std::pair<std::size_t, CFilm*>> after;
        for (CFilm* partner : partners) {
            Place there;
            if (!Locate(partner, there))
                continue;
            if (there < here) {
                before.emplace_back(there, partner);
            } else {
                const auto at = std::find(recorded.begin(), recorded.end(), partner->m_nUndoKey);
                after.emplace_back(static_cast<std::size_t>(at - recorded.begin()), partner);
            }
        }
        std::sort(before.begin(), before.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::stable_sort(after.begin(), after.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        NewList list;
        list.partners.reserve(partners.size());
        for (const auto& [place, partner] : before)
            list.partners.push_back(partner);
        for (const auto& [at, partner] : after)
            list.partners.push_back(partner);
        const bool asRecorded = list.partners.size() == recorded.size()
            && std::equal(list.partners.begin(), list.partners.end(), recorded.begin(),
                          [](const CFilm* partner, quint64 key) { return partner->m_nUndoKey == key; });
        list.stamp = asRecorded && !recorded.empty() ? recordedStamp : CFilm::NextUndoKey();
        return list;
    }

    void PlanLinks()
    {
        // Kept clips that name a clip that goes (or a clipboard clip): each such name becomes the clip
        // made anew with that key, when there is one.
        std::unordered_map<CFilm*, std::vector<CFilm*>> keptPartnersOfMade;
        std::vector<CFilm*> touched;
        std::unordered_set<CFilm*> seen;
        const auto visitPartners = [&](const CFilm* gone) {
            for (CFilm* partner : gone->m_links) {
                if (IsKept(partner) && seen.insert(partner).second)
                    touched.push_back(partner);
            }
        };
        for (CFilm* clip : m_dropped)
            visitPartners(clip);
        for (const auto& clip : m_live.m_clipboard)
            visitPartners(clip.get());
        for (CFilm* clip : touched) {
            std::vector<quint64> recorded;
            recorded.reserve(clip->m_links.size());
            std::vector<CFilm*> partners;
            for (CFilm* partner : clip->m_links) {
                recorded.push_back(partner->m_nUndoKey);
                if (IsKept(partner)) {
                    partners.push_back(partner);
                } else if (const auto made = m_madeByKey.find(partner->m_nUndoKey); made != m_madeByKey.end()) {
                    CFilm* now = m_made[made->second].clip;
                    partners.push_back(now);
                    keptPartnersOfMade[now].push_back(clip);
                }
            }
            m_lists.emplace_back(clip, Ordered(clip, std::move(partners), recorded, clip->m_nLinkStamp));
        }
        // Clips made anew: their partners made anew by key, and the kept ones found above.
        for (const Made& made : m_made) {
            if (made.values->linkCount == 0)
                continue;
            const auto first = made.piece->links.begin() + made.values->firstLink;
            const std::vector<quint64> recorded(first, first + made.values->linkCount);
            const auto keptOnes = keptPartnersOfMade.find(made.clip);
            std::vector<CFilm*> partners;
            for (const quint64 key : recorded) {
                if (const auto other = m_madeByKey.find(key); other != m_madeByKey.end()) {
                    if (m_made[other->second].clip != made.clip)
                        partners.push_back(m_made[other->second].clip);
                } else if (keptOnes != keptPartnersOfMade.end()) {
                    for (CFilm* kept : keptOnes->second) {
                        if (kept->m_nUndoKey == key)
                            partners.push_back(kept);
                    }
                }
            }
            // Each partner once, as linking keeps it.
            std::vector<CFilm*> unique;
            for (CFilm* partner : partners) {
                if (std::find(unique.begin(), unique.end(), partner) == unique.end())
                    unique.push_back(partner);
            }
            m_lists.emplace_back(made.clip, Ordered(made.clip, std::move(unique), recorded, made.values->linkStamp));
        }
        // Kept clips of several partners, all kept: a copy would order their lists by place. Only
        // pieces that hold such a clip are looked at.
        for (const TrackPlan& plan : m_plans) {
            if (plan.live == kNone)
                continue;
            const CTrack& track = *m_live.m_tracks[plan.live];
            std::size_t at = 0;
            for (const auto& piece : plan.part->pieces) {
                const std::size_t first = at;
                at += piece->clips.size();
                if (!piece->multiLink)
                    continue;
                for (std::size_t k = 0; k < piece->clips.size(); ++k) {
                    const Clip& values = piece->clips[k];
                    if (values.linkCount < 2 || m_madeByKey.count(values.key))
                        continue;
                    CFilm* clip = track.m_clips[LiveIndex(plan, first + k)].get();
                    if (seen.count(clip))
                        continue;
                    std::vector<quint64> recorded;
                    recorded.reserve(clip->m_links.size());
                    for (const CFilm* partner : clip->m_links)
                        recorded.push_back(partner->m_nUndoKey);
                    NewList list = Ordered(clip, clip->m_links, recorded, clip->m_nLinkStamp);
                    if (list.partners != clip->m_links)
                        m_lists.emplace_back(clip, std::move(list));
                }
            }
        }
    }

    // The live index of the kept clip at a restored index (runs are in restored order).
    static std::size_t LiveIndex(const TrackPlan& plan, std::size_t restored)
    {
        const auto run = std::upper_bound(plan.runs.begin(), plan.runs.end(), restored,
                                          [](std::size_t i, const KeptRun& r) { return i < r.at; });
        const KeptRun& in = *std::prev(run);
        return in.from + (restored - in.at);
    }

    const CUndoSnapshot& m_target;
    const CUndoSnapshot& m_now;
    CProjectState& m_live;
    std::vector<TrackPlan> m_plans;
    std::vector<bool> m_keptLive;
    std::unordered_map<const CTrack*, std::size_t> m_trackIndex;       // kept live track -> restored index
    std::unordered_map<const CTrack*, const TrackPlan*> m_changedRuns; // kept tracks whose clips change
    std::vector<Made> m_made;
    std::unordered_map<quint64, std::size_t> m_madeByKey;
    std::unordered_map<const CFilm*, Place> m_madePlace;
    std::vector<CFilm*> m_dropped;
    std::unordered_set<const CFilm*> m_droppedSet;
    std::unordered_set<const CFilm*> m_clipboard;
    std::vector<std::pair<CFilm*, NewList>> m_lists;
    std::vector<std::unique_ptr<CUMark>> m_marks;
    std::vector<int> m_positions;
    std::vector<quint32> m_kinds;
    std::vector<std::unique_ptr<CTrack>> m_tracks;
    // Freed last, after the commit, with the clips that go.
    std::vector<std::unique_ptr<CTrack>> m_oldTracks;
};

std::vector<std::unique_ptr<CUMark>> CUndoSnapshot::MakeMarks() const
{
    std::vector<std::unique_ptr<CUMark>> marks;
    marks.reserve(m_pMarks->size());
    for (const CUMark& mark : *m_pMarks)
        marks.push_back(std::make_unique<CUMark>(mark));
    return marks;
}

void CUndoSnapshot::RestoreInto(CProjectState& live, const CUndoSnapshot& now) const
{
    PartialRestore restore(*this, now, live);
    restore.Plan();
    restore.Commit();
}

std::unique_ptr<CProjectState> CUndoSnapshot::ToState() const
{
    auto state = std::make_unique<CProjectState>();
    state->TakeTracksAndMarks(MakeTracks(), MakeMarks(), m_dVisibleStart, m_dVisibleStop);

    // The clipboard as a deep copy keeps it: each clip on the copy of its track, linked with the
    // other clipboard clips and with the copies of the track clips it was linked with.
    const Clipboard& clipboard = *m_pClipboard;
    std::vector<CFilm*> copies;
    copies.reserve(clipboard.clips.clips.size());
    for (std::size_t i = 0; i < clipboard.clips.clips.size(); ++i) {
        std::unique_ptr<CFilm> clip = MakeClip(clipboard.clips.clips[i]);
        clip->m_bSelected = clipboard.selected[i];
        clip->SetTrack(state->GetTrack(clipboard.trackPositions[i]));
        copies.push_back(state->AppendToClipboard(std::move(clip)));
    }
    if (!clipboard.clips.links.empty()) {
        std::unordered_map<quint64, std::size_t> inClipboard;
        for (std::size_t i = 0; i < copies.size(); ++i)
            inClipboard.emplace(clipboard.clips.clips[i].key, i);
        std::unordered_map<quint64, CFilm*> onTracks;
        for (const auto& track : state->GetTracks()) {
            for (const auto& clip : track->GetClips())
                onTracks.emplace(clip->m_nUndoKey, clip.get());
        }
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const Clip& values = clipboard.clips.clips[i];
            for (quint32 l = 0; l < values.linkCount; ++l) {
                const quint64 key = clipboard.clips.links[values.firstLink + l];
                if (const auto found = inClipboard.find(key); found != inClipboard.end()) {
                    if (found->second > i)
                        copies[i]->LinkWith(copies[found->second]);
                    continue;
                }
                if (const auto found = onTracks.find(key); found != onTracks.end())
                    copies[i]->LinkWith(found->second);
            }
        }
    }
    // A copy is a state of its own: its tracks and clips get keys of their own.
    for (const auto& track : state->GetTracks()) {
        track->m_nUndoKey = CTrack::NextUndoKey();
        for (const auto& clip : track->GetClips())
            clip->m_nUndoKey = CFilm::NextUndoKey();
    }
    for (CFilm* clip : copies)
        clip->m_nUndoKey = CFilm::NextUndoKey();
    return state;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool CUndoSnapshot::UsesSource(const CSrc* source) const
{
    for (const auto& part : m_tracks) {
        for (const auto& piece : part->pieces) {
            for (const Clip& clip : piece->clips) {
                if (clip.src == source)
                    return true;
            }
        }
    }
    const auto& clips = m_pClipboard->clips.clips;
    return std::any_of(clips.begin(), clips.end(), [source](const Clip& clip) { return clip.src == source; });
}

int CUndoSnapshot::GetClipCount() const
{
    int count = 0;
    for (const auto& part : m_tracks)
        count += part->clipCount;
    return count;
}

int CUndoSnapshot::CountTracksSharedWith(const CUndoSnapshot& other) const
{
    int shared = 0;
    for (const auto& part : m_tracks)
        shared += static_cast<int>(std::count(other.m_tracks.begin(), other.m_tracks.end(), part));
    return shared;
}

int CUndoSnapshot::CountPiecesSharedWith(const CUndoSnapshot& other) const
{
    std::vector<const Piece*> theirs;
    for (const auto& part : other.m_tracks) {
        for (const auto& piece : part->pieces)
            theirs.push_back(piece.get());
    }
    std::sort(theirs.begin(), theirs.end());
    int shared = 0;
    for (const auto& part : m_tracks) {
        for (const auto& piece : part->pieces)
            shared += std::binary_search(theirs.begin(), theirs.end(), piece.get()) ? 1 : 0;
    }
    return shared;
}

int CUndoSnapshot::CountPieces() const
{
    int count = 0;
    for (const auto& part : m_tracks)
        count += static_cast<int>(part->pieces.size());
    return count;
}
