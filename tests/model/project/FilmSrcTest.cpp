// Sources and clips: texts of the clip list, frame alignment, fades, links.
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/TracksWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Every test starts and ends on the default video standard, so frame-based results do not depend
// on the tests that ran before.
class FilmTest : public ::testing::Test
{
protected:
    void SetUp() override { SetDefaultVideoStandard(); }
    void TearDown() override { SetDefaultVideoStandard(); }
};

// One pixel a millisecond over the range 0..1000.
const TimeLineWindow kMsPerPixel{1001, 0.0, 1000.0};

} // namespace

TEST(SrcTest, SizeText)
{
    const struct
    {
        quint32 size;
        const char* text;
    } cases[] = {{0, "0 Bytes"}, {1023, "1023 Bytes"}, {1024, "1 Kb"}, {1048575, "1023 Kb"}, {0xFFFFFFFFu, "4194303 Kb"}};
    // Below 1024 the size shows in bytes; from 1024 it shows whole kilobytes, rounded down. For
    // example, 1,048,575 / 1024 is 1023.999..., shown as 1023 Kb, and the largest 32-bit size
    // shows as 4194303 Kb.
    for (const auto& c : cases) {
        CSrc src;
        src.m_nSize = c.size;
        EXPECT_EQ(src.GetSizeText(), QLatin1String(c.text)) << c.size;
    }
}

TEST(SrcTest, KindTextComparesExtensionWithCase)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {{"clip.AVI", "AVI file"},         {"clip.avi", "Video Clip"},   {"readme", "Unknown format file"},
                 {"archive.tar.gz", "gz file"},    {"trailing.", "Unknown format file"},
                 {"x.cpp", "C++ Source file"},     {"x.h", "C Header file"},    {"x.plg", "MS HTML Document"}};
    // The extension is compared with its case, so "AVI" gets the generic "<extension> file" text
    // while "avi" gets its own. A name with no extension, or with nothing after its last dot, is
    // of unknown format.
    for (const auto& c : cases) {
        CSrc src(QStringLiteral("/media/") + QLatin1String(c.name), QLatin1String(c.name));
        EXPECT_EQ(src.GetKindText(), QLatin1String(c.text)) << c.name;
    }
}

TEST(SrcTest, ConstructionAndIdentity)
{
    CSrc src(QStringLiteral("/media/Clip.avi"), QStringLiteral("Clip.avi"));
    EXPECT_EQ(src.m_nIcon, -1);
    EXPECT_EQ(src.m_nSaveNumber, -1);
    EXPECT_EQ(src.m_nUseCount, 0);
    EXPECT_EQ(src.GetUsageText(), QStringLiteral("0"));
    // Paths are compared with their case, so a path that differs only in "C" against "c" is a
    // different file.
    EXPECT_TRUE(src.IsSameFile(QStringLiteral("/media/Clip.avi")));
    EXPECT_FALSE(src.IsSameFile(QStringLiteral("/media/clip.avi")));
}

TEST(SrcTest, ModifiedSortKeysNeverReadPastTheText)
{
    CSrc src;
    // The day, month and year are read from fixed places in "dd/MM/yyyy".
    src.m_strModified = QStringLiteral("14/03/2003 09:05:07");
    EXPECT_EQ(src.GetModifiedDay(), 14);
    EXPECT_EQ(src.GetModifiedMonth(), 3);
    EXPECT_EQ(src.GetModifiedYear(), 2003);
    // A short text (damaged project) gives numbers from what is there; the rest counts as 0.
    src.m_strModified = QStringLiteral("1");
    // The "1" gives day 10 because the missing second digit counts as 0, and every field past the
    // text's end is 0.
    EXPECT_EQ(src.GetModifiedDay(), 10);
    EXPECT_EQ(src.GetModifiedMonth(), 0);
    EXPECT_EQ(src.GetModifiedYear(), 0);
    src.m_strModified.clear();
    EXPECT_EQ(src.GetModifiedYear(), 0);
}

TEST_F(FilmTest, SourceConstructorTakesTheSourceDuration)
{
    CSrc src;
    src.m_dDuration = 1234.0;
    src.m_nUseCount = 3;
    // The clip takes the source's duration both as its own length and as its source length. It
    // starts with no track, no flags, no in-point and no save number.
    CFilm clip(&src);
    EXPECT_EQ(clip.m_pSrc, &src);
    EXPECT_EQ(clip.m_dDuration, 1234.0);
    EXPECT_EQ(clip.m_dSourceLength, 1234.0);
    EXPECT_EQ(clip.m_dInPoint, 0.0);
    EXPECT_EQ(clip.m_nFlags, 0u);
    EXPECT_EQ(clip.GetTrack(), nullptr);
    EXPECT_EQ(clip.m_nSaveNumber, -1);
    EXPECT_EQ(src.m_nUseCount, 3); // counted by the editing operations, not by the clip
}

TEST_F(FilmTest, AlignToFrames)
{
    const struct
    {
        quint32 flags;
        double start, duration, inPoint;
        double wantStart, wantDuration, wantInPoint;
    } cases[] = {
        {0x10002, 1010, 500, 25, 960, 520, 0}, // movie: same source frame at the same place
        {0x2, 1010, 500, 25, 1000, 480, 25},   // still: in-point stays
        {0x10004, 1000, 400, 80, 1000, 400, 80},
    };
    // The third case comes back unchanged. For a still, only the start and duration move, and the
    // in-point is kept.
    for (const auto& c : cases) {
        CFilm clip;
        clip.m_nFlags = c.flags;
        clip.m_dStart = c.start;
        clip.m_dDuration = c.duration;
        clip.m_dInPoint = c.inPoint;
        clip.AlignToFrames();
        EXPECT_EQ(clip.m_dStart, c.wantStart) << c.flags << " " << c.start;
        EXPECT_EQ(clip.m_dDuration, c.wantDuration) << c.flags << " " << c.start;
        EXPECT_EQ(clip.m_dInPoint, c.wantInPoint) << c.flags << " " << c.start;
    }
}

TEST_F(FilmTest, AlignLinkedAlignsPartnersNotItself)
{
    CFilm a;
    CFilm b;
    a.m_dStart = b.m_dStart = 1010;
    a.LinkWith(&b);
    // Only the partner b moves to a frame; the clip whose method is called keeps its own 1010.
    a.AlignLinkedToFrames();
    EXPECT_EQ(a.m_dStart, 1010);
    EXPECT_EQ(b.m_dStart, 1000);
}

TEST_F(FilmTest, DropOversizedFades)
{
    CFilm clip;
    clip.m_dDuration = 1000;
    clip.m_dFadeIn = 1000;
    clip.m_dFadeOut = 1001;
    // A fade exactly as long as the clip stays; only the fade longer than the duration is dropped
    // to 0.
    clip.DropOversizedFades();
    EXPECT_EQ(clip.m_dFadeIn, 1000);
    EXPECT_EQ(clip.m_dFadeOut, 0);
}

TEST_F(FilmTest, FadeLimits)
{
    const struct
    {
        quint32 trackKind;
        bool fadeIn; // LimitFadeIn, else LimitFadeOut
        double duration, in, out;
        double wantIn, wantOut;
    } cases[] = {
        {CTrack::kAudio, true, 1000, 800, 300, 700, 300},
        {CTrack::kAudio, true, 1000, 995, 10, 980, 10},     // fade-out below half a frame
        {CTrack::kSlideTitle, true, 10, 20, 0, 0, 7},       // leaves three pixels
        {CTrack::kVideo, true, 1000, 995, 10, 995, 10},     // not a faded track
        {CTrack::kAudio, false, 1000, 800, 300, 800, 200},
        {CTrack::kAudio, false, 1000, 200, 300, 200, 300},
        {CTrack::kAudio, false, 2, 5, 1, 0, 0},             // narrower than three pixels: no negative fade
        {CTrack::kMovingTitle, false, 1000, 800, 300, 800, 300},
    };
    // At one millisecond a pixel, the fades of an audio track are held within the clip. With
    // duration 1000 and a fade-out of 300, a fade-in of 800 becomes 1000 - 300 = 700, and the
    // other fade is kept. Fades that already fit, such as 200 and 300, are untouched, and the
    // video and moving-title cases keep theirs.
    for (const auto& c : cases) {
        CTrack track(c.trackKind, 48);
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = 100;
        clip->m_dDuration = c.duration;
        clip->m_dFadeIn = c.in;
        clip->m_dFadeOut = c.out;
        // The clip must be placed in a track, because the track's kind decides whether its fades
        // are limited.
        CFilm* placed = track.InsertClipSorted(std::move(clip));
        ASSERT_NE(placed, nullptr);
        if (c.fadeIn)
            placed->LimitFadeIn(kMsPerPixel);
        else
            placed->LimitFadeOut(kMsPerPixel);
        EXPECT_DOUBLE_EQ(placed->m_dFadeIn, c.wantIn) << c.trackKind << " " << c.duration << " " << c.in;
        EXPECT_DOUBLE_EQ(placed->m_dFadeOut, c.wantOut) << c.trackKind << " " << c.duration << " " << c.in;
    }
}

TEST_F(FilmTest, CopyHasNoLinksAndNoSaveNumber)
{
    CSrc src;
    CTrack track(CTrack::kVideo, 24);
    CFilm original(&src);
    CFilm partner;
    original.LinkWith(&partner);
    original.m_bSelected = true;
    original.m_nSaveNumber = 7;
    original.m_dLevel = 0.25;
    original.m_bFadeOutFromTrack = true;
    original.SetTrack(&track);
    // The copy keeps the original's fields, track and source, but takes none of its links and no
    // save number.
    const CFilm copy(original);
    EXPECT_TRUE(copy.GetLinks().empty());
    EXPECT_EQ(copy.m_nSaveNumber, -1);
    EXPECT_TRUE(copy.m_bSelected);
    EXPECT_EQ(copy.m_dLevel, 0.25);
    EXPECT_TRUE(copy.m_bFadeOutFromTrack);
    EXPECT_EQ(copy.GetTrack(), &track);
    EXPECT_EQ(copy.m_pSrc, &src);
    EXPECT_EQ(partner.GetLinks().size(), 1u); // the partner knows only the original
}

TEST_F(FilmTest, LinksStayTwoWay)
{
    CFilm a;
    CFilm b;
    CFilm c;
    a.LinkWith(&b);
    a.LinkWith(&c);
    a.LinkWith(&b); // never twice
    a.LinkWith(&a); // never itself
    EXPECT_EQ(a.GetLinks().size(), 2u);
    EXPECT_TRUE(b.IsLinkedWith(&a));
    EXPECT_TRUE(c.IsLinkedWith(&a));

    // Unlink clears both sides, so no partner still names a.
    a.Unlink();
    EXPECT_TRUE(a.GetLinks().empty());
    EXPECT_FALSE(b.IsLinkedWith(&a));
    EXPECT_FALSE(c.IsLinkedWith(&a));

    b.LinkWith(&c);
    // UnlinkFrom removes the link from both clips.
    b.UnlinkFrom(&c);
    EXPECT_TRUE(b.GetLinks().empty());
    EXPECT_TRUE(c.GetLinks().empty());
}

TEST_F(FilmTest, DestroyedClipLeavesNoDanglingLink)
{
    CFilm survivor;
    {
        auto doomed = std::make_unique<CFilm>();
        // The linked clip is destroyed at the end of this block, and its destruction takes the
        // link out of survivor as well.
        survivor.LinkWith(doomed.get());
    }
    EXPECT_TRUE(survivor.GetLinks().empty());
    survivor.SelectLinked(); // would touch freed memory if the link had stayed
}

TEST_F(FilmTest, ARenewedClipIsAClipJustMadeThatNoPartnerNames)
{
    CSrc src;
    CTrack track(CTrack::kVideo, 24);
    CFilm clip(&src);
    CFilm partner;
    CFilm other;
    clip.LinkWith(&partner);
    clip.LinkWith(&other);
    clip.m_strName = QStringLiteral("old");
    clip.m_dStart = 5.0;
    clip.m_dInPoint = 6.0;
    clip.m_dFadeIn = 7.0;
    clip.m_dFadeOut = 8.0;
    clip.m_dLevel = 0.25;
    clip.m_nFlags = 3;
    clip.m_bFadeInFromTrack = true;
    clip.m_bFadeOutFromTrack = true;
    clip.m_bSelected = true;
    clip.m_nSaveNumber = 9;
    clip.SetTrack(&track);
    // Kept so that the test can show Renew gives the clip a new undo key.
    const quint64 oldKey = clip.GetUndoKey();

    // Renew puts every field back to what a new clip has (made below is that new clip). It also
    // drops the track and all links on both sides, and takes a new undo key.
    clip.Renew();
    const CFilm made;
    EXPECT_EQ(clip.m_pSrc, nullptr);
    EXPECT_TRUE(clip.m_strName.isNull());
    for (const auto& [value, expected] : {std::pair{clip.m_dSourceLength, made.m_dSourceLength}, {clip.m_dStart, made.m_dStart},
                                          {clip.m_dDuration, made.m_dDuration}, {clip.m_dInPoint, made.m_dInPoint},
                                          {clip.m_dFadeIn, made.m_dFadeIn}, {clip.m_dFadeOut, made.m_dFadeOut},
                                          {clip.m_dLevel, made.m_dLevel}})
        EXPECT_EQ(value, expected);
    EXPECT_EQ(clip.m_nFlags, made.m_nFlags);
    EXPECT_FALSE(clip.m_bFadeInFromTrack || clip.m_bFadeOutFromTrack || clip.m_bSelected);
    EXPECT_EQ(clip.m_nSaveNumber, -1);
    EXPECT_EQ(clip.GetTrack(), nullptr);
    EXPECT_TRUE(clip.GetLinks().empty());
    EXPECT_NE(clip.GetUndoKey(), oldKey) << "the undo history must not take it for the clip it was";
    EXPECT_TRUE(partner.GetLinks().empty());
    EXPECT_TRUE(other.GetLinks().empty());
    // It links again as any clip does.
    clip.LinkWith(&partner);
    EXPECT_TRUE(partner.IsLinkedWith(&clip));
}

TEST_F(FilmTest, LevelOffset)
{
    CFilm clip;
    const struct
    {
        double level;
        int height;
        int offset;
    } cases[] = {{1.0, 96, 76}, {0.5, 48, 19}, {0.0, 96, 0}, {std::numeric_limits<double>::quiet_NaN(), 96, 0},
                 {5.0, 24, 19}};
    for (const auto& c : cases) {
        // A NaN level gives 0, as a level of 0 does; the offset also depends on the lane height
        // passed in.
        clip.m_dLevel = c.level;
        EXPECT_EQ(clip.GetLevelOffset(c.height), c.offset) << c.level;
    }
}

TEST_F(FilmTest, DisplayStartLeadsOnMovingTitles)
{
    CTrack title(CTrack::kMovingTitle, 48);
    title.m_dSpeed = 1.0;
    title.m_nDirection = 0;
    title.m_nTitleWidth = 500; // 20 ms a pixel: 10 s of lead
    auto clip = std::make_unique<CFilm>();
    clip->m_dStart = 12000;
    clip->m_dDuration = 1000;
    CFilm* placed = title.InsertClipSorted(std::move(clip));
    ASSERT_NE(placed, nullptr);
    // The display start is the clip's start less the lead: 12,000 - 10,000 = 2,000 ms.
    EXPECT_DOUBLE_EQ(placed->GetDisplayStart(), 2000);

    CTrack video(CTrack::kVideo, 48);
    auto still = std::make_unique<CFilm>();
    still->m_dStart = 12000;
    // On a video track there is no lead, so the display start is the start itself.
    EXPECT_DOUBLE_EQ(video.InsertClipSorted(std::move(still))->GetDisplayStart(), 12000);
}

namespace {

// A pane of 1,001 pixels over [0, 1,000] ms.
class CFixedWindow : public ITracksWindow
{
public:
    // Always returns the same window, so positions work out at 1 ms a pixel. Each invalidated
    // rectangle is recorded so the test can count them.
    TimeLineWindow GetTimeLineWindow() const override { return kMsPerPixel; }
    void InvalidateRect(const QRect& rect, bool) override { invalidated.push_back(rect); }
    std::vector<QRect> invalidated;
};

} // namespace

// A project file may hold a clip at any finite time; every rectangle made from it stays ordered
// and within int, so that painting, invalidating and hit tests never overflow.
TEST_F(FilmTest, RectanglesOfClipsAtTheFarEndsOfTimeStayOrdered)
{
    const struct
    {
        const char* what;
        quint32 kind;
        double start;
        double duration;
    } cases[] = {
        {"start -1e308", CTrack::kVideo, -1e308, 100.0},
        {"duration 1e300", CTrack::kVideo, 0.0, 1e300},
        {"duration 4e18", CTrack::kAudio, 500.0, 4e18},
        {"from -1e308 to 7e307", CTrack::kVideo, -1e308, 1.7e308},
        {"moving title far ahead", CTrack::kMovingTitle, 1e300, 10.0},
        {"moving title far behind", CTrack::kMovingTitle, -1e300, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFixedWindow window;
        CTrack track(c.kind, 48);
        track.SetWindow(&window);
        // Lane bounds are set by hand, since no layout runs here.
        track.m_nLaneTop = 0;
        track.m_nLaneBottom = 48;
        track.m_dSpeed = 1e-300; // a lead time beyond any clip
        track.m_nTitleWidth = 700;
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = c.start;
        clip->m_dDuration = c.duration;
        CFilm* placed = track.InsertClipSorted(std::move(clip));
        ASSERT_NE(placed, nullptr);

        const QRect rect = placed->GetClipRect();
        // In QRect terms an empty rectangle has right() + 1 == left(), so a zero width passes but
        // a reversed rectangle fails.
        EXPECT_LE(rect.left(), rect.right() + 1) << "a clip's rectangle is never inside out";
        // Both edges stay within one pixel of ±kMaxPixelCoordinate, however far away the times
        // lie.
        EXPECT_GE(rect.left(), -kMaxPixelCoordinate - 1);
        EXPECT_LE(rect.right(), kMaxPixelCoordinate + 1);
        placed->Invalidate();
        // Invalidate hands exactly one rectangle to the window.
        ASSERT_EQ(window.invalidated.size(), 1u);

        // The outline runs from the display start to the end, so for a moving title it begins at
        // the lead.
        track.UpdateClipPolygon(placed->GetDisplayStart(), placed->GetEnd());
        const QRect bounds = track.GetClipPolygonBounds();
        EXPECT_LE(bounds.left(), bounds.right() + 1) << "the outline's bounds are never inside out";
    }
}
