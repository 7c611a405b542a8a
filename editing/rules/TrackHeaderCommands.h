#pragma once
// What the track headers' buttons and commands do to the tracks: the solo and mute buttons, solo,
// mute and "Enable all tracks", the heights (one track, every track, the double-click cycle) and
// the order of the tracks within their group. Plain values in, the project state changed; nothing
// here pushes an undo record, repaints or opens a dialog.
//
// Groups: all title tracks form one group; any other track's group is the tracks whose whole kind
// word equals its own (so plain, alpha and B video tracks are three groups). Hidden tracks are
// members too. A move exchanges the track with the next (or previous) member of its group, and lays
// the shown tracks out again at once: until then the lanes' positions are the old order's, and a
// click would find the neighbour.
#include "model/commands/CommandIds.h"

#include <QString>

class CProjectState;
class CTrack;

namespace TrackHeaderCommands {

// The state a release inside the pressed half-button gives: from normal, the solo half gives solo
// and the mute half mute; pressing the half of the state the track is in gives normal; from solo
// the mute half gives mute, from mute the solo half solo.
int PendingState(int priorState, bool muteHalf);

// Solo: false (nothing changed) when the track is solo already; with exclusive, every other solo
// track goes back to normal.
bool Solo(CProjectState& state, CTrack& track, bool exclusive);
// Mute: false when the track is muted already.
bool Mute(CTrack& track);
// Every track back to normal; false when none was solo or muted.
bool EnableAll(CProjectState& state);

// The double click's height: 24 -> 48 -> 96 -> 24; any other height is kept.
int NextHeight(int height);
// The height a command gives (32863 to 32868: large, medium, small), 0 for other ids.
int HeightOfCommand(Cmd::Id id);
bool AllTracksHaveHeight(const CProjectState& state, int height);

// Indices in the track array: the group's first member, the track's own index and the group's last
// member when it has more than one (else -1); all -1 for a track that is not in the state.
struct GroupBounds
{
    int first = -1;
    int own = -1;
    int last = -1;
};
GroupBounds FindGroupBounds(const CProjectState& state, const CTrack& track);
bool InSameGroup(const CTrack& a, const CTrack& b);
// "Move down" is offered unless the track is the last of its group, "Move up" unless it is the first
// (neither for a group of one track).
bool CanMoveDown(const CProjectState& state, const CTrack& track);
bool CanMoveUp(const CProjectState& state, const CTrack& track);
// Exchanges the track with the next (down) or previous (up) member of its group, then lays the
// shown tracks out from firstVisible down to limit. False, with nothing changed, when it may not.
bool MoveTrack(CProjectState& state, CTrack& track, bool down, int firstVisible, int limit);

// The status prompts of the height items, which the command catalogue does not hold; "" otherwise.
QString HeightItemStatusText(Cmd::Id id);

} // namespace TrackHeaderCommands
