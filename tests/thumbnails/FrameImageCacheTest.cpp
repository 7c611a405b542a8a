// The frame-image cache: lookups and when they wake the worker, storing, failures, the budget and
// the eviction of the oldest frames.
#include "playback/FrameImageCache.h"

#include "model/project/TimeBase.h"
#include "tests/thumbnails/ThumbnailTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace ThumbnailTest;

namespace {

class FrameImageCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultVideoStandard(); // 40 ms frames
        movie = MakeSource(QStringLiteral("/m.avi"), kMovieVideo);
        still = MakeSource(QStringLiteral("/p.png"), kStill);
        ASSERT_TRUE(cache.AddSource(movie.get()));
        ASSERT_TRUE(cache.AddSource(still.get()));
        cache.UpdateInterval(TimeLineWindow{321, 0.0, 2000.0}); // 200 ms
        cache.SetTickSource([this] { return tick; });
    }

    FrameResult Frame(const CSrc* source, double time, QImage image = FlatImage(1, 2, 3))
    {
        FrameRequest request;
        request.sourceId = cache.GetSourceId(source);
        request.time = time;
        return Decoded(request, std::move(image));
    }

    std::unique_ptr<CSrc> movie;
    std::unique_ptr<CSrc> still;
    CFrameImageCache cache;
    quint32 tick = 1000;
};

TEST_F(FrameImageCacheTest, IntervalIsThirtyTwoPixelsOfTimeAndZeroWithoutAScale)
{
    EXPECT_DOUBLE_EQ(cache.GetInterval(), 200.0);
    cache.UpdateInterval(TimeLineWindow{1, 0.0, 2000.0});
    EXPECT_EQ(cache.GetInterval(), 0.0);
    cache.SetTarget(nullptr);
    EXPECT_EQ(cache.GetInterval(), 0.0);
}

TEST_F(FrameImageCacheTest, SourcesHaveOneListEachAndIdsAreNeverReused)
{
    EXPECT_FALSE(cache.AddSource(movie.get()));
    EXPECT_FALSE(cache.AddSource(nullptr));
    EXPECT_EQ(cache.GetSourceCount(), 2);
    EXPECT_EQ(cache.FindSource(still.get()), 1);
    EXPECT_EQ(cache.FindSource(nullptr), -1);

    const quint64 oldId = cache.GetSourceId(movie.get());
    const FrameResult late = Frame(movie.get(), 0.0);
    cache.RemoveSource(movie.get());
    cache.RemoveSource(movie.get()); // nothing left to remove
    EXPECT_EQ(cache.GetSourceCount(), 1);
    ASSERT_TRUE(cache.AddSource(movie.get()));
    EXPECT_NE(cache.GetSourceId(movie.get()), oldId);
    // A frame decoded for the source before it left the collection does not land in its new list.
    EXPECT_FALSE(cache.AddFrame(late));
    EXPECT_FALSE(cache.HasAnyFrame(movie.get()));
}

TEST_F(FrameImageCacheTest, EmptyListReturnsNothingAndWakesTheWorkerWhateverTheKind)
{
    auto audioOnly = MakeSource(QStringLiteral("/a.wav"), CSrc::kMovie | CSrc::kAudio);
    cache.AddSource(audioOnly.get());
    for (const CSrc* source : {movie.get(), still.get(), audioOnly.get()}) {
        const int wakes = cache.GetWakeCount();
        EXPECT_EQ(cache.FindFrame(source, 500.0, false), nullptr);
        EXPECT_EQ(cache.GetWakeCount(), wakes + 1);
    }
    auto unknown = MakeSource(QStringLiteral("/x.avi"), kMovieVideo);
    const int wakes = cache.GetWakeCount();
    EXPECT_EQ(cache.FindFrame(unknown.get(), 0.0, false), nullptr);
    EXPECT_EQ(cache.GetWakeCount(), wakes);
}

TEST_F(FrameImageCacheTest, MovieLookupsPickTheNearestFrameAndWakeOnlyBeyondTheirTolerance)
{
    ASSERT_TRUE(cache.AddFrame(Frame(movie.get(), 1000.0, FlatImage(10, 0, 0))));
    ASSERT_TRUE(cache.AddFrame(Frame(movie.get(), 1200.0, FlatImage(20, 0, 0))));
    const struct
    {
        double time;
        bool exact;
        int red; // of the frame returned; 0 for none
        bool wakes;
    } cases[] = {
        {1100.0, false, 10, false}, // equally near: the earlier
        {1100.0, true, 0, true},    // 100 ms from either: too far for an exact lookup
        {1040.0, true, 10, false},  // one frame duration away: still taken
        {1041.0, true, 0, true},
        {900.0, false, 10, false},  // exactly half the interval: no wake
        {899.0, false, 10, true},
        {5000.0, false, 20, true},
    };
    for (const auto& c : cases) {
        const int wakes = cache.GetWakeCount();
        const QImage* image = cache.FindFrame(movie.get(), c.time, c.exact);
        EXPECT_EQ(image ? qRed(image->pixel(0, 0)) : 0, c.red) << c.time;
        EXPECT_EQ(cache.GetWakeCount() - wakes, c.wakes ? 1 : 0) << c.time << (c.exact ? " exact" : "");
    }
    EXPECT_TRUE(cache.HasFrame(movie.get(), 1240.0));
    EXPECT_FALSE(cache.HasFrame(movie.get(), 1240.5));
}

TEST_F(FrameImageCacheTest, FramesOfEqualTimeKeepTheirOrderOfArrival)
{
    cache.AddFrame(Frame(movie.get(), 400.0, FlatImage(1, 0, 0)));
    cache.AddFrame(Frame(movie.get(), 400.0, FlatImage(2, 0, 0)));
    cache.AddFrame(Frame(movie.get(), 200.0, FlatImage(3, 0, 0)));
    const auto& frames = cache.GetList(movie.get())->GetFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]->m_dTime, 200.0);
    EXPECT_EQ(qRed(frames[1]->m_image.pixel(0, 0)), 1);
    EXPECT_EQ(qRed(frames[2]->m_image.pixel(0, 0)), 2);
    EXPECT_EQ(qRed(cache.FindFrame(movie.get(), 400.0, true)->pixel(0, 0)), 1);
}

TEST_F(FrameImageCacheTest, StillPictureKeepsTwoImagesAndAnswersEveryTimeWithoutWaking)
{
    EXPECT_TRUE(cache.AddFrame(Frame(still.get(), 0.0, FlatImage(5, 0, 0))));
    EXPECT_TRUE(cache.AddFrame(Frame(still.get(), 0.0, FlatImage(6, 0, 0))));
    EXPECT_TRUE(cache.AddFrame(Frame(still.get(), 0.0, FlatImage(7, 0, 0)))); // taken, and dropped
    EXPECT_EQ(cache.GetList(still.get())->GetFrameCount(), 2);
    const int wakes = cache.GetWakeCount();
    for (double t : {0.0, 123456.0, -50.0}) {
        const QImage* image = cache.FindFrame(still.get(), t, true);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(qRed(image->pixel(0, 0)), 5);
    }
    EXPECT_EQ(cache.GetWakeCount(), wakes);
}

TEST_F(FrameImageCacheTest, FramesOfKindsThatShowNothingAndFailuresAreNotStored)
{
    auto audioOnly = MakeSource(QStringLiteral("/a.wav"), CSrc::kMovie | CSrc::kAudio);
    auto notAPicture = MakeSource(QStringLiteral("/n.xyz"), 0);
    cache.AddSource(audioOnly.get());
    cache.AddSource(notAPicture.get());
    EXPECT_FALSE(cache.AddFrame(Frame(audioOnly.get(), 0.0)));
    EXPECT_FALSE(cache.AddFrame(Frame(notAPicture.get(), 0.0)));
    EXPECT_FALSE(cache.AddFrame(Frame(movie.get(), 0.0, QImage())));
    EXPECT_EQ(cache.GetFrameCount(), 0);
}

TEST_F(FrameImageCacheTest, FailuresAreRememberedPerFrameOrPerSourceAndTheErrorIsShownOnce)
{
    FrameResult frameFailure = Frame(movie.get(), 400.0, QImage());
    frameFailure.error = E_FAIL;
    frameFailure.errorStep = QStringLiteral("FrameImage : Copy to YCrCbImage failed");
    EXPECT_TRUE(cache.RecordFailure(frameFailure));
    EXPECT_TRUE(cache.HasFailed(movie.get(), 440.0));
    EXPECT_FALSE(cache.HasFailed(movie.get(), 441.0));
    frameFailure.time = 800.0;
    EXPECT_FALSE(cache.RecordFailure(frameFailure)); // remembered, but the source's error was shown
    EXPECT_TRUE(cache.HasFailed(movie.get(), 800.0));

    // A failed frame does not wake the worker when it is looked up again.
    cache.AddFrame(Frame(movie.get(), 0.0));
    const int wakes = cache.GetWakeCount();
    EXPECT_EQ(cache.FindFrame(movie.get(), 400.0, true), nullptr);
    EXPECT_EQ(cache.GetWakeCount(), wakes);

    FrameResult unusable = Frame(still.get(), 0.0, QImage());
    unusable.sourceUnusable = true; // silent: no step, no box
    EXPECT_FALSE(cache.RecordFailure(unusable));
    EXPECT_TRUE(cache.HasFailed(still.get(), 99999.0));
    EXPECT_EQ(cache.FindFrame(still.get(), 0.0, false), nullptr);
    EXPECT_EQ(cache.GetWakeCount(), wakes);

    // Leaving and rejoining the collection forgets the failures (the file may have been mended).
    cache.RemoveSource(still.get());
    cache.AddSource(still.get());
    EXPECT_FALSE(cache.HasFailed(still.get(), 0.0));
}

TEST(FrameImageCacheBudget, BudgetOfThumbnailSize)
{
    EXPECT_EQ(CFrameImageCache::FrameBudgetFor(64, 48), 1731);
    EXPECT_EQ(CFrameImageCache().GetFrameBudget(), 1731);
}

// With the budget reached, the next frame kept first evicts the 16 oldest over all sources, ages
// counted across the tick counter's wrap; one frame below the budget nothing goes.
TEST(FrameImageCacheBudget, TheSixteenOldestGoWhenTheBudgetIsReached)
{
    SetDefaultVideoStandard();
    for (const int cached : {1730, 1731}) {
        auto a = MakeSource(QStringLiteral("/a.avi"), kMovieVideo);
        auto b = MakeSource(QStringLiteral("/b.avi"), kMovieVideo);
        CFrameImageCache cache;
        cache.AddSource(a.get());
        cache.AddSource(b.get());
        quint32 tick = 0xFFFFFF00u; // wraps past 0 on the way
        cache.SetTickSource([&] { return tick; });
        const QImage shared = FlatImage(1, 1, 1);
        // Alternating sources; frame i is born at tick base + i, so lower i is older.
        for (int i = 0; i < cached; ++i) {
            FrameRequest request;
            request.sourceId = cache.GetSourceId(i % 2 ? b.get() : a.get());
            request.time = i;
            ASSERT_TRUE(cache.AddFrame(Decoded(request, shared)));
            ++tick;
        }
        FrameRequest request;
        request.sourceId = cache.GetSourceId(a.get());
        request.time = 1e6;
        ASSERT_TRUE(cache.AddFrame(Decoded(request, shared)));

        if (cached == 1730) {
            EXPECT_EQ(cache.GetFrameCount(), 1731);
            continue;
        }
        EXPECT_EQ(cache.GetFrameCount(), 1731 - 16 + 1);
        double oldestLeft = 1e9;
        for (const CSrc* source : {a.get(), b.get()})
            for (const auto& frame : cache.GetList(source)->GetFrames())
                oldestLeft = std::min(oldestLeft, frame->m_dTime);
        EXPECT_EQ(oldestLeft, 16.0);
    }
}

// The quick answer of the requests ("a frame was stored at exactly this time") agrees with the
// lists through a random run of frames stored (repeated times, -0.0 beside 0.0, stills), evictions at
// a small budget, sources removed and added again, and the whole cache cleared: a frame that has
// gone is never reported, or its clip would never be asked for again. Each list also keeps its
// frames in time order with the times it searches beside them.
TEST(FrameImageCacheHeldFrames, TheQuickAnswerFollowsTheListsThroughEveryChange)
{
    SetDefaultVideoStandard();
    std::mt19937 random(515);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<std::unique_ptr<CSrc>> sources;
    for (int i = 0; i < 4; ++i)
        sources.push_back(MakeSource(QStringLiteral("/m%1.avi").arg(i), kMovieVideo));
    sources.push_back(MakeSource(QStringLiteral("/p.png"), kStill));
    const double times[] = {0.0, -0.0, 40.0, 80.0, 1000.0, 1000.0 + 1e-9, 2500.5};
    CFrameImageCache cache;
    quint32 tick = 0;
    cache.SetTickSource([&] { return tick++; });
    cache.SetFrameBudget(40);
    for (const auto& source : sources)
        cache.AddSource(source.get());
    for (int step = 0; step < 3000; ++step) {
        const CSrc* source = sources[size_t(pick(int(sources.size())))].get();
        const int action = pick(100);
        if (action < 2) {
            cache.DeleteAll();
            for (const auto& each : sources)
                cache.AddSource(each.get());
        } else if (action < 6) {
            cache.RemoveSource(source);
            if (pick(2))
                cache.AddSource(source);
        } else {
            FrameRequest request;
            request.sourceId = cache.GetSourceId(source);
            request.time = action < 50 ? times[pick(7)] : 40.0 * pick(60);
            cache.AddFrame(Decoded(request, FlatImage(1, 2, 3)));
        }
        for (const auto& each : sources) {
            const CFrameImageList* list = cache.GetList(each.get());
            for (const double t : times) {
                bool stored = false;
                if (list) {
                    for (const auto& frame : list->GetFrames())
                        stored = stored || frame->m_dTime == t;
                }
                ASSERT_EQ(cache.HoldsFrameAt(each.get(), t), stored) << "step " << step << ", time " << t;
            }
            if (!list)
                continue;
            for (int i = 0; i < list->GetFrameCount(); ++i) {
                ASSERT_EQ(list->GetFrameTime(i), list->GetFrames()[size_t(i)]->m_dTime) << "step " << step;
                if (i > 0 && each->IsMovie())
                    ASSERT_LE(list->GetFrameTime(i - 1), list->GetFrameTime(i)) << "step " << step;
            }
        }
    }
}

} // namespace
