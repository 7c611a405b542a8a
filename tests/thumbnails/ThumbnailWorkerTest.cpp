// The worker thread and its hand-over with the user-interface thread: results arrive, pause and
// stop take effect between frames, stop is bounded whatever the user-interface thread does, a
// source may go while its frame is decoded, and failures are neither retried nor shown twice.
// These run under ThreadSanitizer too.
#include "playback/ThumbnailWorker.h"

#include "model/project/ThumbnailSteps.h"
#include "model/project/TimeBase.h"
#include "playback/FrameDecoder.h"
#include "playback/FrameImageCache.h"
#include "playback/ThumbnailScheduler.h"
#include "tests/thumbnails/ThumbnailTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace ThumbnailTest;
using State = CThumbnailWorker::State;

namespace {

FrameRequest Request(quint64 id, double time, const QString& path = QStringLiteral("/f.avi"))
{
    FrameRequest request;
    request.sourceId = id;
    request.path = path;
    request.kind = kMovieVideo;
    request.time = time;
    return request;
}

TEST(ThumbnailWorker, ResultsArriveInOrderOnTheUserInterfaceThread)
{
    FakeRequester requester;
    requester.queue = {Request(1, 0.0), Request(1, 40.0), Request(2, 80.0)};
    CThumbnailWorker worker(requester, &FlatDecoder);
    EXPECT_EQ(worker.GetState(), State::NotStarted);
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start()); // once
    worker.Wake();
    ASSERT_TRUE(WaitUntil([&] { return requester.results.size() == 3 && requester.emptyAnswers == 1; }));
    EXPECT_TRUE(worker.WaitForState(State::Waiting, kTimeoutMs));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requester.results[i].time, 40.0 * double(i));
        EXPECT_EQ(qRed(requester.results[i].image.pixel(0, 0)), int(40 * i));
    }
    EXPECT_EQ(requester.results[2].sourceId, 2u);
    EXPECT_EQ(requester.foreignCalls, 0);
    EXPECT_TRUE(worker.GetDecodingPath().isEmpty());

    // Woken again, it asks again.
    requester.queue = {Request(3, 0.0)};
    worker.Wake();
    ASSERT_TRUE(WaitUntil([&] { return requester.results.size() == 4 && requester.emptyAnswers == 2; }));
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.GetState(), State::Finished);
}

// Pausing while a frame is being decoded lets that frame finish and be handed back; nothing more
// is asked until the last of two pauses is undone.
TEST(ThumbnailWorker, PauseTakesEffectBetweenFramesAndIsCounted)
{
    FakeRequester requester;
    requester.queue = {Request(1, 0.0), Request(1, 40.0), Request(1, 80.0)};
    auto gate = std::make_shared<Gate>();
    CThumbnailWorker worker(requester, Gate::Wrap(gate, &FlatDecoder));
    ASSERT_TRUE(worker.Start());
    worker.Wake();
    ASSERT_TRUE(WaitUntil([&] { return gate->Entered() == 1; }));
    EXPECT_EQ(worker.GetState(), State::Decoding);
    EXPECT_EQ(worker.GetDecodingPath(), QStringLiteral("/f.avi"));
    worker.Pause();
    worker.Pause();
    gate->Open();
    ASSERT_TRUE(WaitUntil([&] { return requester.results.size() == 1; }));
    EXPECT_TRUE(worker.WaitForState(State::Paused, kTimeoutMs));
    EXPECT_TRUE(worker.GetDecodingPath().isEmpty());
    // Wakes while paused wait for the resume.
    worker.Wake();
    worker.Resume();
    EXPECT_TRUE(worker.IsPaused());
    WaitUntil([] { return false; }, 50); // let queued work, if there were any, arrive
    EXPECT_EQ(requester.asks, 1);
    EXPECT_EQ(gate->Entered(), 1);

    worker.Resume();
    EXPECT_FALSE(worker.IsPaused());
    ASSERT_TRUE(WaitUntil([&] { return requester.results.size() == 3 && requester.emptyAnswers == 1; }));
    worker.Resume(); // one Resume too many does no harm
    EXPECT_FALSE(worker.IsPaused());
}

// The worker waits for an answer that the user-interface thread, busy stopping it, never gives:
// the stop still ends it at once, and nothing is asked afterwards.
TEST(ThumbnailWorker, StopEndsAWorkerWaitingOnTheBusyUserInterfaceThread)
{
    FakeRequester requester;
    requester.queue = {Request(1, 0.0)};
    CThumbnailWorker worker(requester, &FlatDecoder);
    ASSERT_TRUE(worker.Start());
    worker.Wake();
    ASSERT_TRUE(worker.WaitForState(State::Asking, kTimeoutMs)); // no events processed meanwhile
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.GetState(), State::Finished);
    WaitUntil([] { return false; }, 50);
    EXPECT_EQ(requester.asks, 0);
    EXPECT_TRUE(worker.Stop()); // the second stop answers as the first
}

// A decode that does not end within the stop's limit: the stop gives up, the owner goes on with
// its destruction, and the frame, once decoded, is handed to no one.
TEST(ThumbnailWorker, StopGivesUpOnAHungDecodeAndNothingIsDeliveredLater)
{
    auto gate = std::make_shared<Gate>();
    {
        FakeRequester requester;
        requester.queue = {Request(1, 0.0), Request(1, 40.0)};
        {
            CThumbnailWorker worker(requester, Gate::Wrap(gate, &FlatDecoder));
            ASSERT_TRUE(worker.Start());
            worker.Wake();
            ASSERT_TRUE(WaitUntil([&] { return gate->Entered() == 1; }));
            EXPECT_FALSE(worker.Stop(100));
            EXPECT_FALSE(worker.Stop()); // does not wait again
        }
        gate->Open();
        ASSERT_TRUE(gate->WaitReturned(1));
        WaitUntil([] { return false; }, 50);
        EXPECT_TRUE(requester.results.empty());
        EXPECT_EQ(requester.asks, 1);
    }
    EXPECT_EQ(gate->Entered(), 1);
}

TEST(ThumbnailWorker, AFaultInTheWorkerEndsItWithOneBoxOnTheUserInterfaceThread)
{
    ThreadCheckingUiServices ui;
    FakeRequester requester;
    requester.queue = {Request(1, 0.0), Request(1, 40.0)};
    CThumbnailWorker worker(requester, [](const FrameRequest&) -> FrameResult { throw std::runtime_error("bad"); });
    ASSERT_TRUE(worker.Start());
    worker.Wake();
    ASSERT_TRUE(WaitUntil([&] { return ui.Messages().size() == 1; }));
    EXPECT_EQ(ui.Messages()[0].text, QStringLiteral("Work Thread Exeption"));
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Exeption"));
    EXPECT_EQ(ui.foreignBoxes, 0);
    EXPECT_EQ(worker.GetState(), State::Finished);
    worker.Wake();
    WaitUntil([] { return false; }, 50);
    EXPECT_EQ(requester.asks, 1);
    EXPECT_TRUE(worker.Stop());
}

// The cache and the scheduler with the worker, as the tracks view puts them together.
class ThumbnailPipelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultVideoStandard();
        state.SetVisibleRange(0.0, 2000.0);
        cache.UpdateInterval(TimeLineWindow{321, 0.0, 2000.0}); // a thumbnail every 200 ms
        video = state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 48));
    }

    CSrc* Source(const QString& path, quint32 kind)
    {
        sources.push_back(MakeSource(path, kind));
        cache.AddSource(sources.back().get());
        return sources.back().get();
    }

    void TearDown() override { cache.StopWorker(); }

    // The worker has asked and been told there is nothing to do, count times in all.
    bool WaitIdle(int count) { return WaitUntil([&] { return counting.emptyAnswers >= count; }); }

    CProjectState state;
    std::vector<std::unique_ptr<CSrc>> sources; // outlives the cache, as the document's do the view's
    CFrameImageCache cache;
    std::vector<const CFilm*> repainted;
    CThumbnailScheduler scheduler{cache, &state, [this](const CFilm& clip) { repainted.push_back(&clip); }};
    CountingRequester counting{scheduler};
    CTrack* video = nullptr;
};

TEST_F(ThumbnailPipelineTest, RealFramesFillTheCacheAndRepaintTheirClips)
{
    REQUIRE_THUMBNAIL_FIXTURES();
    CSrc* movie = Source(Files().raw, kMovieVideo);
    const CFilm* first = AddClip(*video, movie, 0.0, 800.0, 130.0);
    const CFilm* second = AddClip(*video, movie, 1000.0, 400.0, 10.0);
    ASSERT_TRUE(cache.StartWorker(counting));
    EXPECT_FALSE(cache.StartWorker(counting));
    EXPECT_EQ(cache.FindFrame(movie, 130.0, true), nullptr); // wakes the worker
    ASSERT_TRUE(WaitIdle(1));

    // In-points, last frames (one 64-pixel thumbnail before the end: 530) and the frames in between
    // of both clips; the second clip is one thumbnail wide, its last frame is its in-point.
    for (const double t : {130.0, 530.0, 330.0, 730.0, 10.0}) {
        const QImage* image = cache.FindFrame(movie, t, true);
        ASSERT_NE(image, nullptr) << t;
        const QRgb p = image->pixel(32, 40);
        EXPECT_EQ(MediaFixtures::NearestFrame({qRed(p), qGreen(p), qBlue(p)}, 25), int(t / 40.0)) << t;
    }
    EXPECT_EQ(cache.GetFrameCount(), counting.ready);
    EXPECT_EQ(repainted.size(), 2u * size_t(counting.ready)); // every frame repaints both clips
    EXPECT_EQ(std::count(repainted.begin(), repainted.end(), first), counting.ready);
    EXPECT_EQ(std::count(repainted.begin(), repainted.end(), second), counting.ready);
    EXPECT_TRUE(cache.StopWorker());
}

// A 10-s movie (two frames a second, so that every frame has a colour of its own) on lanes of every
// height, seen whole: after the worker is done, every thumbnail that the lane drawing shows (the
// first and the last asked for exactly, the ones between as the nearest frame) is there with the
// frame of its time. The last thumbnail of a lane is as wide as the lane makes it.
TEST_F(ThumbnailPipelineTest, FramesAcrossATenSecondMovieArriveWhereTheLanesShowThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten-seconds.avi"));
    MediaFixtures::MovieSpec spec = MediaFixtures::RawVideoAvi();
    spec.fps = 2;
    spec.frames = 20;
    spec.audioRate = 0;
    QString error;
    ASSERT_TRUE(MediaFixtures::WriteMovie(path, spec, &error)) << error.toStdString();

    const TimeLineWindow window{641, 0.0, 12000.0}; // 600 ms per 32 pixels
    state.SetVisibleRange(window.visibleStart, window.visibleStop);
    cache.UpdateInterval(window);
    state.DeleteAllTracks();
    std::vector<std::pair<const CTrack*, CSrc*>> lanes;
    for (const int height : {24, 48, 96}) {
        CTrack* track = state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, height));
        CSrc* movie = Source(path, kMovieVideo);
        movie->m_dDuration = 10000.0;
        AddClip(*track, movie, 0.0, 10000.0);
        lanes.emplace_back(track, movie);
    }
    ASSERT_TRUE(cache.StartWorker(counting));
    cache.WakeWorker();
    ASSERT_TRUE(WaitIdle(1));

    for (const auto& [track, movie] : lanes) {
        const double width = PixelToTime(ThumbnailWidthInLane(track->GetHeight()), window) - window.visibleStart;
        std::vector<std::pair<double, bool>> shown{{0.0, true}}; // time in the source, exact
        for (int k = 1; k * width < 10000.0 - width; ++k)
            shown.emplace_back(k * width, false);
        shown.emplace_back(10000.0 - width, true);
        for (const auto& [time, exact] : shown) {
            SCOPED_TRACE(testing::Message() << track->GetHeight() << "-pixel lane, " << time << " ms"
                                            << (exact ? " (exact)" : ""));
            const QImage* image = cache.FindFrame(movie, time, exact);
            ASSERT_NE(image, nullptr) << "the thumbnail stays empty";
            const QRgb p = image->pixel(32, 40);
            EXPECT_EQ(MediaFixtures::NearestFrame({qRed(p), qGreen(p), qBlue(p)}, spec.frames), int(time / 500.0))
                << "the thumbnail shows another frame";
        }
    }
    EXPECT_TRUE(cache.StopWorker());
}

// Unreadable files are tried once each, not again and again, and each shows one box, on the
// user-interface thread; a source whose frames fail one by one is tried once per frame.
TEST_F(ThumbnailPipelineTest, FailuresAreNotRetriedAndEachSourceShowsOneBox)
{
    REQUIRE_THUMBNAIL_FIXTURES();
    ThreadCheckingUiServices ui;
    CSrc* broken = Source(Files().garbage, kMovieVideo);
    CSrc* brokenPicture = Source(Files().garbage, kStill);
    CSrc* flaky = Source(QStringLiteral("/flaky.avi"), kMovieVideo);
    AddClip(*video, broken, 0.0, 1000.0);
    AddClip(*video, broken, 1000.0, 1000.0);
    AddClip(*video, brokenPicture, 2000.0, 500.0);
    AddClip(*video, flaky, 3000.0, 1000.0);
    const auto decoder = [flaky = flaky->m_strPath](const FrameRequest& request) {
        if (request.path != flaky)
            return CFrameDecoder::DecodeFrame(request);
        FrameResult failed;
        failed.sourceId = request.sourceId;
        failed.time = request.time;
        failed.error = E_FAIL;
        failed.errorStep = QStringLiteral("FrameImage : Copy to YCrCbImage failed");
        return failed;
    };
    auto gate = Gate::Opened();
    ASSERT_TRUE(cache.StartWorker(counting, Gate::Wrap(gate, decoder)));
    cache.WakeWorker();
    ASSERT_TRUE(WaitIdle(1));
    // broken: one attempt for the whole file; the picture: one; flaky: its in-point, last frame
    // and three inner frames, each once.
    EXPECT_EQ(gate->Entered(), 1 + 1 + 5);
    ASSERT_EQ(ui.Messages().size(), 3u);
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Error -- FrameImage : Open File failed"));
    EXPECT_EQ(ui.Messages()[1].caption, QStringLiteral("Error -- Pictavel : LoadFromFile failed"));
    EXPECT_EQ(ui.Messages()[2].caption, QStringLiteral("Error -- FrameImage : Copy to YCrCbImage failed"));
    EXPECT_EQ(ui.foreignBoxes, 0);
    EXPECT_TRUE(repainted.empty());

    // Drawing the failed clips again wakes nothing, and a wake from elsewhere decodes nothing.
    const int wakes = cache.GetWakeCount();
    EXPECT_EQ(cache.FindFrame(broken, 0.0, true), nullptr);
    EXPECT_EQ(cache.FindFrame(brokenPicture, 0.0, false), nullptr);
    EXPECT_EQ(cache.FindFrame(flaky, 0.0, true), nullptr);
    EXPECT_EQ(cache.GetWakeCount(), wakes);
    cache.WakeWorker();
    ASSERT_TRUE(WaitIdle(2));
    EXPECT_EQ(gate->Entered(), 7);
    EXPECT_EQ(ui.Messages().size(), 3u);
}

// The playback commands pause the worker while it decodes a frame; meanwhile the source is
// deleted (no wait for the worker, which holds no pointer to it) and a new one is made, perhaps at
// the same address. The late frame lands nowhere, and the worker carries on after the resume.
TEST_F(ThumbnailPipelineTest, SourceDeletedWhileItsFrameIsDecodedByAPausedWorker)
{
    REQUIRE_THUMBNAIL_FIXTURES();
    CSrc* movie = Source(Files().raw, kMovieVideo);
    AddClip(*video, movie, 0.0, 400.0);
    auto gate = std::make_shared<Gate>();
    ASSERT_TRUE(cache.StartWorker(counting, Gate::Wrap(gate, [](const FrameRequest& r) {
        return CFrameDecoder::DecodeFrame(r);
    })));
    cache.WakeWorker();
    ASSERT_TRUE(WaitUntil([&] { return gate->Entered() == 1; }));
    EXPECT_EQ(cache.GetWorker()->GetDecodingPath(), Files().raw);
    cache.Pause();

    state.DeleteClipsOfSource(movie);
    cache.RemoveSource(movie);
    sources.clear(); // the source is destroyed while its frame is being decoded
    CSrc* successor = Source(Files().raw, kMovieVideo);
    gate->Open();
    ASSERT_TRUE(WaitUntil([&] { return counting.ready == 1; }));
    EXPECT_TRUE(cache.GetWorker()->WaitForState(State::Paused, kTimeoutMs));
    EXPECT_EQ(cache.GetFrameCount(), 0);
    EXPECT_FALSE(cache.HasAnyFrame(successor));
    EXPECT_TRUE(repainted.empty());

    AddClip(*video, successor, 0.0, 400.0);
    cache.Resume();
    ASSERT_TRUE(WaitIdle(1));
    EXPECT_TRUE(cache.HasFrame(successor, 0.0));
    EXPECT_TRUE(cache.StopWorker());
}

// A pause that comes before the worker starts holds it from its start.
TEST_F(ThumbnailPipelineTest, PauseBeforeTheStartHolds)
{
    CSrc* movie = Source(QStringLiteral("/m.avi"), kMovieVideo);
    AddClip(*video, movie, 0.0, 400.0);
    cache.Pause();
    auto gate = Gate::Opened();
    ASSERT_TRUE(cache.StartWorker(counting, Gate::Wrap(gate, &FlatDecoder)));
    cache.WakeWorker();
    EXPECT_TRUE(cache.GetWorker()->WaitForState(State::Paused, kTimeoutMs));
    EXPECT_EQ(counting.requests + counting.emptyAnswers, 0);
    cache.Resume();
    ASSERT_TRUE(WaitIdle(1));
    EXPECT_GT(cache.GetFrameCount(), 0);
}

} // namespace
