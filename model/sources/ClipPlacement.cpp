/*
 * Works out which tracks the dragged items would land on, shows their outlines and turns them into
 * linked clips. Assign gives each item a target track and a preview clip at the start time, at
 * most one track per kind class; ShowOutlines and OutlineRects read those targets. CreateClips
 * checks every target again before it changes anything, then makes all the clips under one undo
 * step, and FinishPlacement updates the project size and the views.
 */
#include "model/sources/ClipPlacement.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ClipListRefresh.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/Track.h"

#include <algorithm>
#include <array>

namespace {

// The duration comes from the track's default for the source, so the same source can get different
// lengths on different tracks.
void GivePreview(CLoadInfo& item, CTrack* track, const CSrc& source, double startMs)
{
    item.m_pTrack = track;
    item.m_previewClip.m_dStart = startMs;
    item.m_previewClip.m_dDuration = track->GetDefaultClipDuration(source);
}

// A clip shorter than a frame would lie on the track unseen, never to play.
bool HasLength(const CLoadInfo& item)
{
    return item.m_previewClip.m_dDuration > 0.0;
}

bool Refuse(CDraggedItems::ItemList& items)
{
    for (const auto& item : items)
        item->m_pTrack = nullptr;
    return false;
}

} // namespace

// The class is the lowest set bit among bits 0 to 15: a kind of 0x6 gives 1. A kind of 0, or with
// only higher bits set, gives -1, and Assign then never picks that track.
int CClipPlacement::KindClass(quint32 trackKind)
{
    for (int bit = 0; bit < 16; ++bit) {
        if (trackKind & (quint32(1) << bit))
            return bit;
    }
    return -1;
}

// All targets are cleared first, so every false return leaves no item with a track. The hit track
// takes the first item it accepts, and its class is marked used even when that item is then
// refused. Any other item is tried on the state's tracks in order, skipping used classes. An item
// that no track accepts keeps no target, yet the result is still true.
bool CClipPlacement::Assign(const CProjectState& state, CDraggedItems::ItemList& items, const CSrc& source,
                            CTrack* hitTrack, double startMs)
{
    for (const auto& item : items)
        item->m_pTrack = nullptr;
    if (!hitTrack)
        return false;

    std::array<bool, 16> used{};
    auto take = [&used](const CTrack* track) {
        const int kindClass = KindClass(track->GetKind());
        if (kindClass >= 0)
            used[static_cast<std::size_t>(kindClass)] = true;
    };

    const auto first = std::find_if(items.begin(), items.end(), [hitTrack](const std::unique_ptr<CLoadInfo>& item) {
        return hitTrack->CanAcceptSourceKind(item->m_nKind);
    });
    if (first == items.end())
        return false;
    GivePreview(**first, hitTrack, source, startMs);
    take(hitTrack);
    if (!HasLength(**first) || hitTrack->OverlapsAnyClip((*first)->m_previewClip))
        return Refuse(items);

    for (const auto& item : items) {
        if (item->m_pTrack)
            continue;
        for (const auto& owned : state.GetTracks()) {
            CTrack* candidate = owned.get();
            const int kindClass = KindClass(candidate->GetKind());
            if (kindClass < 0 || used[static_cast<std::size_t>(kindClass)]
                || !candidate->CanAcceptSourceKind(item->m_nKind))
                continue;
            GivePreview(*item, candidate, source, startMs);
            if (!HasLength(*item))
                return Refuse(items);
            if (!candidate->OverlapsAnyClip(item->m_previewClip))
                continue; // a later candidate may still take it
            CTrack* free = state.FindFreeTrack(candidate, item->m_previewClip, quint32(1) << kindClass);
            if (!free)
                return Refuse(items);
            GivePreview(*item, free, source, startMs);
            // A free track of the same class may want a longer clip (another title speed).
            if (!HasLength(*item) || free->OverlapsAnyClip(item->m_previewClip))
                return Refuse(items);
            break;
        }
        // The class of the track the item ended on is marked, so no later item goes to a track of
        // that class.
        if (item->m_pTrack)
            take(item->m_pTrack);
    }
    return true;
}

// Items without a target are skipped; each outlined track repaints only the bounds of its clip
// polygon.
void CClipPlacement::ShowOutlines(const CDraggedItems::ItemList& items)
{
    for (const auto& item : items) {
        CTrack* track = item->m_pTrack;
        if (!track)
            continue;
        track->m_bOutlineShown = true;
        track->UpdateClipPolygon(item->m_previewClip.m_dStart, item->m_previewClip.GetEnd());
        track->InvalidateRect(track->GetClipPolygonBounds(), true);
    }
}

// Reads the m_bOutlineShown flag that ShowOutlines sets, one rectangle per flagged track in track
// order.
std::vector<QRect> CClipPlacement::OutlineRects(const CProjectState& state)
{
    std::vector<QRect> rects;
    for (const auto& track : state.GetTracks()) {
        if (track->m_bOutlineShown)
            rects.push_back(track->GetClipPolygonBounds());
    }
    return rects;
}

// A first pass checks every target: two items on one track, a duration that is not above 0, a
// track no longer in the state, or an overlap gives an empty result with nothing deselected,
// pushed or inserted. Only then is the undo step pushed, before any clip is added.
std::vector<CFilm*> CClipPlacement::CreateClips(CStrovanderDoc& doc, const CDraggedItems::ItemList& items,
                                                CSrc& source, double startMs, int undoCode)
{
    struct Planned
    {
        const CLoadInfo* item;
        CTrack* track;
        double duration;
    };
    std::vector<Planned> plan;
    for (const auto& item : items) {
        CTrack* track = item->m_pTrack;
        if (!track)
            continue;
        const bool shared = std::any_of(plan.begin(), plan.end(), [track](const Planned& p) { return p.track == track; });
        const double duration = track->GetDefaultClipDuration(source);
        if (shared || !(duration > 0.0) || doc.m_state.IndexOfTrack(track) < 0
            || track->OverlapsSpan(startMs, startMs + duration))
            return {};
        plan.push_back({item.get(), track, duration});
    }
    if (plan.empty())
        return {};

    doc.m_state.DeselectAllClips();
    InvalidateViews(kPaneTracksView | kPaneOverview);
    doc.PushUndo(undoCode);
    IFrameServices* frame = CViewRegistry::Instance().frame;
    std::vector<CFilm*> created;
    for (const Planned& p : plan) {
        auto clip = std::make_unique<CFilm>(&source);
        clip->m_nFlags = p.item->m_nKind;
        clip->m_bSelected = true;
        clip->m_strName = source.m_strName;
        clip->m_dDuration = p.duration;
        clip->m_dSourceLength = p.duration;
        clip->m_dStart = startMs;
        clip->m_dInPoint = 0.0;
        clip->m_dFadeIn = 0.0;
        clip->m_dFadeOut = 0.0;
        clip->m_dLevel = 1.0;
        clip->SetTrack(p.track);
        if (frame)
            frame->SetVideoSizeFromClip(*clip);
        // InsertClipSorted may give nullptr; such a clip is neither counted in the source's usage
        // nor linked.
        if (CFilm* inserted = p.track->InsertClipSorted(std::move(clip))) {
            AdjustSourceUsage(true, inserted);
            created.push_back(inserted);
        }
    }
    // Every pair of created clips is linked once: three clips give three links.
    for (std::size_t i = 0; i < created.size(); ++i) {
        for (std::size_t j = i + 1; j < created.size(); ++j)
            created[i]->LinkWith(created[j]);
    }
    return created;
}

void CClipPlacement::FinishPlacement(CStrovanderDoc& doc)
{
    // The current project size goes through GetMaxClipEnd, and the value that comes back becomes
    // the project size and the navigation scroll range.
    double size = doc.m_dProjectSize;
    doc.m_state.GetMaxClipEnd(size);
    doc.m_dProjectSize = size;
    SetNavigationScrollRange(size);
    InvalidateViews(kPaneRuler | kPaneOverview | kPaneTracksView);
}
