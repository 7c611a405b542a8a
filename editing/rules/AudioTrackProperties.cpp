/*
 * Copies an audio track's fades and volume into dialog fields and back. Fades go through the
 * time-text format, and the volume goes through whole per cent.
 */
#include "editing/rules/AudioTrackProperties.h"

#include "editing/rules/ClipFieldRules.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"

namespace AudioTrackProperties {

AudioTrackFields Fill(const CTrack& track)
{
    AudioTrackFields fields;
    fields.fadeIn = FormatTimeText(track.m_dFadeIn);
    fields.fadeOut = FormatTimeText(track.m_dFadeOut);
    // The value is truncated, so a Fill then Apply round trip can lower a volume that is not a
    // whole per cent.
    fields.volume = ClipFieldRules::LevelToPercent(track.m_dVolume);
    return fields;
}

void Apply(CTrack& track, const AudioTrackFields& fields)
{
    track.m_dFadeIn = ParseTimeText(fields.fadeIn);
    track.m_dFadeOut = ParseTimeText(fields.fadeOut);
    track.m_dVolume = ClipFieldRules::PercentToLevel(fields.volume);
}

} // namespace AudioTrackProperties
