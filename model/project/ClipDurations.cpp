/*
 * Defines the three process-wide default clip durations, starting at their constants;
 * SetDefaultClipDurations puts all three back to those values.
 */
#include "model/project/ClipDurations.h"

double g_dSlideShowDuration = kDefaultSlideShowDuration;
double g_dStillImageDuration = kDefaultStillImageDuration;
double g_dLiveDuration = kDefaultLiveDuration;

void SetDefaultClipDurations()
{
    g_dSlideShowDuration = kDefaultSlideShowDuration;
    g_dStillImageDuration = kDefaultStillImageDuration;
    g_dLiveDuration = kDefaultLiveDuration;
}
