/*
 * Implements the track-header rules directly on CProjectState and CTrack. Solo and mute write
 * m_nState and return whether anything changed, so callers can skip an undo record on false.
 * Heights come from the double-click cycle or from a command id. The move functions all go through
 * FindGroupBounds and NeighbourMember, so CanMoveUp, CanMoveDown and MoveTrack always agree on
 * which neighbour is used.
 */
#include "editing/rules/TrackHeaderCommands.h"

#include "model/project/ProjectState.h"
#include "model/project/Track.h"

#include <algorithm>

namespace TrackHeaderCommands {

int PendingState(int priorState, bool muteHalf)
{
    // For example, a muted track with the mute half pressed goes to normal, and with the solo half
    // it goes to solo. Normal and any unlisted state take the default branch.
    switch (priorState) {
    case CTrack::kStateSolo: return muteHalf ? CTrack::kStateMute : CTrack::kStateNormal;
    case CTrack::kStateMute: return muteHalf ? CTrack::kStateNormal : CTrack::kStateSolo;
    default: return muteHalf ? CTrack::kStateMute : CTrack::kStateSolo;
    }
}

bool Solo(CProjectState& state, CTrack& track, bool exclusive)
{
    // Returning here also means that an exclusive solo on a track that is already solo leaves the
    // other solo tracks as they are.
    if (track.m_nState == CTrack::kStateSolo)
        return false;
    track.m_nState = CTrack::kStateSolo;
    // The track is passed in so that it keeps the solo state it was just given.
    if (exclusive)
        state.ClearOtherSolos(&track);
    return true;
}

bool Mute(CTrack& track)
{
    if (track.m_nState == CTrack::kStateMute)
        return false;
    track.m_nState = CTrack::kStateMute;
    return true;
}

bool EnableAll(CProjectState& state)
{
    // The check comes first so that false reliably means no track changed.
    if (!state.AnyTrackNotNormal())
        return false;
    state.EnableAllTracks();
    return true;
}

int NextHeight(int height)
{
    switch (height) {
    case CTrack::kHeightSmall: return CTrack::kHeightMedium;
    case CTrack::kHeightMedium: return CTrack::kHeightLarge;
    case CTrack::kHeightLarge: return CTrack::kHeightSmall;
    // Any height outside the three constants falls through to default and is returned unchanged.
    default: return height;
    }
}

int HeightOfCommand(Cmd::Id id)
{
    switch (id) {
    case Cmd::TrackHeightLarge:
    case Cmd::AllTracksHeightLarge: return CTrack::kHeightLarge;
    case Cmd::TrackHeightMedium:
    case Cmd::AllTracksHeightMedium: return CTrack::kHeightMedium;
    case Cmd::TrackHeightSmall:
    case Cmd::AllTracksHeightSmall: return CTrack::kHeightSmall;
    // 0 is not a height, so callers must test for it before applying the result.
    default: return 0;
    }
}

bool AllTracksHaveHeight(const CProjectState& state, int height)
{
    const auto& tracks = state.GetTracks();
    // An empty track list gives true.
    return std::all_of(tracks.begin(), tracks.end(), [height](const auto& t) { return t->GetHeight() == height; });
}

bool InSameGroup(const CTrack& a, const CTrack& b)
{
    // A title track never shares a group with a non-title track, even when their kind words are
    // equal.
    if (a.IsTitleGroup() || b.IsTitleGroup())
        return a.IsTitleGroup() && b.IsTitleGroup();
    return a.GetKind() == b.GetKind();
}

GroupBounds FindGroupBounds(const CProjectState& state, const CTrack& track)
{
    GroupBounds bounds;
    // Here own stays -1 as well.
    if (state.IndexOfTrack(&track) < 0)
        return bounds;
    const auto& tracks = state.GetTracks();
    // The whole array is scanned because group members need not be adjacent. last is set only from
    // the second member on. For example, with kinds [title, video, title] and track 0: first 0,
    // own 0, last 2.
    for (int i = 0; i < static_cast<int>(tracks.size()); ++i) {
        const CTrack& member = *tracks[static_cast<std::size_t>(i)];
        if (&member == &track)
            bounds.own = i;
        if (!InSameGroup(member, track))
            continue;
        if (bounds.first < 0)
            bounds.first = i;
        else
            bounds.last = i;
    }
    return bounds;
}

namespace {

// The next member of the track's group after (or before) its own index; -1 when there is none.
int NeighbourMember(const CProjectState& state, const CTrack& track, bool down)
{
    const GroupBounds bounds = FindGroupBounds(state, track);
    // This also gives -1 for a group of one, whose last stays -1.
    if (bounds.first < 0 || bounds.own < 0 || bounds.last < 0 || bounds.last == bounds.first)
        return -1;
    if (down ? bounds.own >= bounds.last : bounds.own <= bounds.first)
        return -1;
    const int step = down ? 1 : -1;
    // Steps away from own past tracks of other groups until the nearest member is found.
    for (int i = bounds.own + step; i >= 0 && i < state.GetTrackCount(); i += step) {
        if (InSameGroup(*state.GetTrack(i), track))
            return i;
    }
    return -1;
}

} // namespace

bool CanMoveDown(const CProjectState& state, const CTrack& track) { return NeighbourMember(state, track, true) >= 0; }

bool CanMoveUp(const CProjectState& state, const CTrack& track) { return NeighbourMember(state, track, false) >= 0; }

bool MoveTrack(CProjectState& state, CTrack& track, bool down, int firstVisible, int limit)
{
    const int other = NeighbourMember(state, track, down);
    // The index is taken from the current order. If the swap fails, nothing is laid out.
    if (other < 0 || !state.SwapTracks(state.IndexOfTrack(&track), other))
        return false;
    state.LayoutTracks(firstVisible, limit);
    return true;
}

QString HeightItemStatusText(Cmd::Id id)
{
    switch (id) {
    case Cmd::TrackHeightLarge: return QStringLiteral("Set track height to large size");
    case Cmd::TrackHeightMedium: return QStringLiteral("Set track height to medium size");
    case Cmd::TrackHeightSmall: return QStringLiteral("Set track height to small size");
    case Cmd::AllTracksHeightLarge: return QStringLiteral("Set all track height to large size");
    case Cmd::AllTracksHeightMedium: return QStringLiteral("Set all track height to medium size");
    case Cmd::AllTracksHeightSmall: return QStringLiteral("Set all track height to small size");
    default: return QString();
    }
}

} // namespace TrackHeaderCommands
