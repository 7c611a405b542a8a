// The working record of a title track: what it copies from its track, the strict overlap of two
// regions, and the minimum size and screen that records read from a project are brought to.
#include "model/project/Film.h"
#include "model/project/Track.h"
#include "playback/TitleTrackInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a slide-show record with no track, the name "r", direction and precision 0, speed 1.0 and
// no fades, so each case varies only the rectangle. The arguments run left, top, width, height,
// the same order GetRegion reports back as a QRect.
std::unique_ptr<CTitleTrackInfo> Region(int left, int top, int width, int height)
{
    return std::make_unique<CTitleTrackInfo>(CTitleTrackInfo::kSlideShow, nullptr, QStringLiteral("r"), 0, 0, left,
                                             top, width, height, 1.0, 0.0, 0.0);
}

} // namespace

// The record is built straight from values with no track. The test checks that each argument lands
// in its own field, that m_bHasClips starts false and that m_nTrackHeight starts at 48.
TEST(TitleTrackInfoTest, TheConstructorStoresTheValuesWithoutClipsAtMediumHeight)
{
    const CTitleTrackInfo record(CTitleTrackInfo::kMovingTitle, nullptr, QStringLiteral("n"), 2, 3, 10, 20, 30, 40,
                                 1.5, 100.0, 200.0);
    EXPECT_EQ(record.m_nKind, CTitleTrackInfo::kMovingTitle);
    EXPECT_EQ(record.m_nDirection, 2);
    EXPECT_EQ(record.m_nPrecision, 3);
    EXPECT_EQ(record.GetRegion(), QRect(10, 20, 30, 40)) << "left, top, width, height in that order";
    EXPECT_DOUBLE_EQ(record.m_dSpeed, 1.5);
    EXPECT_DOUBLE_EQ(record.m_dFadeIn, 100.0);
    EXPECT_DOUBLE_EQ(record.m_dFadeOut, 200.0);
    EXPECT_FALSE(record.m_bHasClips);
    EXPECT_EQ(record.m_nTrackHeight, 48);
}

// FromTrack copies every title setting of the track into a new record. The record holds the
// track's address in m_pTrack, so that pointer is only good while the track is alive.
TEST(TitleTrackInfoTest, ARecordCopiesEverySettingOfItsTrack)
{
    CTrack track(CTrack::kMovingTitle, 96);
    track.m_strName = QStringLiteral("Crawl");
    track.m_nDirection = 3;
    track.m_nPrecision = 1;
    track.m_nTitleX = 8;
    track.m_nTitleY = 6;
    track.m_nTitleWidth = 400;
    track.m_nTitleHeight = 60;
    track.m_dSpeed = 2.5;
    track.m_dFadeIn = 11.0;
    track.m_dFadeOut = 12.0;
    std::unique_ptr<CTitleTrackInfo> record = CTitleTrackInfo::FromTrack(track);
    EXPECT_EQ(record->m_pTrack, &track);
    EXPECT_EQ(record->m_strName, QStringLiteral("Crawl"));
    EXPECT_EQ(record->m_nKind, CTrack::kMovingTitle);
    EXPECT_EQ(record->GetRegion(), QRect(8, 6, 400, 60));
    EXPECT_EQ(record->m_nDirection, 3);
    EXPECT_EQ(record->m_nPrecision, 1);
    EXPECT_DOUBLE_EQ(record->m_dSpeed, 2.5);
    // The height comes from the second CTrack constructor argument (96), not the constructor
    // default of 48 seen in the test above.
    EXPECT_EQ(record->m_nTrackHeight, 96);
    EXPECT_DOUBLE_EQ(record->m_dFadeIn, 11.0);
    EXPECT_DOUBLE_EQ(record->m_dFadeOut, 12.0);
    EXPECT_FALSE(record->m_bHasClips);

    // m_bHasClips is read from the track when FromTrack runs. The record built before the insert
    // is therefore not checked again; a fresh record is built after the clip is placed.
    auto clip = std::make_unique<CFilm>();
    clip->m_dDuration = 1000.0;
    // InsertClipSorted returns the placed clip. A null result would mean the clip was not
    // inserted, and the last check would then test nothing, so the test stops here.
    ASSERT_NE(track.InsertClipSorted(std::move(clip)), nullptr);
    EXPECT_TRUE(CTitleTrackInfo::FromTrack(track)->m_bHasClips);
}

// The overlap is strict: rectangles must share at least one pixel. QRect(0, 0, 100, 100) covers x
// 0 to 99, so a region starting at x 100 only touches it, while one starting at 99 shares a
// column. A region of width 0 has no area and overlaps nothing, even when it lies inside another.
TEST(TitleTrackInfoTest, RegionsOverlapOnlyWhenTheyShareArea)
{
    struct Case
    {
        const char* name;
        QRect a, b;
        bool overlap;
    } const cases[] = {
        {"sharing the right edge", {0, 0, 100, 100}, {100, 0, 50, 50}, false},
        {"sharing the bottom edge", {0, 0, 100, 100}, {0, 100, 50, 50}, false},
        {"one pixel across", {0, 0, 100, 100}, {99, 0, 50, 50}, true},
        {"one pixel down", {0, 0, 100, 100}, {0, 99, 50, 50}, true},
        {"one inside the other", {0, 0, 100, 100}, {10, 10, 5, 5}, true},
        {"far apart", {0, 0, 10, 10}, {500, 500, 10, 10}, false},
        {"an empty region", {0, 0, 100, 100}, {10, 10, 0, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTitleTrackInfo::RegionsOverlap(c.a, c.b), c.overlap);
        // Each case is also tried with its arguments swapped, so the test also requires the answer
        // to be the same either way round.
        EXPECT_EQ(CTitleTrackInfo::RegionsOverlap(c.b, c.a), c.overlap) << "either way round";
    }
}

// The canvas used to raise a small region to 16 pixels while hit-testing it, into its neighbour or
// off the screen. The minimum is applied when the records are built, and only where it fits.
TEST(TitleTrackInfoTest, SmallRegionsAreRaisedToTheMinimumOnlyWhereTheyFit)
{
    // The screen is 720 by 576. At the right edge, x 714 widened to 16 would reach 730, so x
    // becomes 720 − 16 = 704; at the bottom, y becomes 576 − 16 = 560. The off-screen 40 by 40
    // region goes to 680, 536, and an 800-wide one is cut to 720. Widening x 100 to 16 would cover
    // x 110 where the neighbour starts, so that region stays as it was.
    struct Case
    {
        const char* name;
        QRect region;
        QRect neighbour;
        QRect expected;
    } const cases[] = {
        {"a narrow region grows in place", {100, 100, 10, 4}, {400, 400, 50, 50}, {100, 100, 16, 16}},
        {"at the right edge it grows to the left", {714, 100, 6, 20}, {0, 0, 50, 50}, {704, 100, 16, 20}},
        {"at the bottom edge it grows upward", {100, 570, 20, 6}, {0, 0, 50, 50}, {100, 560, 20, 16}},
        {"a region off the screen comes back onto it", {900, 700, 40, 40}, {0, 0, 50, 50}, {680, 536, 40, 40}},
        {"a region wider than the screen is held to it", {0, 0, 800, 50}, {0, 500, 50, 50}, {0, 0, 720, 50}},
        {"growing into the neighbour is not done", {100, 100, 10, 20}, {110, 100, 50, 50}, {100, 100, 10, 20}},
        {"a region of the right size stays exactly", {30, 40, 16, 16}, {46, 40, 16, 16}, {30, 40, 16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleTrackRecords records;
        records.push_back(Region(c.region.x(), c.region.y(), c.region.width(), c.region.height()));
        records.push_back(Region(c.neighbour.x(), c.neighbour.y(), c.neighbour.width(), c.neighbour.height()));
        // NormalizeRegions takes the screen width and height and changes the region of each record
        // in the list in place.
        CTitleTrackInfo::NormalizeRegions(records, 720, 576);
        EXPECT_EQ(records[0]->GetRegion(), c.expected);
        EXPECT_EQ(records[1]->GetRegion(), c.neighbour) << "the neighbour is never moved for it";
        EXPECT_FALSE(records[0]->OverlapsRegionOf(*records[1])) << "normalising never makes an overlap";
    }
}

TEST(TitleTrackInfoTest, RegionsThatAlreadyOverlapMayStillBeBroughtOntoTheScreen)
{
    // A damaged project: two regions on top of each other, one also too small. Bringing it to the
    // minimum lays it over nothing it did not already overlap, so it is done.
    TitleTrackRecords records;
    // The small region already lies inside the large one. At 16 by 16 it is still inside it, so
    // growing it adds no overlap with any region it did not already overlap, and the growth is
    // allowed.
    records.push_back(Region(10, 10, 8, 8));
    records.push_back(Region(0, 0, 100, 100));
    CTitleTrackInfo::NormalizeRegions(records, 720, 576);
    EXPECT_EQ(records[0]->GetRegion(), QRect(10, 10, 16, 16));
    // The larger region is already big enough and on the screen, so it keeps its rectangle.
    EXPECT_EQ(records[1]->GetRegion(), QRect(0, 0, 100, 100));
}
