// The media components over FFmpeg and Qt's image readers, on files the tests write themselves.
#include "components/ComponentFactory.h"
#include "components/ImageRGBData.h"
#include "components/MediaLimits.h"
#include "components/Pictavel.h"
#include "components/PictavelRGBData.h"
#include "components/PictureReader.h"
#include "components/PlayStillImage.h"
#include "components/QelPlayJPEGImage.h"
#include "components/QelPlayMovie.h"
#include "components/QelPlayYCrCbImage.h"
#include "tests/support/MediaFixtures.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/mem.h>
}

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>

using namespace MediaFixtures;

namespace {

// Every fixture, written once for the whole program.
struct FixtureFiles
{
    // Created once for the program; the files stay there until the object is destroyed at exit.
    QTemporaryDir dir;
    // The message of the first write that failed; empty only when every fixture was written.
    QString error;
    QString mjpeg, raw, mpeg4, wav, png, bmp, jpg;

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    FixtureFiles()
    {
        mjpeg = Path("mjpeg-pcm.avi");
        raw = Path("raw-pcm.avi");
        mpeg4 = Path("mpeg4.avi");
        wav = Path("sound.wav");
        png = Path("quadrants.png");
        bmp = Path("quadrants.bmp");
        jpg = Path("quadrants.jpg");
        // The && chain stops at the first write that fails, so error holds that writer's message
        // and the fixtures after it are not written.
        const bool written = dir.isValid() && WriteMovie(mjpeg, MjpegPcmAvi(), &error)
                             && WriteMovie(raw, RawVideoAvi(), &error) && WriteMovie(mpeg4, Mpeg4VideoOnlyAvi(), &error)
                             && WriteMovie(wav, PcmWav(), &error) && WritePicture(png, "png", 37, 23, &error)
                             && WritePicture(bmp, "bmp", 40, 30, &error) && WritePicture(jpg, "jpg", 64, 48, &error);
        // When the directory is invalid no writer runs and none sets a message, so one is set here
        // to keep REQUIRE_FIXTURES failing.
        if (!written && error.isEmpty())
            error = QStringLiteral("no temporary directory");
    }
};

// A function-local static: the fixtures are written on the first call only, and that
// initialisation runs once even when first reached from several threads.
const FixtureFiles& Files()
{
    static FixtureFiles files;
    return files;
}

// Ends the current test with the writer's message when any fixture is missing; being an ASSERT, it
// can only stand in a function returning void.
#define REQUIRE_FIXTURES() ASSERT_TRUE(Files().error.isEmpty()) << Files().error.toStdString()

// Makes a component by class id; a failure is recorded without stopping the test, and the pointer
// is returned as CoCreateInstance left it.
template <class Interface>
std::shared_ptr<Interface> Create(std::string_view classId)
{
    std::shared_ptr<Interface> object;
    EXPECT_EQ(CoCreateInstance(classId, object), S_OK);
    return object;
}

std::shared_ptr<IQelPlayMovie> NewMovie()
{
    return Create<IQelPlayMovie>(ClassId::QelPlayMovie);
}
std::shared_ptr<IQelPlayYCrCbImage> NewImage()
{
    return Create<IQelPlayYCrCbImage>(ClassId::QelPlayYCrCbImage);
}
std::shared_ptr<IPictavel> NewLoader()
{
    return Create<IPictavel>(ClassId::Pictavel);
}

// Reads the image's pixels through IImageRGBData, asking for exactly width × height × 3 bytes, the
// only size GetRGB accepts. On any failure the vector comes back empty, which ExpectFrame's size
// assertion then reports.
std::vector<std::uint8_t> RgbOf(IQelPlayYCrCbImage& image, int width, int height)
{
    auto* data = dynamic_cast<IImageRGBData*>(&image);
    std::vector<std::uint8_t> pixels(size_t(width) * height * 3);
    if (!data || data->GetRGB(pixels.data(), int(pixels.size())) != S_OK)
        pixels.clear();
    return pixels;
}

// The path is a pointer to a member of FixtureFiles, resolved as Files().*path, so the table can
// be built before any fixture is written.
struct MovieCase
{
    const char* name;
    QString FixtureFiles::*path;
    MovieSpec spec;
    int flags;
    // Largest ColourDistance allowed between a pixel and the colour it should have; 0 for raw
    // video.
    int tolerance; // colour error the codec may make
};

const MovieCase kVideoMovies[] = {
    {"raw", &FixtureFiles::raw, RawVideoAvi(), kMovieStreamVideo | kMovieStreamAudio, 0},
    {"mjpeg", &FixtureFiles::mjpeg, MjpegPcmAvi(), kMovieStreamJpegVideo | kMovieStreamAudio, 6},
    {"mpeg4", &FixtureFiles::mpeg4, Mpeg4VideoOnlyAvi(), kMovieStreamVideo, 6},
};

// Checks that pixels are frame `expected` of the movie: its colour below the band, white above it.
void ExpectFrame(const std::vector<std::uint8_t>& pixels, const MovieSpec& spec, int expected, int tolerance)
{
    ASSERT_EQ(pixels.size(), size_t(spec.width) * spec.height * 3);
    // The middle column, halfway between the bottom of the band and the bottom of the frame.
    const Rgb body = PixelAt(pixels, spec.width, 3, spec.width / 2, (kMarkerRows + spec.height) / 2);
    const Rgb corner = PixelAt(pixels, spec.width, 3, spec.width - 1, spec.height - 1);
    // The band is sampled at half its height, where it must be kMarkerColour.
    const Rgb band = PixelAt(pixels, spec.width, 3, spec.width / 2, kMarkerRows / 2);
    // The body colour must be nearest to the expected frame's colour, and within the tolerance of
    // it.
    EXPECT_EQ(NearestFrame(body, spec.frames), expected);
    EXPECT_LE(ColourDistance(body, FrameColour(expected)), tolerance);
    EXPECT_LE(ColourDistance(corner, FrameColour(expected)), tolerance);
    EXPECT_LE(ColourDistance(band, kMarkerColour), tolerance);
}

int FrameShownAt(double s, const MovieSpec& spec)
{
    return std::clamp(int(std::floor(s * spec.fps + 1e-9)), 0, spec.frames - 1);
}

// Forward, backward, inside a frame, on frame starts, just before and after key frames (every 6th
// frame of the MPEG-4 movie), before the start and past the end.
const double kTimes[] = {0.0, 0.5, 0.039, 0.04, 0.2, 0.13, 0.9999, 0.52, 0.479, 0.24, 0.12, 5.0, -1.0, 0.96, 0.0};

} // namespace

TEST(MediaMovie, InfoOfEachFixture)
{
    REQUIRE_FIXTURES();
    struct Case
    {
        const char* name;
        QString FixtureFiles::*path;
        int flags, width, height;
        double videoS, fps, audioS, rate;
    };
    // Expected values per fixture; the WAV has no video, so its sides and frame rate are 0.
    const Case cases[] = {
        {"mjpeg", &FixtureFiles::mjpeg, 0x1002, 64, 48, 1.0, 25.0, 1.0, 8000.0},
        {"raw", &FixtureFiles::raw, 0x1001, 64, 48, 1.0, 25.0, 1.0, 11025.0},
        {"mpeg4", &FixtureFiles::mpeg4, 0x1, 70, 46, 1.0, 25.0, 0.0, 0.0},
        {"wav", &FixtureFiles::wav, 0x1000, 0, 0, 0.0, 0.0, 0.5, 22050.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto movie = NewMovie();
        ASSERT_EQ(movie->OpenFile(Files().*c.path), S_OK);
        // Each output starts at -1, so one the call fails to write, even where 0 is expected,
        // fails its check.
        int flags = -1, width = -1, height = -1;
        double videoS = -1, fps = -1, audioS = -1, rate = -1;
        ASSERT_EQ(movie->GetMovieInfo(0, &flags, &width, &height, &videoS, &fps, &audioS, &rate), S_OK);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_NEAR(videoS, c.videoS, 0.001);
        EXPECT_NEAR(fps, c.fps, 0.001);
        EXPECT_NEAR(audioS, c.audioS, 0.01);
        // Exact comparison: the sample rates are whole numbers, which doubles hold exactly.
        EXPECT_EQ(rate, c.rate);
        // Most callers pass no pointer for the sample rate.
        EXPECT_EQ(movie->GetMovieInfo(0, &flags, &width, &height, &videoS, &fps, &audioS, nullptr), S_OK);
    }
}

TEST(MediaMovie, FrameAtTimeIsTheFrameShownThen)
{
    REQUIRE_FIXTURES();
    // One movie object per fixture and a new image per time, so each copy has to find its frame
    // from wherever the previous one left the movie.
    for (const MovieCase& m : kVideoMovies) {
        SCOPED_TRACE(m.name);
        auto movie = NewMovie();
        ASSERT_EQ(movie->OpenFile(Files().*m.path), S_OK);
        for (const double t : kTimes) {
            SCOPED_TRACE(t);
            auto image = NewImage();
            ASSERT_EQ(movie->CopyToYCrCbImage(image.get(), t), S_OK);
            int width = 0, height = 0;
            ASSERT_EQ(image->GetSize(&width, &height), S_OK);
            EXPECT_EQ(width, m.spec.width);
            EXPECT_EQ(height, m.spec.height);
            ExpectFrame(RgbOf(*image, m.spec.width, m.spec.height), m.spec, FrameShownAt(t, m.spec), m.tolerance);
        }
    }
}

TEST(MediaMovie, MotionJpegFramesComeAsJpegData)
{
    REQUIRE_FIXTURES();
    // Motion JPEG frames are copied as their compressed data and only decompressed afterwards.
    const MovieSpec spec = MjpegPcmAvi();
    auto movie = NewMovie();
    ASSERT_EQ(movie->OpenFile(Files().mjpeg), S_OK);
    for (const double t : kTimes) {
        SCOPED_TRACE(t);
        auto jpeg = Create<IQelPlayJPEGImage>(ClassId::QelPlayJPEGImage);
        ASSERT_EQ(movie->CopyToJPEGImage(jpeg.get(), t), S_OK);
        std::vector<std::uint8_t> data;
        ASSERT_EQ(jpeg->GetJPEGData(&data), S_OK);
        // At least four bytes, the first two the JPEG start-of-image marker.
        ASSERT_GE(data.size(), 4u);
        EXPECT_EQ(data[0], 0xFF);
        EXPECT_EQ(data[1], 0xD8);
        auto image = NewImage();
        ASSERT_EQ(jpeg->Decompress(image.get()), S_OK);
        // The decompressed frame is checked like a decoded one, with the codec's tolerance of 6.
        ExpectFrame(RgbOf(*image, spec.width, spec.height), spec, FrameShownAt(t, spec), 6);
    }
}

TEST(MediaMovie, JpegCopyOnlyForMotionJpeg)
{
    REQUIRE_FIXTURES();
    // Movies whose video is not Motion JPEG, and a sound file without video.
    for (const QString& path : {Files().raw, Files().mpeg4, Files().wav}) {
        SCOPED_TRACE(path.toStdString());
        auto movie = NewMovie();
        ASSERT_EQ(movie->OpenFile(path), S_OK);
        auto jpeg = Create<IQelPlayJPEGImage>(ClassId::QelPlayJPEGImage);
        // The copy is refused as not implemented and leaves the JPEG object empty.
        EXPECT_EQ(movie->CopyToJPEGImage(jpeg.get(), 0.1), E_NOTIMPL);
        auto image = NewImage();
        // An empty JPEG object gives nothing to decompress, so the image stays without a frame and
        // without a size.
        EXPECT_NE(jpeg->Decompress(image.get()), S_OK); // nothing to decompress
        EXPECT_NE(image->GetSize(nullptr, nullptr), S_OK);
    }
}

TEST(MediaMovie, FailuresLeaveTheImageAsItWas)
{
    REQUIRE_FIXTURES();
    const MovieSpec spec = RawVideoAvi();
    // The image outlives the movie it is first filled from, opened in the block below.
    auto image = NewImage();
    {
        auto movie = NewMovie();
        ASSERT_EQ(movie->OpenFile(Files().raw), S_OK);
        // 0.2 s at 25 fps is frame 5, which every failure below must leave in place.
        ASSERT_EQ(movie->CopyToYCrCbImage(image.get(), 0.2), S_OK);
        // Times that are not numbers or infinite, and a null image, are refused.
        EXPECT_NE(movie->CopyToYCrCbImage(image.get(), std::nan("")), S_OK);
        EXPECT_NE(movie->CopyToYCrCbImage(image.get(), INFINITY), S_OK);
        EXPECT_NE(movie->CopyToYCrCbImage(nullptr, 0.2), S_OK);
    }
    auto sound = NewMovie();
    ASSERT_EQ(sound->OpenFile(Files().wav), S_OK);
    // A movie without video has no frame to copy.
    EXPECT_NE(sound->CopyToYCrCbImage(image.get(), 0.1), S_OK);
    // The image still holds frame 5 exactly, after its source movie is gone and after every
    // refused copy.
    ExpectFrame(RgbOf(*image, spec.width, spec.height), spec, 5, 0);

    // A movie never opened: its info and both copies are refused.
    auto closed = NewMovie();
    int flags = 0;
    EXPECT_NE(closed->GetMovieInfo(0, &flags, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_NE(closed->CopyToYCrCbImage(image.get(), 0.0), S_OK);
    auto jpeg = Create<IQelPlayJPEGImage>(ClassId::QelPlayJPEGImage);
    EXPECT_NE(closed->CopyToJPEGImage(jpeg.get(), 0.0), S_OK);
}

// A WAV file written byte by byte: RIFF header, a 16-byte fmt chunk of 16-bit PCM at 22,050 Hz
// mono, and a data chunk that claims dataClaim bytes while 22,050 (half a second) follow.
QByteArray HandMadeWav(quint32 byteRate, quint32 dataClaim)
{
    QByteArray b;
    // Appends a 32-bit value in little-endian byte order, as RIFF stores its fields.
    const auto u32 = [&](quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    const auto u16 = [&](quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    // Half a second at 22,050 Hz of 2-byte samples: 11,025 samples, 22,050 bytes.
    constexpr quint32 kSamples = 22'050 / 2 * 2; // bytes of half a second
    b.append("RIFF");
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data
    // chunk's header and the samples.
    u32(36 + kSamples);
    b.append("WAVE");
    b.append("fmt ");
    u32(16);
    u16(1);       // PCM
    u16(1);       // mono
    u32(22'050);  // samples a second
    // Given by the caller; a consistent header would state 22,050 × 2 = 44,100.
    u32(byteRate);
    u16(2);       // bytes a sample frame
    u16(16);      // bits a sample
    b.append("data");
    // Given by the caller and independent of the bytes that follow.
    u32(dataClaim);
    for (quint32 i = 0; i < kSamples; ++i)
        b.append(char(i * 7));
    return b;
}

TEST(MediaMovie, AWavLastsAsLongAsTheSamplesThatAreThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* what;
        quint32 byteRate;
        quint32 dataClaim;
        double seconds;
    } cases[] = {
        {"a sound header", 44'100, 22'050, 0.5},
        {"a data chunk claiming less than is there", 44'100, 1'000, 1'000.0 / 44'100},
        {"a data chunk claiming far more than the file", 44'100, 0x7FFFFFF0, 0.5},
        {"a data chunk of unknown size", 44'100, 0xFFFFFFFF, 0.5},
        {"a wrong byte rate with a sound data chunk", 1, 22'050, 0.5},
        {"a wrong byte rate and a data chunk claiming far more", 0xFFFFFFFF, 0x10000000, 0.5},
        {"a byte rate far too high and a data chunk claiming far more", 0x7FFFFFFF, 0xFFFFFFF0, 0.5},
        {"a byte rate far too low and a data chunk claiming far more", 1, 0x10000000, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same path for every case: each write replaces the file of the previous case.
        const QString path = dir.filePath(QStringLiteral("sound.wav"));
        QString error;
        ASSERT_TRUE(WriteBytes(path, HandMadeWav(c.byteRate, c.dataClaim), &error)) << error.toStdString();
        auto movie = NewMovie();
        ASSERT_EQ(movie->OpenFile(path), S_OK);
        int flags = 0;
        double audioSeconds = -1.0;
        ASSERT_EQ(movie->GetMovieInfo(0, &flags, nullptr, nullptr, nullptr, nullptr, &audioSeconds, nullptr), S_OK);
        // Only the sound stream is reported.
        EXPECT_EQ(flags, kMovieStreamAudio);
        EXPECT_NEAR(audioSeconds, c.seconds, 1e-6) << "the length of the samples the file holds";
    }
}

// A RIFF INFO entry that declares far more text than the file holds: FFmpeg allocates (and clears)
// what an entry declares, so a file of a few kilobytes took gigabytes and seconds to open. Once the
// media components are registered no single block may be larger than the largest frame.
TEST(MediaMovie, AnInfoEntryLargerThanTheFileAllocatesNoMoreThanTheLargestFrame)
{
    // Created before the allocations below are tried: the bound on av_malloc is in place only once
    // the media components are registered.
    auto movie = NewMovie();
    ASSERT_TRUE(movie);
    // One byte past the bound is refused.
    void* beyond = av_malloc(MediaLimits::kMaxLibraryBlockBytes + 1);
    EXPECT_EQ(beyond, nullptr) << "a block beyond the bound is refused";
    av_free(beyond);
    // A frame of kMaxSide × kMaxSide at 4 bytes a pixel must still be allocated.
    void* frame = av_malloc(std::size_t(MediaLimits::kMaxSide) * MediaLimits::kMaxSide * 4);
    EXPECT_NE(frame, nullptr) << "the largest frame the limits let through still fits";
    av_free(frame);

    QByteArray wav = HandMadeWav(44'100, 22'050);
    // A LIST chunk whose INFO entry ISFT declares 0x6FFFFF00 bytes of text, followed by only 4.
    QByteArray list("LIST");
    const auto u32 = [](QByteArray& to, quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        to.append(c, 4);
    };
    u32(list, 0x70000000);
    list.append("INFOISFT");
    u32(list, 0x6FFFFF00);
    list.append("Lavf");
    // Offset 36 is just after the 12-byte RIFF header and the 24-byte fmt chunk, so the list comes
    // before the data chunk.
    wav.insert(36, list); // after the format chunk, before the data
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("info.wav"));
    QString error;
    ASSERT_TRUE(WriteBytes(path, wav, &error)) << error.toStdString();
    // The result is not checked: the test passes if opening returns at all, having neither
    // allocated nor cleared the declared size.
    movie->OpenFile(path); // refused or read; either way without the declared gigabytes
}

TEST(MediaMovie, OpeningAgainReplacesTheMovieAndAFailedOpenLeavesNone)
{
    REQUIRE_FIXTURES();
    auto movie = NewMovie();
    // A second open replaces the first movie: after the WAV only sound is reported.
    ASSERT_EQ(movie->OpenFile(Files().mpeg4), S_OK);
    ASSERT_EQ(movie->OpenFile(Files().wav), S_OK);
    int flags = 0;
    ASSERT_EQ(movie->GetMovieInfo(0, &flags, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(flags, kMovieStreamAudio);
    // A picture is no movie; the failed open must leave no movie behind, so the info that followed
    // the WAV is refused as well.
    EXPECT_NE(movie->OpenFile(Files().png), S_OK);
    EXPECT_NE(movie->GetMovieInfo(0, &flags, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
}

TEST(MediaImage, GetRgbWritesExactlyTheFrameSizeOrNothing)
{
    REQUIRE_FIXTURES();
    const MovieSpec spec = Mpeg4VideoOnlyAvi();
    const int exact = spec.width * spec.height * 3;
    auto image = NewImage();
    std::shared_ptr<IImageRGBData> data;
    // The image's RGB view, reached through IComponent.
    ASSERT_EQ(QueryInterface(std::static_pointer_cast<IComponent>(image), data), S_OK);

    // Sixteen spare bytes past the frame, all 0xAB, show any write beyond the size asked for.
    std::vector<std::uint8_t> buffer(size_t(exact) + 16, 0xAB);
    // Before any frame is copied in.
    EXPECT_NE(data->GetRGB(buffer.data(), exact), S_OK) << "an empty image has no pixels";

    auto movie = NewMovie();
    ASSERT_EQ(movie->OpenFile(Files().mpeg4), S_OK);
    // 0.3 s at 25 fps is frame 7, checked below.
    ASSERT_EQ(movie->CopyToYCrCbImage(image.get(), 0.3), S_OK);
    // One byte short, one byte over, zero, negative, 4 bytes a pixel and one row short are all
    // refused, each leaving the whole buffer untouched.
    for (const int size : {exact - 1, exact + 1, 0, -1, spec.width * spec.height * 4, exact - spec.width * 3}) {
        SCOPED_TRACE(size);
        EXPECT_NE(data->GetRGB(buffer.data(), size), S_OK);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xAB; }));
    }
    EXPECT_NE(data->GetRGB(nullptr, exact), S_OK);
    // The exact size succeeds and writes nothing past it.
    ASSERT_EQ(data->GetRGB(buffer.data(), exact), S_OK);
    EXPECT_TRUE(std::all_of(buffer.begin() + exact, buffer.end(), [](std::uint8_t b) { return b == 0xAB; }));
    ExpectFrame({buffer.begin(), buffer.begin() + exact}, spec, 7, 6);

    // The image takes only a consistent frame.
    EXPECT_NE(image->SetRGB24(2, 2, std::vector<std::uint8_t>(11)), S_OK);
    // Zero width with no data, and 100,000 × 100,000 with 12 bytes, are refused like the 2 × 2
    // frame given 11 bytes instead of 12.
    EXPECT_NE(image->SetRGB24(0, 5, {}), S_OK);
    EXPECT_NE(image->SetRGB24(100000, 100000, std::vector<std::uint8_t>(12)), S_OK);
    int width = 0, height = 0;
    // After the refusals the image keeps the frame copied from the movie.
    ASSERT_EQ(image->GetSize(&width, &height), S_OK);
    EXPECT_EQ(width, spec.width);
    EXPECT_EQ(height, spec.height);
}

TEST(MediaPicture, InfoAndPixelsOfEachFormat)
{
    REQUIRE_FIXTURES();
    struct Case
    {
        const char* name;
        QString FixtureFiles::*path;
        int width, height, tolerance;
    };
    // Lossless formats must give the exact colours; JPEG may be off by 8.
    const Case cases[] = {
        {"png", &FixtureFiles::png, 37, 23, 0},
        {"bmp", &FixtureFiles::bmp, 40, 30, 0},
        {"jpg", &FixtureFiles::jpg, 64, 48, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loader = NewLoader();
        ASSERT_EQ(loader->LoadFromFile(Files().*c.path, 0), S_OK);
        int width = 0, height = 0;
        ASSERT_EQ(loader->GetImageInfo(&width, &height), S_OK);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);

        std::shared_ptr<IPictavelRGBData> data = std::dynamic_pointer_cast<IPictavelRGBData>(loader);
        ASSERT_TRUE(data);
        // The loader hands out 4 bytes a pixel.
        const int exact = width * height * 4;
        std::vector<std::uint8_t> pixels(size_t(exact), 0xAB);
        // Wrong sizes, including that of 3 bytes a pixel, and zero are refused, with the first
        // byte left as it was.
        for (const int size : {exact - 1, exact + 4, width * height * 3, 0}) {
            EXPECT_NE(data->GetRGBData(pixels.data(), size), S_OK) << size;
            EXPECT_EQ(pixels.front(), 0xAB);
        }
        ASSERT_EQ(data->GetRGBData(pixels.data(), exact), S_OK);
        // The centre of each quadrant, first three bytes R, G, B, the fourth 0.
        for (const auto& [x, y] : {std::pair{width / 4, height / 4}, std::pair{3 * width / 4, height / 4},
                                   std::pair{width / 4, 3 * height / 4}, std::pair{3 * width / 4, 3 * height / 4}}) {
            EXPECT_LE(ColourDistance(PixelAt(pixels, width, 4, x, y), PictureColourAt(x, y, width, height)), c.tolerance)
                << x << "," << y;
        }
        // Every fourth byte, the one after R, G, B, is 0.
        for (size_t i = 3; i < pixels.size(); i += 4)
            ASSERT_EQ(pixels[i], 0) << i;
    }
}

TEST(MediaPicture, NothingLoadedGivesNothing)
{
    REQUIRE_FIXTURES();
    auto loader = NewLoader();
    std::shared_ptr<IPictavelRGBData> data = std::dynamic_pointer_cast<IPictavelRGBData>(loader);
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels(37 * 23 * 4);
    // Nothing loaded yet: no size and no pixels.
    EXPECT_NE(loader->GetImageInfo(&width, &height), S_OK);
    EXPECT_NE(data->GetRGBData(pixels.data(), int(pixels.size())), S_OK);

    ASSERT_EQ(loader->LoadFromFile(Files().png, 0), S_OK);
    // A sound file is no picture; the failed load drops the PNG loaded before it.
    EXPECT_NE(loader->LoadFromFile(Files().wav, 0), S_OK);
    EXPECT_NE(loader->GetImageInfo(&width, &height), S_OK) << "a failed load keeps no earlier picture";
    EXPECT_NE(data->GetRGBData(pixels.data(), int(pixels.size())), S_OK);
}

TEST(MediaPicture, ImportFilterNamesTheReadableExtensions)
{
    auto loader = NewLoader();
    QString text;
    ASSERT_EQ(loader->GetImportFilter(&text), S_OK);
    ASSERT_TRUE(text.endsWith(u'|')) << "the last pattern is only taken when a '|' follows it";

    // Extensions as the document takes them: from two after each '*' to the next ';', ')' or '|'.
    QStringList extensions;
    // Finds each '*' in turn, the search resuming one past the last.
    for (qsizetype star = text.indexOf(u'*'); star >= 0; star = text.indexOf(u'*', star + 1)) {
        qsizetype end = star + 2;
        while (end < text.size() && text[end] != u';' && text[end] != u')' && text[end] != u'|')
            ++end;
        // The extension between "*." and the next ';', ')' or '|'.
        const QString extension = text.mid(star + 2, end - star - 2);
        EXPECT_EQ(text.mid(star, 2), QStringLiteral("*."));
        // Each extension once, however many patterns name it and in whatever case.
        if (!extensions.contains(extension, Qt::CaseInsensitive))
            extensions << extension;
    }
    QStringList readable;
    // Qt reports its readable formats by name; lowered for comparison.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        readable << QString::fromLatin1(format).toLower();
    for (const char* needed : {"bmp", "png", "jpg", "jpeg"})
        EXPECT_TRUE(extensions.contains(QLatin1String(needed))) << needed << " in " << text.toStdString();
    // Every offered extension is one Qt's readers name, and is a bare word without a space or dot.
    for (const QString& extension : extensions) {
        EXPECT_TRUE(readable.contains(extension)) << extension.toStdString();
        EXPECT_FALSE(extension.isEmpty() || extension.contains(u' ') || extension.contains(u'.'));
    }

    // Pairs of description and pattern; the first pair covers every extension.
    QStringList pieces = text.split(u'|');
    // Drops the empty piece after the final '|'.
    pieces.removeLast();
    // Descriptions and pattern lists alternate, so their count is even.
    ASSERT_EQ(pieces.size() % 2, 0);
    EXPECT_TRUE(pieces[0].startsWith(QLatin1String("All pictures (")));
    // The first pattern list holds each distinct extension once.
    EXPECT_EQ(pieces[1].split(u';').size(), extensions.size());
    // Each pattern of a pair also appears in its description.
    for (qsizetype i = 1; i < pieces.size(); i += 2)
        for (const QString& pattern : pieces[i].split(u';'))
            EXPECT_TRUE(pattern.startsWith(QLatin1String("*.")) && pieces[i - 1].contains(pattern))
                << pieces[i - 1].toStdString() << " / " << pattern.toStdString();
}

// Every extension that the Open Clip filter offers: a picture written under that name loads, with
// its size and its pixels. TGA has no signature (its header reads like a cursor's), so its name
// must choose its reader.
TEST(MediaPicture, AFileOfEveryExtensionTheFilterOffersLoads)
{
    auto filterLoader = NewLoader();
    QString filter;
    ASSERT_EQ(filterLoader->GetImportFilter(&filter), S_OK);
    QStringList extensions;
    // The second piece of the filter, the pattern list of "All pictures", which names every
    // extension.
    for (const QString& pattern : filter.section(u'|', 1, 1).split(u';'))
        extensions << pattern.mid(2);
    ASSERT_TRUE(extensions.contains(QStringLiteral("tga"))) << filter.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kSide = 32; // a size every format keeps, icons included
    // Grey and black-and-white formats keep the quadrants' brightness, not their colours.
    const QStringList colourless{QStringLiteral("pbm"), QStringLiteral("pgm"), QStringLiteral("xbm"),
                                 QStringLiteral("wbmp")};
    for (const QString& extension : extensions) {
        SCOPED_TRACE(extension.toStdString());
        const QByteArray format = extension.toLatin1();
        // Without a writer for the extension no fixture can be made, and the extension fails here.
        ASSERT_TRUE(CanWritePicture(format.constData())) << "no fixture can be written for this extension";
        const QString path = dir.filePath(QStringLiteral("picture.") + extension);
        QString error;
        ASSERT_TRUE(WritePicture(path, format.constData(), kSide, kSide, &error)) << error.toStdString();

        // The still-image player must open the file, and the loader must read it back at its size.
        auto still = Create<IPlayStillImage>(ClassId::PlayStillImage);
        EXPECT_EQ(still->OpenFile(path, 0), S_OK);
        auto loader = NewLoader();
        ASSERT_EQ(loader->LoadFromFile(path, 0), S_OK);
        int width = 0, height = 0;
        ASSERT_EQ(loader->GetImageInfo(&width, &height), S_OK);
        ASSERT_EQ(width, kSide);
        ASSERT_EQ(height, kSide);
        std::vector<std::uint8_t> pixels(size_t(kSide) * kSide * 4);
        ASSERT_EQ(std::dynamic_pointer_cast<IPictavelRGBData>(loader)->GetRGBData(pixels.data(), int(pixels.size())), S_OK);
        // Grey and black-and-white formats are checked for size only.
        if (colourless.contains(extension))
            continue;
        // 8 and 24 are the centres of the quadrants of a 32-pixel side.
        for (const auto& [x, y] : {std::pair{8, 8}, std::pair{24, 8}, std::pair{8, 24}, std::pair{24, 24}})
            EXPECT_LE(ColourDistance(PixelAt(pixels, kSide, 4, x, y), PictureColourAt(x, y, kSide, kSide)), 16)
                << "quadrant at " << x << "," << y;
    }
}

namespace {

// One way a picture of an offered format is commonly written.
struct PictureVariant
{
    std::string name;
    const char* extension;
    // Writes the variant at the path in the given size, putting a message in error on failure.
    std::function<bool(const QString& path, int width, int height, QString* error)> write;
    bool grey = false;  // stores the quadrants' grey levels
    int tolerance = 8;  // colour error the format may make
    int side = 0;       // square pictures of this side (icons); otherwise 40 x 30
    // Null for Qt's writers and the TGA writer; otherwise the variant is skipped when
    // CanEncodePicture reports the build cannot write it.
    const char* encoder = nullptr; // a libavcodec encoder the FFmpeg build may lack
};

std::vector<PictureVariant> PictureVariants()
{
    std::vector<PictureVariant> variants;
    // Adds a libavcodec variant, named from its encoder, pixel format and options; everything is
    // captured by value, the pointers to string literals staying valid for the whole program.
    const auto encoded = [&](const char* extension, const char* encoder, const char* pixelFormat,
                             const char* options = nullptr, bool grey = false, int tolerance = 8) {
        std::string name = std::string("libavcodec ") + encoder + " " + pixelFormat + (options ? std::string(" ") + options : "");
        variants.push_back({name, extension,
                            [=](const QString& path, int w, int h, QString* error) {
                                return WriteEncodedPicture(path, {encoder, pixelFormat, options}, w, h, error);
                            },
                            grey, tolerance, 0, encoder});
    };
    // Adds a variant written by Qt with the given quality, compression and progressive setting;
    // its encoder stays null, so it is never skipped.
    const auto qt = [&](const char* name, const char* extension, QImage::Format format, int quality = -1,
                        int compression = -1, bool progressive = false, bool grey = false, int tolerance = 8,
                        int side = 0) {
        variants.push_back({std::string("QImage ") + name, extension,
                            [=](const QString& path, int w, int h, QString* error) {
                                return WriteQtPicture(path, {extension, int(format), quality, compression, progressive},
                                                      w, h, error);
                            },
                            grey, tolerance, side});
    };

    // TGA as encoders and paint programs write it: every kind of pixel, raw and run-length, both
    // row orders; pixels right to left, no version-2 footer, an image ID.
    for (const char* format : {"bgr24", "bgra", "rgb555le", "gray", "pal8"})
        for (const bool runLength : {false, true})
            for (const bool bottomUp : {false, true}) {
                // Five pixel kinds, raw and run-length, each row order: twenty variants.
                const std::string name = std::string("TGA ") + format + (runLength ? " run-length" : " raw")
                                         + (bottomUp ? " bottom row first" : " top row first");
                TgaLayout layout;
                layout.bottomUp = bottomUp;
                // 15-bit colours keep the top 5 bits of each channel.
                variants.push_back({name, "tga",
                                    [=](const QString& path, int w, int h, QString* error) {
                                        return WriteEncodedTga(path, format, runLength, layout, w, h, error);
                                    },
                                    std::strcmp(format, "gray") == 0, std::strcmp(format, "rgb555le") == 0 ? 8 : 0});
            }
    // TGA variants with one layout each; fields not named in a layout keep TgaLayout's defaults.
    const auto tga = [&](const char* name, const char* format, bool runLength, TgaLayout layout) {
        variants.push_back({std::string("TGA ") + name, "tga",
                            [=](const QString& path, int w, int h, QString* error) {
                                return WriteEncodedTga(path, format, runLength, layout, w, h, error);
                            },
                            std::strcmp(format, "gray") == 0, 0});
    };
    tga("right to left", "bgr24", false, {.rightToLeft = true});
    tga("run-length right to left", "bgra", true, {.rightToLeft = true});
    tga("bottom up, right to left", "pal8", false, {.bottomUp = true, .rightToLeft = true});
    tga("without footer", "bgr24", false, {.footer = false});
    tga("run-length without footer", "pal8", true, {.bottomUp = true, .footer = false});
    tga("with an image ID", "bgr24", false, {.idLength = 5});
    tga("run-length with an image ID", "gray", true, {.idLength = 255});

    // PNG in colour formats, then in grey formats whose expected colours are the quadrants' grey
    // levels.
    for (const char* format : {"rgb24", "rgba", "rgb48be", "rgba64be", "pal8"})
        encoded("png", "png", format);
    for (const char* format : {"gray", "ya8", "gray16be"})
        encoded("png", "png", format, nullptr, true);
    for (const char* format : {"bgr24", "bgra", "rgb565le", "rgb555le", "pal8"})
        encoded("bmp", "bmp", format);
    encoded("bmp", "bmp", "gray", nullptr, true);
    for (const char* compression :
         {"compression_algo=raw", "compression_algo=packbits", "compression_algo=lzw", "compression_algo=deflate"})
        encoded("tif", "tiff", "rgb24", compression);
    encoded("tiff", "tiff", "rgba", "compression_algo=lzw");
    encoded("tif", "tiff", "rgb48le", "compression_algo=deflate");
    encoded("tif", "tiff", "pal8", "compression_algo=lzw");
    encoded("tif", "tiff", "gray", "compression_algo=packbits", true);
    encoded("tif", "tiff", "gray16le", "compression_algo=raw", true);
    encoded("gif", "gif", "pal8");
    encoded("gif", "gif", "gray", nullptr, true);
    encoded("ppm", "ppm", "rgb24");
    encoded("ppm", "ppm", "rgb48be");
    encoded("pgm", "pgm", "gray", nullptr, true);
    encoded("pgm", "pgm", "gray16be", nullptr, true);
    // JPEG in full-range formats may be off by 16; lossy WebP, below, by 24.
    for (const char* format : {"yuvj420p", "yuvj422p", "yuvj444p"})
        encoded("jpg", "mjpeg", format, nullptr, false, 16);
    encoded("webp", "libwebp", "yuv420p", nullptr, false, 24);
    encoded("webp", "libwebp", "bgra", "lossless=1");

    qt("jpg", "jpg", QImage::Format_RGB888, 95, -1, false, false, 16);
    qt("jpg progressive", "jpg", QImage::Format_RGB888, 95, -1, true, false, 16);
    qt("jpg grey", "jpg", QImage::Format_Grayscale8, 95, -1, false, true, 16);
    qt("png", "png", QImage::Format_RGB888);
    qt("png with alpha", "png", QImage::Format_ARGB32);
    qt("png 16 bits", "png", QImage::Format_RGBA64);
    qt("png indexed", "png", QImage::Format_Indexed8);
    qt("png grey", "png", QImage::Format_Grayscale8, -1, -1, false, true);
    qt("png grey 16 bits", "png", QImage::Format_Grayscale16, -1, -1, false, true);
    qt("bmp", "bmp", QImage::Format_RGB32);
    qt("bmp with alpha", "bmp", QImage::Format_ARGB32);
    qt("bmp indexed", "bmp", QImage::Format_Indexed8);
    qt("tiff", "tif", QImage::Format_RGB32);
    qt("tiff LZW", "tiff", QImage::Format_RGB32, -1, 1);
    qt("tiff with alpha", "tif", QImage::Format_ARGB32);
    qt("tiff indexed", "tif", QImage::Format_Indexed8);
    qt("tiff grey", "tif", QImage::Format_Grayscale8, -1, -1, false, true);
    qt("webp", "webp", QImage::Format_RGB888, 80, -1, false, false, 24);
    qt("webp lossless", "webp", QImage::Format_RGB888, 100);
    qt("ppm", "ppm", QImage::Format_RGB888);
    qt("pgm", "pgm", QImage::Format_Grayscale8, -1, -1, false, true);
    qt("xpm", "xpm", QImage::Format_Indexed8);
    // Icon formats as 32-pixel squares.
    qt("ico", "ico", QImage::Format_ARGB32, -1, -1, false, false, 8, 32);
    qt("cur", "cur", QImage::Format_ARGB32, -1, -1, false, false, 8, 32);
    qt("icns", "icns", QImage::Format_ARGB32, -1, -1, false, false, 8, 32);
    return variants;
}

} // namespace

// The formats the Open Clip filter offers, in the variants encoders, paint programs and Qt's own
// writers make: each loads with its size, and its pixels come the right way round in their colours
// (each quadrant's centre), through the still-image player and the picture loader alike. Qt's TGA
// reader took only uncompressed true-colour files with the version-2 footer and no image ID.
TEST(MediaPicture, CommonVariantsOfEveryOfferedFormatLoadWithTheirSizeAndColours)
{
    auto filterLoader = NewLoader();
    QString filter;
    ASSERT_EQ(filterLoader->GetImportFilter(&filter), S_OK);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Numbers the written files, so each variant gets a file of its own.
    int index = 0;
    // Each variant on its own: one that fails does not hide the others.
    const auto check = [&](const PictureVariant& v) {
        // The extension must stand in a pattern list, followed by ';' or ')'. An ASSERT inside
        // this lambda returns from the lambda only, so the loop goes on to the next variant.
        ASSERT_TRUE(filter.contains(QStringLiteral("*.") + QLatin1String(v.extension) + u';')
                    || filter.contains(QStringLiteral("*.") + QLatin1String(v.extension) + u')'))
            << "the filter offers ." << v.extension;
        // Skipped, not failed, when this FFmpeg build cannot write the variant.
        if (v.encoder && !CanEncodePicture(v.encoder))
            return; // this FFmpeg build cannot write the variant
        // 40 × 30 unless the variant asks for a square.
        const int width = v.side ? v.side : 40;
        const int height = v.side ? v.side : 30;
        const QString path = dir.filePath(QStringLiteral("variant%1.").arg(index++) + QLatin1String(v.extension));
        QString error;
        ASSERT_TRUE(v.write(path, width, height, &error)) << error.toStdString();

        auto still = Create<IPlayStillImage>(ClassId::PlayStillImage);
        EXPECT_EQ(still->OpenFile(path, 0), S_OK) << "the board can show it";
        auto loader = NewLoader();
        ASSERT_EQ(loader->LoadFromFile(path, 0), S_OK) << "the picture loads";
        int w = 0, h = 0;
        ASSERT_EQ(loader->GetImageInfo(&w, &h), S_OK);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        std::vector<std::uint8_t> pixels(size_t(width) * height * 4);
        ASSERT_EQ(std::dynamic_pointer_cast<IPictavelRGBData>(loader)->GetRGBData(pixels.data(), int(pixels.size())), S_OK)
            << "its pixels decode";
        for (const auto& [x, y] : {std::pair{width / 4, height / 4}, std::pair{3 * width / 4, height / 4},
                                   std::pair{width / 4, 3 * height / 4}, std::pair{3 * width / 4, 3 * height / 4}}) {
            Rgb expected = PictureColourAt(x, y, width, height);
            // Grey variants are compared with the grey level of the quadrant's colour.
            if (v.grey)
                expected = {GreyOf(expected), GreyOf(expected), GreyOf(expected)};
            EXPECT_LE(ColourDistance(PixelAt(pixels, width, 4, x, y), expected), v.tolerance)
                << "quadrant at " << x << "," << y << " (quadrants out of place read as another colour)";
        }
    };
    for (const PictureVariant& v : PictureVariants()) {
        SCOPED_TRACE(v.name);
        check(v);
    }
}

// A picture is taken when its pixels can be read: one cut short after its header is refused as it
// is loaded and opened, not only where its pixels are read. A picture that changes after it was
// loaded does not hand out its new pixels at the old size.
TEST(MediaPicture, LoadingRefusesPixelsThatCannotBeReadAndThePixelsComeWhenAskedFor)
{
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    const QString cut = dir.filePath(QStringLiteral("cut-after-header.png"));
    ASSERT_TRUE(WriteTruncatedCopy(Files().png, cut, 120, nullptr)); // after IHDR, within the pixels
    auto still = Create<IPlayStillImage>(ClassId::PlayStillImage);
    // Opening reads the pixels, so a file cut within them is refused then.
    EXPECT_EQ(still->OpenFile(cut, 0), E_BADFORMAT) << "its pixels are not there";
    auto loader = NewLoader();
    EXPECT_EQ(loader->LoadFromFile(cut, 0), E_BADFORMAT);
    // A refused load keeps no size.
    EXPECT_NE(loader->GetImageInfo(nullptr, nullptr), S_OK);

    const QString changing = dir.filePath(QStringLiteral("changing.png"));
    ASSERT_TRUE(QFile::copy(Files().png, changing));
    ASSERT_EQ(loader->LoadFromFile(changing, 0), S_OK);
    int width = 0, height = 0;
    ASSERT_EQ(loader->GetImageInfo(&width, &height), S_OK);
    // Sized for the picture as loaded, 37 × 23.
    std::vector<std::uint8_t> pixels(size_t(width) * height * 4, 0xAB);
    auto data = std::dynamic_pointer_cast<IPictavelRGBData>(loader);
    // Replaced by a 20 × 10 picture after loading: reading the pixels now must fail and leave the
    // buffer as it was.
    ASSERT_TRUE(QFile::remove(changing));
    ASSERT_TRUE(WritePicture(changing, "png", 20, 10, nullptr));
    EXPECT_NE(data->GetRGBData(pixels.data(), int(pixels.size())), S_OK);
    EXPECT_EQ(pixels.front(), 0xAB);
}

namespace {

// A picture of noise, so that its data is long and spread over many chunks and packets.
QImage NoisePicture(int width, int height, QImage::Format format = QImage::Format_RGB888)
{
    // The noise is always made as R, G, B and only then converted to the format asked for.
    QImage image(width, height, QImage::Format_RGB888);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (int x = 0; x < width * 3; ++x) {
            // A linear congruential step; its top byte becomes the next channel value, so the same
            // size always gives the same noise.
            state = state * 1103515245u + 12345u;
            row[x] = std::uint8_t(state >> 24);
        }
    }
    return image.convertToFormat(format);
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90; a save that fails is recorded, and whatever bytes were written are returned.
    EXPECT_TRUE(image.save(&buffer, format, 90)) << format;
    return bytes;
}

// Where the PNG chunks of a type begin and end (from the length field to after the checksum).
std::vector<std::pair<qsizetype, qsizetype>> PngChunks(const QByteArray& png, const char* type)
{
    // Starts past the 8-byte signature and stops when fewer than 8 bytes remain. A chunk is a
    // 4-byte length, a 4-byte type, the data and a 4-byte checksum, so it ends 12 bytes past its
    // start plus its length: IHDR, 13 bytes at offset 8, ends at 33.
    std::vector<std::pair<qsizetype, qsizetype>> chunks;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        const qsizetype end = at + 12 + length;
        if (png.mid(at + 4, 4) == type)
            chunks.emplace_back(at, end);
        at = end;
    }
    return chunks;
}

// What a full decode makes of a file, and what loading and opening it make: the same refusal.
void ExpectRefusedAsADecodeRefusesIt(const QString& path)
{
    QImage decoded;
    // First the full decode must refuse the file, so that each case really is undecodable; the
    // loader and the player must then give the same answer.
    ASSERT_EQ(CPictureReader().Read(path, decoded), E_BADFORMAT) << "the fixture's pixels must not decode";
    EXPECT_EQ(NewLoader()->LoadFromFile(path, 0), E_BADFORMAT) << "refused when added";
    EXPECT_EQ(Create<IPlayStillImage>(ClassId::PlayStillImage)->OpenFile(path, 0), E_BADFORMAT)
        << "refused when a project holding it opens";
}

} // namespace

// Pictures whose header is sound and whose pixels are cut or scrambled were taken, placed and
// played as blank frames: they are refused when loaded and when opened, as a decode refuses them.
TEST(MediaPicture, PixelsThatCannotBeDecodedAreRefusedWithASoundHeader)
{
    QTemporaryDir dir;
    const QImage noise = NoisePicture(160, 120);
    const QByteArray png = Encoded(noise, "png");
    const auto data = PngChunks(png, "IDAT");
    // At least three chunks, so data[1] is one with chunks on both sides.
    ASSERT_GE(data.size(), 3u) << "the picture's data spreads over several chunks";
    const QByteArray jpg = Encoded(noise, "jpg");
    // The start-of-scan marker, after which the coded pixels begin.
    const qsizetype jpgScan = jpg.indexOf(QByteArray::fromHex("ffda"));
    ASSERT_GT(jpgScan, 0);
    QString error;
    const QString rleTgaPath = dir.filePath(QStringLiteral("rle-source.tga"));
    const QString rawTgaPath = dir.filePath(QStringLiteral("raw-source.tga"));
    ASSERT_TRUE(WriteEncodedTga(rleTgaPath, "bgr24", true, {}, 160, 120, &error)) << error.toStdString();
    ASSERT_TRUE(WriteEncodedTga(rawTgaPath, "bgr24", false, {}, 160, 120, &error)) << error.toStdString();
    QFile rleFile(rleTgaPath), rawFile(rawTgaPath);
    ASSERT_TRUE(rleFile.open(QIODevice::ReadOnly) && rawFile.open(QIODevice::ReadOnly));
    const QByteArray rleTga = rleFile.readAll();
    const QByteArray rawTga = rawFile.readAll();

    // Toggles one bit of one byte.
    const auto flipped = [](QByteArray bytes, qsizetype at) {
        bytes[at] = char(bytes[at] ^ 0x10);
        return bytes;
    };
    // Overwrites a range with a pattern taken from each byte's offset.
    const auto scrambled = [](QByteArray bytes, qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            bytes[i] = char((i * 131) ^ 0x5a);
        return bytes;
    };
    const struct
    {
        const char* name;
        const char* extension;
        QByteArray bytes;
    } cases[] = {
        {"png cut in its pixels", "png", png.left((data[1].first + data[1].second) / 2)},
        {"png cut where an image data chunk ends", "png", png.left(data[1].second)},
        {"png with one bit of its pixels flipped", "png", flipped(png, data[1].first + 100)},
        {"png whose pixels are zeros from the middle", "png",
         png.left(data[1].first + 20) + QByteArray(png.size() - data[1].first - 20, '\0')},
        {"jpeg whose coded pixels are scrambled", "jpg", scrambled(jpg, jpgScan + 100, jpg.size() - 2)},
        {"run-length tga cut in its pixels", "tga", rleTga.left(rleTga.size() / 2)},
        {"tga cut in its pixels", "tga", rawTga.left(rawTga.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("damaged.") + QLatin1String(c.extension));
        ASSERT_TRUE(WriteBytes(path, c.bytes, nullptr));
        ExpectRefusedAsADecodeRefusesIt(path);
    }
}

// A picture found readable is not read again by the player opened right after; one damaged since,
// however soon and even with its size and modification time kept, is checked again.
TEST(MediaPicture, APictureDamagedAfterItWasFoundReadableIsCheckedAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    const QByteArray good = Encoded(NoisePicture(64, 48), "png");
    const auto data = PngChunks(good, "IDAT");
    ASSERT_FALSE(data.empty());
    QByteArray damaged = good;
    // Flips the lowest bit of a byte 20 bytes into the first image data chunk; the file keeps its
    // size.
    damaged[data[0].first + 20] = char(damaged[data[0].first + 20] ^ 0x01);
    // The same size, and the times to the nanosecond: only the change time tells.
    const auto damage = [&] {
        // Opens read-write, overwrites the whole file with the damaged bytes, flushes, and sets
        // the access and modification times back to those before the write. Only the change time,
        // which cannot be set this way, moves on.
        struct stat before {};
        QFile file(path);
        if (::stat(QFile::encodeName(path).constData(), &before) != 0 || !file.open(QIODevice::ReadWrite))
            return false;
        const timespec times[2] = {before.st_atim, before.st_mtim};
        // Flushed first: a write at the close would stamp the file anew.
        return file.write(damaged) == damaged.size() && file.flush() && ::futimens(file.handle(), times) == 0;
    };
    const struct
    {
        const char* name;
        int settleMs; // how long the sound file stays as it is before it is found readable
    } cases[] = {
        {"damaged at once", 0},
        {"damaged once it had settled", 30}, // longer than a tick of the file times' clock
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the intact picture.
        ASSERT_TRUE(WriteBytes(path, good, nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(c.settleMs));
        // Found readable by loading, then opened by a player right after.
        ASSERT_EQ(NewLoader()->LoadFromFile(path, 0), S_OK);
        ASSERT_EQ(Create<IPlayStillImage>(ClassId::PlayStillImage)->OpenFile(path, 0), S_OK);
        ASSERT_TRUE(damage());
        // Damaged since, so a new player must read the file again and refuse it.
        EXPECT_EQ(Create<IPlayStillImage>(ClassId::PlayStillImage)->OpenFile(path, 0), E_BADFORMAT);
        EXPECT_EQ(NewLoader()->LoadFromFile(path, 0), E_BADFORMAT);
    }
}

// The check that spares the decode must neither take what a decode refuses nor refuse what it
// takes: over the lengths a file can be cut to, both give one answer. A run-length TGA and a PNG
// of two image data chunks are cut at every length near the ends of their pixels and chunks, and
// at a stride elsewhere.
TEST(MediaPicture, CutsAreJudgedAsADecodeJudgesThem)
{
    QTemporaryDir dir;
    QString error;
    const QString rleTga = dir.filePath(QStringLiteral("source.tga"));
    ASSERT_TRUE(WriteEncodedTga(rleTga, "bgr24", true, {}, 48, 40, &error)) << error.toStdString();
    QFile tga(rleTga);
    ASSERT_TRUE(tga.open(QIODevice::ReadOnly));
    const QByteArray tgaBytes = tga.readAll();
    // Every length near the end of the pixels (the last packets, the footer), a stride before.
    std::vector<qsizetype> tgaCuts;
    // From the 18-byte header in steps of 9 until within 40 bytes of the end, then every length up
    // to the whole file; for a 300-byte file, 18, 27, …, 261, then 262 to 300.
    for (qsizetype length = 18; length <= tgaBytes.size(); length += length + 40 < tgaBytes.size() ? 9 : 1)
        tgaCuts.push_back(length);

    const QByteArray png = Encoded(NoisePicture(64, 48), "png");
    // Two image data chunks, so the cuts fall at the ends of both and inside each.
    ASSERT_EQ(PngChunks(png, "IDAT").size(), 2u);
    std::vector<qsizetype> pngCuts;
    // Every 127th length from 33, where IHDR ends.
    for (qsizetype length = 33; length <= png.size(); length += 127)
        pngCuts.push_back(length);
    // Every length within 6 bytes of each chunk's end, up to the file's length; the ends shared
    // with the stride are simply tried twice.
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const qsizetype end = at + 12 + qFromBigEndian<quint32>(png.constData() + at);
        for (qsizetype length = end - 6; length <= std::min(end + 6, png.size()); ++length)
            pngCuts.push_back(length);
        at = end;
    }

    const struct
    {
        const char* name;
        const char* extension;
        QByteArray whole;
        std::vector<qsizetype> cuts;
    } files[] = {
        {"run-length tga", "tga", tgaBytes, tgaCuts},
        {"png", "png", png, pngCuts},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = dir.filePath(QStringLiteral("cut.") + QLatin1String(f.extension));
        int refused = 0;
        for (const qsizetype length : f.cuts) {
            ASSERT_TRUE(WriteBytes(path, f.whole.left(length), nullptr));
            QImage decoded;
            const bool decodes = CPictureReader().Read(path, decoded) == S_OK;
            QSize size;
            // Probe is the check that spares the decode; for every length it must take a file
            // exactly when Read can decode it.
            const bool taken = CPictureReader().Probe(path, size) == S_OK;
            ASSERT_EQ(taken, decodes) << "cut to " << length << " of " << f.whole.size() << " bytes";
            refused += decodes ? 0 : 1;
        }
        // At least one cut must be refused, so agreement is not won by every cut decoding.
        EXPECT_GT(refused, 0);
    }
}

// A picture beyond the size limit is refused as too large, not as a bad format, and the loader
// still tells the size the file states.
TEST(MediaPicture, TooLargeIsToldApartWithTheStatedSize)
{
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    QFile in(Files().bmp);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    const auto le32 = [](std::uint32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    // Bytes 18 to 25 of a bitmap are its width and height, little-endian; the fixture becomes 9000
    // × 6000 without its pixels growing.
    bytes.replace(18, 8, le32(9000) + le32(6000));
    const QString huge = dir.filePath(QStringLiteral("huge.bmp"));
    ASSERT_TRUE(WriteBytes(huge, bytes, nullptr));
    auto loader = NewLoader();
    EXPECT_EQ(loader->LoadFromFile(huge, 0), E_TOOLARGE);
    int width = 0, height = 0;
    // The refusal is repeated, and the size the header states is still told.
    EXPECT_EQ(loader->GetImageInfo(&width, &height), E_TOOLARGE);
    EXPECT_EQ(width, 9000);
    EXPECT_EQ(height, 6000);
    std::vector<std::uint8_t> pixels(16);
    EXPECT_NE(std::dynamic_pointer_cast<IPictavelRGBData>(loader)->GetRGBData(pixels.data(), 16), S_OK);
    auto still = Create<IPlayStillImage>(ClassId::PlayStillImage);
    EXPECT_EQ(still->OpenFile(huge, 0), E_TOOLARGE);
    // The two refusals read differently.
    EXPECT_STRNE(ResultText(E_TOOLARGE), ResultText(E_BADFORMAT));

    ASSERT_EQ(loader->LoadFromFile(Files().png, 0), S_OK);
    // A later load clears the earlier refusal.
    ASSERT_EQ(loader->GetImageInfo(&width, &height), S_OK) << "a later load forgets the refusal";
    EXPECT_EQ(width, 37);

    // A TGA's header states its size as well.
    const QString tga = dir.filePath(QStringLiteral("huge.tga"));
    ASSERT_TRUE(WriteEncodedTga(tga, "bgr24", false, {}, 40, 30, nullptr));
    QFile file(tga);
    // Offset 12 of a TGA header holds its width and height, 16 bits each, little-endian.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(12));
    ASSERT_EQ(file.write(QByteArray::fromHex("2823" "7017")), 4); // 9000 x 6000
    file.close();
    EXPECT_EQ(loader->LoadFromFile(tga, 0), E_TOOLARGE);
    EXPECT_EQ(loader->GetImageInfo(&width, &height), E_TOOLARGE);
    EXPECT_EQ(width, 9000);
    EXPECT_EQ(height, 6000);
    EXPECT_EQ(still->OpenFile(tga, 0), E_TOOLARGE);
}

// Bitmaps whose reader tells no size before decoding (a top-down bitmap, its height negative) were
// decoded whole to learn it: a 55-byte file claiming seven million rows took seconds and a quarter
// of a gigabyte, and one claiming more than the pixel memory allows was called a bad format. Their
// header's sides are checked first.
TEST(MediaPicture, ABitmapTallerThanTheLimitIsRefusedBeforeItIsDecoded)
{
    const struct
    {
        const char* what;
        std::uint16_t bits;
        std::uint32_t compression;
        std::int32_t rows;
    } cases[] = {
        {"uncompressed, cut short", 24, 0, 7'208'954},
        {"run-length coded", 8, 1, 7'208'954},
        // Beyond what the picture reader may allocate: decoded, it failed as a bad format.
        {"more rows than the pixel memory allows", 24, 0, 9'000'000},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bmp("BM");
        const auto u32 = [&](std::uint32_t v) {
            char b[4];
            qToLittleEndian(v, b);
            bmp.append(b, 4);
        };
        const auto u16 = [&](std::uint16_t v) {
            char b[2];
            qToLittleEndian(v, b);
            bmp.append(b, 2);
        };
        u32(8400); // file size as stated
        u32(0);
        u32(54);  // pixels start
        u32(40);  // info header
        u32(8);   // width
        // A negative height marks a top-down bitmap; the header states the number of rows this
        // way.
        u32(std::uint32_t(-c.rows)); // top-down
        u16(1);
        u16(c.bits);
        u32(c.compression);
        bmp.append(QByteArray(16, '\0'));
        bmp.append(QByteArray(8, '\x28'));
        const QString path = dir.filePath(QStringLiteral("tall.bmp"));
        ASSERT_TRUE(WriteBytes(path, bmp, nullptr));
        auto loader = NewLoader();
        EXPECT_EQ(loader->LoadFromFile(path, 0), E_TOOLARGE);
        int width = 0, height = 0;
        EXPECT_EQ(loader->GetImageInfo(&width, &height), E_TOOLARGE);
        EXPECT_EQ(width, 8);
        // The stated height comes back positive.
        EXPECT_EQ(height, c.rows) << "the size the header states";
    }
}

TEST(MediaStillImage, OpensPicturesOnly)
{
    REQUIRE_FIXTURES();
    for (const QString& path : {Files().png, Files().bmp, Files().jpg}) {
        auto still = Create<IPlayStillImage>(ClassId::PlayStillImage);
        EXPECT_EQ(still->OpenFile(path, 0), S_OK) << path.toStdString();
    }
    auto still = Create<IPlayStillImage>(ClassId::PlayStillImage);
    // A movie is refused by the still-image player.
    EXPECT_NE(still->OpenFile(Files().mjpeg, 0), S_OK);
}

namespace {

// Writes a copy of a file with bytes replaced at offset (located after `marker` when given).
QString PatchedCopy(const QString& source, const QString& target, const QByteArray& marker, int offset,
                    const QByteArray& bytes)
{
    // Writes a copy with bytes replaced at offset, counted from the first occurrence of marker or
    // from the file's start when marker is empty. Returns target, or an empty string when the
    // source cannot be read, the marker is absent or the patch would run past the end.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = in.readAll();
    const qsizetype at = marker.isEmpty() ? 0 : data.indexOf(marker);
    if (at < 0 || at + offset + bytes.size() > data.size())
        return {};
    data.replace(at + offset, bytes.size(), bytes);
    return WriteBytes(target, data, nullptr) ? target : QString();
}

// v as four little-endian bytes.
QByteArray Le32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

struct BadInput
{
    const char* name;
    QString path;
    bool isPicture = false;   // a valid picture under a misleading name
};

// Each case's file is made as it is added; a failure to make one is recorded, but the case is
// kept.
std::vector<BadInput> BadInputs(const QTemporaryDir& dir)
{
    const auto in = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    std::vector<BadInput> cases;
    const auto add = [&](const char* name, const QString& path, bool written, bool isPicture = false) {
        EXPECT_TRUE(written) << name;
        cases.push_back({name, path, isPicture});
    };
    const FixtureFiles& f = Files();
    add("missing file", in("missing.avi"), true);
    add("empty path", QString(), true);
    // A directory and a FIFO under a movie's name.
    add("directory", in("folder.avi"), QDir(dir.path()).mkdir(QStringLiteral("folder.avi")));
    add("fifo", in("pipe.avi"), ::mkfifo(QFile::encodeName(in("pipe.avi")).constData(), 0600) == 0);
    // A device that never ends and one that is always empty.
    add("endless device", QStringLiteral("/dev/zero"), true);
    add("empty device", QStringLiteral("/dev/null"), true);
    // A network URL, and a file URL naming a valid fixture; both are refused.
    add("http url", QStringLiteral("http://example.com/a.avi"), true);
    add("file url", QStringLiteral("file://") + f.raw, true);
    add("empty file", in("empty.avi"), WriteBytes(in("empty.avi"), {}, nullptr));
    add("garbage avi", in("garbage.avi"), WriteGarbage(in("garbage.avi"), 5000, 1, nullptr));
    add("garbage wav", in("garbage.wav"), WriteGarbage(in("garbage.wav"), 300, 2, nullptr));
    add("garbage png", in("garbage.png"), WriteGarbage(in("garbage.png"), 3000, 3, nullptr));
    // A RIFF header of type AVI and nothing more, then a RIFF file of another type.
    add("riff header only", in("riff.avi"), WriteBytes(in("riff.avi"), QByteArrayLiteral("RIFF\x04\0\0\0AVI "), nullptr));
    add("other riff", in("other.avi"),
        WriteBytes(in("other.avi"), QByteArrayLiteral("RIFF\x20\0\0\0WEBPVP8 ") + QByteArray(24, '\x11'), nullptr));
    add("avi cut in its header", in("header-cut.avi"), WriteTruncatedCopy(f.mjpeg, in("header-cut.avi"), 200, nullptr));
    add("wav cut in its header", in("header-cut.wav"), WriteTruncatedCopy(f.wav, in("header-cut.wav"), 30, nullptr));
    add("png cut", in("cut.png"), WriteTruncatedCopy(f.png, in("cut.png"), 120, nullptr));
    add("bmp cut", in("cut.bmp"), WriteTruncatedCopy(f.bmp, in("cut.bmp"), 400, nullptr));
    add("jpeg cut in its header", in("cut.jpg"), WriteTruncatedCopy(f.jpg, in("cut.jpg"), 150, nullptr));
    // A valid movie, but in a Matroska container.
    add("matroska movie", in("movie.mkv"), [&] {
        MovieSpec spec = MjpegPcmAvi();
        spec.container = "matroska";
        return WriteMovie(in("movie.mkv"), spec, nullptr);
    }());
    // Valid pictures under misleading names; the loaders must still take them.
    add("picture named avi", in("picture.avi"), QFile::copy(f.png, in("picture.avi")), true);
    add("picture named tga", in("picture.tga"), QFile::copy(f.png, in("picture.tga")), true);
    add("link to a device", in("zero.avi"), QFile::link(QStringLiteral("/dev/zero"), in("zero.avi")));
    // Frame and picture sizes far beyond any real one.
    add("avi of 9000 x 48", in("wide.avi"), !PatchedCopy(f.raw, in("wide.avi"), "strf", 12, Le32(9000)).isEmpty());
    add("bmp of 60000 x 60000", in("huge.bmp"),
        !PatchedCopy(f.bmp, in("huge.bmp"), {}, 18, Le32(60000) + Le32(60000)).isEmpty());
    // WAV headers that state a sound no decoder reads.
    add("wav without channels", in("no-channels.wav"), WritePcmWav(in("no-channels.wav"), 0, 16, 8000, 800, nullptr));
    add("wav of 33-bit samples", in("bits-33.wav"), WritePcmWav(in("bits-33.wav"), 1, 33, 8000, 800, nullptr));
    // TGA has no signature: its header is checked field by field and against the file's length.
    const QString rawTga = in("raw-source.tga");
    const QString rleTga = in("rle-source.tga");
    const QString palTga = in("pal-source.tga");
    const bool tgas = WriteEncodedTga(rawTga, "bgr24", false, {}, 40, 30, nullptr)
                      && WriteEncodedTga(rleTga, "bgr24", true, {}, 40, 30, nullptr)
                      && WriteEncodedTga(palTga, "pal8", false, {}, 40, 30, nullptr);
    EXPECT_TRUE(tgas) << "TGA fixtures";
    // 8192 twice, as two 16-bit little-endian values, to be written over a TGA's width and height.
    const QByteArray le16x2 = [] {
        QByteArray b;
        for (const int v : {8192, 8192})
            b.append(char(v & 0xFF)).append(char(v >> 8));
        return b;
    }();
    // The 18-byte header alone; then cut 1800 bytes into the 3600 bytes of a raw 40 × 30 picture,
    // and 120 bytes into the run-length one.
    add("tga header only", in("header.tga"), tgas && WriteTruncatedCopy(rawTga, in("header.tga"), 18, nullptr));
    add("tga cut in its pixels", in("cut.tga"), tgas && WriteTruncatedCopy(rawTga, in("cut.tga"), 18 + 1800, nullptr));
    add("run-length tga cut in its pixels", in("rle-cut.tga"),
        tgas && WriteTruncatedCopy(rleTga, in("rle-cut.tga"), 18 + 120, nullptr));
    // Header byte 2, the image type, set to 4.
    add("tga of an unknown image type", in("type4.tga"),
        !PatchedCopy(rawTga, in("type4.tga"), {}, 2, QByteArray(1, '\x04')).isEmpty());
    // Header byte 16, the pixel depth, set to 12.
    add("tga of 12-bit pixels", in("depth12.tga"),
        !PatchedCopy(rawTga, in("depth12.tga"), {}, 16, QByteArray(1, '\x0c')).isEmpty());
    // The colour map's length, bytes 5 and 6, set to 300 entries.
    add("tga with a colour map beyond its palette", in("map300.tga"),
        !PatchedCopy(palTga, in("map300.tga"), {}, 5, QByteArrayLiteral("\x2c\x01")).isEmpty());
    // Header byte 1, the colour-map type, cleared on a colour-mapped picture.
    add("colour-mapped tga without a map", in("nomap.tga"),
        !PatchedCopy(palTga, in("nomap.tga"), {}, 1, QByteArray(1, '\0')).isEmpty());
    // Width, at offset 12, set to zero.
    add("tga of no columns", in("narrow.tga"), !PatchedCopy(rawTga, in("narrow.tga"), {}, 12, QByteArray(2, '\0')).isEmpty());
    add("run-length tga of 8192 x 8192 in a few hundred bytes", in("rle-huge.tga"),
        !PatchedCopy(rleTga, in("rle-huge.tga"), {}, 12, le16x2).isEmpty());
    return cases;
}

} // namespace

TEST(MediaInput, BadInputsAreRefusedByEveryOpener)
{
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Every case is tried with a fresh movie, loader and still-image player.
    for (const BadInput& c : BadInputs(dir)) {
        SCOPED_TRACE(c.name);
        auto movie = NewMovie();
        // The movie opener refuses every case, pictures under a movie's name included, and keeps
        // no info after.
        EXPECT_NE(movie->OpenFile(c.path), S_OK);
        EXPECT_NE(movie->GetMovieInfo(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
        auto loader = NewLoader();
        auto still = Create<IPlayStillImage>(ClassId::PlayStillImage);
        if (c.isPicture) {
            // Pictures under misleading names are taken by the loader and the player.
            EXPECT_EQ(loader->LoadFromFile(c.path, 0), S_OK) << "pictures are judged by content";
            EXPECT_EQ(still->OpenFile(c.path, 0), S_OK);
        } else {
            EXPECT_NE(loader->LoadFromFile(c.path, 0), S_OK);
            EXPECT_NE(loader->GetImageInfo(nullptr, nullptr), S_OK);
            EXPECT_NE(still->OpenFile(c.path, 0), S_OK);
        }
    }
}

TEST(MediaInput, AbsurdFrameSizeNeverReachesABuffer)
{
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The container claims 100000 x 100000. Raw video has only that size, which the decoders refuse:
    // the movie keeps its sound and has no video. MPEG-4 carries its true size in its own stream.
    struct Case
    {
        QString path;
        bool videoKept;
    };
    for (const auto& [source, videoKept] : {Case{Files().raw, false}, Case{Files().mpeg4, true}}) {
        SCOPED_TRACE(source.toStdString());
        // The width and height after "strf" both set to 100000.
        const QString path = PatchedCopy(source, dir.filePath(QStringLiteral("huge-") + QFileInfo(source).fileName()),
                                         "strf", 12, Le32(100000) + Le32(100000));
        ASSERT_FALSE(path.isEmpty());
        auto movie = NewMovie();
        ASSERT_EQ(movie->OpenFile(path), S_OK);
        int flags = -1, width = -1, height = -1;
        ASSERT_EQ(movie->GetMovieInfo(0, &flags, &width, &height, nullptr, nullptr, nullptr, nullptr), S_OK);
        auto image = NewImage();
        if (!videoKept) {
            EXPECT_EQ(flags, kMovieStreamAudio);
            EXPECT_EQ(width, 0);
            EXPECT_EQ(height, 0);
            EXPECT_NE(movie->CopyToYCrCbImage(image.get(), 0.1), S_OK);
        } else {
            const MovieSpec spec = Mpeg4VideoOnlyAvi();
            EXPECT_EQ(flags, kMovieStreamVideo);
            ASSERT_EQ(width, spec.width);
            ASSERT_EQ(height, spec.height);
            ASSERT_EQ(movie->CopyToYCrCbImage(image.get(), 0.1), S_OK);
            // 0.1 s at 25 fps is frame 2.
            ExpectFrame(RgbOf(*image, width, height), spec, 2, 6);
        }
    }
}

TEST(MediaInput, DamagedMoviesNeverCrashOrOverflow)
{
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QString> damaged;
    // Each fixture is cut to 10, 35, 60 and 90 per cent of its length.
    for (const QString& source : {Files().mjpeg, Files().raw, Files().mpeg4, Files().wav}) {
        const qint64 size = QFileInfo(source).size();
        for (const int percent : {10, 35, 60, 90}) {
            const QString path = dir.filePath(QStringLiteral("cut%1-%2").arg(percent).arg(QFileInfo(source).fileName()));
            ASSERT_TRUE(WriteTruncatedCopy(source, path, size * percent / 100, nullptr));
            damaged.push_back(path);
        }
        // Frame data overwritten in the middle of the file, the header and index intact.
        QFile in(source);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray data = in.readAll();
        // Every 7th byte of the middle third is overwritten.
        for (qsizetype i = data.size() / 3; i < data.size() * 2 / 3; i += 7)
            data[i] = char(i * 31);
        const QString path = dir.filePath(QStringLiteral("scrambled-") + QFileInfo(source).fileName());
        ASSERT_TRUE(WriteBytes(path, data, nullptr));
        damaged.push_back(path);
    }
    for (const QString& path : damaged) {
        SCOPED_TRACE(path.toStdString());
        auto movie = NewMovie();
        // A damaged file may be refused; only one that opens must then behave.
        if (movie->OpenFile(path) != S_OK)
            continue;
        int flags = 0, width = 0, height = 0;
        double videoS = 0, fps = 0, audioS = 0;
        ASSERT_EQ(movie->GetMovieInfo(0, &flags, &width, &height, &videoS, &fps, &audioS, nullptr), S_OK);
        EXPECT_TRUE(std::isfinite(videoS) && std::isfinite(fps) && std::isfinite(audioS));
        if (!(flags & (kMovieStreamVideo | kMovieStreamJpegVideo)))
            continue;
        // Frame sides reported for video must be positive and at most 8192.
        ASSERT_TRUE(width > 0 && height > 0 && width <= 8192 && height <= 8192);
        // A time past the end and seeks back are included. A copy may fail; one that succeeds must
        // give a frame of the size reported.
        for (const double t : {0.0, 0.3, 0.7, 0.96, 3.0, 0.1}) {
            auto image = NewImage();
            if (movie->CopyToYCrCbImage(image.get(), t) == S_OK) {
                EXPECT_EQ(RgbOf(*image, width, height).size(), size_t(width) * height * 3) << t;
            }
            auto jpeg = Create<IQelPlayJPEGImage>(ClassId::QelPlayJPEGImage);
            // The JPEG copy succeeds only for Motion JPEG; otherwise nothing further is checked.
            if (movie->CopyToJPEGImage(jpeg.get(), t) == S_OK && jpeg->Decompress(image.get()) == S_OK) {
                EXPECT_EQ(RgbOf(*image, width, height).size(), size_t(width) * height * 3) << t;
            }
        }
    }
}

TEST(MediaThreads, EachThreadDecodesWithItsOwnObjects)
{
    REQUIRE_FIXTURES();
    struct Worker
    {
        const MovieCase* movie;
        std::vector<int> frames;
        std::thread thread;
    };
    std::vector<Worker> workers;
    // All workers are added before any thread starts: each thread holds a reference to its worker,
    // which a later push_back could move.
    for (const MovieCase& m : kVideoMovies)
        workers.push_back({&m, {}, {}});
    const double times[] = {0.9, 0.1, 0.5, 0.3, 0.7};
    for (Worker& w : workers) {
        w.thread = std::thread([&w, &times] {
            // The worker reads pictures too.
            std::shared_ptr<IPictavel> loader;
            int width = 0, height = 0;
            // Each worker also loads the PNG with a loader of its own. On any failure it returns
            // early, its frames then fall short of the expected list and the check below fails.
            if (CoCreateInstance(ClassId::Pictavel, loader) != S_OK || loader->LoadFromFile(Files().png, 0) != S_OK
                || loader->GetImageInfo(&width, &height) != S_OK || width != 37)
                return;
            std::shared_ptr<IQelPlayMovie> movie;
            std::shared_ptr<IQelPlayYCrCbImage> image;
            if (CoCreateInstance(ClassId::QelPlayMovie, movie) != S_OK
                || CoCreateInstance(ClassId::QelPlayYCrCbImage, image) != S_OK
                || movie->OpenFile(Files().*(w.movie->path)) != S_OK)
                return;
            for (const double t : times) {
                const MovieSpec& spec = w.movie->spec;
                if (movie->CopyToYCrCbImage(image.get(), t) != S_OK)
                    return;
                const std::vector<std::uint8_t> rgb = RgbOf(*image, spec.width, spec.height);
                // A pixel near the bottom, below the band; -1 when the pixels could not be read.
                w.frames.push_back(
                    rgb.empty() ? -1 : NearestFrame(PixelAt(rgb, spec.width, 3, spec.width / 2, spec.height - 4), spec.frames));
            }
        });
    }
    for (Worker& w : workers) {
        w.thread.join();
        // 0.9, 0.1, 0.5, 0.3 and 0.7 s at 25 fps are 22.5, 2.5, 12.5, 7.5 and 17.5 frames, so
        // frames 22, 2, 12, 7 and 17.
        EXPECT_EQ(w.frames, (std::vector<int>{22, 2, 12, 7, 17})) << w.movie->name;
    }
}
