// The snapshot as objects again: a whole state (ToState), the tracks and marks that a restore
// puts in place, and the queries. The restore against a snapshot of the live state is planned and
// committed by CUndoSnapshot::PartialRestore; the capture is in UndoSnapshotCapture.cpp.
#include "model/project/UndoSnapshot.h"

#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Track.h"
#include "model/project/UMark.h"
#include "model/project/UndoPartialRestore.h"
#include "model/project/UndoSnapshotRecords.h"
#include "platform/FlatTable.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

CUndoSnapshot::CUndoSnapshot() = default;
CUndoSnapshot::~CUndoSnapshot() = default;

std::unique_ptr<CFilm> CUndoSnapshot::MakeClip(const Clip& values)
{
    auto clip = std::make_unique<CFilm>();
    clip->m_pSrc = values.src;
    clip->m_strName = values.Name();
    clip->m_dSourceLength = values.sourceLength;
    clip->m_dStart = values.start;
    clip->m_dDuration = values.duration;
    clip->m_dInPoint = values.inPoint;
    clip->m_dFadeIn = values.FadeIn();
    clip->m_dFadeOut = values.FadeOut();
    clip->m_dLevel = values.Level();
    clip->m_nFlags = values.flags;
    clip->m_bFadeInFromTrack = values.fadeInFromTrack;
    clip->m_bFadeOutFromTrack = values.fadeOutFromTrack;
    clip->m_nUndoKey = values.key;
    // An empty list is as recorded; a linked one is settled once the links are made (MakeTracks).
    if (values.linkCount == 0)
        clip->m_nLinkStamp = values.linkStamp;
    else
        // The list's room is taken beside the clip's own, from the same stretch of free memory:
        // taken later for every clip at once, it costs a second walk over cold memory.
        clip->m_links.reserve(values.linkCount);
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
        std::size_t track = 0;
        std::size_t clip = 0;
    };
    CFlatTable<quint64, Place, UndoKeyTraits> places;
    places.Reserve(linked);
    for (std::size_t t = 0; t < m_tracks.size(); ++t) {
        std::size_t i = 0;
        for (const auto& piece : m_tracks[t]->pieces) {
            for (const Clip& values : piece->clips) {
                if (values.linkCount != 0 && !places.Find(values.key))
                    places[values.key] = Place{t, i};
                ++i;
            }
        }
    }
    for (std::size_t t = 0; t < m_tracks.size(); ++t) {
        std::size_t i = 0;
        for (const auto& piece : m_tracks[t]->pieces) {
            for (const Clip& values : piece->clips) {
                for (quint32 l = 0; l < values.linkCount; ++l) {
                    const Place* found = places.Find(piece->links[values.firstLink + l]);
                    if (!found)
                        continue;
                    const Place there = *found;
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

std::vector<std::unique_ptr<CUMark>> CUndoSnapshot::MakeMarks() const
{
    std::vector<std::unique_ptr<CUMark>> marks;
    marks.reserve(m_pMarks->size());
    for (const CUMark& mark : *m_pMarks)
        marks.push_back(std::make_unique<CUMark>(mark));
    return marks;
}

void CUndoSnapshot::RestoreInto(CProjectState& live, const CUndoSnapshot& now,
                                std::vector<std::unique_ptr<CTrack>>& replaced) const
{
    PartialRestore restore(*this, now, live);
    restore.Plan();
    replaced.reserve(replaced.size() + live.GetTrackCount());
    restore.Commit();
    std::vector<std::unique_ptr<CTrack>> old = restore.TakeReplacedTracks();
    std::move(old.begin(), old.end(), std::back_inserter(replaced));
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
