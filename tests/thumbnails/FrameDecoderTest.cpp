// Decoding the generated fixtures at chosen times into thumbnails, and every way a file or a
// component can fail.
#include "playback/FrameDecoder.h"

#include "components/ComponentFactory.h"
#include "components/Pictavel.h"
#include "components/PictavelRGBData.h"
#include "components/QelPlayMovie.h"
#include "components/QelPlayYCrCbImage.h"
#include "tests/thumbnails/ThumbnailTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ThumbnailTest;
using MediaFixtures::Rgb;

namespace {

FrameRequest RequestFor(const QString& path, quint32 kind, double timeMs, int width = 64, int height = 48)
{
    FrameRequest request;
    request.sourceId = 7;
    request.path = path;
    request.kind = kind;
    request.width = width;
    request.height = height;
    request.time = timeMs;
    return request;
}

Rgb PixelOf(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

TEST(FrameDecoder, MovieFramesAtChosenTimes)
{
    REQUIRE_THUMBNAIL_FIXTURES();
    const auto& f = Files();
    const struct
    {
        const QString& path;
        double timeMs;
        int frame;     // expected frame number
        int tolerance; // per channel: 0 for raw video, more for lossy codecs
    } cases[] = {
        {f.raw, 0.0, 0, 0},       {f.raw, 420.0, 10, 0},      {f.raw, 950.0, 23, 0},
        {f.raw, 959.5, 24, 0},    // within 1 ms of the last frame: the last frame
        {f.raw, 5000.0, 24, 0},   // past the end: the last frame
        {f.mjpeg, 420.0, 10, 8},  // the JPEG road
        {f.mjpeg, 999.0, 24, 8},
        {f.mpeg4, 620.0, 15, 8},  // 70 x 46: packed rows of an odd length, scaled up in height
        {f.mpeg4, 60.0, 1, 8},
    };
    for (const auto& c : cases) {
        const FrameResult result = CFrameDecoder::DecodeFrame(RequestFor(c.path, kMovieVideo, c.timeMs));
        ASSERT_TRUE(result.Succeeded()) << c.path.toStdString() << " @" << c.timeMs << ": "
                                        << result.errorStep.toStdString();
        EXPECT_EQ(result.sourceId, 7u);
        EXPECT_EQ(result.time, c.timeMs);
        ASSERT_EQ(result.image.size(), QSize(64, 48));
        ASSERT_EQ(result.image.format(), QImage::Format_RGB888);
        EXPECT_EQ(result.image.bytesPerLine(), 192);
        // The marker band on top shows the thumbnail is the right way up; the colour below, the frame.
        EXPECT_LE(MediaFixtures::ColourDistance(PixelOf(result.image, 32, 2), MediaFixtures::kMarkerColour),
                  c.tolerance + 2);
        for (const int x : {1, 32, 62}) {
            const Rgb colour = PixelOf(result.image, x, 40);
            EXPECT_EQ(MediaFixtures::NearestFrame(colour, 25), c.frame) << c.path.toStdString() << " @" << c.timeMs;
            EXPECT_LE(MediaFixtures::ColourDistance(colour, MediaFixtures::FrameColour(c.frame)), c.tolerance);
        }
    }
}

TEST(FrameDecoder, StillPicturesIgnoreTheTime)
{
    REQUIRE_THUMBNAIL_FIXTURES();
    const struct
    {
        const QString& path;
        int width, height;
    } cases[] = {{Files().png, 70, 46}, {Files().bmp, 128, 96}};
    for (const auto& c : cases)
        for (const double time : {0.0, 98765.0}) {
            const FrameResult result = CFrameDecoder::DecodeFrame(RequestFor(c.path, kStill, time, c.width, c.height));
            ASSERT_TRUE(result.Succeeded()) << c.path.toStdString() << ": " << result.errorStep.toStdString();
            // Flat areas may come out one below their colour: the filter truncates its single-precision means.
            for (const auto& [x, y] : {std::pair{10, 8}, std::pair{54, 8}, std::pair{10, 40}, std::pair{54, 40}})
                EXPECT_LE(MediaFixtures::ColourDistance(PixelOf(result.image, x, y),
                                                        MediaFixtures::PictureColourAt(x, y, 64, 48)),
                          1)
                    << c.path.toStdString() << " at " << x << "," << y;
        }
}

// A picture whose stored size no longer matches the file (it was replaced since probing) still
// decodes at the size it has.
TEST(FrameDecoder, StillPictureUsesTheSizeItLoadsWith)
{
    REQUIRE_THUMBNAIL_FIXTURES();
    const FrameResult result = CFrameDecoder::DecodeFrame(RequestFor(Files().png, kStill, 0.0, 0, 0));
    ASSERT_TRUE(result.Succeeded()) << result.errorStep.toStdString();
    EXPECT_LE(MediaFixtures::ColourDistance(PixelOf(result.image, 54, 40), MediaFixtures::PictureColourAt(54, 40, 64, 48)),
              1);
}

TEST(FrameDecoder, DamagedMissingAndMislabelledFilesFailWithTheirStep)
{
    REQUIRE_THUMBNAIL_FIXTURES();
    const auto& f = Files();
    const QString missing = f.dir.filePath(QStringLiteral("gone.avi"));
    const struct
    {
        QString path;
        quint32 kind;
        const char* step; // nullptr: fails without a box
        bool unusable;
    } cases[] = {
        {f.garbage, kMovieVideo, "FrameImage : Open File failed", true},
        {missing, kMovieVideo, "FrameImage : Open File failed", true},
        {f.dir.path(), kMovieVideo, "FrameImage : Open File failed", true},
        {f.png, kMovieVideo, "FrameImage : Open File failed", true},
        {f.garbage, kStill, "Pictavel : LoadFromFile failed", true},
        {missing, kStill, "Pictavel : LoadFromFile failed", true},
        {f.wav, CSrc::kMovie | CSrc::kAudio, nullptr, true}, // no picture in it: nothing is tried
        {f.wav, kMovieVideo, nullptr, true},                 // claims video, has none: no frame size
        {f.raw, 0, nullptr, true},                           // a kind that is neither
    };
    for (const auto& c : cases) {
        const FrameResult result = CFrameDecoder::DecodeFrame(RequestFor(c.path, c.kind, 0.0));
        EXPECT_FALSE(result.Succeeded()) << c.path.toStdString();
        EXPECT_EQ(result.errorStep, c.step ? QString::fromLatin1(c.step) : QString()) << c.path.toStdString();
        EXPECT_EQ(result.error != S_OK, c.step != nullptr) << c.path.toStdString();
        EXPECT_EQ(result.sourceUnusable, c.unusable) << c.path.toStdString();
        EXPECT_EQ(result.sourceId, 7u);
    }
    // Cut short: whichever step it reaches fails, with a box, and nothing is read past the data.
    const FrameResult cut = CFrameDecoder::DecodeFrame(RequestFor(f.truncated, kMovieVideo, 500.0));
    EXPECT_FALSE(cut.Succeeded());
    EXPECT_FALSE(cut.errorStep.isEmpty());
}

TEST(FrameDecoder, LastFrameTimeWithoutAUsableFrameRate)
{
    const struct
    {
        double requestMs, durationS, fps, expected;
    } cases[] = {
        {500.0, 1.0, 25.0, 0.5},   {958.0, 1.0, 25.0, 0.958}, {959.5, 1.0, 25.0, 0.96},
        {5000.0, 1.0, 25.0, 0.96}, {-40.0, 1.0, 25.0, -0.04}, // no lower bound: the movie gives its first frame
        {5000.0, 1.0, 0.0, 1.0},   {500.0, 1.0, 0.0, 0.5},    {5000.0, 1.0, std::numeric_limits<double>::quiet_NaN(), 1.0},
    };
    for (const auto& c : cases) {
        const double s = CFrameDecoder::MovieFrameSeconds(c.requestMs, c.durationS, c.fps);
        EXPECT_TRUE(std::isfinite(s));
        EXPECT_NEAR(s, c.expected, 1e-9) << c.requestMs << " ms at " << c.fps << " fps";
    }
}

// A movie player that answers with chosen facts, to reach what no fixture can: a frame rate of 0
// and frame sizes whose buffer would overflow.
class FakeMovie final : public IQelPlayMovie
{
public:
    FakeMovie(int width, int height, double fps, double* askedSeconds)
        : m_width(width), m_height(height), m_fps(fps), m_asked(askedSeconds)
    {
    }
    HRESULT OpenFile(const QString&) override { return S_OK; }
    HRESULT GetMovieInfo(int, int* flags, int* width, int* height, double* duration, double* fps, double*,
                         double*) override
    {
        *flags = kMovieStreamVideo;
        *width = m_width;
        *height = m_height;
        *duration = 1.0;
        *fps = m_fps;
        return S_OK;
    }
    HRESULT CopyToJPEGImage(IQelPlayJPEGImage*, double) override { return E_NOTIMPL; }
    HRESULT CopyToYCrCbImage(IQelPlayYCrCbImage* image, double s) override
    {
        *m_asked = s;
        return image->SetRGB24(m_width, m_height, std::vector<std::uint8_t>(size_t(m_width) * m_height * 3, 90));
    }

private:
    int m_width, m_height;
    double m_fps;
    double* m_asked;
};

TEST(FrameDecoder, MovieFactsThatCannotBeTrustedAreBounded)
{
    const struct
    {
        int width, height;
        double fps;
        bool decodes;
        double askedSeconds;
    } cases[] = {
        {70, 46, 0.0, true, 1.0}, // frame rate 0: the end of the movie, no division by zero
        {64, 48, 25.0, true, 0.96},
        {100000, 100000, 25.0, false, -1.0}, // w x h x 3 would overflow an int
        {65536, 65536, 25.0, false, -1.0},
        {-64, 48, 25.0, false, -1.0},
        {0, 0, 25.0, false, -1.0},
    };
    for (const auto& c : cases) {
        double asked = -1.0;
        CScopedComponentOverride movie(ClassId::QelPlayMovie, [&](std::shared_ptr<IComponent>& out) {
            out = std::make_shared<FakeMovie>(c.width, c.height, c.fps, &asked);
            return S_OK;
        });
        const FrameResult result = CFrameDecoder::DecodeFrame(RequestFor(QStringLiteral("/fake.avi"), kMovieVideo, 9000.0));
        EXPECT_EQ(result.Succeeded(), c.decodes) << c.width << "x" << c.height;
        EXPECT_NEAR(asked, c.askedSeconds, 1e-9) << c.width << "x" << c.height;
        if (c.decodes)
            EXPECT_EQ(qRed(result.image.pixel(30, 30)), 90);
        else
            EXPECT_TRUE(result.errorStep.isEmpty() && result.sourceUnusable);
    }
}

class FakePicture final : public IPictavel, public IPictavelRGBData
{
public:
    FakePicture(int width, int height) : m_width(width), m_height(height) {}
    HRESULT GetImageInfo(int* width, int* height) override
    {
        *width = m_width;
        *height = m_height;
        return S_OK;
    }
    HRESULT GetImportFilter(QString*) override { return E_NOTIMPL; }
    HRESULT LoadFromFile(const QString&, int) override { return S_OK; }
    HRESULT GetRGBData(std::uint8_t*, int) override { return E_FAIL; }

private:
    int m_width, m_height;
};

TEST(FrameDecoder, PictureSizesAreBoundedAndPixelFailuresNamed)
{
    const struct
    {
        int width, height;
        const char* step;
    } cases[] = {{40000, 40000, nullptr}, {0, 10, nullptr}, {10, 10, "Pictavel : GetRGBData failed"}};
    for (const auto& c : cases) {
        CScopedComponentOverride loader(ClassId::Pictavel, [&](std::shared_ptr<IComponent>& out) {
            out = std::static_pointer_cast<IPictavel>(std::make_shared<FakePicture>(c.width, c.height));
            return S_OK;
        });
        const FrameResult result = CFrameDecoder::DecodeFrame(RequestFor(QStringLiteral("/fake.png"), kStill, 0.0));
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(result.errorStep, c.step ? QString::fromLatin1(c.step) : QString());
    }
}

TEST(FrameDecoder, ComponentsThatCannotBeMadeAreNamed)
{
    const struct
    {
        std::string_view classId;
        quint32 kind;
        const char* step;
    } cases[] = {
        {ClassId::QelPlayYCrCbImage, kMovieVideo, "FrameImage : IQelPlayYCrCbImage failed"},
        {ClassId::QelPlayMovie, kMovieVideo, "FrameImage : IQelPlayMovie failed"},
        {ClassId::Pictavel, kStill, "Pictavel : CoCreateInstance failed"},
    };
    for (const auto& c : cases) {
        CScopedComponentOverride none(c.classId, [](std::shared_ptr<IComponent>&) { return REGDB_E_CLASSNOTREG; });
        const FrameResult result = CFrameDecoder::DecodeFrame(RequestFor(QStringLiteral("/x"), c.kind, 0.0));
        EXPECT_EQ(result.error, REGDB_E_CLASSNOTREG);
        EXPECT_EQ(result.errorStep, QString::fromLatin1(c.step));
    }
}

} // namespace
