#pragma once
// Title tracks in and out of the Title Track Settings dialog: the records built from the project's
// title tracks before the dialog runs, and the project written from them after OK.
//
// Applying is the one way title tracks are made, changed, reordered and deleted. It writes every
// record into its track (or a new one), deletes the title tracks left out, puts the title tracks
// after all other tracks in the records' order and re-times every moving-title clip to the time its
// picture needs to travel its own width or height. It is not undoable: the undo history and the
// internal clipboard are emptied. Holders of pointers into the project hear of it through the
// document's stateReplaced (the playback commands rebuild the title tasks then).
//
// Apply checks the records against the project before it changes anything and refuses, leaving the
// project as it was, records that name a track twice or a track that is not a title track of the
// project, a kind that is no title kind, or that would delete a title track that holds clips. While
// the board plays (or is prepared to), playback is stopped first: the players and the programme on
// the board were made from the tracks as they were.
#include "playback/TitleTrackInfo.h"

class CPlaybackCommands;
class CProjectState;
class CStrovanderDoc;
class CTrack;

class CTitleTrackApplier
{
public:
    // One record per title track of the state, in track order, regions normalised for the screen.
    static TitleTrackRecords BuildRecords(const CProjectState& state, int screenWidth, int screenHeight);
    // New title tracks are shown when a title track is shown, or when there is none to follow.
    static bool ShowsNewTitleTracks(const CProjectState& state);

    // The checks of Apply.
    static bool CanApply(const CProjectState& state, const TitleTrackRecords& records);
    // Writes the records into the document's project (see the class comment); false when refused.
    // playback (may be null) is stopped first when it is playing or prepared.
    static bool Apply(CStrovanderDoc& doc, const TitleTrackRecords& records, CPlaybackCommands* playback);

    // The duration of a moving-title clip whose picture travels extent pixels at timePerPixel ms a
    // pixel: truncated to whole ms, then down to a whole frame.
    static double MovingTitleDuration(int extent, double timePerPixel);
    // Every clip of a moving-title track re-timed to its picture's travel; later clips keep their
    // gaps. Clips without a source picture keep their times. Nothing on other tracks.
    static void RetimeMovingTitleClips(CTrack& track);
};
