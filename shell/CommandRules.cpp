/*
 * Works out the enable and check rules of the frame's commands by reading the active document and
 * the ICommandState. IsEnabled and IsChecked are the entry points: each tests the track-group id
 * range first, then switches on single ids, and returns nullopt for an id without a rule of its
 * own. The Can... helpers read tracks, clips, the time mark, the range and the visible length.
 * Playback facts come from PollPlaybackState, which is not const, so asking whether Rewind or Stop
 * is enabled also polls the controller.
 */
#include "shell/CommandRules.h"

#include "model/document/StrovanderDoc.h"
#include "model/project/ProjectState.h"
#include "model/project/TimeBase.h"
#include "shell/CommandState.h"
#include "shell/PlayInterval.h"

namespace CommandRules {
namespace {

// The kind-word mask of a track-group item; 0 outside the range.
quint32 TrackKindMask(Cmd::Id id)
{
    if (id < Cmd::TrackKindFirst || id > Cmd::TrackKindLast)
        return 0;
    // Shifting by the id's offset from TrackKindBase gives each item one bit: an id 3 above
    // TrackKindBase gives mask 8.
    return quint32(1) << (id - Cmd::TrackKindBase);
}

bool IsRangeSet(const CStrovanderDoc& doc)
{
    // A range is set only when its ends differ; equal ends, both 0 included, mean no range.
    return doc.m_dRangeStop != doc.m_dRangeStart;
}

bool HasClipboardClip(const CStrovanderDoc& doc)
{
    return !doc.m_state.GetClipboard().empty();
}

} // namespace

int CountClips(const CProjectState& state)
{
    return state.GetClipCount();
}

int CountSelectedShownClips(const CProjectState& state)
{
    int count = 0;
    // Tracks that are hidden are skipped, so a selection left on a hidden track does not count
    // here.
    for (const auto& track : state.GetTracks()) {
        if (!track->m_bShown)
            continue;
        for (const auto& clip : track->GetClips())
            count += clip->m_bSelected ? 1 : 0;
    }
    return count;
}

bool CanSelectAll(const CProjectState& state)
{
    // Hidden clips count in the total but Select all never selects them, so with a hidden track
    // that holds clips the command stays on.
    const int total = CountClips(state);
    // Example: 10 clips, 4 of them on a hidden track, and all 6 shown clips selected: 6 != 10, so
    // it stays enabled. With no clips at all it is off.
    return total > 0 && CountSelectedShownClips(state) != total;
}

bool CanSplitAtTimeMark(const CProjectState& state, double timeMarkMs)
{
    for (const auto& track : state.GetTracks()) {
        // Moving-title tracks are never split. The test is strict, so a mark exactly on a clip's
        // start or end splits nothing.
        if (!track->m_bShown || track->IsMovingTitle())
            continue;
        for (const auto& clip : track->GetClips()) {
            if (clip->m_dStart < timeMarkMs && timeMarkMs < clip->GetEnd())
                return true;
        }
    }
    return false;
}

bool CanPlay(ICommandState& state)
{
    const CStrovanderDoc* doc = state.Document();
    if (!doc || !state.IsBoardPresent())
        return false;
    // Whether any track is solo changes the interval that GetPlayStart and GetPlayEnd give. Play
    // is on only when a board is present and that interval holds a clip.
    const bool anySolo = doc->m_state.IsAnyTrackSolo();
    return PlayInterval::HasClipsInInterval(doc->m_state, PlayInterval::GetPlayStart(*doc, anySolo),
                                            PlayInterval::GetPlayEnd(*doc, anySolo));
}

bool CanRewind(ICommandState& state)
{
    const CStrovanderDoc* doc = state.Document();
    if (!doc)
        return false;
    // Without a controller the state is "no board", which counts as not stopped.
    if (state.PollPlaybackState() != ICommandState::kPlaybackStopped)
        return true;
    // When stopped, Rewind moves the mark to the range start if a range is set, else to the
    // visible start. It is off when the mark is already there, e.g. mark 0, no range and visible
    // start 0.
    const double rewindTo = IsRangeSet(*doc) ? doc->m_dRangeStart : doc->m_state.GetVisibleStart();
    return doc->m_dTimeMark != rewindTo;
}

bool CanStop(ICommandState& state)
{
    return state.Document() && state.IsBoardPresent()
           && state.PollPlaybackState() == ICommandState::kPlaybackPlaying;
}

bool CanZoomIn(const CStrovanderDoc& doc)
{
    // Zooming in stops once the visible length is one frame delta or less.
    return doc.m_state.GetVisibleLength() > g_dFrameDelta;
}

bool CanZoomOut(const CStrovanderDoc& doc)
{
    return doc.m_state.GetVisibleLength() < doc.m_dProjectSize;
}

bool CanZoomToRange(const CStrovanderDoc& doc)
{
    // Unlike IsRangeSet, any nonzero end enables this, even when start equals stop.
    return doc.m_dRangeStart != 0.0 || doc.m_dRangeStop != 0.0;
}

bool IsTrackKindShown(const CProjectState& state, Cmd::Id id)
{
    const quint32 mask = TrackKindMask(id);
    // A group without any track counts as shown, since nothing in it is hidden.
    for (const auto& track : state.GetTracks()) {
        if ((track->GetKind() & mask) != 0 && !track->m_bShown)
            return false;
    }
    return true;
}

bool CanToggleTrackKind(const CProjectState& state, Cmd::Id id)
{
    // An unchecked item shows its group again: always possible.
    if (!IsTrackKindShown(state, id))
        return true;
    int present = 0;
    int partlyHidden = 0;
    // Each bit from 16 to 31 is tried as a group value. A track belongs to that group when the
    // kGroupMask part of its kind equals the bit exactly.
    for (int bit = 16; bit <= 31; ++bit) {
        const quint32 group = quint32(1) << bit;
        bool isPresent = false;
        bool isPartlyHidden = false;
        for (const auto& track : state.GetTracks()) {
            if ((track->GetKind() & CTrack::kGroupMask) != group)
                continue;
            isPresent = true;
            isPartlyHidden = isPartlyHidden || !track->m_bShown;
        }
        // Example: three groups present and one of them with a hidden track leaves 3 - 1 = 2 fully
        // shown, so a shown group may still be hidden. With two present and one partly hidden the
        // result is 1, and the last one stays.
        present += isPresent ? 1 : 0;
        partlyHidden += isPartlyHidden ? 1 : 0;
    }
    // The last fully shown group cannot be hidden.
    return present - partlyHidden > 1;
}

std::optional<bool> IsEnabled(Cmd::Id id, ICommandState& state)
{
    using namespace Cmd;
    const CStrovanderDoc* doc = state.Document();

    // The track-group range is tested before the switch, so its ids never reach the frame-range
    // fallback below.
    if (id >= TrackKindFirst && id <= TrackKindLast)
        return doc && CanToggleTrackKind(doc->m_state, id);

    switch (id) {
    case EditDelete:
    case EditCopy:
    case EditCut:
    case DeselectAll:
        return doc && doc->m_state.IsAnyClipSelected();
    case EditPaste:
    case EditInsert:
        return doc && HasClipboardClip(*doc);
    case SelectAll:
        return doc && CanSelectAll(doc->m_state);
    case InvertSelection:
        return doc && CountClips(doc->m_state) > 0;
    case SplitClip:
        return doc && CanSplitAtTimeMark(doc->m_state, doc->m_dTimeMark);
    case Play:
        return CanPlay(state);
    case Rewind:
        return CanRewind(state);
    case Stop:
        return CanStop(state);
    case PreviousFrame:
        return doc && doc->m_dTimeMark > 0.0;
    case NextFrame:
        return doc && doc->m_dTimeMark < doc->m_dProjectSize;
    case Undo:
        return doc && doc->CanUndo();
    case Redo:
        return doc && doc->CanRedo();
    case ZoomIn:
        return doc && CanZoomIn(*doc);
    case ZoomOut:
    case ZoomToProject:
        return doc && CanZoomOut(*doc);
    case ZoomToRange:
        return doc && CanZoomToRange(*doc);
    // These have no condition of their own. The router still keeps them disabled until a handler
    // is registered.
    case Settings:
    case TitleTrackSettings:
    case ScreenSize:
    case ImportProject:
    case AddSourceFile:
    case TimeInMilliseconds:
    case TimeInFrames:
    case TimeInSmpte:
    case CustomizeKeyboard:
        return true;
    default:
        break;
    }
    // The rest of the frame's own range has no command.
    if (id >= FrameRangeFirst && id <= FrameRangeLast)
        return false;
    // nullopt leaves the decision to the router: a registered handler alone then enables the
    // command.
    return std::nullopt;
}

std::optional<bool> IsChecked(Cmd::Id id, ICommandState& state)
{
    using namespace Cmd;
    const CStrovanderDoc* doc = state.Document();
    if (id >= TrackKindFirst && id <= TrackKindLast)
        return doc && IsTrackKindShown(doc->m_state, id);
    switch (id) {
    case TimeInMilliseconds:
    case TimeInFrames:
    case TimeInSmpte:
        // The mode compared is the id's offset from TimeInMilliseconds, so TimeInMilliseconds
        // itself is checked for mode 0.
        return doc && doc->m_nTimeDisplayMode == int(id - TimeInMilliseconds);
    // The two bar marks are answered by ICommandState and need no document.
    case ViewProjectViewer:
        return state.IsProjectViewerVisible();
    case ViewClipCollectionBar:
        return state.IsClipCollectionBarVisible();
    default:
        return std::nullopt;
    }
}

} // namespace CommandRules
