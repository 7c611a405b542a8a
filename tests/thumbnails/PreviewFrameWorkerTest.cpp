// The source preview's reading thread: pictures come back on the user-interface thread through the
// event loop, a request that waits gives way to a newer one, and the worker can go while it reads.
// These run under ThreadSanitizer too.
#include "model/file/PreviewFrameWorker.h"

#include "tests/thumbnails/ThumbnailTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace ThumbnailTest;

namespace {

// Builds a movie-frame request for the given frame of the given file, asking for a picture no
// larger than 128 x 96.
CPreviewFrameWorker::Request FrameRequestAt(int frame, const QString& path = Files().mpeg4)
{
    CPreviewFrameWorker::Request request;
    request.path = path;
    request.frame = frame;
    // Aims at the middle of the frame at 25 frames a second, so rounding cannot land on a
    // neighbour: frame 10 gives 10.5 / 25 = 0.42 s.
    request.seconds = (frame + 0.5) / 25.0;
    request.size = QSize(128, 96);
    return request;
}

// Reads one pixel as the fixtures' colour triple, so it can be compared with the colours the
// fixture files were written with.
MediaFixtures::Rgb PixelOf(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

} // namespace

TEST(PreviewFrameWorker, AFrameArrivesOnTheUserInterfaceThreadReducedToFit)
{
    REQUIRE_THUMBNAIL_FIXTURES();
    std::vector<CPreviewFrameWorker::Result> results;
    const std::thread::id uiThread = std::this_thread::get_id();
    // Counts callbacks that ran on any thread other than the test's own; every check below expects
    // it to stay zero.
    int foreignCalls = 0;
    CPreviewFrameWorker worker([&](const CPreviewFrameWorker::Result& result) {
        if (std::this_thread::get_id() != uiThread)
            ++foreignCalls;
        results.push_back(result);
    });
    ASSERT_TRUE(worker.Post(FrameRequestAt(10)));
    ASSERT_TRUE(WaitUntil([&] { return !results.empty(); }));
    EXPECT_EQ(foreignCalls, 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].still);
    EXPECT_EQ(results[0].frame, 10);
    ASSERT_EQ(results[0].image.size(), QSize(70, 46)) << "a frame smaller than the size keeps its own";
    EXPECT_EQ(MediaFixtures::NearestFrame(PixelOf(results[0].image, 35, 40), 25), 10)
        << "frame 10 lies between key frames 6 and 12";

    // A still-picture request carries no frame or time, only the file and the size to fit.
    CPreviewFrameWorker::Request still;
    still.path = Files().bmp; // 128 x 96 quadrants
    still.still = true;
    still.size = QSize(64, 48);
    ASSERT_TRUE(worker.Post(still));
    ASSERT_TRUE(WaitUntil([&] { return results.size() == 2; }));
    EXPECT_TRUE(results[1].still);
    ASSERT_EQ(results[1].image.size(), QSize(64, 48)) << "a larger picture is reduced to the size";
    // Samples one point well inside each 32 x 24 quadrant of the reduced picture, away from the
    // borders where neighbouring colours blend.
    for (const auto& [x, y] : {std::pair{8, 8}, {56, 8}, {8, 40}, {56, 40}})
        EXPECT_LE(MediaFixtures::ColourDistance(PixelOf(results[1].image, x, y),
                                                MediaFixtures::PictureColourAt(x, y, 64, 48)),
                  2)
            << x << "," << y;

    // An unreadable file still produces a result, so the callback learns that the request ended;
    // only its image is null.
    ASSERT_TRUE(worker.Post(FrameRequestAt(3, Files().garbage)));
    ASSERT_TRUE(WaitUntil([&] { return results.size() == 3; }));
    EXPECT_TRUE(results[2].image.isNull()) << "a file that cannot be read gives no picture";
}

TEST(PreviewFrameWorker, TheLatestRequestIsTheOneThatCounts)
{
    REQUIRE_THUMBNAIL_FIXTURES();
    std::vector<int> frames;
    // The callback records only the frame numbers, in the order they are delivered.
    CPreviewFrameWorker worker([&](const CPreviewFrameWorker::Result& result) { frames.push_back(result.frame); });
    // Without the event loop nothing is delivered until asked: the thread keeps only its latest picture.
    for (int frame : {1, 2, 3, 4, 20})
        ASSERT_TRUE(worker.Post(FrameRequestAt(frame)));
    // Waits until the thread has read everything posted, so the single Deliver call sees the final
    // picture rather than one still in progress.
    ASSERT_TRUE(worker.WaitUntilIdle(kTimeoutMs));
    worker.Deliver();
    EXPECT_EQ(frames, std::vector<int>{20});
    worker.Deliver();
    EXPECT_EQ(frames.size(), 1u) << "a picture is delivered once";
}

TEST(PreviewFrameWorker, TheWorkerMayGoWhileItReads)
{
    REQUIRE_THUMBNAIL_FIXTURES();
    int delivered = 0;
    {
        // This worker is destroyed at the end of the block, possibly while it is still reading
        // either request.
        CPreviewFrameWorker worker([&](const CPreviewFrameWorker::Result&) { ++delivered; });
        ASSERT_TRUE(worker.Post(FrameRequestAt(24)));
        ASSERT_TRUE(worker.Post(FrameRequestAt(12)));
    }
    // Runs the event loop after the worker is gone: anything it had queued for delivery must not
    // reach its callback.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
    // A worker with nothing posted must report idle even with a zero timeout.
    CPreviewFrameWorker idle([](const CPreviewFrameWorker::Result&) {});
    EXPECT_TRUE(idle.WaitUntilIdle(0)) << "a worker never asked is idle";
}
