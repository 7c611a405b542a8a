/*
 * Turns the project's title tracks into editable records and writes edited records back.
 * BuildRecords collects one record per title-group track, with regions normalized to the screen.
 * Apply goes ahead only when CanApply agrees: it stops active playback, makes tracks for records
 * that have none, has the project state arrange the title tracks in record order, writes each
 * record onto its track and retimes moving-title clips. It then clears the clipboard and undo
 * history, lays the tracks out again, emits stateReplaced, and refreshes the project length and
 * scroll ranges.
 */
#include "playback/TitleTrackApplier.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackController.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

bool IsTitleKind(quint32 kind)
{
    return kind == CTitleTrackInfo::kMovingTitle || kind == CTitleTrackInfo::kSlideShow;
}

void WriteRecord(const CTitleTrackInfo& record, CTrack& track)
{
    // Read before SetKind, so colors and the kind icon are rebuilt only when the kind really
    // changes.
    const bool kindChanged = track.GetKind() != record.m_nKind;
    track.SetKind(record.m_nKind);
    track.SetHeight(record.m_nTrackHeight);
    track.m_strName = record.m_strName;
    track.m_nDirection = record.m_nDirection;
    track.m_nPrecision = record.m_nPrecision;
    track.m_nTitleX = record.m_nLeft;
    track.m_nTitleY = record.m_nTop;
    track.m_nTitleHeight = record.m_nHeight;
    track.m_nTitleWidth = record.m_nWidth;
    track.m_dSpeed = record.m_dSpeed;
    track.m_dFadeIn = record.m_dFadeIn;
    track.m_dFadeOut = record.m_dFadeOut;
    if (kindChanged) {
        track.UpdateColors();
        track.LoadKindIcon();
    }
}

// The picture's size along the track's direction of travel; 0 without a picture or a direction.
int TravelExtentOf(const CFilm& clip, int direction)
{
    if (!clip.m_pSrc)
        return 0;
    // Any other direction value gives 0, which leaves the clip's duration as it is in
    // RetimeMovingTitleClips.
    if (direction == 0 || direction == 1)
        return clip.m_pSrc->m_nWidth;
    if (direction == 2 || direction == 3)
        return clip.m_pSrc->m_nHeight;
    return 0;
}

} // namespace

TitleTrackRecords CTitleTrackApplier::BuildRecords(const CProjectState& state, int screenWidth, int screenHeight)
{
    TitleTrackRecords records;
    for (const auto& track : state.GetTracks()) {
        if (track->IsTitleGroup())
            records.push_back(CTitleTrackInfo::FromTrack(*track));
    }
    CTitleTrackInfo::NormalizeRegions(records, screenWidth, screenHeight);
    return records;
}

bool CTitleTrackApplier::ShowsNewTitleTracks(const CProjectState& state)
{
    // Without any title track there is no hidden group to keep them in.
    return state.CountTracksOfGroup(CTrack::kGroupTitle) == 0 || !state.IsGroupHidden(CTrack::kGroupTitle);
}

bool CTitleTrackApplier::CanApply(const CProjectState& state, const TitleTrackRecords& records)
{
    std::unordered_set<const CTrack*> kept;
    for (const auto& record : records) {
        // A record without a track stands for a new track. A record with a track must name a
        // title-group track of this project, each track at most once: two records naming the same
        // track fail on the second insert.
        if (!record || !IsTitleKind(record->m_nKind))
            return false;
        const CTrack* track = record->m_pTrack;
        if (!track)
            continue;
        if (state.IndexOfTrack(track) < 0 || !track->IsTitleGroup() || !kept.insert(track).second)
            return false;
    }
    // A title track left out is deleted: never one with clips.
    return std::none_of(state.GetTracks().begin(), state.GetTracks().end(), [&](const std::unique_ptr<CTrack>& t) {
        return t->IsTitleGroup() && t->GetClipCount() > 0 && kept.count(t.get()) == 0;
    });
}

bool CTitleTrackApplier::Apply(CStrovanderDoc& doc, const TitleTrackRecords& records, CPlaybackCommands* playback)
{
    CProjectState& state = doc.m_state;
    if (!CanApply(state, records))
        return false;
    if (playback) {
        const int playState = playback->Controller().GetState();
        // Playback stops before tracks are rearranged or removed, because title tasks observe
        // tracks they do not own.
        if (playState == CPlaybackController::kStatePrepared || playState == CPlaybackController::kStatePlaying)
            playback->OnStop();
    }

    CViewRegistry& registry = CViewRegistry::Instance();
    const bool showNew = ShowsNewTitleTracks(state);
    const int trackCountBefore = state.GetTrackCount();
    std::vector<CTrack*> order;
    std::vector<std::unique_ptr<CTrack>> added;
    for (const auto& record : records) {
        CTrack* track = record->m_pTrack;
        if (!track) {
            // A new track starts hidden when a title group exists and is hidden. It stays owned by
            // added until ArrangeTitleTracks.
            auto made = std::make_unique<CTrack>(record->m_nKind, record->m_nTrackHeight);
            made->m_bShown = showNew;
            made->SetWindow(registry.tracksWindow);
            made->UpdateColors();
            made->LoadKindIcon();
            track = made.get();
            added.push_back(std::move(made));
        }
        order.push_back(track);
    }
    // When arranging is refused, Apply returns before any record is written.
    if (!state.ArrangeTitleTracks(order, added))
        return false;
    // order[i] is the track of records[i]. Retiming runs only after every record is written,
    // because it reads the direction and speed just set.
    for (std::size_t i = 0; i < records.size(); ++i)
        WriteRecord(*records[i], *order[i]);
    for (CTrack* track : order)
        RetimeMovingTitleClips(*track);

    // Tracks and clips may have changed under the clipboard and the undo steps, so both are
    // cleared.
    state.ClearClipboard();
    doc.ClearUndoHistory();
    doc.MarkModified();

    // The lanes from the first visible track, which must still be one of the shown tracks.
    std::vector<CTrack*> shown;
    state.GetShownTracks(shown);
    // With 3 shown tracks, a first visible index of 5 becomes 2; with none shown it becomes 0.
    doc.m_nFirstVisibleTrack = std::clamp(doc.m_nFirstVisibleTrack, 0, std::max(int(shown.size()) - 1, 0));
    state.LayoutTracks(doc.m_nFirstVisibleTrack, registry.frame ? registry.frame->TracksViewClientHeight() : 0);
    // Tracks went and clips changed: every holder drops or re-finds its pointers; the title tasks
    // are made again for the new tracks.
    emit doc.stateReplaced();

    double length = doc.m_dProjectSize;
    state.GetMaxClipEnd(length);
    doc.m_dProjectSize = length;
    SetNavigationScrollRange(length);
    // The viewer bar is resized only when the track count changed.
    if (registry.frame && state.GetTrackCount() != trackCountBefore)
        registry.frame->ResizeProjectViewerBar(state.GetTrackCount());
    UpdateTrackScrollBar();
    InvalidateViews(kRepaintAllPanes);
    return true;
}

double CTitleTrackApplier::MovingTitleDuration(int extent, double timePerPixel)
{
    // An extent of 720 pixels at 10.41 ms per pixel gives 7495.2, truncated to 7495 before
    // FloorToFrame. A non-finite product is returned as it is, so the caller can detect it and
    // give up.
    const double ms = std::trunc(extent * timePerPixel);
    return std::isfinite(ms) ? FloorToFrame(ms) : ms;
}

void CTitleTrackApplier::RetimeMovingTitleClips(CTrack& track)
{
    if (!track.IsMovingTitle() || track.GetClipCount() == 0)
        return;
    // The guarded form: a speed of 0 (or none that is usable) becomes the slowest motion.
    const double perPixel = track.GetTitleTimePerPixel();

    struct Timing
    {
        double start, duration, sourceLength;
    };
    std::vector<Timing> before;
    std::vector<Timing> after;
    std::vector<CFilm*> clips;
    // shift sums the duration changes so far. If the first clip grows from 5000 to 7000 ms, a
    // second clip at 6000 moves to 8000, and each source length grows by its own clip's change.
    // Clips without an extent keep their duration but still shift.
    double shift = 0.0;
    for (const auto& clip : track.GetClips()) {
        const Timing old{clip->m_dStart, clip->m_dDuration, clip->m_dSourceLength};
        Timing made{old.start + shift, old.duration, old.sourceLength};
        const int extent = TravelExtentOf(*clip, track.m_nDirection);
        if (extent > 0) {
            made.duration = MovingTitleDuration(extent, perPixel);
            const double delta = made.duration - old.duration;
            made.sourceLength += delta;
            shift += delta;
        }
        // The check runs on every clip before any clip leaves the track, so one unusable value
        // leaves all clips as they were.
        if (!std::isfinite(made.start) || !std::isfinite(made.duration) || !std::isfinite(made.sourceLength))
            return; // nothing changed yet
        before.push_back(old);
        after.push_back(made);
        clips.push_back(clip.get());
    }

    // By clip, not by place: a refused insert may leave the clips in another order.
    std::unordered_map<const CFilm*, std::size_t> place;
    for (std::size_t i = 0; i < clips.size(); ++i)
        place.emplace(clips[i], i);
    auto setTimes = [&place](std::vector<std::unique_ptr<CFilm>>& taken, const std::vector<Timing>& times) {
        for (const auto& clip : taken) {
            const auto at = place.find(clip.get());
            // Taken clips that are not in place keep their times.
            if (at == place.end())
                continue;
            const Timing& t = times[at->second];
            clip->m_dStart = t.start;
            clip->m_dDuration = t.duration;
            clip->m_dSourceLength = t.sourceLength;
        }
    };
    // Times change only while the clips are off the track, which then takes them back sorted.
    std::vector<std::unique_ptr<CFilm>> taken = track.TakeClips(clips);
    setTimes(taken, after);
    // When the track refuses the new times, the old times are put back and the clips are inserted
    // again.
    if (!track.InsertClipsSorted(taken)) {
        setTimes(taken, before);
        track.InsertClipsSorted(taken);
    }
}
