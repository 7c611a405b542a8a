#pragma once
// Process-wide default durations of new clips, read and written with the "Document" settings and
// edited on the General page. Milliseconds.

extern double g_dSlideShowDuration;  // "Slide Show Duration", default 10000
extern double g_dStillImageDuration; // "Still image duration", default 5000
extern double g_dLiveDuration;       // "Live duration", default 15000

void SetDefaultClipDurations();
