/*
 * Defines the twelve process-wide track colours and the setting key of each. The colours start at
 * their defaults; SetDefaultTrackColors writes those same defaults back.
 */
#include "model/project/ColorSettings.h"

quint32 g_crTrackSelColor[TrackColorCount] = {0x9B6AB9, 0x9B6AB9, 0x9B6AB9, 0x50C437, 0x00D2D2, 0xFADCB4};
quint32 g_crTrackBkgColor[TrackColorCount] = {0xC8FFFF, 0xC8FFFF, 0xC8FFFF, 0xC8FFFF, 0xA09678, 0x008C8C};

// Index-aligned with TrackColorIndex, so a colour and its key share an index.
const char* const g_szTrackSelColorNames[TrackColorCount] = {"SelColorAV", "SelColorAL", "SelColorBV",
                                                              "SelColorAU", "SelColorTM", "SelColorTS"};
const char* const g_szTrackBkgColorNames[TrackColorCount] = {"BkgColorAV", "BkgColorAL", "BkgColorBV",
                                                              "BkgColorAU", "BkgColorTM", "BkgColorTS"};

void SetDefaultTrackColors()
{
    // These repeat the initialisers above because a reset must not read the globals, which the
    // settings may have overwritten; keep both lists in step.
    static constexpr quint32 sel[TrackColorCount] = {0x9B6AB9, 0x9B6AB9, 0x9B6AB9, 0x50C437, 0x00D2D2, 0xFADCB4};
    static constexpr quint32 bkg[TrackColorCount] = {0xC8FFFF, 0xC8FFFF, 0xC8FFFF, 0xC8FFFF, 0xA09678, 0x008C8C};
    for (int i = 0; i < TrackColorCount; ++i) {
        g_crTrackSelColor[i] = sel[i];
        g_crTrackBkgColor[i] = bkg[i];
    }
}
