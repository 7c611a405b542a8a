// The Audio Track Properties fields: what the dialog shows of an audio track and what OK writes.
#include "editing/rules/AudioTrackProperties.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"

#include <gtest/gtest.h>

namespace {

// Each case fills the fields from a track, checks the shown texts and per cent, then applies the
// fields unchanged. Fades come back exactly, but the volume comes back only to a whole per cent:
// 0.555 shows as 55 and is written as 0.55, so an untouched OK still drops the fraction.
TEST(AudioTrackProperties, FillAndWriteBack)
{
    struct Case
    {
        const char* name;
        double fadeIn, fadeOut, volume;
        int shown;
        // The expected volume after the round trip, compared within 1e-12 rather than exactly.
        double written; // the volume after OK without changes
    } const cases[] = {
        {"a volume of 0.555 shows 55 and comes back as 0.55", 120, 80, 0.555, 55, 0.55},
        {"a whole per cent shows as itself", 0, 0, 0.57, 57, 0.57},
        {"full volume", 1000, 2500, 1.0, 100, 1.0},
        {"a silenced track stays silent", 0, 0, 0.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTrack track(CTrack::kAudio, 48);
        track.m_dFadeIn = c.fadeIn;
        track.m_dFadeOut = c.fadeOut;
        track.m_dVolume = c.volume;
        const AudioTrackFields fields = AudioTrackProperties::Fill(track);
        EXPECT_EQ(fields.fadeIn, FormatTimeText(c.fadeIn));
        EXPECT_EQ(fields.fadeOut, FormatTimeText(c.fadeOut));
        EXPECT_EQ(fields.volume, c.shown);
        AudioTrackProperties::Apply(track, fields);
        EXPECT_DOUBLE_EQ(track.m_dFadeIn, c.fadeIn);
        EXPECT_DOUBLE_EQ(track.m_dFadeOut, c.fadeOut);
        EXPECT_NEAR(track.m_dVolume, c.written, 1e-12);
    }
}

// Apply parses the typed texts: "00:00:01:250" becomes 1,250 ms and stays off the 40 ms frame
// grid. A volume of 40 per cent becomes 0.4, and 250 per cent is held to 1.0.
TEST(AudioTrackProperties, TheEditedValuesAreWrittenAsTyped)
{
    CTrack track(CTrack::kAudio, 48);
    AudioTrackFields fields;
    fields.fadeIn = QStringLiteral("00:00:01:250");
    fields.fadeOut = QStringLiteral("00:00:00:333");
    fields.volume = 40;
    AudioTrackProperties::Apply(track, fields);
    EXPECT_DOUBLE_EQ(track.m_dFadeIn, 1250) << "not snapped to frames";
    EXPECT_DOUBLE_EQ(track.m_dFadeOut, 333);
    EXPECT_DOUBLE_EQ(track.m_dVolume, 0.4);
    fields.volume = 250;
    AudioTrackProperties::Apply(track, fields);
    EXPECT_DOUBLE_EQ(track.m_dVolume, 1.0) << "held to 100 %";
}

} // namespace
