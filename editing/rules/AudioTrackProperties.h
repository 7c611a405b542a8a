#pragma once
// The three values of an audio track that its clips can take over, as the Audio Track Properties
// dialog shows them: the track fade-in and fade-out as time texts and the volume in whole per cent.
// OK writes all three back, as typed, with no check against each other or the clips, and no undo
// record.
#include <QString>

class CTrack;

struct AudioTrackFields
{
    QString fadeIn;
    QString fadeOut;
    int volume = 100; // per cent, 0 to 100
};

namespace AudioTrackProperties {

// FormatTimeText of the fades; the volume truncated to whole per cent (0.555 shows 55, 0.57 57).
AudioTrackFields Fill(const CTrack& track);
// Fades parsed; volume := per cent x 0.01 (so 0.555 comes back as 0.55).
void Apply(CTrack& track, const AudioTrackFields& fields);

} // namespace AudioTrackProperties
