#pragma once
// One undo snapshot of the project state: immutable once made, and sharing with the snapshot made
// before it every part that has not changed since.
//
// Capture compares the live state with a base snapshot (the last one taken or restored) value by
// value, so no edit has to report what it touched: a track whose settings, clips and selection are
// all as the base holds them is shared whole; on a changed track only the runs of clips (pieces of
// at most kPieceClips) that hold a change are copied, and the selection is kept apart from the
// clips so that a click copies no clip at all; the marks and the clipboard are shared when they did
// not change. Tracks and clips are matched through their undo keys, and links are kept as the
// partners' keys.
//
// RestoreInto replaces the live tracks, marks and visible range as the deep copy of the whole state
// did: the values, links in the order such a copy gives them, the clipboard kept on the track at the
// same place and linked only within itself, no save numbers. Given a snapshot of the live state it
// keeps the tracks and runs of clips that are already as this snapshot holds them (same objects) and
// makes the rest anew, and hands back the live tracks it replaced (with the clips that went still on
// them, naming no clip that stays), so that the caller decides when to free them. ToState builds the whole state a deep copy would have held. None of them
// changes anything when it runs out of memory.
//
// User-interface thread only, like the state it copies. On a large project Capture compares the
// tracks' clips on a few helper threads while the calling thread waits; nothing may write the state
// meanwhile, which holds as long as the state is only written on that thread.
#include <QtGlobal>

#include <memory>
#include <vector>

class CFilm;
class CProjectState;
class CSrc;
class CTrack;
class CUMark;

class CUndoSnapshot
{
public:
    static constexpr int kPieceClips = 64;

    // A snapshot of live that shares what did not change since base (none: a copy of everything).
    // Throws std::bad_alloc when it cannot be made.
    static std::shared_ptr<const CUndoSnapshot> Capture(const CProjectState& live, const CUndoSnapshot* base);

    ~CUndoSnapshot();
    CUndoSnapshot(const CUndoSnapshot&) = delete;
    CUndoSnapshot& operator=(const CUndoSnapshot&) = delete;

    // now describes live exactly (a snapshot just taken of it): tracks and runs of clips that live
    // holds as this snapshot does stay the objects they are, and only the rest is made anew. The
    // live tracks replaced are appended to replaced. Throws std::bad_alloc, with live and replaced
    // unchanged, when the copies cannot be made.
    void RestoreInto(CProjectState& live, const CUndoSnapshot& now,
                     std::vector<std::unique_ptr<CTrack>>& replaced) const;
    std::unique_ptr<CProjectState> ToState() const;
    // Whether a clip on a track or in the clipboard plays that source.
    bool UsesSource(const CSrc* source) const;

    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
    int GetClipCount() const;
    // How much of this snapshot is the same storage as other's: whole tracks, pieces of clips, the
    // marks and the clipboard (for telling what an edit copied).
    int CountTracksSharedWith(const CUndoSnapshot& other) const;
    int CountPiecesSharedWith(const CUndoSnapshot& other) const;
    int CountPieces() const;
    bool SharesMarksWith(const CUndoSnapshot& other) const { return m_pMarks == other.m_pMarks; }
    bool SharesClipboardWith(const CUndoSnapshot& other) const { return m_pClipboard == other.m_pClipboard; }

private:
    struct Clip;
    struct Piece;
    struct TrackPart;
    struct TrackClips;
    struct Clipboard;
    class PieceBuilder;
    using Pieces = std::vector<std::shared_ptr<const Piece>>;

    CUndoSnapshot();

    static void CaptureClips(TrackClips& item);
    static std::shared_ptr<const TrackPart> CaptureTrack(TrackClips& item);
    static Pieces CapturePieces(const CTrack& track, const Pieces& base, std::vector<quint64>& selection);
    static std::shared_ptr<const std::vector<CUMark>> CaptureMarks(const CProjectState& live, const CUndoSnapshot* base);
    static std::shared_ptr<const Clipboard> CaptureClipboard(const CProjectState& live, const CUndoSnapshot* base);
    static void Record(const CFilm& clip, Piece& to);
    static bool SameClip(const CFilm& live, const Clip& clip);
    static bool SameSettings(const CTrack& live, const CTrack& stored);

    // The tracks with their clips and links, and the marks, as new objects.
    std::vector<std::unique_ptr<CTrack>> MakeTracks() const;
    std::unique_ptr<CTrack> MakeTrackSettings(const TrackPart& part) const;
    class PartialRestore;
    std::vector<std::unique_ptr<CUMark>> MakeMarks() const;
    static std::unique_ptr<CFilm> MakeClip(const Clip& clip);

    double m_dVisibleStart = 0.0;
    double m_dVisibleStop = 0.0;
    std::vector<std::shared_ptr<const TrackPart>> m_tracks;
    std::shared_ptr<const std::vector<CUMark>> m_pMarks;
    std::shared_ptr<const Clipboard> m_pClipboard;
};
