/*
 * Checks how a point on the track lanes is classified: which clip it picks, and which zone of that
 * clip it lands in (left or right edge, body, fade handles, level line, or the current-time line).
 * The free test calls the pixel rule directly with clip bounds. The fixture tests build tracks and
 * clips in a TracksFixture document and send each point through HitTest, using a context read from
 * that document. The cases assume the fixture window shows 10 ms per pixel, so a clip at 1000 ms
 * that lasts 1000 ms spans x 100 to 200.
 */
#include "tests/editing/TracksFixture.h"

#include "editing/rules/HitZones.h"

namespace {

// The cases pin the rule for a clip wider than 8 pixels. Each end gets a 4-column edge zone, [xs -
// 2, xs + 2) and [xe - 2, xe + 2), with the body between them. For 100..200 that gives a left edge
// at 98..101, a body at 102..197 and a right edge at 198..201. The width where edges appear lies
// between 8 and 9 pixels.
TEST(HitZones, EdgeZonesOfWideAndNarrowClips)
{
    struct Case
    {
        // Clip start and end x, the tested point, and the expected zone.
        int xs, xe, x, y, zone;
    } const cases[] = {
        // a clip from x 100 to 200 on a lane [0, 48)
        {100, 200, 97, 10, TrackZone::None},
        {100, 200, 98, 10, TrackZone::LeftEdge},
        {100, 200, 101, 10, TrackZone::LeftEdge},
        {100, 200, 102, 10, TrackZone::Body},
        {100, 200, 197, 0, TrackZone::Body},
        {100, 200, 198, 47, TrackZone::RightEdge},
        {100, 200, 201, 10, TrackZone::RightEdge},
        {100, 200, 202, 10, TrackZone::None},
        {100, 200, 150, 48, TrackZone::None}, // the lane bottom is outside
        // 8 pixels wide: only a body, over [xs - 2, xe + 2)
        {100, 108, 98, 10, TrackZone::Body},
        {100, 108, 109, 10, TrackZone::Body},
        {100, 108, 110, 10, TrackZone::None},
        // 9 pixels wide: edges again
        {100, 109, 98, 10, TrackZone::LeftEdge},
        {100, 109, 104, 10, TrackZone::Body},
        {100, 109, 107, 10, TrackZone::RightEdge},
    };
    // The lane runs from 0 to 48 and its bottom row is exclusive, so y 48 gives None.
    for (const Case& c : cases)
        EXPECT_EQ(HitZones::ClassifyEdgeZone(c.xs, c.xe, 0, 48, QPoint(c.x, c.y)), c.zone)
            << "clip " << c.xs << "-" << c.xe << " at " << c.x << "," << c.y;
}

class HitZonesTest : public TracksFixture
{
protected:
    // Fills a hit-test context from the document's window, project size, time mark and
    // shown-tracks height. The shown-tracks height sets the bottom below which nothing is hit.
    // pickRedLine decides whether the time line wins over a clip body.
    HitTestContext Context(bool pickRedLine = false) const
    {
        HitTestContext context;
        context.window = Window();
        context.projectLength = doc->m_dProjectSize;
        context.currentTime = doc->m_dTimeMark;
        context.lanesBottom = doc->m_state.GetShownTracksHeight(0, 1000);
        context.pickRedLine = pickRedLine;
        return context;
    }
    // Runs the full hit test over the document state for one pixel, using the fixture context.
    HitTestResult Hit(int x, int y, bool pickRedLine = false) const
    {
        return HitZones::HitTest(doc->m_state, 0, QPoint(x, y), Context(pickRedLine));
    }
};

// Clip a spans x 100..200, b spans 200..300 and c spans 500..600. At x 350 the distance to b's end
// is 50 and to c's start is 150, so b wins. At x 400 both distances are 100 and the earlier clip
// wins. At x 410 the distances are 110 and 90, so c wins.
TEST_F(HitZonesTest, FindsTheClipUnderTheTimeOrTheNearestOne)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    CFilm* a = AddClip(video, 1000, 1000);
    CFilm* b = AddClip(video, 2000, 1000); // touches a
    CFilm* c = AddClip(video, 5000, 1000);
    struct Case
    {
        int x;
        const CFilm* expected;
        const char* why;
    } const cases[] = {
        {150, a, "inside"},
        {200, a, "on the shared edge the earlier clip comes first"},
        {350, b, "nearest end"},
        {400, b, "equal distances: the earlier clip"},
        {410, c, "nearest start"},
        {50, a, "before every clip"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(HitZones::FindClipAtPoint(*video, k.x, Window(), doc->m_dProjectSize), k.expected) << k.why;
    // With a 400 ms project, x 350 (3500 ms) lies past the project, so no clip is returned.
    EXPECT_EQ(HitZones::FindClipAtPoint(*video, 350, Window(), 400.0), nullptr) << "farther than the project length";
    CTrack* empty = AddTrack(CTrack::kVideo);
    EXPECT_EQ(HitZones::FindClipAtPoint(*empty, 150, Window(), doc->m_dProjectSize), nullptr);
}

// x 99 falls in [xs - 2, xs + 2) = [98, 102), so it is an edge hit even though it is outside the
// clip's span.
TEST_F(HitZonesTest, OnePixelLeftOfAClipHitsItsLeftEdge)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    CFilm* clip = AddClip(video, 1000, 1000);
    const HitTestResult hit = Hit(99, 10);
    EXPECT_EQ(hit.clip, clip);
    EXPECT_EQ(hit.zone, TrackZone::LeftEdge);
}

// The clips span x 100..300. A 500 ms fade is 50 pixels, so the fade-in handle sits at x 150 and
// the fade-out handle at x 249. The audio lane bottom is 96, so the level handle is at 96 - 38 - 2
// = 56.
TEST_F(HitZonesTest, FadeHandlesAndLevelLineOnAudioAndSlideShowClips)
{
    AddTrack(CTrack::kVideo);                    // lane [0, 48]
    CTrack* audio = AddTrack(CTrack::kAudio);    // lane [48, 96]
    CTrack* slides = AddTrack(CTrack::kSlideTitle); // lane [96, 144]
    // The audio and slide-show clips get fades at both ends. The video clip gets only a fade-in,
    // which shows that video clips ignore fades.
    for (CTrack* track : {audio, slides}) {
        CFilm* clip = AddClip(track, 1000, 2000);
        clip->m_dFadeIn = 500;
        clip->m_dFadeOut = 500;
    }
    // Track 0 is the video track added first.
    CTrack* video = doc->m_state.GetTrack(0);
    AddClip(video, 1000, 2000)->m_dFadeIn = 500;

    // Level 1.0 on a 48-pixel lane: 38 pixels above the bottom, less 2; fade-in x 150, fade-out x 249.
    ASSERT_EQ(HitZones::GetLevelHandleY(*audio->GetClip(0), audio->m_nLaneBottom, 48), 56);
    // These positions are asserted so that every case below fails loudly if the handle geometry
    // moves.
    ASSERT_EQ(HitZones::GetFadeInX(*audio->GetClip(0), Window()), 150);
    ASSERT_EQ(HitZones::GetFadeOutX(*audio->GetClip(0), Window()), 249);
    struct Case
    {
        int x, y, zone;
        const char* why;
    } const cases[] = {
        {150, 56, TrackZone::FadeIn, "fade-in handle"},
        {147, 53, TrackZone::FadeIn, "its top-left corner"},
        {153, 56, TrackZone::Level, "right of the fade-in handle: the level line"},
        {249, 56, TrackZone::FadeOut, "fade-out handle"},
        {200, 53, TrackZone::Level, "level line, top row"},
        {200, 57, TrackZone::Level, "level line, bottom row"},
        {200, 58, TrackZone::Body, "below the level rows"},
        {200, 80, TrackZone::Body, "body"},
        {100, 80, TrackZone::LeftEdge, "left edge"},
        {300, 80, TrackZone::RightEdge, "right edge"},
        // the slide-show lane: fade handles but no level line
        {150, 104, TrackZone::FadeIn, "slide-show fade-in handle"},
        {200, 104, TrackZone::Body, "no level line on slide-show clips"},
        // the video lane: neither
        {150, 8, TrackZone::Body, "no fade handles on video clips"},
    };
    // The cases show the fade-in handle reaching 3 pixels left of and above its centre (147, 53).
    // The level line covers rows 53..57, beside the handles. Row 58 is already body.
    for (const Case& c : cases)
        EXPECT_EQ(Hit(c.x, c.y).zone, c.zone) << c.why;
}

// 80 ms is 8 pixels, just below the width where edges appear, so the clip shows neither edges nor
// handles. A point over it is a body hit on that clip.
TEST_F(HitZonesTest, NarrowAudioClipHasNoHandles)
{
    CTrack* audio = AddTrack(CTrack::kAudio);
    CFilm* clip = AddClip(audio, 1000, 80); // 8 pixels
    clip->m_dFadeIn = 0;
    EXPECT_EQ(Hit(100, 8).zone, TrackZone::Body);
    EXPECT_EQ(Hit(100, 8).clip, clip);
}

// Speed 1.0, a title width of 100 and direction 0 give a 2000 ms lead time, which is 200 pixels.
// The clip's top side spans x 400..600 and its bottom side spans x 200..400. At y 2 the right
// boundary falls between 588 and 596, so hits follow the slanted outline, not the bounding box. A
// miss gives no clip and zone None.
TEST_F(HitZonesTest, MovingTitleClipsHitInsideTheirSlantedShapeOnly)
{
    CTrack* titles = AddTrack(CTrack::kMovingTitle);
    titles->m_dSpeed = 1.0;
    titles->m_nTitleWidth = 100;
    titles->m_nDirection = 0;
    ASSERT_DOUBLE_EQ(titles->GetLeadTimeOrZero(), 2000.0);
    CFilm* clip = AddClip(titles, 4000, 2000); // top edge x 400-600, bottom edge x 200-400
    struct Case
    {
        int x, y;
        bool hit;
    } const cases[] = {{500, 2, true}, {250, 45, true}, {450, 45, false}, {300, 2, false}, {588, 2, true}, {596, 2, false}};
    for (const Case& c : cases) {
        const HitTestResult hit = Hit(c.x, c.y);
        EXPECT_EQ(hit.clip, c.hit ? clip : nullptr) << c.x << "," << c.y;
        EXPECT_EQ(hit.zone, c.hit ? TrackZone::Body : TrackZone::None) << c.x << "," << c.y;
    }
}

// Time 8000 puts the line at x 800. Its zone covers x 796..803, which is 4 columns left and 3
// right of the line. The lanes end at 96, so y 96 is outside.
TEST_F(HitZonesTest, CurrentTimeLineZone)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    CTrack* audio = AddTrack(CTrack::kAudio);
    AddClip(video, 1000, 1000);
    CFilm* clip = AddClip(audio, 1000, 2000);
    doc->m_dTimeMark = 8000; // x 800, over empty lane space
    EXPECT_EQ(Hit(796, 10).zone, TrackZone::TimeLine);
    EXPECT_EQ(Hit(803, 10).zone, TrackZone::TimeLine);
    EXPECT_EQ(Hit(804, 10).zone, TrackZone::None);
    EXPECT_EQ(Hit(800, 96).zone, TrackZone::None) << "below the lanes";

    // Over a clip body the line wins only when the setting says so; the clip stays hot.
    doc->m_dTimeMark = 2000;
    // With the time at x 200, the audio clip's body at x 201 stays Body unless pickRedLine is set.
    // When it is set, the zone becomes TimeLine but the clip is still reported.
    EXPECT_EQ(Hit(201, 80, false).zone, TrackZone::Body);
    const HitTestResult picked = Hit(201, 80, true);
    EXPECT_EQ(picked.zone, TrackZone::TimeLine);
    EXPECT_EQ(picked.clip, clip);
    // Outside the clip's span an edge zone keeps the clip.
    doc->m_dTimeMark = 1000;
    // At time 1000 the line is at x 100. x 99 lies in both the time-line zone and the left-edge
    // zone, and the edge wins.
    EXPECT_EQ(Hit(99, 80, true).zone, TrackZone::LeftEdge);
}

// The hidden middle track takes no row, so the third track's lane is [48, 96) and y 60 lands on
// it. The clip on the hidden track at the same time is never returned. The first track's clip sits
// at 5000 ms so that row 0 stays empty at x 150.
TEST_F(HitZonesTest, HiddenTracksTakeNoRow)
{
    CTrack* first = AddTrack(CTrack::kVideo);
    CTrack* hidden = AddTrack(CTrack::kVideo, CTrack::kHeightMedium, false);
    CTrack* third = AddTrack(CTrack::kVideo);
    AddClip(hidden, 1000, 1000);
    CFilm* shown = AddClip(third, 1000, 1000);
    AddClip(first, 5000, 1000);
    const HitTestResult hit = Hit(150, 60);
    EXPECT_EQ(hit.track, third);
    EXPECT_EQ(hit.clip, shown);
}

// Only points strictly inside the clip's time span count. x 100 (the start) and x 200 (the end)
// both give null.
TEST_F(HitZonesTest, StrictClipTestOfTheContextMenu)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    CFilm* clip = AddClip(video, 1000, 1000);
    EXPECT_EQ(HitZones::ClipAtPointStrict(doc->m_state, 0, QPoint(100, 10), Window()), nullptr) << "t = start";
    EXPECT_EQ(HitZones::ClipAtPointStrict(doc->m_state, 0, QPoint(101, 10), Window()), clip);
    EXPECT_EQ(HitZones::ClipAtPointStrict(doc->m_state, 0, QPoint(200, 10), Window()), nullptr) << "t = end";
}

// The stop is start plus duration, here 2500. Each time goes through FormatTimeTextCompact, and no
// clip gives "Ready".
TEST_F(HitZonesTest, StatusText)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    CFilm* clip = AddClip(video, 1000, 1500);
    clip->m_strName = QStringLiteral("Intro");
    EXPECT_EQ(HitZones::ClipStatusText(clip), QStringLiteral("'Intro' start: %1ms, stop: %2ms, duration: %3ms")
                                                 .arg(FormatTimeTextCompact(1000), FormatTimeTextCompact(2500),
                                                      FormatTimeTextCompact(1500)));
    EXPECT_EQ(HitZones::ClipStatusText(nullptr), QStringLiteral("Ready"));
}

} // namespace
