#pragma once
// Process-wide default durations of new clips, read and written with the "Document" settings and
// edited on the General page. Milliseconds.

inline constexpr double kDefaultSlideShowDuration = 10000.0;
inline constexpr double kDefaultStillImageDuration = 5000.0;
inline constexpr double kDefaultLiveDuration = 15000.0;

extern double g_dSlideShowDuration;  // "Slide Show Duration", default kDefaultSlideShowDuration
extern double g_dStillImageDuration; // "Still image duration", default kDefaultStillImageDuration
extern double g_dLiveDuration;       // "Live duration", default kDefaultLiveDuration

void SetDefaultClipDurations();
