// Taking an undo snapshot: the live state compared with the base snapshot, track by track (a
// large project's tracks on the helper threads of CUndoCapturePool), and what changed recorded.
#include "model/project/UndoSnapshot.h"

#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/project/UMark.h"
#include "model/project/UndoCapturePool.h"
#include "model/project/UndoSnapshotRecords.h"
#include "platform/FlatTable.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <exception>
#include <utility>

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

void CUndoSnapshot::Clip::SetNameAndLevels(const QString& name, double fadeIn, double fadeOut, double level)
{
    if (src && SameText(name, src->m_strName) && SameBits(fadeIn, 0.0) && SameBits(fadeOut, 0.0)
        && SameBits(level, 1.0)) {
        m_pLevels.reset();
        return;
    }
    auto* stored = new NameAndLevels;
    stored->name = name;
    stored->fadeIn = fadeIn;
    stored->fadeOut = fadeOut;
    stored->level = level;
    m_pLevels.reset(stored);
}

const QString& CUndoSnapshot::Clip::SourceName() const { return src->m_strName; }

void CUndoSnapshot::Record(const CFilm& clip, Piece& to)
{
    Clip values;
    values.key = clip.m_nUndoKey;
    values.linkStamp = clip.m_nLinkStamp;
    values.src = clip.m_pSrc;
    values.SetNameAndLevels(clip.m_strName, clip.m_dFadeIn, clip.m_dFadeOut, clip.m_dLevel);
    values.sourceLength = clip.m_dSourceLength;
    values.start = clip.m_dStart;
    values.duration = clip.m_dDuration;
    values.inPoint = clip.m_dInPoint;
    values.flags = clip.m_nFlags;
    values.fadeInFromTrack = clip.m_bFadeInFromTrack;
    values.fadeOutFromTrack = clip.m_bFadeOutFromTrack;
    values.firstLink = static_cast<quint32>(to.links.size());
    values.linkCount = static_cast<quint32>(clip.m_links.size());
    for (const CFilm* partner : clip.m_links)
        to.links.push_back(partner->m_nUndoKey);
    to.clips.push_back(std::move(values));
}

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
    CUndoCapturePool::ForEach(work.size(), clipCount, compare);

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
        || !SameBits(live.m_dFadeIn, clip.FadeIn()) || !SameBits(live.m_dFadeOut, clip.FadeOut())
        || !SameBits(live.m_dLevel, clip.Level()) || live.m_nLinkStamp != clip.linkStamp
        || live.m_links.size() != clip.linkCount)
        return false;
    // An unchanged stamp is an unchanged list of the same partners, so their keys are as recorded.
    return SameText(live.m_strName, clip.Name());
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
    CFlatTable<quint64, std::pair<std::size_t, std::size_t>, UndoKeyTraits> places;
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
            std::size_t count = 0;
            for (const auto& piece : base)
                count += piece->clips.size();
            places.Reserve(count);
            for (std::size_t q = 0; q < base.size(); ++q) {
                for (std::size_t c = 0; c < base[q]->clips.size(); ++c)
                    places[base[q]->clips[c].key] = std::make_pair(q, c); // a track's keys differ
            }
        }
        const auto* found = places.Find(key);
        if (!found || *found <= std::make_pair(bp, bj))
            return false;
        bp = found->first;
        bj = found->second;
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
            std::size_t links = 0;
            for (std::size_t k = i; k < end; ++k)
                links += clips[k]->m_links.size();
            piece->links.reserve(links);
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
