// A .tml clip record's completion: its tracks, its out-point, the short-clip rule, the fades and
// level its envelope gives, and the track and master levels, all safe from overflow.
#include "model/file/TmlClipNode.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// The extremes of qint32, used where a damaged record's values would overflow a 32-bit sum or
// product; kMinInt + 1000 in the fade-out case puts a point about 2^31 ms before the clip.
constexpr qint32 kMinInt = std::numeric_limits<qint32>::min();
constexpr qint32 kMaxInt = std::numeric_limits<qint32>::max();

// An audio clip [start, end) at the in-point, level as given, with an envelope.
CTmlClipNode AudioClip(qint32 start, qint32 end, qint32 inPoint, std::vector<TmlEnvelopePoint> envelope,
                       qint32 level = CTmlClipNode::kUnityLevel)
{
    // Only the fields the envelope cases read are set: the audio track is 0, so Complete(false,
    // true) treats the clip as audio, and the out-point is left for Complete to derive from start,
    // end and in-point.
    CTmlClipNode clip;
    clip.m_nStart = start;
    clip.m_nEnd = end;
    clip.m_nInPoint = inPoint;
    clip.m_nAudioTrack = 0;
    clip.m_nLevel = level;
    clip.m_envelope = std::move(envelope);
    return clip;
}

// Each case says which tracks the file marked and what numbers they held: an unmarked track
// becomes -1, a marked one below 0 becomes 0, and one above 31 becomes -1 while its partner stays,
// so video 32 with audio 1 ends as -1 and 1.
TEST(TmlClipNodeTest, CompletionSetsTheTracksFromTheFilesMarks)
{
    const struct
    {
        const char* name;
        bool hasVideo;
        bool hasAudio;
        qint32 videoIn;
        qint32 audioIn;
        qint32 videoOut;
        qint32 audioOut;
    } cases[] = {
        {"a track without its mark is none", false, false, 3, 4, -1, -1},
        {"marked tracks stay", true, true, 3, 4, 3, 4},
        {"a marked track never given is 0", true, true, -1, -1, 0, 0},
        {"a marked negative track is 0", true, false, -7, 2, 0, -1},
        {"audio only", false, true, 5, 6, -1, 6},
        {"the last foreign track is 31", true, true, 31, 31, 31, 31},
        // The level table and the import's staging have 32 entries: the part on a higher track is
        // dropped, its partner stays.
        {"a video track above 31 drops the video", true, true, 32, 1, -1, 1},
        {"an audio track above 31 drops the audio", true, true, 3, 40, 3, -1},
        {"the largest track number", true, true, kMaxInt, kMaxInt, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTmlClipNode clip;
        // An end of 1000 keeps the clip long enough that no case loses its tracks to the 20 ms
        // rule, as the kept tracks in the cases show, so only the marks decide.
        clip.m_nEnd = 1000;
        clip.m_nVideoTrack = c.videoIn;
        clip.m_nAudioTrack = c.audioIn;
        clip.Complete(c.hasVideo, c.hasAudio);
        EXPECT_EQ(clip.m_nVideoTrack, c.videoOut);
        EXPECT_EQ(clip.m_nAudioTrack, c.audioOut);
    }
}

// The out-point is derived as in-point plus end minus start, whatever the record held: 300 + (1020
// - 1000) gives 320, and 100 + (4000 - 5000) gives -900. A clip shorter than 20 ms, a negative
// length included, loses both tracks, so HasTrack is false.
TEST(TmlClipNodeTest, TheOutPointFollowsAndShortClipsLoseTheirTracks)
{
    const struct
    {
        const char* name;
        qint32 start;
        qint32 end;
        qint32 inPoint;
        qint32 outPoint;
        bool kept;
    } cases[] = {
        {"19 ms is dropped", 1000, 1019, 0, 19, false},
        {"20 ms is kept", 1000, 1020, 300, 320, true},
        {"an end before the start is dropped", 5000, 4000, 100, -900, false},
        {"no times at all", 0, 0, 0, 0, false},
        {"the longest clip", 0, 86'400'000, 86'400'000, 172'800'000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTmlClipNode clip;
        clip.m_nStart = c.start;
        clip.m_nEnd = c.end;
        clip.m_nInPoint = c.inPoint;
        clip.m_nOutPoint = 12345; // the file's out-point is never taken
        clip.m_nVideoTrack = 1;
        clip.m_nAudioTrack = 2;
        clip.Complete(true, true);
        EXPECT_EQ(clip.m_nOutPoint, c.outPoint);
        EXPECT_EQ(clip.HasTrack(), c.kept);
    }
}

// Worked from the first case: the out-point is 2000 + 4000 = 6000, the peak 400 comes 500 ms after
// the in-point, and the fall to 0 takes 6000 - 2500 = 3500 ms; the clip level 256 scales the peak
// to 400 * 256 / 512 = 200. The damaged cases show fades held to the clip's length and levels held
// to 0..2048.
TEST(TmlClipNodeTest, TheEnvelopeGivesFadesAndLevel)
{
    const struct
    {
        const char* name;
        CTmlClipNode clip;
        qint32 fadeIn;
        qint32 fadeOut;
        qint32 level;
    } cases[] = {
        // Level 0 at the in-point, 400 at in + 500, 0 at the out-point.
        {"rise and fall", AudioClip(10000, 14000, 2000, {{2000, 0}, {2500, 400}, {6000, 0}}, 256), 500, 3500,
         400 * 256 / 512},
        {"flat at full level: no fades", AudioClip(0, 4000, 0, {{0, 512}, {4000, 512}}), 0, 0, 512},
        {"a rise in several steps ends at the top", AudioClip(0, 4000, 0, {{0, 0}, {300, 100}, {600, 512}, {4000, 512}}),
         600, 0, 512},
        {"points outside the clip are passed over",
         AudioClip(0, 1000, 1000, {{0, 0}, {500, 0}, {1100, 0}, {1200, 300}, {1900, 300}, {2500, 0}}), 200, 100, 300},
        {"the rise goes on while the level grows", AudioClip(0, 3000, 0, {{0, 0}, {1000, 200}, {2000, 500}, {3000, 0}}),
         2000, 1000, 500},
        {"the higher of the rise's and the fall's levels counts",
         AudioClip(0, 4000, 0, {{0, 0}, {1000, 300}, {2000, 100}, {3000, 500}, {4000, 0}}), 1000, 1000, 500},
        // A damaged file: times in no order, values that a 32-bit sum or product cannot hold.
        {"a fade-in longer than the clip is the clip", AudioClip(0, 1000, 0, {{5000, 400}, {6000, 400}}), 1000, 0,
         400},
        {"a fade-out from far before the clip is the clip",
         AudioClip(0, 1000, 0, {{kMinInt + 1000, 400}, {kMinInt + 1000, 400}}), 0, 1000, 400},
        {"a level above 4.0 is 4.0", AudioClip(0, 1000, 0, {{0, 2'000'000}, {1000, 2'000'000}}, 2048), 0, 0, 2048},
        {"the largest levels", AudioClip(0, 1000, 0, {{0, kMaxInt}, {1000, kMaxInt}}, 2048), 0, 0, 2048},
        {"negative levels give 0", AudioClip(0, 1000, 0, {{0, -5}, {1000, kMinInt}}), 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because Complete changes the record and frees its envelope while the table of
        // cases is const.
        CTmlClipNode clip = c.clip;
        clip.Complete(false, true);
        EXPECT_EQ(clip.m_nFadeIn, c.fadeIn);
        EXPECT_EQ(clip.m_nFadeOut, c.fadeOut);
        EXPECT_EQ(clip.m_nLevel, c.level);
        EXPECT_TRUE(clip.m_envelope.empty()) << "an applied envelope is freed";
    }
}

// An envelope is applied only to an audio clip, only when it holds at least two points, and only
// when the clip is kept; each of the three records below keeps the unity level of 512.
TEST(TmlClipNodeTest, AnEnvelopeCountsOnlyForAudioWithTwoPoints)
{
    CTmlClipNode video = AudioClip(0, 1000, 0, {{0, 0}, {500, 300}, {1000, 0}});
    video.m_nVideoTrack = 1;
    video.Complete(true, false);
    EXPECT_EQ(video.m_nLevel, 512);
    EXPECT_EQ(video.m_nFadeIn, 0);
    EXPECT_EQ(video.m_envelope.size(), 3u) << "kept with the record, never applied";

    CTmlClipNode single = AudioClip(0, 1000, 0, {{500, 100}});
    single.Complete(false, true);
    EXPECT_EQ(single.m_nLevel, 512);
    EXPECT_EQ(single.m_nFadeIn, 0);

    CTmlClipNode tooShort = AudioClip(0, 19, 0, {{0, 0}, {10, 300}});
    tooShort.Complete(false, true);
    EXPECT_FALSE(tooShort.HasTrack());
    EXPECT_EQ(tooShort.m_nLevel, 512) << "a dropped clip takes nothing from its envelope";
}

// ScaleLevel multiplies the level by the track's entry and by the master scale, each with 512 as
// unity, and divides by 512 * 512: 400 * 256 * 512 / 262144 = 200, and 3 * 256 * 512 / 262144 =
// 1.5, truncated to 1. The result stays within 0..2048.
TEST(TmlClipNodeTest, TrackAndMasterLevelsScaleTheLevel)
{
    CTmlClipNode::LevelTable table;
    table.fill(512);
    table[1] = 256;
    table[2] = 1024;
    // Entries 3 and 4 test the two bounds: with a master of kMaxInt the product 2048 * kMaxInt *
    // kMaxInt passes 64 bits, and a negative entry would otherwise give a negative level.
    table[3] = kMaxInt;
    table[4] = -512;
    const struct
    {
        const char* name;
        qint32 track;
        qint32 level;
        qint32 scale;
        qint32 expected;
    } cases[] = {
        {"unity leaves the level", 0, 400, 512, 400},
        {"a track at half", 1, 400, 512, 200},
        {"a master at half", 0, 400, 256, 200},
        {"integer arithmetic truncates", 1, 3, 512, 1},
        {"no audio track gives 0", -1, 400, 512, 0},
        // 1024 x 2048 x 1024 is 2^31: past 32 bits.
        {"a product past 32 bits is kept at 4.0", 2, 2048, 1024, 2048},
        {"a product past 64 bits is kept at 4.0", 3, 2048, kMaxInt, 2048},
        {"a negative track level gives 0", 4, 400, 512, 0},
        {"a negative master gives 0", 0, 400, -512, 0},
        {"a zero master gives 0", 3, 2048, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTmlClipNode clip;
        clip.m_nAudioTrack = c.track;
        clip.m_nLevel = c.level;
        clip.ScaleLevel(table, c.scale);
        EXPECT_EQ(clip.m_nLevel, c.expected);
    }
}

} // namespace
