#pragma once
// The way in to the Title Track Settings dialog for a pane that shows one title track (the track
// headers): the frame runs the dialog with that track selected.
class CTrack;

// Runs the frame's Title Track Settings on the active document with the track selected. False, and
// nothing shown, when the track is no title track of the active document or there is no frame.
bool OpenTitleTrackSettings(const CTrack* track);
