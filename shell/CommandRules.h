#pragma once
// The enable and check rules of the main frame's menu and toolbar commands, as plain functions over
// the editor's state, so each can be tried without a window. CCommandRouter applies them.
#include "model/commands/CommandIds.h"

#include <optional>

class CProjectState;
class CStrovanderDoc;
class ICommandState;

namespace CommandRules {

// The rule of a frame command; nullopt for an id that has none of its own (it is then enabled
// whenever it has a handler). Ids of the frame's range without a command (32892, 32893, 32910,
// 32940 to 32950) are never enabled.
std::optional<bool> IsEnabled(Cmd::Id id, ICommandState& state);
// The check mark of a frame command; nullopt for an id without one.
std::optional<bool> IsChecked(Cmd::Id id, ICommandState& state);

// ---- the rules themselves
// Total clips, and selected clips of shown tracks.
int CountClips(const CProjectState& state);
int CountSelectedShownClips(const CProjectState& state);
bool CanSelectAll(const CProjectState& state);
// A clip of a shown track that is not a moving-title track has start < time mark < end.
bool CanSplitAtTimeMark(const CProjectState& state, double timeMarkMs);
bool CanPlay(ICommandState& state);
bool CanRewind(ICommandState& state);
bool CanStop(ICommandState& state);
bool CanZoomIn(const CStrovanderDoc& doc);
bool CanZoomOut(const CStrovanderDoc& doc);        // also Zoom to project
bool CanZoomToRange(const CStrovanderDoc& doc);
// Track-group items (ids TrackKindFirst to TrackKindLast): mask = 2 to the power (id - 32878).
// Shown unless a track with a bit of the mask is hidden.
bool IsTrackKindShown(const CProjectState& state, Cmd::Id id);
// A shown group may be hidden only while another group is fully shown.
bool CanToggleTrackKind(const CProjectState& state, Cmd::Id id);

} // namespace CommandRules
