// The worker's decoder: thumbnails of large movies reduced in the movie, equal within rounding to
// the full-size conversion and box filter; movies kept open between requests, within their share
// of the descriptor budget, let go when their source goes, reopened when their file changed, and
// failing cleanly when it vanished or is damaged.
#include "playback/ThumbnailDecoder.h"

#include "components/ComponentFactory.h"
#include "components/DescriptorBudget.h"
#include "components/ImageRGBData.h"
#include "components/QelPlayJPEGImage.h"
#include "components/QelPlayMovie.h"
#include "components/QelPlayYCrCbImage.h"
#include "playback/FrameDecoder.h"
#include "playback/FrameImageCache.h"
#include "playback/PlayMap.h"
#include "playback/ThumbnailScaling.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/thumbnails/ThumbnailTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace ThumbnailTest;
using MediaFixtures::Rgb;

namespace {

// Every thumbnail in these tests is compared at the decoder's fixed thumbnail size.
constexpr int kW = CFrameDecoder::kThumbnailWidth;
constexpr int kH = CFrameDecoder::kThumbnailHeight;

// A movie-video request for the frame at timeMs milliseconds; sourceId is the key that IsKept and
// Forget use for the open movie.
FrameRequest MovieRequest(const QString& path, quint64 sourceId, double timeMs)
{
    FrameRequest request;
    request.sourceId = sourceId;
    request.path = path;
    request.kind = kMovieVideo;
    request.time = timeMs;
    return request;
}

// The thumbnail as every request made it before: a fresh player, the frame at full size with the
// scaler's exact settings (Motion-JPEG through its JPEG image), then the box filter.
QImage ReferenceThumbnail(const QString& path, double timeMs)
{
    std::shared_ptr<IQelPlayMovie> movie;
    std::shared_ptr<IQelPlayYCrCbImage> image;
    // Any failing step returns a null image, and the test asserts that the image is not null
    // before comparing.
    if (CoCreateInstance(ClassId::QelPlayMovie, movie) != S_OK || CoCreateInstance(ClassId::QelPlayYCrCbImage, image) != S_OK
        || movie->OpenFile(path) != S_OK)
        return {};
    int flags = 0, width = 0, height = 0;
    double duration = 0.0, fps = 0.0;
    if (movie->GetMovieInfo(0, &flags, &width, &height, &duration, &fps, nullptr, nullptr) != S_OK)
        return {};
    // Uses the decoder's own time-to-frame mapping, so both paths pick the same frame, including
    // for times past the end.
    const double seconds = CFrameDecoder::MovieFrameSeconds(timeMs, duration, fps);
    if (flags & kMovieStreamJpegVideo) {
        std::shared_ptr<IQelPlayJPEGImage> jpeg;
        if (CoCreateInstance(ClassId::QelPlayJPEGImage, jpeg) != S_OK || movie->CopyToJPEGImage(jpeg.get(), seconds) != S_OK
            || jpeg->Decompress(image.get()) != S_OK)
            return {};
    } else if (movie->CopyToYCrCbImage(image.get(), seconds) != S_OK) {
        return {};
    }
    // Three bytes a pixel with packed rows, which is why the source stride given to the box filter
    // is width * 3.
    std::vector<quint8> rgb(size_t(width) * height * 3);
    auto* data = dynamic_cast<IImageRGBData*>(image.get());
    if (!data || data->GetRGB(rgb.data(), int(rgb.size())) != S_OK)
        return {};
    QImage thumbnail(kW, kH, QImage::Format_RGB888);
    if (!DownscaleRgb24(rgb.data(), width * 3, thumbnail.bits(), int(thumbnail.bytesPerLine()), width, height, kW, kH))
        return {};
    return thumbnail;
}

// The largest and the mean absolute difference per byte between two thumbnails.
struct Difference
{
    int largest = 0;
    double mean = 0.0;
};

// Walks kW * 3 bytes in each of kH rows, so both images must be RGB888 at thumbnail size; one byte
// off by 3 with the rest equal gives largest 3 and mean 3 / (kW * kH * 3).
Difference Compare(const QImage& a, const QImage& b)
{
    Difference d;
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < kH; ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int i = 0; i < kW * 3; ++i, ++count) {
            const int step = std::abs(int(p[i]) - int(q[i]));
            d.largest = std::max(d.largest, step);
            sum += step;
        }
    }
    d.mean = count ? sum / count : 0.0;
    return d;
}

// The sampled point sits near the bottom centre, so its colour identifies which frame the
// thumbnail came from.
Rgb LowerMiddle(const QImage& image)
{
    const QRgb p = image.pixel(kW / 2, kH - 4); // below the white band, in the frame's colour
    return {qRed(p), qGreen(p), qBlue(p)};
}

// Movies written once into a temporary directory and shared by every test; error holds the first
// failure and stays empty only when every file was written.
struct Movies
{
    QTemporaryDir dir;
    QString error;
    QString mjpeg640, mpeg4640, mjpeg1080, mpeg41080, plain640, plainFewFrames, damaged;

    Movies()
    {
        using namespace MediaFixtures;
        // Returns false without writing once an earlier movie has failed, so the chain of && stops
        // at the first error and keeps its message.
        const auto write = [&](const char* name, VideoCodec codec, int width, int height, int frames, int fps,
                               bool textured, QString& path) {
            path = dir.filePath(QString::fromLatin1(name));
            MovieSpec spec;
            spec.video = codec;
            spec.width = width;
            spec.height = height;
            spec.frames = frames;
            spec.fps = fps;
            spec.gop = 4;
            spec.textured = textured;
            return error.isEmpty() && WriteMovie(path, spec, &error);
        };
        const bool ok = dir.isValid() && write("640-mjpeg.avi", VideoCodec::Mjpeg, 640, 480, 10, 25, true, mjpeg640)
                        && write("640-mpeg4.avi", VideoCodec::Mpeg4, 640, 480, 10, 25, true, mpeg4640)
                        && write("1080-mjpeg.avi", VideoCodec::Mjpeg, 1920, 1080, 3, 25, true, mjpeg1080)
                        && write("1080-mpeg4.avi", VideoCodec::Mpeg4, 1920, 1080, 6, 25, true, mpeg41080)
                        && write("640-plain.avi", VideoCodec::Mjpeg, 640, 480, 12, 25, false, plain640)
                        && write("640-plain-5fps.avi", VideoCodec::Mjpeg, 640, 480, 5, 5, false, plainFewFrames)
                        && WriteDamaged();
        // A failed write has already set error, so an empty error here means the directory itself
        // was not valid.
        if (!ok && error.isEmpty())
            error = QStringLiteral("no temporary directory");
    }

    // The plain movie with the picture data of its sixth frame overwritten after the JPEG start.
    bool WriteDamaged()
    {
        damaged = dir.filePath(QStringLiteral("640-damaged.avi"));
        QFile in(plain640);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = in.readAll();
        qsizetype at = 0;
        // Six searches, each starting one byte past the previous match, leave at on the sixth
        // marker, where frame index 5 begins.
        for (int frame = 0; frame <= 5; ++frame) {
            at = bytes.indexOf(QByteArray("\xFF\xD8\xFF", 3), at + 1);
            if (at < 0)
                return false;
        }
        // A fixed seed makes the damage the same on every run.
        std::mt19937 random(5);
        // Overwrites the bytes from at + 2 up to at + 1499, stopping early at the end of the file.
        for (qsizetype i = at + 2; i < at + 1500 && i < bytes.size(); ++i)
            bytes[i] = char(random() & 0xFF);
        return MediaFixtures::WriteBytes(damaged, bytes, &error);
    }
};

const Movies& TheMovies()
{
    // Built on first use and kept for the life of the process, so the movies are written only
    // once.
    static Movies movies;
    return movies;
}

// Stops the test with the fixture's message when any movie could not be written.
#define REQUIRE_MOVIES() ASSERT_TRUE(TheMovies().error.isEmpty()) << TheMovies().error.toStdString()

// ---- what the thumbnails compute

TEST(ThumbnailDecoder, LargeMoviesGiveTheBoxFilterThumbnailsWithinRounding)
{
    REQUIRE_MOVIES();
    const Movies& m = TheMovies();
    // At 25 frames a second the 10-frame 640 movies end at 400 ms, so 5000 ms checks the mapping
    // past the end.
    const struct
    {
        const char* name;
        const QString& path;
        double timeMs;
    } cases[] = {
        {"640 x 480 Motion-JPEG, first frame", m.mjpeg640, 0.0},
        {"640 x 480 Motion-JPEG, a later frame", m.mjpeg640, 250.0},
        {"640 x 480 MPEG-4, after a key frame", m.mpeg4640, 130.0},
        {"640 x 480 MPEG-4, past the end", m.mpeg4640, 5000.0},
        {"1920 x 1080 Motion-JPEG", m.mjpeg1080, 50.0},
        {"1920 x 1080 MPEG-4, decoded on from a key frame", m.mpeg41080, 210.0},
    };
    // One decoder and one source id serve every case, and each result must also equal the one-shot
    // CFrameDecoder::DecodeFrame byte for byte.
    CThumbnailDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage reference = ReferenceThumbnail(c.path, c.timeMs);
        ASSERT_FALSE(reference.isNull());
        const FrameResult result = decoder.Decode(MovieRequest(c.path, 1, c.timeMs));
        ASSERT_TRUE(result.Succeeded()) << result.errorStep.toStdString();
        ASSERT_EQ(result.image.size(), QSize(kW, kH));
        const Difference d = Compare(result.image, reference);
        // Up to 3 per channel and 1 on average allow for rounding differences between reducing
        // inside the movie and converting at full size first.
        EXPECT_LE(d.largest, 3) << "per channel";
        EXPECT_LE(d.mean, 1.0) << "on average";
        // The one-shot decode computes the same.
        const FrameResult once = CFrameDecoder::DecodeFrame(MovieRequest(c.path, 1, c.timeMs));
        ASSERT_TRUE(once.Succeeded());
        EXPECT_EQ(once.image, result.image);
    }
}

// ---- movies kept open

TEST(ThumbnailDecoder, KeepsABoundedSetOfMoviesOpenAndReusesThem)
{
    REQUIRE_MOVIES();
    // Copies of one movie under different names, so each source is its own file; a copy left by an
    // earlier run in this process is reused.
    QStringList copies;
    for (int i = 0; i < 6; ++i) {
        copies << TheMovies().dir.filePath(QStringLiteral("copy%1.avi").arg(i));
        ASSERT_TRUE(QFile::exists(copies.back()) || QFile::copy(TheMovies().plain640, copies.back()));
    }
    // The budget is large enough that the decoder gets its full share, so Capacity must equal
    // kKeptMovies.
    CDescriptorBudget budget(64);
    // Counted before the decoder exists, so each difference below is exactly what the decoder
    // holds open.
    const int before = OpenDescriptors::Count();
    {
        CThumbnailDecoder decoder(&budget);
        ASSERT_EQ(decoder.Capacity(), CThumbnailDecoder::kKeptMovies);
        for (int i = 0; i < copies.size(); ++i) {
            SCOPED_TRACE(copies[i].toStdString());
            ASSERT_TRUE(decoder.Decode(MovieRequest(copies[i], quint64(i + 1), 40.0)).Succeeded());
            EXPECT_EQ(decoder.KeptCount(), std::min(i + 1, decoder.Capacity()));
            EXPECT_EQ(OpenDescriptors::Count() - before, decoder.KeptCount()) << "one descriptor a kept movie";
        }
        EXPECT_FALSE(decoder.IsKept(1)) << "the least recently asked went first";
        EXPECT_TRUE(decoder.IsKept(3));

        // Asked again: the same movie, no new file.
        const int open = OpenDescriptors::Count();
        // At 40 ms a frame, 400 ms is frame 10 of the 12-frame movie, read through the movie
        // already kept for source 3.
        const FrameResult again = decoder.Decode(MovieRequest(copies[2], 3, 400.0));
        ASSERT_TRUE(again.Succeeded());
        EXPECT_EQ(MediaFixtures::NearestFrame(LowerMiddle(again.image), 12), 10);
        EXPECT_EQ(OpenDescriptors::Count(), open);
        // Source 3 is the most recent now: a new source pushes out source 4, not 3.
        ASSERT_TRUE(decoder.Decode(MovieRequest(copies[0], 1, 40.0)).Succeeded());
        EXPECT_TRUE(decoder.IsKept(3));
        EXPECT_FALSE(decoder.IsKept(4));

        decoder.Forget(3);
        EXPECT_FALSE(decoder.IsKept(3));
        EXPECT_EQ(OpenDescriptors::Count() - before, decoder.KeptCount());
        decoder.Forget(99); // never kept: nothing
        // ForgetAll closes every kept movie, which takes the descriptor count back to where it
        // started.
        decoder.ForgetAll();
        EXPECT_EQ(decoder.KeptCount(), 0);
        EXPECT_EQ(OpenDescriptors::Count(), before);
        // A movie opened after ForgetAll is left for the destructor to close and to return to the
        // budget.
        ASSERT_TRUE(decoder.Decode(MovieRequest(copies[5], 6, 40.0)).Succeeded());
    }
    EXPECT_EQ(OpenDescriptors::Count(), before) << "the decoder closes what it holds when it goes";
    EXPECT_EQ(budget.Available(), 64) << "and gives back its share";
}

TEST(ThumbnailDecoder, PlayMapAndThumbnailsStayWithinTheBudget)
{
    REQUIRE_MOVIES();
    QStringList copies;
    // Sixteen distinct files, more than any share here, so keeping them all open would go past the
    // budget.
    for (int i = 0; i < 16; ++i) {
        copies << TheMovies().dir.filePath(QStringLiteral("budget%1.avi").arg(i));
        ASSERT_TRUE(QFile::exists(copies.back()) || QFile::copy(TheMovies().plain640, copies.back()));
    }
    // Construction order decides the split: whichever of decoder and play map is built first takes
    // its share first, and in the second case the map leaves the decoder none.
    const struct
    {
        const char* name;
        int budget;
        bool thumbnailsFirst;
        int keptMovies; // the share the thumbnails get
    } cases[] = {
        {"both have a share", 12, true, CThumbnailDecoder::kKeptMovies},
        {"the play map took everything: thumbnails open files only for their decode", 8, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDescriptorBudget budget(c.budget);
        std::unique_ptr<CThumbnailDecoder> decoder;
        if (c.thumbnailsFirst)
            decoder = std::make_unique<CThumbnailDecoder>(&budget);
        CPlayMap map(&budget);
        if (!decoder)
            decoder = std::make_unique<CThumbnailDecoder>(&budget);
        EXPECT_EQ(decoder->Capacity(), c.keptMovies);
        // The two shares together never exceed the budget.
        EXPECT_LE(decoder->Capacity() + map.GetOpenFiles().Capacity(), c.budget);

        const int before = OpenDescriptors::Count();
        for (int i = 0; i < copies.size(); ++i) {
            CSrc source(copies[i], QStringLiteral("m.avi"));
            source.m_nKind = kMovieVideo;
            ASSERT_TRUE(map.AddSourceToPlayMap(source));
            // Paths step by 5 through the 16 copies while source ids cycle from 1 to 7, so an id
            // comes back with another file: i = 0 asks copy 0 as source 1, and i = 7 asks copy 3
            // as source 1.
            const FrameResult result = decoder->Decode(MovieRequest(copies[(i * 5) % copies.size()], quint64(i % 7 + 1), 80.0));
            ASSERT_TRUE(result.Succeeded()) << result.errorStep.toStdString();
            // Checked after every step, counting the play map's files and the decoder's together.
            EXPECT_LE(OpenDescriptors::Count() - before, c.budget) << "after source " << i;
        }
        // In the second case this is 0, yet every decode above succeeded.
        EXPECT_EQ(decoder->KeptCount(), c.keptMovies);
        // Both are emptied before the final count, so every descriptor they opened must have been
        // closed.
        map.Clear();
        decoder.reset();
        EXPECT_EQ(OpenDescriptors::Count(), before);
    }
}

TEST(ThumbnailDecoder, AFileThatChangedIsReopenedAndOneThatVanishedFailsCleanly)
{
    REQUIRE_MOVIES();
    const Movies& m = TheMovies();
    const struct
    {
        const char* name;
        bool inPlace; // the same file written over, else another file renamed over it
    } cases[] = {{"replaced by a rename", false}, {"written over in place", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path serves both cases; removing it first clears the file left by the previous
        // case.
        const QString path = m.dir.filePath(QStringLiteral("changing.avi"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(m.plain640, path));
        CThumbnailDecoder decoder;
        const int before = OpenDescriptors::Count();
        FrameResult result = decoder.Decode(MovieRequest(path, 5, 400.0));
        ASSERT_TRUE(result.Succeeded());
        EXPECT_EQ(MediaFixtures::NearestFrame(LowerMiddle(result.image), 12), 10) << "25 frames a second";

        // Now a movie of 5 frames a second: at 400 ms its frame 2.
        if (c.inPlace) {
            // These QFile objects live only inside this block, so the test's own descriptors are
            // closed before the next count is taken.
            QFile source(m.plainFewFrames);
            QFile target(path);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            ASSERT_TRUE(target.open(QIODevice::ReadWrite | QIODevice::Truncate));
            ASSERT_GT(target.write(source.readAll()), 0);
        } else {
            const QString next = path + QStringLiteral(".new");
            QFile::remove(next);
            ASSERT_TRUE(QFile::copy(m.plainFewFrames, next));
            // POSIX rename replaces an existing target in one step, whereas QFile::rename refuses
            // when the target exists; afterwards the path names a different file.
            ASSERT_TRUE(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) == 0);
        }
        // Same source id and same path as before, so the decoder has to notice the file changed
        // instead of reusing its open movie; at 5 frames a second, 400 ms is frame 2.
        result = decoder.Decode(MovieRequest(path, 5, 400.0));
        ASSERT_TRUE(result.Succeeded());
        EXPECT_EQ(MediaFixtures::NearestFrame(LowerMiddle(result.image), 12), 2) << "the new file's frame";
        EXPECT_EQ(OpenDescriptors::Count() - before, 1) << "the old file is closed";

        ASSERT_TRUE(QFile::remove(path));
        // Once the file is gone, the decode fails at opening, marks the source unusable and drops
        // it from the kept set.
        result = decoder.Decode(MovieRequest(path, 5, 400.0));
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(result.errorStep, QStringLiteral("FrameImage : Open File failed"));
        EXPECT_TRUE(result.sourceUnusable);
        EXPECT_FALSE(decoder.IsKept(5));
        EXPECT_EQ(OpenDescriptors::Count(), before) << "the deleted file is not held open";
    }
}

TEST(ThumbnailDecoder, DamagedMoviesGiveNoThumbnailAndLeaveTheRestDecodable)
{
    REQUIRE_MOVIES();
    REQUIRE_THUMBNAIL_FIXTURES();
    // Times are in milliseconds at 40 ms a frame: 5 * 40 + 5 = 205 ms falls inside frame 5, the
    // one whose data was overwritten.
    const struct
    {
        const char* name;
        QString path;
        double timeMs;
        const char* step;
    } cases[] = {
        {"not a movie", Files().garbage, 0.0, "FrameImage : Open File failed"},
        {"cut off in its header", Files().truncated, 0.0, "FrameImage : Open File failed"},
        {"a frame's picture data overwritten", TheMovies().damaged, 5 * 40.0 + 5.0,
         "FrameImage : Decompress to image failed"},
    };
    // All three cases use source id 9, so the last one, the only movie that opens, is the one left
    // kept.
    CThumbnailDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameResult result = decoder.Decode(MovieRequest(c.path, 9, c.timeMs));
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(result.errorStep, QString::fromLatin1(c.step));
    }
    // The damaged movie stays open, and its whole frames still come.
    EXPECT_TRUE(decoder.IsKept(9));
    // 285 ms falls inside frame 7, after the damaged frame, so the movie that stayed open goes on
    // decoding.
    const FrameResult whole = decoder.Decode(MovieRequest(TheMovies().damaged, 9, 7 * 40.0 + 5.0));
    ASSERT_TRUE(whole.Succeeded()) << whole.errorStep.toStdString();
    EXPECT_EQ(MediaFixtures::NearestFrame(LowerMiddle(whole.image), 12), 7);
}

// ---- the worker's own decoder

TEST(ThumbnailDecoder, TheWorkerLetsGoOfARemovedSourcesMovieAndOfAllWhenItStops)
{
    REQUIRE_MOVIES();
    const QString first = TheMovies().dir.filePath(QStringLiteral("worker-a.avi"));
    const QString second = TheMovies().dir.filePath(QStringLiteral("worker-b.avi"));
    ASSERT_TRUE(QFile::exists(first) || QFile::copy(TheMovies().plain640, first));
    ASSERT_TRUE(QFile::exists(second) || QFile::copy(TheMovies().plain640, second));
    // The sources are declared outside the cache's block, so the cache is destroyed before they
    // are.
    const std::unique_ptr<CSrc> a = MakeSource(first, kMovieVideo, 640, 480);
    const std::unique_ptr<CSrc> b = MakeSource(second, kMovieVideo, 640, 480);
    const int before = OpenDescriptors::Count();
    {
        CFrameImageCache cache;
        cache.AddSource(a.get());
        cache.AddSource(b.get());
        FakeRequester requester;
        ASSERT_TRUE(cache.StartWorker(requester));
        CThumbnailWorker& worker = *cache.GetWorker();
        // Counted after the worker started, so whatever the worker itself holds open is excluded
        // and only the kept movies show.
        const int withWorker = OpenDescriptors::Count();
        // Requests reach the worker through the fake requester's queue and are picked up after
        // WakeWorker.
        requester.queue.push_back(MovieRequest(first, cache.GetSourceId(a.get()), 40.0));
        requester.queue.push_back(MovieRequest(second, cache.GetSourceId(b.get()), 40.0));
        cache.WakeWorker();
        ASSERT_TRUE(WaitUntil([&] { return requester.results.size() == 2; }));
        EXPECT_TRUE(requester.results[0].Succeeded());
        // Its next question is answered on this thread's event loop.
        ASSERT_TRUE(WaitUntil([&] { return worker.GetState() == CThumbnailWorker::State::Waiting; }));
        EXPECT_EQ(worker.GetKeptMovieCount(), 2);
        EXPECT_EQ(OpenDescriptors::Count() - withWorker, 2);

        // Removing a source has to reach the worker, which closes that source's movie;
        // WaitForgotten waits until it has.
        cache.RemoveSource(a.get());
        ASSERT_TRUE(worker.WaitForgotten(kTimeoutMs));
        EXPECT_EQ(worker.GetKeptMovieCount(), 1);
        EXPECT_EQ(OpenDescriptors::Count() - withWorker, 1) << "the removed source's file is closed at once";

        ASSERT_TRUE(cache.StopWorker());
        EXPECT_EQ(OpenDescriptors::Count() - withWorker, 0) << "the stopped worker holds no file";
        // Every call into the requester came on the test's own thread.
        EXPECT_EQ(requester.foreignCalls, 0);
    }
    // Once the cache is destroyed at the end of the block, nothing this test opened is still open.
    EXPECT_EQ(OpenDescriptors::Count(), before);
}

TEST(ThumbnailDecoder, ClearingTheCacheLetsGoOfEveryMovieWhileTheWorkerIsPaused)
{
    REQUIRE_MOVIES();
    const std::unique_ptr<CSrc> a = MakeSource(TheMovies().mjpeg640, kMovieVideo, 640, 480);
    CFrameImageCache cache;
    cache.AddSource(a.get());
    FakeRequester requester;
    ASSERT_TRUE(cache.StartWorker(requester));
    CThumbnailWorker& worker = *cache.GetWorker();
    const int withWorker = OpenDescriptors::Count();
    requester.queue.push_back(MovieRequest(TheMovies().mjpeg640, cache.GetSourceId(a.get()), 40.0));
    cache.WakeWorker();
    ASSERT_TRUE(WaitUntil([&] { return requester.results.size() == 1; }));
    // Its next question is answered on this thread's event loop.
    ASSERT_TRUE(WaitUntil([&] { return worker.GetState() == CThumbnailWorker::State::Waiting; }));
    EXPECT_EQ(worker.GetKeptMovieCount(), 1);

    cache.Pause(); // playback holds the worker
    // Deleting everything must still close the kept movie while the worker is paused, as the
    // checks below require.
    cache.DeleteAll();
    ASSERT_TRUE(worker.WaitForgotten(kTimeoutMs));
    EXPECT_EQ(worker.GetKeptMovieCount(), 0);
    EXPECT_EQ(OpenDescriptors::Count(), withWorker);
    EXPECT_TRUE(worker.IsPaused());
    // Pause and Resume are paired before the cache goes out of scope.
    cache.Resume();
}

} // namespace
