#include "editing/rules/ClipOperations.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ClipListRefresh.h"
#include "model/panes/Readouts.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"
#include "model/project/ZoomHistory.h"
#include "platform/FlatTable.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace ClipOperations {

namespace {

// ---------------------------------------------------------------------------------------------
// Shared pieces

struct Span
{
    double start = 0.0;
    double end = 0.0;
};

bool SpansOverlap(const Span& a, const Span& b) { return a.start < b.end && a.end > b.start; }

// Whether spans that are to share one track can all lie there: each a finite span of no negative
// length, no two overlapping by the track's own test (touching spans and a span of no length at
// another's start do not overlap). Sorts the spans.
bool SpansFitTogether(std::vector<Span>& spans)
{
    for (const Span& span : spans) {
        if (!std::isfinite(span.start) || !std::isfinite(span.end) || span.end < span.start)
            return false;
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.start < b.start || (a.start == b.start && a.end < b.end);
    });
    const double none = -std::numeric_limits<double>::infinity();
    double maxEnd = none;        // over every span so far
    double maxEndBefore = none;  // over the spans that start before the current start
    double groupStart = std::numeric_limits<double>::quiet_NaN();
    for (const Span& span : spans) {
        if (!(span.start == groupStart)) {
            maxEndBefore = maxEnd;
            groupStart = span.start;
        }
        // A span with length meets every earlier one that ends after its start; one without length
        // only those that start before it.
        const double reach = span.end > span.start ? maxEnd : maxEndBefore;
        if (reach > span.start)
            return false;
        maxEnd = std::max(maxEnd, span.end);
    }
    return true;
}

Span SpanOf(const CFilm& clip) { return {clip.m_dStart, clip.m_dStart + clip.m_dDuration}; }

// The finite spans already planned for one track, no two overlapping, so that a paste tests each
// copy against them in a few binary searches whatever order the copies come in. They are kept as
// sorted runs whose sizes at least halve from the oldest to the newest (two runs of one size
// merge), each run sorted by start and then end: since no two overlap, the ends then rise too.
class PlannedSpans
{
public:
    bool Overlaps(const Span& span) const
    {
        return std::any_of(m_runs.begin(), m_runs.end(), [&](const std::vector<Span>& run) {
            // The first span of the run that ends after this one starts is the only candidate:
            // every later one starts no earlier.
            const auto first = std::upper_bound(run.begin(), run.end(), span.start,
                                                [](double start, const Span& other) { return start < other.end; });
            return first != run.end() && SpansOverlap(*first, span);
        });
    }

    void Add(const Span& span)
    {
        std::vector<Span> run{span};
        while (!m_runs.empty() && m_runs.back().size() <= run.size()) {
            std::vector<Span> merged;
            merged.reserve(m_runs.back().size() + run.size());
            std::merge(m_runs.back().begin(), m_runs.back().end(), run.begin(), run.end(), std::back_inserter(merged),
                       [](const Span& a, const Span& b) { return a.start != b.start ? a.start < b.start : a.end < b.end; });
            m_runs.pop_back();
            run.swap(merged);
        }
        m_runs.push_back(std::move(run));
    }

private:
    std::vector<std::vector<Span>> m_runs;
};

// A clipboard clip counts for insert and paste only on a shown track of the project.
bool TakesPart(const CProjectState& state, const CFilm& clip)
{
    const CTrack* track = clip.GetTrack();
    return track && state.IndexOfTrack(track) >= 0 && track->m_bShown;
}

std::vector<const CFilm*> ClipboardPartakers(const CProjectState& state)
{
    std::vector<const CFilm*> parts;
    for (const auto& clip : state.GetClipboard()) {
        if (TakesPart(state, *clip))
            parts.push_back(clip.get());
    }
    return parts;
}

// Clipboard clips linked to each other (an imported project's audio and video of one clip) give
// copies linked to each other. copies[i] is the copy of parts[i].
void LinkCopiesLikeParts(const std::vector<const CFilm*>& parts, const std::vector<CFilm*>& copies)
{
    const std::size_t count = std::min(parts.size(), copies.size());
    CAddressTable<CFilm*> copyOf;
    copyOf.Reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!copyOf.Find(parts[i]))
            copyOf[parts[i]] = copies[i];
    }
    for (std::size_t i = 0; i < count; ++i) {
        for (const CFilm* partner : parts[i]->GetLinks()) {
            if (CFilm* const* found = copyOf.Find(partner))
                copies[i]->LinkWith(*found);
        }
    }
}

void DecrementUsage(CFilm& clip)
{
    if (clip.m_pSrc && clip.m_pSrc->m_nUseCount > 0)
        --clip.m_pSrc->m_nUseCount;
}

void IncrementUsage(CFilm& clip, int by = 1)
{
    if (clip.m_pSrc)
        clip.m_pSrc->m_nUseCount += by;
}

bool IsActive(const CStrovanderDoc& doc) { return &doc == GetActiveDoc(); }

// The project size grows to the latest clip end; the navigation strip follows for the shown project.
void ExtendProjectLength(CStrovanderDoc& doc)
{
    double size = doc.m_dProjectSize;
    doc.m_state.GetMaxClipEnd(size);
    doc.m_dProjectSize = size;
    if (IsActive(doc))
        SetNavigationScrollRange(size);
}

void ShowInsertRefusal()
{
    UiServices().MessageBox(QStringLiteral("Can't insert clip(s) in this location"), QStringLiteral("Clip inserting"),
                            MsgIcon::Exclamation, MsgButtons::Ok);
}

void ReportPasteConflict()
{
    UiServices().MessageBox(QStringLiteral("The target range is occupied by another clip(s)"),
                            QStringLiteral("Can't paste the clipboard contents"), MsgIcon::Exclamation, MsgButtons::Ok);
}

// Removes the selected clips of every track (tracks in order, each track's clips last to first);
// with toClipboard a copy of each goes to the clipboard first. Returns the clips removed.
int RemoveSelectedClips(CProjectState& state, bool toClipboard)
{
    int removed = 0;
    for (const auto& track : state.GetTracks()) {
        std::vector<CFilm*> selected;
        for (const auto& clip : track->GetClips()) {
            if (clip->m_bSelected)
                selected.push_back(clip.get());
        }
        if (selected.empty())
            continue;
        // One pass over the track; the clips come back in track order and are destroyed (each
        // leaving its partners' lists) when the vector goes.
        std::vector<std::unique_ptr<CFilm>> taken = track->TakeClips(selected);
        for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
            if (toClipboard)
                state.AppendToClipboard(std::make_unique<CFilm>(**it));
            DecrementUsage(**it);
        }
        removed += static_cast<int>(taken.size());
    }
    return removed;
}

void RemoveClipFromProject(CTrack& track, CFilm* clip)
{
    DecrementUsage(*clip);
    std::unique_ptr<CFilm> removed = track.RemoveClip(clip); // destroyed here, unlinked first
}

void FinishRemoval()
{
    RefreshClipList();
    InvalidateViews(kPaneTracksView | kPaneOverview);
}

// ---------------------------------------------------------------------------------------------
// Split

struct PreparedSplit
{
    CTrack* track = nullptr;
    CFilm* clip = nullptr;
    SplitPieces pieces;
};

std::optional<PreparedSplit> PrepareSplit(const CStrovanderDoc& doc, CFilm* clip, double t)
{
    CTrack* track = FindTrackOfClip(doc, clip);
    if (!track || track->IsMovingTitle())
        return std::nullopt;
    std::optional<SplitPieces> pieces = MakeSplitPieces(*clip, t);
    if (!pieces)
        return std::nullopt;
    // The pieces must take the clip's place exactly; a span that rounding pushed onto a neighbour
    // would be refused by the track after the clip is gone.
    std::vector<Span> spans{SpanOf(*pieces->left), SpanOf(*pieces->right)};
    if (!SpansFitTogether(spans) || track->OverlapsSpan(spans[0].start, spans[0].end, clip)
        || track->OverlapsSpan(spans[1].start, spans[1].end, clip))
        return std::nullopt;
    return PreparedSplit{track, clip, std::move(*pieces)};
}

void CommitSplit(PreparedSplit& split)
{
    // Two clips now use the source where one did.
    IncrementUsage(*split.clip);
    {
        std::unique_ptr<CFilm> gone = split.track->RemoveClip(split.clip); // unlinked and destroyed
    }
    split.track->InsertClipSorted(std::move(split.pieces.left));
    split.track->InsertClipSorted(std::move(split.pieces.right));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Looking up

CTrack* FindTrackOfClip(const CStrovanderDoc& doc, const CFilm* clip)
{
    if (!clip)
        return nullptr;
    for (const auto& track : doc.m_state.GetTracks()) {
        for (const auto& candidate : track->GetClips()) {
            if (candidate.get() == clip)
                return track.get();
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Delete, cut and copy

int DeleteSelectedClips(CStrovanderDoc& doc)
{
    doc.PushUndo(UndoAction::DeleteClips);
    const int removed = RemoveSelectedClips(doc.m_state, false);
    FinishRemoval();
    return removed;
}

int CopySelectedClips(CStrovanderDoc& doc)
{
    CProjectState& state = doc.m_state;
    state.ClearClipboard();
    int copied = 0;
    for (const auto& track : state.GetTracks()) {
        const auto& clips = track->GetClips();
        for (auto it = clips.rbegin(); it != clips.rend(); ++it) {
            if ((*it)->m_bSelected) {
                state.AppendToClipboard(std::make_unique<CFilm>(**it));
                ++copied;
            }
        }
    }
    return copied;
}

int CutSelectedClips(CStrovanderDoc& doc)
{
    doc.PushUndo(UndoAction::CutSelectedClips);
    doc.m_state.ClearClipboard();
    const int removed = RemoveSelectedClips(doc.m_state, true);
    FinishRemoval();
    return removed;
}

bool DeleteClip(CStrovanderDoc& doc, CFilm* clip)
{
    CTrack* track = FindTrackOfClip(doc, clip);
    if (!track)
        return false;
    doc.PushUndo(UndoAction::DeleteClips);
    RemoveClipFromProject(*track, clip);
    FinishRemoval();
    return true;
}

bool CutClip(CStrovanderDoc& doc, CFilm* clip)
{
    CTrack* track = FindTrackOfClip(doc, clip);
    if (!track)
        return false;
    doc.PushUndo(UndoAction::CutClip);
    doc.m_state.ClearClipboard();
    doc.m_state.AppendToClipboard(std::make_unique<CFilm>(*clip));
    RemoveClipFromProject(*track, clip);
    FinishRemoval();
    return true;
}

bool CopyClip(CStrovanderDoc& doc, const CFilm* clip)
{
    if (!FindTrackOfClip(doc, clip))
        return false;
    doc.m_state.ClearClipboard();
    doc.m_state.AppendToClipboard(std::make_unique<CFilm>(*clip));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Split

std::optional<SplitPieces> MakeSplitPieces(const CFilm& clip, double t)
{
    if (!(t > clip.m_dStart) || !(t < clip.GetEnd()))
        return std::nullopt;
    SplitPieces pieces;
    pieces.left = std::make_unique<CFilm>(clip);
    pieces.right = std::make_unique<CFilm>(clip);
    CFilm& left = *pieces.left;
    CFilm& right = *pieces.right;
    left.m_bSelected = false;
    right.m_bSelected = false;
    const double d = t - clip.m_dStart;
    pieces.offset = d;
    left.m_dDuration = d;
    right.m_dDuration = clip.m_dDuration - d;
    right.m_dStart = clip.m_dStart + d;
    if (clip.m_nFlags & CSrc::kMovie) {
        right.m_dInPoint = clip.m_dInPoint + d;
    } else {
        // A still picture, title or live clip has no material beyond its duration.
        left.m_dSourceLength = d;
        right.m_dSourceLength = right.m_dDuration;
    }
    left.DropOversizedFades();
    right.DropOversizedFades();
    return pieces;
}

double MenuTimeAt(int x, const TimeLineWindow& window) { return RoundToFrame(PixelToTime(x, window)); }

bool IsSplitOffered(const CFilm& clip) { return !(clip.GetTrack() && clip.GetTrack()->IsMovingTitle()); }

bool CanSplitAtMenuTime(const CFilm& clip, double t)
{
    return IsSplitOffered(clip) && clip.m_dStart < t && t < clip.GetEnd() && clip.m_dDuration - g_dFrameDelta >= 0.001;
}

bool SplitClipAt(CStrovanderDoc& doc, CFilm* clip, double t)
{
    std::optional<PreparedSplit> split = PrepareSplit(doc, clip, t);
    if (!split)
        return false;
    CommitSplit(*split);
    RefreshClipList();
    return true;
}

bool SplitClipAtMenuPoint(CStrovanderDoc& doc, CFilm* clip, double menuTime)
{
    if (!FindTrackOfClip(doc, clip) || !CanSplitAtMenuTime(*clip, menuTime))
        return false;
    std::optional<PreparedSplit> split = PrepareSplit(doc, clip, menuTime);
    if (!split)
        return false;
    CWaitCursor wait;
    doc.PushUndo(UndoAction::SplitClips);
    CommitSplit(*split);
    RefreshClipList();
    InvalidateViews(kPaneTracksView | kPaneOverview);
    return true;
}

int SplitClipsAtTime(CStrovanderDoc& doc, double t)
{
    // Every split is prepared before anything changes; a track holds at most one clip across t, so
    // the splits do not touch each other.
    std::vector<PreparedSplit> splits;
    for (const auto& track : doc.m_state.GetTracks()) {
        if (track->IsMovingTitle())
            continue;
        for (const auto& clip : track->GetClips()) {
            if (clip->m_dStart < t && t < clip->GetEnd()) {
                if (std::optional<PreparedSplit> split = PrepareSplit(doc, clip.get(), t))
                    splits.push_back(std::move(*split));
            }
        }
    }
    if (splits.empty())
        return 0;
    CWaitCursor wait;
    doc.PushUndo(UndoAction::SplitClips);
    for (PreparedSplit& split : splits)
        CommitSplit(split);
    RefreshClipList();
    InvalidateViews(kPaneTracksView | kPaneOverview);
    return static_cast<int>(splits.size());
}

// ---------------------------------------------------------------------------------------------
// Insert and paste

double InsertTimeAt(int x, const TimeLineWindow& window) { return FloorToFrame(PixelToTime(x, window)); }

double PasteTimeAt(int x, const TimeLineWindow& window) { return RoundToFrame(PixelToTime(x, window)); }

bool InsertClipboard(CStrovanderDoc& doc, double t)
{
    CProjectState& state = doc.m_state;
    if (state.GetClipboard().empty())
        return false;
    const std::vector<const CFilm*> parts = ClipboardPartakers(state);
    if (parts.empty())
        return false;
    if (!std::isfinite(t) || t < 0.0) {
        ShowInsertRefusal();
        return false;
    }

    // A moving title is never cut: not on a track the clipboard comes from (where the copy would
    // also meet the title's lead), nor on any other.
    for (const auto& track : state.GetTracks()) {
        if (!track->IsMovingTitle())
            continue;
        const bool source = std::any_of(parts.begin(), parts.end(),
                                        [&](const CFilm* part) { return part->GetTrack() == track.get(); });
        for (const auto& clip : track->GetClips()) {
            const double from = source ? clip->GetDisplayStart() : clip->m_dStart;
            if (from < t && t < clip->GetEnd()) {
                ShowInsertRefusal();
                return false;
            }
        }
    }

    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (const CFilm* part : parts) {
        lowest = std::min(lowest, part->GetDisplayStart());
        highest = std::max(highest, part->GetEnd());
    }
    const double span = highest - lowest;
    if (!std::isfinite(span) || !(span > 0.0))
        return false;

    // Nothing may reach past 24 hours: no clip pushed on by the span, no copy in the gap.
    bool tooLate = t + span > kMaxTimeMs;
    for (const auto& track : state.GetTracks()) {
        for (const auto& clip : track->GetClips())
            tooLate = tooLate || clip->GetEnd() + span > kMaxTimeMs;
    }
    if (tooLate) {
        ShowInsertRefusal();
        return false;
    }

    // The whole edit is laid out and checked per track before anything changes.
    struct TrackPlan
    {
        CFilm* across = nullptr;             // the clip cut at t
        std::vector<CFilm*> moved;           // clips from t on
        std::vector<std::unique_ptr<CFilm>> added; // the two pieces and the copies
    };
    const auto& tracks = state.GetTracks();
    std::vector<TrackPlan> plans(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        TrackPlan& plan = plans[i];
        for (const auto& clip : tracks[i]->GetClips()) {
            if (clip->m_dStart < t && t < clip->GetEnd()) {
                plan.across = clip.get();
                const double d = t - clip->m_dStart;
                auto left = std::make_unique<CFilm>(*clip);
                auto right = std::make_unique<CFilm>(*clip);
                left->m_bSelected = false;
                right->m_bSelected = false;
                left->m_dDuration = d;
                right->m_dDuration = clip->m_dDuration - d;
                right->m_dInPoint = clip->m_dInPoint + d;
                right->m_dStart = t + span;
                left->DropOversizedFades();
                right->DropOversizedFades();
                plan.added.push_back(std::move(left));
                plan.added.push_back(std::move(right));
            } else if (clip->m_dStart >= t && clip->GetEnd() > t) {
                plan.moved.push_back(clip.get());
            }
        }
    }
    const double offset = t - lowest;
    std::vector<CFilm*> copies;
    for (const CFilm* part : parts) {
        auto copy = std::make_unique<CFilm>(*part);
        copy->m_bSelected = true;
        copy->m_dStart = part->m_dStart + offset;
        copies.push_back(copy.get());
        plans[static_cast<std::size_t>(state.IndexOfTrack(part->GetTrack()))].added.push_back(std::move(copy));
    }
    LinkCopiesLikeParts(parts, copies);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TrackPlan& plan = plans[i];
        if (!plan.across && plan.moved.empty() && plan.added.empty())
            continue;
        std::vector<Span> spans;
        spans.reserve(tracks[i]->GetClips().size() + plan.added.size());
        for (const auto& clip : tracks[i]->GetClips()) {
            if (clip.get() == plan.across)
                continue;
            if (clip->m_dStart >= t && clip->GetEnd() > t) {
                const double start = clip->m_dStart + span;
                spans.push_back({start, start + clip->m_dDuration});
            } else {
                spans.push_back(SpanOf(*clip));
            }
        }
        for (const auto& clip : plan.added)
            spans.push_back(SpanOf(*clip));
        // Clipboard clips that lie over each other cannot all go into the gap.
        if (!SpansFitTogether(spans)) {
            ShowInsertRefusal();
            return false;
        }
    }

    doc.PushUndo(UndoAction::InsertClipboard);
    state.DeselectAllClips();
    InvalidateViews(kPaneTracksView | kPaneOverview);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        TrackPlan& plan = plans[i];
        CTrack& track = *tracks[i];
        if (plan.across) {
            std::unique_ptr<CFilm> gone = track.RemoveClip(plan.across); // unlinked and destroyed
        }
        if (!plan.moved.empty())
            track.OffsetClips(plan.moved, span);
        if (!plan.added.empty())
            track.InsertClipsSorted(plan.added);
    }
    doc.RecountSourceUsage();
    RefreshClipList();
    ExtendProjectLength(doc);
    InvalidateViews(kPaneTracksView | kPaneOverview | kPaneRuler);
    return true;
}

bool PasteClipboard(CStrovanderDoc& doc, double t)
{
    CProjectState& state = doc.m_state;
    if (state.GetClipboard().empty())
        return false;
    const std::vector<const CFilm*> parts = ClipboardPartakers(state);
    if (parts.empty() || !std::isfinite(t))
        return false;
    double lowest = std::numeric_limits<double>::infinity();
    for (const CFilm* part : parts)
        lowest = std::min(lowest, part->m_dStart);
    const double offset = t - lowest;

    // Every copy finds its place before anything changes; copies placed earlier count for the later
    // ones. A refusal then only has to drop the copies.
    struct Placement
    {
        std::size_t position = 0; // of the copy's track
        std::unique_ptr<CFilm> copy;
    };
    std::vector<Placement> placements;
    placements.reserve(parts.size());
    const auto& tracks = state.GetTracks();
    std::vector<PlannedSpans> planned(tracks.size()); // by track position
    const auto fits = [&](std::size_t position, const Span& span) {
        return !tracks[position]->OverlapsSpan(span.start, span.end) && !planned[position].Overlaps(span);
    };
    const CTrack* lastOwn = nullptr; // clipboard clips of one track come together
    int ownIndex = -1;
    for (const CFilm* part : parts) {
        auto copy = std::make_unique<CFilm>(*part);
        copy->m_dStart = part->m_dStart + offset;
        const Span span = SpanOf(*copy);
        CTrack* own = part->GetTrack();
        if (!std::isfinite(span.start) || !std::isfinite(span.end) || span.start < 0.0 || span.end > kMaxTimeMs
            || copy->m_dDuration < 0.0) {
            ReportPasteConflict();
            return false;
        }
        if (own != lastOwn) {
            lastOwn = own;
            ownIndex = state.IndexOfTrack(own); // a partaker's track is a track of the project
        }
        std::size_t target = tracks.size();
        if (fits(static_cast<std::size_t>(ownIndex), span)) {
            target = static_cast<std::size_t>(ownIndex);
        } else if (!own->IsTitleGroup()) {
            // The other tracks of the same kind, cyclically after the copy's own.
            const int count = static_cast<int>(tracks.size());
            for (int step = 1; step < count && target == tracks.size(); ++step) {
                const auto candidate = static_cast<std::size_t>((ownIndex + step) % count);
                if (tracks[candidate]->GetKind() == own->GetKind() && fits(candidate, span))
                    target = candidate;
            }
        }
        if (target == tracks.size()) {
            ReportPasteConflict();
            return false;
        }
        planned[target].Add(span);
        placements.push_back({target, std::move(copy)});
    }

    std::vector<CFilm*> copies;
    for (const Placement& placement : placements)
        copies.push_back(placement.copy.get());
    LinkCopiesLikeParts(parts, copies);

    doc.PushUndo(UndoAction::PasteClipboard);
    state.DeselectAllClips();
    InvalidateViews(kPaneTracksView | kPaneOverview);
    std::vector<std::vector<std::unique_ptr<CFilm>>> byTrack(tracks.size());
    for (Placement& placement : placements) {
        placement.copy->m_bSelected = true;
        byTrack[placement.position].push_back(std::move(placement.copy));
    }
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (!byTrack[i].empty())
            tracks[i]->InsertClipsSorted(byTrack[i]);
    }
    doc.RecountSourceUsage();
    RefreshClipList();
    ExtendProjectLength(doc);
    InvalidateViews(kPaneTracksView | kPaneOverview | kPaneRuler);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Repeat

namespace {

// The start of the next clip of the clip's track, or 24 hours.
double RepeatBound(const CTrack& track, const CFilm& clip, bool* openEnd)
{
    for (const auto& other : track.GetClips()) {
        if (other->m_dStart > clip.m_dStart) {
            *openEnd = false;
            return other->m_dStart; // clips are sorted: the first later start is the smallest
        }
    }
    *openEnd = true;
    return kMaxTimeMs;
}

} // namespace

RepeatLimit ComputeRepeatLimit(const CStrovanderDoc& doc, const CFilm* clip)
{
    RepeatLimit limit;
    const CTrack* track = FindTrackOfClip(doc, clip);
    if (!track)
        return limit;
    limit.room = RepeatBound(*track, *clip, &limit.openEnd) - clip->GetEnd();
    const double duration = clip->m_dDuration;
    if (!(duration > 0.0) || !(limit.room > 0.0))
        return limit;
    const double copies = std::trunc(limit.room / duration);
    limit.mostCopies = copies >= kMaxRepeatCount ? kMaxRepeatCount : static_cast<int>(copies);
    return limit;
}

int InitialRepeatCount(const CStrovanderDoc& doc, const RepeatLimit& limit)
{
    if (limit.mostCopies < 1)
        return 0;
    const int wanted = limit.openEnd ? doc.m_nRepeatClipValue : limit.mostCopies;
    return std::clamp(wanted, 1, limit.mostCopies);
}

bool RepeatClip(CStrovanderDoc& doc, CFilm* clip, int count, double pauseMs)
{
    CTrack* track = FindTrackOfClip(doc, clip);
    if (!track)
        return false;
    const RepeatLimit limit = ComputeRepeatLimit(doc, clip);
    if (count < 1 || count > limit.mostCopies || !std::isfinite(pauseMs) || pauseMs < 0.0)
        return false;
    bool openEnd = false;
    const double bound = RepeatBound(*track, *clip, &openEnd);
    const double end = clip->GetEnd();
    const double duration = clip->m_dDuration;

    // Each copy starts one pause after the end of the one before, so rounding never lays two over
    // each other; the last must end by the next clip (or 24 hours).
    std::vector<std::unique_ptr<CFilm>> copies;
    copies.reserve(static_cast<std::size_t>(count));
    double start = end + pauseMs;
    for (int i = 0; i < count; ++i) {
        auto copy = std::make_unique<CFilm>(*clip);
        copy->m_dStart = start;
        start = start + duration + pauseMs;
        copies.push_back(std::move(copy));
    }
    const double newEnd = copies.back()->GetEnd();
    if (!(newEnd <= bound))
        return false;

    CWaitCursor wait;
    doc.PushUndo(UndoAction::RepeatClip);
    if (!track->InsertClipsSorted(copies))
        return false; // cannot happen: nothing lies between the clip and the bound
    IncrementUsage(*clip, count);
    if (doc.m_dProjectSize < newEnd) {
        doc.m_dProjectSize = newEnd;
        if (IsActive(doc))
            SetNavigationScrollRange(newEnd);
    }
    InvalidateViews(kPaneTracksView | kPaneOverview);
    doc.m_nRepeatClipValue = count;
    RefreshClipList();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Selection and range commands

bool SelectClipsOfSameSource(CStrovanderDoc& doc, CFilm* clip)
{
    if (!FindTrackOfClip(doc, clip))
        return false;
    doc.m_state.DeselectAllClips();
    if (clip->m_pSrc)
        doc.m_state.SelectClipsOfSource(clip->m_pSrc);
    else
        clip->m_bSelected = true; // a clip without a source stands for nothing but itself
    InvalidateViews(kPaneTracksView | kPaneOverview);
    return true;
}

namespace {

void ShowRange(CStrovanderDoc& doc)
{
    ShowRangeAndTimeMark(doc.m_dRangeStart, doc.m_dRangeStop, doc.m_dTimeMark);
    doc.m_bRangeSet = true;
    InvalidateViews(kPaneOverview | kPaneRuler);
}

} // namespace

bool SetRangeToClip(CStrovanderDoc& doc, const CFilm* clip)
{
    if (!FindTrackOfClip(doc, clip))
        return false;
    doc.SetRange(clip->m_dStart, clip->GetEnd());
    ShowRange(doc);
    return true;
}

bool ExpandRangeToClip(CStrovanderDoc& doc, const CFilm* clip)
{
    if (!FindTrackOfClip(doc, clip))
        return false;
    double start = doc.m_dRangeStart;
    double stop = doc.m_dRangeStop;
    if (start == 0.0 || start > clip->m_dStart)
        start = clip->m_dStart;
    if (stop == 0.0 || stop < clip->GetEnd())
        stop = clip->GetEnd();
    doc.SetRange(start, stop);
    ShowRange(doc);
    return true;
}

bool ZoomToClip(CStrovanderDoc& doc, const CFilm* clip)
{
    if (!FindTrackOfClip(doc, clip))
        return false;
    doc.m_state.SetVisibleRange(clip->m_dStart, clip->GetEnd());
    if (IsActive(doc)) {
        ShowVisibleRange(doc);
    } else {
        doc.RebuildZoomHistory();
        InvalidateViews(kPaneTracksView | kPaneOverview | kPaneRuler);
    }
    return true;
}

} // namespace ClipOperations
