#include "model/project/UndoPartialRestore.h"

#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Track.h"
#include "model/project/UMark.h"
#include "model/project/UndoCapturePool.h"

#include <algorithm>

CUndoSnapshot::PartialRestore::PartialRestore(const CUndoSnapshot& target, const CUndoSnapshot& now,
                                              CProjectState& live)
    : m_target(target), m_now(now), m_live(live)
{
}

CUndoSnapshot::PartialRestore::~PartialRestore()
{
    // A plan that never committed may have given its new clips lists; they name clips of the live
    // state or each other, which their destructors must not visit.
    if (!m_bCommitted) {
        for (CFilm* clip : m_made)
            clip->m_links.clear();
    }
}

void CUndoSnapshot::PartialRestore::Plan()
{
    const auto& liveTracks = m_live.m_tracks;
    m_keptLive.assign(liveTracks.size(), false);
    m_plans.resize(m_target.m_tracks.size());
    m_trackIndex.Reserve(m_plans.size());
    m_changedRuns.Reserve(m_plans.size());
    for (std::size_t t = 0; t < m_target.m_tracks.size(); ++t)
        PlanTrack(t);
    MakeClips();
    // Live tracks that the target does not hold go with every clip.
    for (std::size_t l = 0; l < liveTracks.size(); ++l) {
        if (!m_keptLive[l]) {
            for (const auto& clip : liveTracks[l]->m_clips)
                m_dropped.push_back(clip.get());
        }
    }
    IndexMadeAndGone();
    PlanLinks();
    m_marks = m_target.MakeMarks();
    m_positions = m_live.ClipboardTrackPositions();
    m_kinds.reserve(m_live.m_clipboard.size());
    for (const auto& clip : m_live.m_clipboard)
        m_kinds.push_back(clip->GetTrack() ? clip->GetTrack()->GetKind() : 0);
    m_tracks.reserve(m_plans.size());
    m_oldTracks.reserve(liveTracks.size());
}

void CUndoSnapshot::PartialRestore::Commit() noexcept
{
    auto& liveTracks = m_live.m_tracks;
    m_bCommitted = true;
    ClearSaveNumbers();
    // Clipboard clips keep only each other, as when every clip of the tracks is made anew.
    for (const auto& clip : m_live.m_clipboard) {
        const auto removed = std::erase_if(clip->m_links, [this](CFilm* partner) { return !InClipboard(partner); });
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
            plan.made->m_clips.swap(plan.clips);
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
        // Only the clips that stay move over; those made anew have their track and selection.
        CTrack& track = *plan.made;
        const std::vector<quint64>& selection = *plan.part->selection;
        for (const KeptRun& run : plan.runs) {
            for (std::size_t k = 0; k < run.count; ++k) {
                const std::size_t i = run.at + k;
                std::unique_ptr<CFilm>& clip = plan.clips[i];
                clip = std::move(old.m_clips[run.from + k]);
                clip->SetTrack(&track);
                clip->m_bSelected = (selection[i / 64] >> (i % 64)) & 1;
            }
        }
        track.m_clips.swap(plan.clips);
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
    // The old marks are freed with this object, the old tracks by whoever takes them.
}

void CUndoSnapshot::PartialRestore::PlanTrack(std::size_t t)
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
        m_trackIndex[plan.made.get()] = TrackAt{t, true};
        plan.clips.resize(static_cast<std::size_t>(part.clipCount));
        plan.toMake.reserve(part.pieces.size());
        std::size_t i = 0;
        for (const auto& piece : part.pieces) {
            plan.toMake.emplace_back(piece.get(), i);
            i += piece->clips.size();
        }
        return;
    }
    m_keptLive[l] = true;
    plan.live = l;
    const TrackPart& was = *nowTracks[l];
    CTrack& track = *m_live.m_tracks[l];
    m_trackIndex[&track] = TrackAt{t, false};
    if (&part == &was) {
        plan.runs.push_back({0, 0, track.m_clips.size()}); // the whole track stays
        return;
    }
    // A track that differs in any way is a new object. The live clips of each piece that the
    // target holds too move over to it; the rest are made anew.
    plan.made = m_target.MakeTrackSettings(part);
    m_trackIndex[plan.made.get()] = TrackAt{t, true};
    CAddressTable<std::size_t> liveAt; // piece -> index of its first live clip
    liveAt.Reserve(was.pieces.size());
    std::size_t at = 0;
    for (const auto& piece : was.pieces) {
        if (!liveAt.Find(piece.get()))
            liveAt[piece.get()] = at;
        at += piece->clips.size();
    }
    std::vector<bool> kept(track.m_clips.size(), false);
    plan.clips.resize(static_cast<std::size_t>(part.clipCount));
    std::size_t i = 0;
    for (const auto& piece : part.pieces) {
        if (const std::size_t* found = liveAt.Find(piece.get())) {
            const std::size_t from = *found;
            plan.runs.push_back({from, i, piece->clips.size()});
            for (std::size_t k = 0; k < piece->clips.size(); ++k)
                kept[from + k] = true;
            liveAt.Erase(piece.get());
            i += piece->clips.size();
            continue;
        }
        plan.toMake.emplace_back(piece.get(), i);
        i += piece->clips.size();
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (!kept[k])
            m_dropped.push_back(track.m_clips[k].get());
    }
    m_changedRuns[&track] = &plan;
}

void CUndoSnapshot::PartialRestore::MakeClips()
{
    std::size_t count = 0;
    for (const TrackPlan& plan : m_plans) {
        for (const auto& [piece, at] : plan.toMake)
            count += piece->clips.size();
    }
    m_made.reserve(count);
    m_madePlace.reserve(count);
    // The range of the keys is taken while the records are at hand, for the table by key.
    quint64 lowest = ~quint64(0);
    quint64 highest = 0;
    for (std::size_t t = 0; t < m_plans.size(); ++t) {
        TrackPlan& plan = m_plans[t];
        const std::vector<quint64>& selection = *plan.part->selection;
        for (const auto& [piece, at] : plan.toMake) {
            std::size_t i = at;
            for (const Clip& values : piece->clips) {
                std::unique_ptr<CFilm> clip = CUndoSnapshot::MakeClip(values);
                clip->m_bSelected = (selection[i / 64] >> (i % 64)) & 1;
                clip->SetTrack(plan.made.get());
                m_made.push_back(clip.get());
                m_madePlace.push_back({quint32(t), quint32(i)});
                plan.clips[i++] = std::move(clip);
                lowest = std::min(lowest, values.key);
                highest = std::max(highest, values.key);
            }
        }
    }
    m_nMadeLowest = lowest;
    m_nMadeHighest = highest;
}

std::size_t CUndoSnapshot::PartialRestore::MadeIndexOf(const CFilm* clip) const
{
    const std::size_t m = FindMadeIndex(clip->m_nUndoKey);
    if (m != kNone && m_made[m] == clip)
        return m;
    const std::size_t* again = m_madeAgain.Find(clip);
    return again ? *again : kNone;
}

// The tables of the clips made and of the live clips that do not stay, each sized once.
void CUndoSnapshot::PartialRestore::IndexMadeAndGone()
{
    if (!m_made.empty()) {
        const quint64 lowest = m_nMadeLowest;
        const quint64 highest = m_nMadeHighest;
        // The first clip made with a key answers for it; the others are found by address.
        if (highest - lowest < 4 * quint64(m_made.size()) + 64 && m_made.size() < 0xFFFFFFFFu) {
            m_madeDense.assign(std::size_t(highest - lowest + 1), 0);
            ForEachMade([&](std::size_t m, CFilm* clip, const Piece&, const Clip& values) {
                quint32& slot = m_madeDense[std::size_t(values.key - lowest)];
                if (slot == 0)
                    slot = quint32(m + 1);
                else
                    m_madeAgain[clip] = m;
            });
        } else {
            m_madeByKey.Reserve(m_made.size());
            ForEachMade([&](std::size_t m, CFilm* clip, const Piece&, const Clip& values) {
                if (!m_madeByKey.Find(values.key))
                    m_madeByKey[values.key] = m;
                else
                    m_madeAgain[clip] = m;
            });
        }
    }
    m_notKept.Reserve(m_dropped.size() + m_live.m_clipboard.size());
    for (const CFilm* clip : m_dropped)
        m_notKept[clip] |= kDropped;
    for (const auto& clip : m_live.m_clipboard)
        m_notKept[clip.get()] |= kInClipboard;
}

// A restored clip has no save number: only clips that stay can still hold one (every clip of a
// project just opened or saved does). A large project's tracks are visited on the helper threads.
void CUndoSnapshot::PartialRestore::ClearSaveNumbers() noexcept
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
    CUndoCapturePool::ForEach(m_plans.size(), kept, clear);
}

// Where a clip of the restored tracks stands: a made one has its place noted; a kept one is found on
// its live track, through the runs when that track changes. False for a clip of no restored track
// (one held outside the tracks), which a copy leaves out of every list.
bool CUndoSnapshot::PartialRestore::Locate(const CFilm* clip, Place& place) const
{
    const CTrack* track = clip->GetTrack();
    const TrackAt* at = m_trackIndex.Find(track);
    if (!at)
        return false;
    if (at->made) {
        const std::size_t made = MadeIndexOf(clip);
        if (made == kNone)
            return false;
        place = Place{m_madePlace[made].track, m_madePlace[made].at};
        return true;
    }
    const std::size_t* restored = &at->restored;
    const int found = track->FindClipIndex(clip);
    if (found < 0)
        return false;
    const auto index = static_cast<std::size_t>(found);
    const TrackPlan* const* changed = m_changedRuns.Find(track);
    if (!changed) {
        place = Place{*restored, index};
        return true;
    }
    for (const KeptRun& run : (*changed)->runs) {
        if (index >= run.from && index < run.from + run.count) {
            place = Place{*restored, run.at + (index - run.from)};
            return true;
        }
    }
    return false;
}

// The order a copy gives a list: partners placed before the clip, in place order, then those
// after it in the order recorded. The recorded stamp stays when that order is the recorded one.
quint64 CUndoSnapshot::PartialRestore::Ordered(const CFilm* clip, const std::vector<CFilm*>& partners,
                                               const quint64* recorded, std::size_t recordedCount,
                                               quint64 recordedStamp, std::vector<CFilm*>& list)
{
    Place here;
    Locate(clip, here);
    m_partners.clear();
    for (CFilm* partner : partners)
        m_partners.push_back({partner, partner->m_nUndoKey, Place{}, false});
    return OrderPartners(here, recorded, recordedCount, recordedStamp, list);
}

quint64 CUndoSnapshot::PartialRestore::OrderPartners(const Place& here, const quint64* recorded,
                                                     std::size_t recordedCount, quint64 recordedStamp,
                                                     std::vector<CFilm*>& list)
{
    m_before.clear();
    m_after.clear();
    const quint64* recordedEnd = recorded + recordedCount;
    for (Partner& partner : m_partners) {
        if (!partner.placed && !Locate(partner.clip, partner.place))
            continue;
        if (partner.place < here) {
            m_before.emplace_back(partner.place, &partner);
        } else {
            const quint64* at = std::find(recorded, recordedEnd, partner.key);
            m_after.emplace_back(static_cast<std::size_t>(at - recorded), &partner);
        }
    }
    if (m_before.size() > 1)
        std::sort(m_before.begin(), m_before.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (m_after.size() > 1)
        std::stable_sort(m_after.begin(), m_after.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    list.reserve(m_before.size() + m_after.size());
    bool asRecorded = m_before.size() + m_after.size() == recordedCount;
    std::size_t r = 0;
    for (const auto& [place, partner] : m_before) {
        list.push_back(partner->clip);
        asRecorded = asRecorded && partner->key == recorded[r++];
    }
    for (const auto& [at, partner] : m_after) {
        list.push_back(partner->clip);
        asRecorded = asRecorded && partner->key == recorded[r++];
    }
    return asRecorded && recordedCount != 0 ? recordedStamp : CFilm::NextUndoKey();
}

void CUndoSnapshot::PartialRestore::PlanLinks()
{
    // Kept clips that name a clip that goes (or a clipboard clip): each such name becomes the clip
    // made anew with that key, when there is one.
    CAddressTable<std::vector<CFilm*>> keptPartnersOfMade;
    std::vector<CFilm*> touched;
    CAddressTable<bool> seen;
    const auto visitPartners = [&](const CFilm* gone) {
        for (CFilm* partner : gone->m_links) {
            if (IsKept(partner) && !seen.Find(partner)) {
                seen[partner] = true;
                touched.push_back(partner);
            }
        }
    };
    for (CFilm* clip : m_dropped)
        visitPartners(clip);
    for (const auto& clip : m_live.m_clipboard)
        visitPartners(clip.get());
    m_lists.reserve(touched.size());
    std::vector<quint64> recorded;
    std::vector<CFilm*> partners;
    for (CFilm* clip : touched) {
        recorded.clear();
        partners.clear();
        for (CFilm* partner : clip->m_links) {
            recorded.push_back(partner->m_nUndoKey);
            if (IsKept(partner)) {
                partners.push_back(partner);
            } else if (CFilm* made = FindMade(partner->m_nUndoKey)) {
                partners.push_back(made);
                keptPartnersOfMade[made].push_back(clip);
            }
        }
        NewList list;
        list.stamp = Ordered(clip, partners, recorded.data(), recorded.size(), clip->m_nLinkStamp, list.partners);
        m_lists.emplace_back(clip, std::move(list));
    }
    // Clips made anew: their partners made anew by key, and the kept ones found above.
    // Their places are known, so a partner made anew is found without visiting it.
    ForEachMade([&](std::size_t m, CFilm* clip, const Piece& piece, const Clip& values) {
        if (values.linkCount == 0)
            return;
        const quint64* first = piece.links.data() + values.firstLink;
        const std::size_t count = values.linkCount;
        const std::vector<CFilm*>* keptOnes = keptPartnersOfMade.Find(clip);
        m_partners.clear();
        const auto addOnce = [this](const Partner& partner) {
            // Each partner once, as linking keeps it.
            if (std::none_of(m_partners.begin(), m_partners.end(),
                             [&partner](const Partner& p) { return p.clip == partner.clip; }))
                m_partners.push_back(partner);
        };
        for (std::size_t l = 0; l < count; ++l) {
            const quint64 key = first[l];
            if (const std::size_t other = FindMadeIndex(key); other != kNone) {
                if (m_made[other] != clip) {
                    const MadePlace& there = m_madePlace[other];
                    addOnce({m_made[other], key, Place{there.track, there.at}, true});
                }
            } else if (keptOnes) {
                for (CFilm* kept : *keptOnes) {
                    if (kept->m_nUndoKey == key)
                        addOnce({kept, key, Place{}, false});
                }
            }
        }
        // Nothing outside the plan sees a clip made anew before the commit: its list is its own.
        const Place here{m_madePlace[m].track, m_madePlace[m].at};
        clip->m_nLinkStamp = OrderPartners(here, first, count, values.linkStamp, clip->m_links);
    });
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
                if (values.linkCount < 2 || FindMade(values.key))
                    continue;
                CFilm* clip = track.m_clips[LiveIndex(plan, first + k)].get();
                if (seen.Find(clip))
                    continue;
                recorded.clear();
                for (const CFilm* partner : clip->m_links)
                    recorded.push_back(partner->m_nUndoKey);
                NewList list;
                list.stamp = Ordered(clip, clip->m_links, recorded.data(), recorded.size(), clip->m_nLinkStamp,
                                     list.partners);
                if (list.partners != clip->m_links)
                    m_lists.emplace_back(clip, std::move(list));
            }
        }
    }
}

// The live index of the kept clip at a restored index (runs are in restored order).
std::size_t CUndoSnapshot::PartialRestore::LiveIndex(const TrackPlan& plan, std::size_t restored)
{
    const auto run = std::upper_bound(plan.runs.begin(), plan.runs.end(), restored,
                                      [](std::size_t i, const KeptRun& r) { return i < r.at; });
    const KeptRun& in = *std::prev(run);
    return in.from + (restored - in.at);
}
