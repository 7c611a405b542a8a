#pragma once
// The process-wide track colours, as the settings keep them (0x00BBGGRR).
//
// The twelve colours are read and written with the "Document" settings; tracks pick theirs by kind
// in CTrack::UpdateColors.
#include <QtGlobal>

// Index of a track kind's colour pair, in the order of the sub-kind bits 1, 2, 4, 8, 16, 32.
enum TrackColorIndex { TrackColorAV, TrackColorAL, TrackColorBV, TrackColorAU, TrackColorTM, TrackColorTS,
                       TrackColorCount };

extern quint32 g_crTrackSelColor[TrackColorCount]; // "SelColorAV" ... "SelColorTS": pen of selected clips
extern quint32 g_crTrackBkgColor[TrackColorCount]; // "BkgColorAV" ... "BkgColorTS": clip fill
extern const char* const g_szTrackSelColorNames[TrackColorCount];
extern const char* const g_szTrackBkgColorNames[TrackColorCount];

// The defaults of a first run.
void SetDefaultTrackColors();
