// Tracks: acceptance, default durations, the sorted overlap-free clip array, the registry form.
#include "model/project/ClipDurations.h"
#include "model/project/ColorSettings.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/TracksWindow.h"
#include "platform/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

// Makes a clip that belongs to no track, with only start and duration set; the caller owns it
// until a track accepts it.
std::unique_ptr<CFilm> MakeClip(double start, double duration)
{
    auto clip = std::make_unique<CFilm>();
    clip->m_dStart = start;
    clip->m_dDuration = duration;
    return clip;
}

class TrackTest : public ::testing::Test
{
protected:
    // Default clip durations and the frame globals are shared state that GetDefaultClipDuration
    // reads, so every test starts from both defaults.
    void SetUp() override
    {
        SetDefaultVideoStandard();
        SetDefaultClipDurations();
    }
    void TearDown() override { SetDefaultVideoStandard(); }

    // Inserts and checks that the clip was taken.
    CFilm* Put(CTrack& track, double start, double duration)
    {
        // InsertClipSorted returns the clip it now holds, or null when it refuses.
        CFilm* clip = track.InsertClipSorted(MakeClip(start, duration));
        EXPECT_NE(clip, nullptr) << start << " " << duration;
        return clip;
    }

    // Collects clip starts in the track's stored order, which the tests compare against sorted
    // lists.
    static std::vector<double> Starts(const CTrack& track)
    {
        std::vector<double> starts;
        for (const auto& clip : track.GetClips())
            starts.push_back(clip->m_dStart);
        return starts;
    }
};

// Records every rectangle a track asks to repaint and the erase flag of the last request. It
// reports a 1001-pixel pane over 0..1000 ms, one millisecond a pixel, so pixel and time values in
// these tests coincide.
class FakeTracksWindow : public ITracksWindow
{
public:
    TimeLineWindow GetTimeLineWindow() const override { return window; }
    void InvalidateRect(const QRect& rect, bool erase) override
    {
        invalidated.push_back(rect);
        erased = erase;
    }
    TimeLineWindow window{1001, 0.0, 1000.0};
    std::vector<QRect> invalidated;
    bool erased = false;
};

} // namespace

TEST_F(TrackTest, CanAcceptSourceKind)
{
    // The cases fix which source kinds each track kind accepts. Sources with the 0x20000 bit
    // (0x20002, 0x30002, 0x30004) are refused by every track kind tried, and a track of kind 0
    // accepts nothing.
    const struct
    {
        quint32 track;
        quint32 source;
        bool accepted;
    } cases[] = {
        {CTrack::kAlphaVideo, 0x10001, true},  {CTrack::kAlphaVideo, 0x10002, true},
        {CTrack::kBVideo, 0x10001, false},     {CTrack::kBVideo, 0x10002, true},
        {CTrack::kVideo, 0x2, true},           {CTrack::kVideo, 0x10004, false},
        {CTrack::kAudio, 0x10002, false},      {CTrack::kAudio, 0x10006, true},
        {CTrack::kMovingTitle, 0x10002, false}, {CTrack::kSlideTitle, 0x2, true},
        {CTrack::kMovingTitle, 0x2, true},     {CTrack::kSlideTitle, 0x1, false},
        {CTrack::kVideo, 0x30002, false},      {CTrack::kAudio, 0x30004, false},
        {CTrack::kSlideTitle, 0x20002, false}, {0, 0x2, false},
    };
    // std::hex prints the kinds in the same form as the table when a case fails.
    for (const auto& c : cases)
        EXPECT_EQ(CTrack(c.track, 24).CanAcceptSourceKind(c.source), c.accepted)
            << std::hex << c.track << " " << c.source;
}

// Movie, audio and no-direction title cases take the 2975 ms source duration floored to 40 ms
// frames: 74 frames, 2960 ms. A moving title with a direction is timed by its travel. Direction 0
// crosses the 720-pixel width and direction 3 the 576-pixel height, at 40 / (2 * speed) ms a
// pixel. So speed 1 gives 720 * 20 = 14400, speed 0 becomes 0.01 and gives 720 * 2000, and 1e-300
// overflows to kMaxTimeMs.
TEST_F(TrackTest, DefaultClipDuration)
{
    const struct
    {
        quint32 track;
        quint32 source;
        int direction;
        double speed;
        double want; // NaN: a finite duration within a day
    } cases[] = {
        {CTrack::kVideo, 0x20002, 0, 0, 15000},           // live, although no track accepts it
        {CTrack::kVideo, 0x2, 0, 0, 5000},                // still on a video track
        {CTrack::kAlphaVideo, 0x10002, 0, 0, 2960},       // movie: its own duration, on the frame grid
        {CTrack::kSlideTitle, 0x2, 0, 0, 10000},
        {CTrack::kMovingTitle, 0x2, 0, 1.0, 14400},       // 720 pixels at 20 ms a pixel
        {CTrack::kMovingTitle, 0x2, 3, 1.0, 11520},       // 576 pixels upward
        {CTrack::kMovingTitle, 0x2, 7, 1.0, 2960},        // no direction: the source duration
        {CTrack::kMovingTitle, 0x2, 0, 0.0, 1440000},     // speed 0 becomes 0.01
        {CTrack::kMovingTitle, 0x2, 0, 1e-300, kMaxTimeMs},
        {CTrack::kAudio, 0x10004, 0, 0, 2960},
    };
    for (const auto& c : cases) {
        CTrack track(c.track, 48);
        track.m_nDirection = c.direction;
        track.m_dSpeed = c.speed;
        CSrc src;
        src.m_nKind = c.source;
        src.m_dDuration = 2975;
        src.m_nWidth = 720;
        src.m_nHeight = 576;
        EXPECT_DOUBLE_EQ(track.GetDefaultClipDuration(src), c.want) << std::hex << c.track << " " << c.source;
    }
}

TEST_F(TrackTest, TitleTimingReplacesSpeedZero)
{
    // Reading the time per pixel rewrites a speed of 0 in the track to 0.01, as the next check
    // shows. The value is 40 / (2 * 0.01) = 2000 ms at the default frame.
    CTrack title(CTrack::kMovingTitle, 48);
    EXPECT_DOUBLE_EQ(title.GetTitleTimePerPixel(), g_dFrameDelta / 0.02);
    EXPECT_DOUBLE_EQ(title.m_dSpeed, 0.01);
    // Even a NaN speed must give a finite lead time.
    title.m_dSpeed = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isfinite(title.GetTitleLeadTime()));

    // At speed 2 a pixel takes 40 / 4 = 10 ms. Direction 1 travels the title width of 300,
    // direction 2 its height of 100, and direction 5 travels nothing.
    title.m_dSpeed = 2.0;
    title.m_nTitleWidth = 300;
    title.m_nTitleHeight = 100;
    title.m_nDirection = 1;
    EXPECT_EQ(title.GetTitleTravelExtent(), 300);
    EXPECT_DOUBLE_EQ(title.GetTitleLeadTime(), 10.0 * 300);
    title.m_nDirection = 2;
    EXPECT_DOUBLE_EQ(title.GetTitleLeadTime(), 10.0 * 100);
    title.m_nDirection = 5;
    EXPECT_EQ(title.GetTitleTravelExtent(), 0);

    // Tracks that are not titles report -1 for both timing values.
    CTrack video(CTrack::kVideo, 48);
    EXPECT_EQ(video.GetTitleTimePerPixel(), -1.0);
    EXPECT_EQ(video.GetTitleLeadTime(), -1.0);
}

TEST_F(TrackTest, InsertKeepsOrderWithNewerFirstOnEqualStarts)
{
    // 200 touching clips inserted in a fixed-seed shuffle must come out in start order, each
    // pointing back to its track.
    CTrack track(CTrack::kVideo, 24);
    std::vector<double> starts;
    for (int i = 0; i < 200; ++i)
        starts.push_back(i * 100.0);
    std::mt19937 random(7);
    std::shuffle(starts.begin(), starts.end(), random);
    for (double start : starts)
        Put(track, start, 100); // touching neighbours
    std::vector<double> got = Starts(track);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    ASSERT_EQ(got.size(), 200u);
    for (const auto& clip : track.GetClips())
        EXPECT_EQ(clip->GetTrack(), &track);

    // Clips of no length may share a start: the newer one comes first.
    CTrack points(CTrack::kVideo, 24);
    CFilm* older = Put(points, 500, 0);
    CFilm* newer = Put(points, 500, 0);
    // The 100 ms clip, inserted last, also goes first, so equal starts are ordered by insertion
    // alone, whatever the lengths.
    CFilm* longer = Put(points, 500, 100);
    EXPECT_EQ(points.GetClip(0), longer);
    EXPECT_EQ(points.GetClip(1), newer);
    EXPECT_EQ(points.GetClip(2), older);
    // FindClipIndex reports the stored position, here the last.
    EXPECT_EQ(points.FindClipIndex(older), 2);
}

TEST_F(TrackTest, InsertRefusesOverlapsAndBadNumbersAndLeavesTheClipWithTheCaller)
{
    CTrack track(CTrack::kAudio, 48);
    Put(track, 1000, 1000); // 1000..2000
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double start, duration;
        bool taken;
    } cases[] = {
        {0, 1000, true},      // ends where the other starts
        {2000, 500, true},    // starts where the other ends
        {1999, 10, false},    {500, 3000, false}, {1500, 0, false}, // a point inside a clip overlaps
        {1200, 100, false},   {nan, 10, false},   {10, nan, false},  {inf, 1, false},
        {5000, -1, false},    {1.7e308, 1.7e308, false},
    };
    // Every case gets its own track with the same 1000..2000 clip so that cases do not affect each
    // other. Spans that only touch are taken. Refused are any shared interval, NaN or infinite
    // values, a negative duration, and a start plus duration past the double range (1.7e308
    // twice).
    for (const auto& c : cases) {
        CTrack copy(CTrack::kAudio, 48);
        Put(copy, 1000, 1000);
        auto clip = MakeClip(c.start, c.duration);
        CFilm* raw = clip.get();
        CFilm* got = copy.InsertClipSorted(std::move(clip));
        EXPECT_EQ(got != nullptr, c.taken) << c.start << " " << c.duration;
        // On refusal the unique_ptr still holds the clip, so InsertClipSorted takes ownership only
        // when it accepts, and the track keeps its one clip.
        if (!c.taken) {
            EXPECT_EQ(clip.get(), raw); // still the caller's
            EXPECT_EQ(copy.GetClipCount(), 1);
        }
    }
    // A null clip is refused.
    EXPECT_EQ(track.InsertClipSorted(nullptr), nullptr);
}

TEST_F(TrackTest, OverlapRules)
{
    CTrack track(CTrack::kVideo, 24);
    // The layout is 0..100, a zero-length clip at 100, and 300..400.
    CFilm* a = Put(track, 0, 100);
    Put(track, 100, 0); // no length, touching
    Put(track, 300, 100);
    CFilm probe;
    probe.m_dStart = 100;
    probe.m_dDuration = 200;
    EXPECT_FALSE(track.OverlapsAnyClip(probe)); // touches 0..100 and 300..400
    // One more millisecond reaches into 300..400.
    probe.m_dDuration = 201;
    EXPECT_TRUE(track.OverlapsAnyClip(probe));
    // A clip on the track overlaps itself unless it is skipped.
    EXPECT_TRUE(track.OverlapsAnyClip(*a));
    // OverlapsSpan skips the given clip: with a skipped, the span (0, 100) meets nothing, while
    // (50, 350) still meets the later clips.
    EXPECT_FALSE(track.OverlapsSpan(0, 100, a));
    EXPECT_TRUE(track.OverlapsSpan(50, 350, a));
}

TEST_F(TrackTest, FindFirstClipEndingAfter)
{
    // Clips run 0..500, 1000..1500 and so on. The result is the first clip whose end is strictly
    // after the time, so 500, equal to an end, moves on to index 1. 4200 lies inside clip 4, 4700
    // in the gap before clip 5, and 9500 past the last end returns the count, 10.
    CTrack track(CTrack::kVideo, 24);
    for (int i = 0; i < 10; ++i)
        Put(track, i * 1000.0, 500);
    const struct
    {
        double ms;
        int index;
    } cases[] = {{-1, 0}, {0, 0}, {499, 0}, {500, 1}, {4200, 4}, {4700, 5}, {9499, 9}, {9500, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(track.FindFirstClipEndingAfter(c.ms), c.index) << c.ms;
}

TEST_F(TrackTest, MoveRemoveAndDelete)
{
    CTrack track(CTrack::kVideo, 24);
    CFilm* a = Put(track, 0, 100);
    CFilm* b = Put(track, 200, 100);
    CFilm* c = Put(track, 400, 100);
    // MoveClip re-sorts the track, so moving a to 600 puts it last.
    EXPECT_TRUE(track.MoveClip(a, 600));
    EXPECT_EQ(Starts(track), (std::vector<double>{200, 400, 600}));
    // A refused move leaves the clip's start unchanged.
    EXPECT_FALSE(track.MoveClip(a, 450)); // onto c
    EXPECT_EQ(a->m_dStart, 600);
    // The clip's own old span 200..300 does not block the move to 250.
    EXPECT_TRUE(track.MoveClip(b, 250)); // overlapping only its old place
    EXPECT_FALSE(track.MoveClip(b, std::numeric_limits<double>::quiet_NaN()));

    CTrack other(CTrack::kAudio, 24);
    CFilm* partner = Put(other, 0, 100);
    c->LinkWith(partner);
    // RemoveClip hands ownership back to the caller and returns null for a clip no longer on the
    // track.
    std::unique_ptr<CFilm> taken = track.RemoveClip(c);
    ASSERT_EQ(taken.get(), c);
    EXPECT_TRUE(partner->IsLinkedWith(c)); // a removed clip keeps its links (move between tracks)
    EXPECT_EQ(track.RemoveClip(c), nullptr);
    // Destroying the removed clip unlinks it from its partner.
    taken.reset();
    EXPECT_TRUE(partner->GetLinks().empty());

    a->LinkWith(partner);
    // DeleteClip destroys the clip and drops its links. A clip of another track is refused and
    // stays where it is.
    EXPECT_TRUE(track.DeleteClip(a));
    EXPECT_TRUE(partner->GetLinks().empty());
    EXPECT_FALSE(track.DeleteClip(partner)); // not on this track
    EXPECT_EQ(other.GetClipCount(), 1);

    b->LinkWith(partner);
    // DeleteAllClips likewise clears every link held by the deleted clips.
    track.DeleteAllClips();
    EXPECT_EQ(track.GetClipCount(), 0);
    EXPECT_TRUE(partner->GetLinks().empty());
}

TEST_F(TrackTest, HeightSnapsToTheLaneHeights)
{
    // Heights snap to the nearest of 24, 48 and 96, with ties going down: 36 gives 24 and 72 gives
    // 48. Values below or above the range clamp to the ends, and the constructor applies the same
    // snapping.
    const struct
    {
        int in, out;
    } cases[] = {{0, 24}, {-5, 24}, {24, 24}, {36, 24}, {37, 48}, {48, 48}, {72, 48}, {73, 96}, {96, 96}, {100000, 96}};
    for (const auto& c : cases) {
        EXPECT_EQ(CTrack::SnapHeight(c.in), c.out) << c.in;
        EXPECT_EQ(CTrack(CTrack::kVideo, c.in).GetHeight(), c.out) << c.in;
    }
}

TEST_F(TrackTest, AudibleAndGroupNames)
{
    CTrack track(CTrack::kAudio, 48);
    EXPECT_EQ(track.GetGroupName(), QStringLiteral("Audio Tracks"));
    EXPECT_EQ(CTrack(CTrack::kBVideo, 24).GetGroupName(), QStringLiteral("Video Tracks"));
    EXPECT_EQ(CTrack(CTrack::kSlideTitle, 24).GetGroupName(), QStringLiteral("Title Tracks"));
    // State 1 is audible only while no track is soloed, state 2 is audible either way, and state 3
    // never is.
    const struct
    {
        int state;
        bool anySolo, audible;
    } cases[] = {{1, false, true}, {3, false, false}, {2, false, true}, {1, true, false}, {2, true, true}, {3, true, false}};
    for (const auto& c : cases) {
        track.m_nState = c.state;
        EXPECT_EQ(track.IsAudible(c.anySolo), c.audible) << c.state << c.anySolo;
    }
}

TEST_F(TrackTest, ColorsAndIconFollowTheFirstKindBit)
{
    // SetDefaultTrackColors fills the color table that UpdateColors reads; the pen from GetPen
    // carries the same color as GetPenColor.
    SetDefaultTrackColors();
    CTrack audio(CTrack::kAudio, 48);
    audio.UpdateColors();
    EXPECT_EQ(audio.GetPenColor(), QColor(0x37, 0xC4, 0x50));   // 0x50C437 as 0x00BBGGRR
    EXPECT_EQ(audio.GetBrushColor(), QColor(0xFF, 0xFF, 0xC8)); // 0xC8FFFF
    EXPECT_EQ(audio.GetPen().color(), audio.GetPenColor());
    audio.LoadKindIcon();
    EXPECT_EQ(audio.GetKindIconId(), 150);

    // A kind with no bits leaves the colors as they were, here still invalid.
    CTrack none(0, 24);
    none.UpdateColors();
    EXPECT_FALSE(none.GetPenColor().isValid()); // kept as it was

    const struct
    {
        quint32 kind;
        int icon;
    } icons[] = {{CTrack::kVideo, 151}, {CTrack::kAlphaVideo, 153}, {CTrack::kBVideo, 152},
                 {CTrack::kMovingTitle, 174}, {CTrack::kSlideTitle, 174}};
    for (const auto& c : icons) {
        CTrack track(c.kind, 24);
        track.LoadKindIcon();
        EXPECT_EQ(track.GetKindIconId(), c.icon) << std::hex << c.kind;
    }
}

TEST_F(TrackTest, ClipPolygonLeansOnMovingTitles)
{
    FakeTracksWindow window;
    CTrack title(CTrack::kMovingTitle, 48);
    title.SetWindow(&window);
    title.m_nLaneTop = 10;
    title.m_nLaneBottom = 58;
    title.m_dSpeed = 1.0;
    title.m_nTitleWidth = 5; // 100 ms of lead
    // The lane is 10..58 and the fake pane has one pixel per millisecond. A 5-pixel title at 20 ms
    // a pixel leads by 100 ms, so the bottom edge shifts left from 300..500 to 200..400, making a
    // parallelogram. The bottom sits two pixels above the lane bottom, and the bounds add one
    // pixel on every side.
    title.UpdateClipPolygon(300, 500);
    EXPECT_EQ(title.m_outline[0], QPoint(300, 10));
    EXPECT_EQ(title.m_outline[1], QPoint(500, 10));
    EXPECT_EQ(title.m_outline[2], QPoint(400, 56));
    EXPECT_EQ(title.m_outline[3], QPoint(200, 56));
    const QRect bounds = title.GetClipPolygonBounds();
    EXPECT_EQ(bounds.left(), 199);
    EXPECT_EQ(bounds.left() + bounds.width(), 501);
    EXPECT_EQ(bounds.top(), 9);
    EXPECT_EQ(bounds.top() + bounds.height(), 59);

    CTrack video(CTrack::kVideo, 48);
    video.SetWindow(&window);
    // A video track gets no lean; with its lane fields left at their defaults, its bottom lands at
    // -2.
    video.UpdateClipPolygon(300, 500);
    EXPECT_EQ(video.m_outline[3], QPoint(300, -2));
    // ClearOutline resets the points to the origin.
    video.ClearOutline();
    EXPECT_EQ(video.m_outline[1], QPoint());
}

TEST_F(TrackTest, ClipRectAndInvalidateUseTheTrackWindow)
{
    FakeTracksWindow window;
    CTrack track(CTrack::kVideo, 48);
    track.m_nLaneTop = 24;
    track.m_nLaneBottom = 72;
    CFilm* clip = Put(track, 100, 200);
    clip->Invalidate(); // no window: nothing
    EXPECT_TRUE(window.invalidated.empty());
    track.SetWindow(&window);
    // The rectangle covers the clip's pixels 100..300 widened by one on each side, plus the full
    // lane height 24..72. Invalidate passes exactly that rectangle with erase set.
    const QRect rect = clip->GetClipRect();
    EXPECT_EQ(rect.left(), 99);
    EXPECT_EQ(rect.left() + rect.width(), 301);
    EXPECT_EQ(rect.top(), 24);
    EXPECT_EQ(rect.top() + rect.height(), 72);
    clip->Invalidate();
    ASSERT_EQ(window.invalidated.size(), 1u);
    EXPECT_EQ(window.invalidated[0], rect);
    EXPECT_TRUE(window.erased);
}

TEST_F(TrackTest, ThumbnailFormatsAndHalving)
{
    CTrack track(CTrack::kVideo, 24);
    // Large thumbnails are 192 bytes a row over 48 rows, 64 pixels of 3 bytes each. Small ones are
    // half of that each way, 96 by 24 rows.
    EXPECT_EQ(track.GetLargeThumbnailFormat().imageSize, 9216);
    EXPECT_EQ(track.GetLargeThumbnailFormat().rowBytes, 192);
    EXPECT_EQ(track.GetSmallThumbnailFormat().imageSize, 2304);
    EXPECT_EQ(track.GetSmallThumbnailFormat().rowBytes, 96);

    std::vector<quint8> source(9216);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<quint8>(i % 7 * 40);
    std::vector<quint8> output(2304, 0xAA);
    CTrack::HalveThumbnail(source.data(), output.data());
    // Output pixel (1, 2), green channel: the 2 by 2 block at source (2, 4).
    const auto at = [&](int x, int y, int c) { return source[static_cast<std::size_t>(y * 192 + x * 3 + c)]; };
    // Each output byte is the integer mean of the same channel over a 2 by 2 source block.
    const int want = (at(2, 4, 1) + at(3, 4, 1) + at(2, 5, 1) + at(3, 5, 1)) / 4;
    EXPECT_EQ(output[2 * 96 + 1 * 3 + 1], want);
    CTrack::HalveThumbnail(nullptr, output.data()); // no crash, nothing written
}

// ---------------------------------------------------------------------------------------------
// Registry form

namespace {

// A title track with every registry field moved away from its default, so a round trip catches any
// field that is lost or swapped.
std::unique_ptr<CTrack> FullTrack()
{
    auto track = std::make_unique<CTrack>(CTrack::kMovingTitle, 96);
    track->m_nState = CTrack::kStateMute;
    track->m_strName = QStringLiteral("A");
    track->m_bShown = false;
    track->m_nTitleX = 10;
    track->m_nTitleY = 150;
    track->m_nTitleHeight = 100;
    track->m_nTitleWidth = 500;
    track->m_dSpeed = 1.5;
    track->m_nDirection = 3;
    track->m_nPrecision = 2;
    track->m_nReservedNumber = 0xDEADBEEF;
    track->m_strReservedText = QStringLiteral("r");
    track->m_dFadeIn = 120;
    track->m_dFadeOut = 240;
    track->m_dVolume = 0.5;
    return track;
}

// Compares only what the registry form carries, not clips, window or outline.
void ExpectSameSettings(const CTrack& a, const CTrack& b)
{
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());
    EXPECT_EQ(a.m_nState, b.m_nState);
    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_EQ(a.m_bShown, b.m_bShown);
    EXPECT_EQ(a.m_nTitleX, b.m_nTitleX);
    EXPECT_EQ(a.m_nTitleY, b.m_nTitleY);
    EXPECT_EQ(a.m_nTitleHeight, b.m_nTitleHeight);
    EXPECT_EQ(a.m_nTitleWidth, b.m_nTitleWidth);
    EXPECT_EQ(a.m_dSpeed, b.m_dSpeed);
    EXPECT_EQ(a.m_nDirection, b.m_nDirection);
    EXPECT_EQ(a.m_nPrecision, b.m_nPrecision);
    EXPECT_EQ(a.m_nReservedNumber, b.m_nReservedNumber);
    EXPECT_EQ(a.m_strReservedText, b.m_strReservedText);
    EXPECT_EQ(a.m_dFadeIn, b.m_dFadeIn);
    EXPECT_EQ(a.m_dFadeOut, b.m_dFadeOut);
    EXPECT_EQ(a.m_dVolume, b.m_dVolume);
}

// The form with one field replaced, written field by field as the registry keeps it.
struct FormFields
{
    // These defaults match what ToRegistryForm writes for an audio track of height 48 named "A",
    // which RegistryFormLayout checks byte for byte.
    quint32 kind = CTrack::kAudio;
    qint32 height = 48, state = 1;
    QString name = QStringLiteral("A");
    qint32 shown = 1, x = 0, y = 0, h = 0, w = 0;
    double speed = 0;
    qint32 direction = 0, precision = 0;
    quint32 reserved = 0;
    QString text;
    double fadeIn = 0, fadeOut = 0, volume = 1;

    // The order and widths here must follow the form: 32-bit integers, length-prefixed strings and
    // 8-byte doubles.
    QByteArray Write() const
    {
        CArchiveWriter ar;
        ar.WriteUInt32(kind);
        ar.WriteInt32(height);
        ar.WriteInt32(state);
        ar.WriteString(name);
        ar.WriteInt32(shown);
        ar.WriteInt32(x);
        ar.WriteInt32(y);
        ar.WriteInt32(h);
        ar.WriteInt32(w);
        ar.WriteDouble(speed);
        ar.WriteInt32(direction);
        ar.WriteInt32(precision);
        ar.WriteUInt32(reserved);
        ar.WriteString(text);
        ar.WriteDouble(fadeIn);
        ar.WriteDouble(fadeOut);
        ar.WriteDouble(volume);
        return ar.TakeBuffer();
    }
};

} // namespace

TEST_F(TrackTest, RegistryFormLayout)
{
    CTrack track(CTrack::kAudio, 48);
    track.m_strName = QStringLiteral("A");
    const QByteArray form = track.ToRegistryForm();
    // The 79 bytes are made up of these parts: 12 for kind, height and state; 2 for the name "A"
    // with a one-byte length; 20 for shown and the four title integers; 8 for speed. Then 12 for
    // direction, precision and the reserved number, 1 for the empty text, and 24 for the three
    // doubles.
    ASSERT_EQ(form.size(), 79);
    const QByteArray head = QByteArray::fromHex("08000200" "30000000" "01000000" "0141" "01000000");
    EXPECT_EQ(form.left(head.size()), head);
    // The volume 1.0 closes the form.
    EXPECT_EQ(form.right(8), QByteArray::fromHex("000000000000f03f"));
    EXPECT_EQ(form, FormFields().Write());
}

TEST_F(TrackTest, RegistryFormRoundTrip)
{
    const std::unique_ptr<CTrack> original = FullTrack();
    // 300 characters exceed what a one-byte length can hold.
    original->m_strName = QString(300, QLatin1Char('n')); // the long length form
    // A successful read sets every setting of a default-constructed track and gives it no clips.
    CTrack read;
    ASSERT_TRUE(read.FromRegistryForm(original->ToRegistryForm()));
    ExpectSameSettings(read, *original);
    EXPECT_EQ(read.GetClipCount(), 0);
}

TEST_F(TrackTest, TruncatedRegistryFormFailsAndChangesNothing)
{
    const QByteArray form = FullTrack()->ToRegistryForm();
    // Every proper prefix, from empty to one byte short, must be refused and leave kind and name
    // as they were, so a failed read writes no field.
    for (qsizetype length = 0; length < form.size(); ++length) {
        CTrack track(CTrack::kVideo, 24);
        track.m_strName = QStringLiteral("kept");
        // A copy of exactly the first bytes, so that ASan sees any read past them.
        const QByteArray cut(form.constData(), length);
        EXPECT_FALSE(track.FromRegistryForm(cut)) << length;
        EXPECT_EQ(track.GetKind(), CTrack::kVideo);
        EXPECT_EQ(track.m_strName, QStringLiteral("kept"));
    }
}

TEST_F(TrackTest, DamagedRegistryFieldsAreRefusedOrMadeSafe)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    FormFields base;
    {
        FormFields f = base;
        // Kinds 0 and 0x10003 are refused outright.
        f.kind = 0;
        EXPECT_FALSE(CTrack().FromRegistryForm(f.Write()));
        f.kind = 0x10003;
        EXPECT_FALSE(CTrack().FromRegistryForm(f.Write()));
    }
    {
        // A name length beyond the data.
        QByteArray form = base.Write();
        // Offset 12 is the name's length byte, right after the three 4-byte fields; only 20 bytes
        // are passed on.
        form[12] = char(0xFF);
        form.insert(13, QByteArray::fromHex("fffe"));
        EXPECT_FALSE(CTrack().FromRegistryForm(form.left(20)));
    }
    // Values out of range that are not refused are repaired. Height 0 becomes 24 and an unknown
    // state becomes normal. Negative title x, precision and fade-in become 0, and a huge width is
    // cut to 65535. NaN speed, an unknown direction and an infinite fade-out become 0, and a NaN
    // volume becomes 1.
    FormFields f = base;
    f.kind = CTrack::kMovingTitle;
    f.height = 0;
    f.state = 9;
    f.x = -40;
    f.w = 1 << 30;
    f.speed = nan;
    f.direction = 17;
    f.precision = -3;
    f.fadeIn = -5;
    f.fadeOut = std::numeric_limits<double>::infinity();
    f.volume = nan;
    CTrack track;
    ASSERT_TRUE(track.FromRegistryForm(f.Write()));
    EXPECT_EQ(track.GetHeight(), 24);
    EXPECT_EQ(track.m_nState, CTrack::kStateNormal);
    EXPECT_EQ(track.m_nTitleX, 0);
    EXPECT_EQ(track.m_nTitleWidth, 65535);
    EXPECT_EQ(track.m_dSpeed, 0.0);
    EXPECT_EQ(track.m_nDirection, 0);
    EXPECT_EQ(track.m_nPrecision, 0);
    EXPECT_EQ(track.m_dFadeIn, 0.0);
    EXPECT_EQ(track.m_dFadeOut, 0.0);
    EXPECT_EQ(track.m_dVolume, 1.0);
    // After the repair, the title must still give a finite default duration for a still.
    CSrc still;
    still.m_nKind = 0x2;
    still.m_nWidth = 720;
    EXPECT_TRUE(std::isfinite(track.GetDefaultClipDuration(still)));
}

// ---------------------------------------------------------------------------------------------
// Copy

TEST_F(TrackTest, CloneCopiesSettingsClipsAndInnerLinks)
{
    // The original has a window, a shown outline, two clips linked to each other, and a link from
    // b to a clip on another track.
    FakeTracksWindow window;
    std::unique_ptr<CTrack> original = FullTrack();
    original->SetWindow(&window);
    original->m_bOutlineShown = true;
    original->m_outline[1] = QPoint(5, 5);
    CFilm* a = Put(*original, 0, 100);
    CFilm* b = Put(*original, 200, 100);
    a->LinkWith(b);
    CTrack elsewhere(CTrack::kAudio, 48);
    CFilm* outside = Put(elsewhere, 0, 100);
    b->LinkWith(outside);

    // The clone copies the settings and the window but not the outline state. Its clips are new
    // objects that point to the clone and link only to each other, and the outside clip stays
    // linked only to the original b.
    std::unique_ptr<CTrack> copy = original->Clone();
    ExpectSameSettings(*copy, *original);
    EXPECT_FALSE(copy->m_bOutlineShown);
    EXPECT_EQ(copy->m_outline[1], QPoint());
    EXPECT_EQ(copy->GetWindow(), &window);
    ASSERT_EQ(copy->GetClipCount(), 2);
    CFilm* ca = copy->GetClip(0);
    CFilm* cb = copy->GetClip(1);
    EXPECT_NE(ca, a);
    EXPECT_EQ(ca->GetTrack(), copy.get());
    EXPECT_EQ(ca->GetLinks(), std::vector<CFilm*>{cb});
    EXPECT_EQ(cb->GetLinks(), std::vector<CFilm*>{ca}); // the outside partner is not copied along
    EXPECT_EQ(outside->GetLinks(), std::vector<CFilm*>{b});

    // Destroying the original drops the outside link but leaves the clone's inner links intact.
    original.reset();
    EXPECT_TRUE(outside->GetLinks().empty());
    EXPECT_EQ(ca->GetLinks(), std::vector<CFilm*>{cb});
}
