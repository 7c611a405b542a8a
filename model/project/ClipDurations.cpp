#include "model/project/ClipDurations.h"

double g_dSlideShowDuration = 10000.0;
double g_dStillImageDuration = 5000.0;
double g_dLiveDuration = 15000.0;

void SetDefaultClipDurations()
{
    g_dSlideShowDuration = 10000.0;
    g_dStillImageDuration = 5000.0;
    g_dLiveDuration = 15000.0;
}
