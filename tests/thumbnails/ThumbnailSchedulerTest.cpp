// Which frame the tracks view asks for next, and what it does with a decoded one, on small
// projects, without a thread: each request found is answered by storing a frame at once.
#include "playback/ThumbnailScheduler.h"

#include "model/project/TimeBase.h"
#include "playback/FrameImageCache.h"
#include "tests/thumbnails/ThumbnailTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace ThumbnailTest;

namespace {

using Wanted = std::pair<QString, double>; // source path and time

class ThumbnailSchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultVideoStandard();
        state.SetVisibleRange(0.0, 2000.0);
        cache.UpdateInterval(TimeLineWindow{321, 0.0, 2000.0}); // a thumbnail every 200 ms
        video = state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 48));
        title = state.AppendTrack(std::make_unique<CTrack>(CTrack::kMovingTitle, 48));
        audio = state.AppendTrack(std::make_unique<CTrack>(CTrack::kAudio, 24));
    }

    CSrc* Source(const char* path, quint32 kind, bool listed = true)
    {
        sources.push_back(MakeSource(QString::fromLatin1(path), kind));
        if (listed)
            cache.AddSource(sources.back().get());
        return sources.back().get();
    }

    // Asks until nothing is wanted, storing every frame asked for; stops after a limit so that a
    // scheduler that never runs out fails instead of hanging.
    std::vector<Wanted> Drain(int limit = 2000)
    {
        std::vector<Wanted> asked;
        FrameRequest request;
        while (static_cast<int>(asked.size()) < limit && scheduler.FindNextThumbnailRequest(request)) {
            asked.emplace_back(request.path, request.time);
            EXPECT_TRUE(scheduler.OnThumbnailReady(Decoded(request)));
            request = FrameRequest();
        }
        return asked;
    }

    CProjectState state;
    CFrameImageCache cache;
    std::vector<const CFilm*> repainted;
    CThumbnailScheduler scheduler{cache, &state, [this](const CFilm& clip) { repainted.push_back(&clip); }};
    std::vector<std::unique_ptr<CSrc>> sources;
    CTrack* video = nullptr;
    CTrack* title = nullptr;
    CTrack* audio = nullptr;
};

TEST_F(ThumbnailSchedulerTest, VisibleClipFramesComeFirstInPointThenLastThenInner)
{
    CSrc* seen = Source("/seen.avi", kMovieVideo);
    CSrc* hidden = Source("/hidden.avi", kMovieVideo);
    AddClip(*video, hidden, 5000.0, 1000.0, 100.0); // beyond the visible stop of 2000
    AddClip(*video, seen, 500.0, 1000.0, 100.0);
    const std::vector<Wanted> expected = {
        {"/seen.avi", 100.0},  {"/seen.avi", 900.0}, // in-point, then in + duration - step
        {"/seen.avi", 300.0},  {"/seen.avi", 500.0}, {"/seen.avi", 700.0}, // 900 is cached already
        {"/hidden.avi", 100.0}, {"/hidden.avi", 900.0},
        {"/hidden.avi", 300.0}, {"/hidden.avi", 500.0}, {"/hidden.avi", 700.0},
    };
    EXPECT_EQ(Drain(), expected);
}

TEST_F(ThumbnailSchedulerTest, RequestsCarryTheSourcesFactsAndItsCacheIdentity)
{
    CSrc* movie = Source("/m.avi", kMovieVideo);
    movie->m_nWidth = 720;
    movie->m_nHeight = 576;
    AddClip(*video, movie, 0.0, 100.0, 40.0);
    FrameRequest request;
    ASSERT_TRUE(scheduler.FindNextThumbnailRequest(request));
    EXPECT_EQ(request.sourceId, cache.GetSourceId(movie));
    EXPECT_EQ(request.path, QStringLiteral("/m.avi"));
    EXPECT_EQ(request.kind, kMovieVideo);
    EXPECT_EQ(request.width, 720);
    EXPECT_EQ(request.height, 576);
    EXPECT_EQ(request.time, 40.0);
}

// Stills once; live sources, sources without a list, kinds the cache cannot keep and audio tracks
// never; the title track takes part in the in-point scan only.
TEST_F(ThumbnailSchedulerTest, OnlyClipsWhoseFramesCanBeKeptAreAskedFor)
{
    CSrc* still = Source("/p.png", kStill);
    CSrc* live = Source("/live", kMovieVideo | CSrc::kLive);
    CSrc* unlisted = Source("/unlisted.avi", kMovieVideo, false);
    CSrc* sound = Source("/s.wav", CSrc::kMovie | CSrc::kAudio);
    CSrc* onTitle = Source("/t.avi", kMovieVideo);
    AddClip(*video, still, 0.0, 400.0);
    AddClip(*video, still, 400.0, 400.0);
    AddClip(*video, live, 800.0, 400.0);
    AddClip(*video, unlisted, 1200.0, 400.0);
    AddClip(*video, nullptr, 1600.0, 100.0);
    AddClip(*audio, sound, 0.0, 1000.0);
    AddClip(*audio, Source("/onaudio.avi", kMovieVideo), 0.0, 1000.0);
    AddClip(*title, onTitle, 0.0, 1000.0);
    const std::vector<Wanted> expected = {{"/p.png", 0.0}, {"/t.avi", 0.0}};
    EXPECT_EQ(Drain(), expected);
}

TEST_F(ThumbnailSchedulerTest, NothingIsWantedWhileThumbnailsAreOff)
{
    AddClip(*video, Source("/m.avi", kMovieVideo), 0.0, 1000.0);
    cache.UpdateInterval(TimeLineWindow{1, 0.0, 2000.0});
    FrameRequest request;
    EXPECT_FALSE(scheduler.FindNextThumbnailRequest(request));
    scheduler.SetProjectState(nullptr);
    cache.UpdateInterval(TimeLineWindow{321, 0.0, 2000.0});
    EXPECT_FALSE(scheduler.FindNextThumbnailRequest(request));
}

TEST_F(ThumbnailSchedulerTest, AFrameRepaintsEveryClipOfItsSourceOffAudioTracks)
{
    CSrc* movie = Source("/m.avi", kMovieVideo);
    CSrc* other = Source("/o.avi", kMovieVideo);
    const CFilm* a = AddClip(*video, movie, 0.0, 500.0);
    const CFilm* b = AddClip(*video, movie, 3000.0, 500.0); // not visible: repainted all the same
    const CFilm* c = AddClip(*title, movie, 0.0, 500.0);
    AddClip(*video, other, 1000.0, 500.0);
    AddClip(*audio, movie, 0.0, 500.0);
    FrameRequest request;
    request.sourceId = cache.GetSourceId(movie);
    request.time = 0.0;
    EXPECT_TRUE(scheduler.OnThumbnailReady(Decoded(request)));
    EXPECT_EQ(repainted, (std::vector<const CFilm*>{a, b, c}));

    // A frame that is not stored repaints nothing: its source left the collection meanwhile.
    repainted.clear();
    cache.RemoveSource(movie);
    EXPECT_FALSE(scheduler.OnThumbnailReady(Decoded(request)));
    EXPECT_TRUE(repainted.empty());
}

// A failed frame is not asked for again; the first error of the source is shown, once.
TEST_F(ThumbnailSchedulerTest, FailedFramesAreSetAsideAndTheErrorShownOnce)
{
    CRecordingUiServices ui;
    CSrc* movie = Source("/m.avi", kMovieVideo);
    AddClip(*video, movie, 0.0, 1000.0);
    std::vector<Wanted> asked;
    FrameRequest request;
    while (asked.size() < 100 && scheduler.FindNextThumbnailRequest(request)) {
        asked.emplace_back(request.path, request.time);
        FrameResult failed;
        failed.sourceId = request.sourceId;
        failed.time = request.time;
        failed.error = E_FAIL;
        failed.errorStep = QStringLiteral("FrameImage : Copy to YCrCbImage failed");
        EXPECT_FALSE(scheduler.OnThumbnailReady(failed));
    }
    const std::vector<Wanted> expected = {
        {"/m.avi", 0.0}, {"/m.avi", 800.0}, {"/m.avi", 200.0}, {"/m.avi", 400.0}, {"/m.avi", 600.0}};
    EXPECT_EQ(asked, expected);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Error -- FrameImage : Copy to YCrCbImage failed"));
    EXPECT_TRUE(repainted.empty());
}

// More frames than the budget holds would push one another out without end, the visible ones
// with them; near the budget only frames in the visible range are asked for, and they stay.
TEST_F(ThumbnailSchedulerTest, NearlyFullCacheAsksOnlyForFramesOnTheScreen)
{
    cache.SetFrameBudget(40); // room for 24 before frames off the screen stop
    quint32 tick = 0;
    cache.SetTickSource([&] { return tick++; });
    CSrc* movie = Source("/long.avi", kMovieVideo);
    AddClip(*video, movie, 0.0, 10000.0); // 51 thumbnail positions, 11 on the screen at a time
    AddClip(*video, Source("/far.avi", kMovieVideo), 20000.0, 10000.0);
    for (const double start : {0.0, 8000.0, 4000.0, 0.0, 6000.0}) {
        state.SetVisibleRange(start, start + 2000.0);
        const std::vector<Wanted> asked = Drain();
        EXPECT_LT(asked.size(), 100u) << "the requests never ran out, at " << start;
        EXPECT_LE(cache.GetFrameCount(), 40);
        for (double t = start; t <= std::min(start + 2000.0, 9800.0); t += 200.0) // 9800: the clip's last
            EXPECT_TRUE(cache.HasFrame(movie, t)) << t << " with the screen at " << start;
    }
}

// However fine the step, finding the next inner frame costs the frames cached, not the positions.
TEST_F(ThumbnailSchedulerTest, FineStepsOverALongClipStayCheap)
{
    CSrc* movie = Source("/long.avi", kMovieVideo);
    AddClip(*video, movie, 0.0, 3'600'000.0);                 // an hour
    cache.UpdateInterval(TimeLineWindow{2000, 0.0, 1.0});     // 0.016 ms between thumbnails
    state.SetVisibleRange(0.0, 1.0);
    FrameRequest request;
    std::vector<double> times;
    for (int i = 0; i < 50 && scheduler.FindNextThumbnailRequest(request); ++i) {
        times.push_back(request.time);
        scheduler.OnThumbnailReady(Decoded(request));
    }
    ASSERT_EQ(times.size(), 50u);
    // Each new inner frame lies just beyond the frame duration that the one before covers.
    for (size_t i = 3; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1] + g_dFrameDelta);
}

} // namespace
