#pragma once
// Restoring an undo snapshot against a snapshot of the live state (CUndoSnapshot::RestoreInto):
// everything is planned first (every object made, every list built), so that a failure to allocate
// leaves the live state as it was; the commit then only moves what was made into place, and hands
// the old tracks (with the clips that go still on them) to the caller, to be freed when it likes.
//
// The result is the one a restore of new objects gives. A clip that stays keeps its place in
// memory, its values (as the snapshot holds them) and, where its partners stay too, its list; a
// list that names a clip made anew is rebuilt, in the order a copy gives (partners placed before the
// clip in place order, then the later ones in the recorded order), and so is the list of a clip with
// several partners whose order a copy would change. A snapshot records every link both ways, so
// the lists stay two-way: a clip made anew lists every clip that stays and lists it.
//
// What is looked up once per clip (clips made, by key; clips that go) is held in flat tables sized
// once the plan knows how many there are, and the clips to make are counted before the first is
// made. A clip made anew gets its track, selection and list while it is planned and is not visited
// again by the commit, so a restore of a hundred thousand clips walks each of them once. User-
// interface thread only, like the state it writes.
#include "model/project/UndoSnapshot.h"
#include "model/project/UndoSnapshotRecords.h"
#include "platform/FlatTable.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class CUndoSnapshot::PartialRestore
{
public:
    PartialRestore(const CUndoSnapshot& target, const CUndoSnapshot& now, CProjectState& live);
    ~PartialRestore();
    PartialRestore(const PartialRestore&) = delete;
    PartialRestore& operator=(const PartialRestore&) = delete;

    // Throws std::bad_alloc, with the live state untouched, when something cannot be made.
    void Plan();
    // Nothing here allocates: every vector and table was sized by Plan.
    void Commit() noexcept;
    // After the commit: the live tracks that were replaced, with the clips that went. Their clips
    // name no other clip, so they may be freed at any later time.
    std::vector<std::unique_ptr<CTrack>> TakeReplacedTracks() { return std::move(m_oldTracks); }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // What a live clip that does not stay is (flags of m_notKept).
    static constexpr unsigned char kDropped = 1;
    static constexpr unsigned char kInClipboard = 2;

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
        std::vector<std::pair<const Piece*, std::size_t>> toMake; // pieces made anew, at their places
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
    void PlanTrack(std::size_t t);
    // The clips of the pieces each plan makes anew, noted among those made.
    void MakeClips();
    // Calls visit(index among those made, clip, piece, values) for each clip made anew, in the
    // order they were made: what it was made of is read from the records, not kept beside it.
    template <typename Visit>
    void ForEachMade(Visit&& visit) const
    {
        std::size_t m = 0;
        for (const TrackPlan& plan : m_plans) {
            for (const auto& [piece, at] : plan.toMake) {
                for (std::size_t k = 0; k < piece->clips.size(); ++k)
                    visit(m++, plan.clips[at + k].get(), *piece, piece->clips[k]);
            }
        }
    }
    void IndexMadeAndGone();
    void ClearSaveNumbers() noexcept;
    bool Locate(const CFilm* clip, Place& place) const;
    bool IsKept(const CFilm* clip) const { return !m_notKept.Find(clip); }
    bool InClipboard(const CFilm* clip) const
    {
        const unsigned char* flags = m_notKept.Find(clip);
        return flags && (*flags & kInClipboard);
    }
    // The first clip made anew with that key (nullptr for none).
    CFilm* FindMade(quint64 key) const
    {
        const std::size_t m = FindMadeIndex(key);
        return m == kNone ? nullptr : m_made[m];
    }
    std::size_t FindMadeIndex(quint64 key) const
    {
        // Keys lie close where clips were made together: a table indexed by key, else a hash table.
        if (!m_madeDense.empty()) {
            const quint64 at = key - m_nMadeLowest; // wraps past the end for a key below the lowest
            return at < m_madeDense.size() && m_madeDense[at] != 0 ? m_madeDense[at] - 1 : kNone;
        }
        const std::size_t* index = m_madeByKey.Find(key);
        return index ? *index : kNone;
    }
    // The index among those made of a clip made anew (on a track made anew); kNone for another.
    std::size_t MadeIndexOf(const CFilm* clip) const;
    // Puts partners into list in the order a copy gives them; returns the list's stamp.
    quint64 Ordered(const CFilm* clip, const std::vector<CFilm*>& partners, const quint64* recorded,
                    std::size_t recordedCount, quint64 recordedStamp, std::vector<CFilm*>& list);
    // The same for the partners in m_partners, of a clip at here: a partner whose place is known
    // (a clip made anew) is not visited.
    struct Partner
    {
        CFilm* clip = nullptr;
        quint64 key = 0;
        Place place;
        bool placed = false;
    };
    quint64 OrderPartners(const Place& here, const quint64* recorded, std::size_t recordedCount,
                          quint64 recordedStamp, std::vector<CFilm*>& list);
    void PlanLinks();
    static std::size_t LiveIndex(const TrackPlan& plan, std::size_t restored);

    const CUndoSnapshot& m_target;
    const CUndoSnapshot& m_now;
    CProjectState& m_live;
    std::vector<TrackPlan> m_plans;
    std::vector<bool> m_keptLive;
    // Where a track of the plan stands among the restored ones.
    struct TrackAt
    {
        std::size_t restored = 0;
        bool made = false; // a track made anew, whose clips were all made with their places
    };
    CAddressTable<TrackAt> m_trackIndex;            // kept live tracks and tracks made anew
    CAddressTable<const TrackPlan*> m_changedRuns;  // kept tracks whose clips change
    // The clips made anew and each one's place on its track, all that is kept beside them: a
    // hundred thousand clips made at once make these tables the memory a restore touches first.
    struct MadePlace
    {
        quint32 track = 0;
        quint32 at = 0;
    };
    std::vector<CFilm*> m_made;
    std::vector<MadePlace> m_madePlace;
    // Key -> index in m_made. Clips made together mostly hold keys drawn one after another, so
    // where the keys lie close a table indexed by key (index + 1, 0 for none) is used instead.
    CFlatTable<quint64, std::size_t, UndoKeyTraits> m_madeByKey;
    std::vector<quint32> m_madeDense;
    quint64 m_nMadeLowest = 0;  // the range of the keys made
    quint64 m_nMadeHighest = 0;
    CAddressTable<std::size_t> m_madeAgain;          // clips made with a key an earlier one holds
    bool m_bCommitted = false;
    std::vector<CFilm*> m_dropped;
    CAddressTable<unsigned char> m_notKept;         // live clips that go or are clipboard clips
    std::vector<std::pair<CFilm*, NewList>> m_lists; // kept clips whose lists change
    // Scratch of Ordered, kept between calls so that each list costs no allocation of its own.
    std::vector<Partner> m_partners;
    std::vector<std::pair<Place, const Partner*>> m_before;
    std::vector<std::pair<std::size_t, const Partner*>> m_after;
    std::vector<std::unique_ptr<CUMark>> m_marks;
    std::vector<int> m_positions;
    std::vector<quint32> m_kinds;
    std::vector<std::unique_ptr<CTrack>> m_tracks;
    // The replaced live tracks, with the clips that go, for TakeReplacedTracks.
    std::vector<std::unique_ptr<CTrack>> m_oldTracks;
};
