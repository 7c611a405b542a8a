// The facts the Source File Properties dialog shows and the pictures of its preview, read through
// the media components from generated AVI, WAV and picture files, without a window.
#include "components/ComponentFactory.h"
#include "components/QelPlayMovie.h"
#include "model/file/PreviewFrameReader.h"
#include "model/file/SourceFileFacts.h"
#include "model/file/SourceProbe.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "tests/support/MediaFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

using MediaFixtures::FrameColour;
using MediaFixtures::Rgb;

// The files, written once for the program.
struct Files
{
    QString mjpeg;    // 64x48 Motion-JPEG, 25 frames at 25 fps, 1 s of 8 kHz 16-bit mono sound
    QString raw;      // 64x48 raw video, 25 frames, 1 s of 11025 Hz 16-bit stereo sound
    QString mpeg4;    // 70x46 MPEG-4, 25 frames, a key frame every 6
    QString wav;      // 0.5 s of 22050 Hz 16-bit mono sound
    QString png;      // 80x60 quadrants
    QString garbage;  // an .avi that is no movie
    QString gone;     // no file
    // True only when the folder exists and every fixture was written; SetUp checks it before each
    // test.
    bool ok = false;
};

const Files& Media()
{
    // Function-local statics: built on the first call, then shared by every test, and the folder
    // with its files lasts until the program ends.
    static QTemporaryDir dir;
    static const Files files = [] {
        Files f;
        f.mjpeg = dir.filePath(QStringLiteral("mjpeg.avi"));
        f.raw = dir.filePath(QStringLiteral("raw.avi"));
        f.mpeg4 = dir.filePath(QStringLiteral("mpeg4.avi"));
        f.wav = dir.filePath(QStringLiteral("sound.wav"));
        f.png = dir.filePath(QStringLiteral("picture.png"));
        f.garbage = dir.filePath(QStringLiteral("garbage.avi"));
        f.gone = dir.filePath(QStringLiteral("gone.avi"));
        // && stops at the first failure, leaving ok false and the later files unwritten; gone is
        // never written, so it stays missing.
        f.ok = dir.isValid() && MediaFixtures::WriteMovie(f.mjpeg, MediaFixtures::MjpegPcmAvi(), nullptr)
            && MediaFixtures::WriteMovie(f.raw, MediaFixtures::RawVideoAvi(), nullptr)
            && MediaFixtures::WriteMovie(f.mpeg4, MediaFixtures::Mpeg4VideoOnlyAvi(), nullptr)
            && MediaFixtures::WriteMovie(f.wav, MediaFixtures::PcmWav(), nullptr)
            && MediaFixtures::WritePicture(f.png, "png", 80, 60, nullptr)
            && MediaFixtures::WriteGarbage(f.garbage, 4000, 3, nullptr);
        return f;
    }();
    return files;
}

// A source as probing makes it.
std::unique_ptr<CSrc> Probed(const QString& path)
{
    auto source = std::make_unique<CSrc>();
    if (!ProbeSourceFile(path, *source, {"png", "bmp", "jpg"}))
        return nullptr;
    return source;
}

Rgb PixelOf(const QImage& image, int x, int y)
{
    // The alpha channel is dropped; the tests compare only red, green and blue.
    const QRgb pixel = image.pixel(x, y);
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

// A movie player that answers with chosen facts, for what no generated file carries.
class CFactsMovie : public IQelPlayMovie
{
public:
    // Public, so each test sets the facts before installing the player.
    int flags = kMovieStreamVideo;
    int width = 64;
    int height = 48;
    double fps = 25.0;
    HRESULT openResult = S_OK;
    // Counts calls to either copy method, so a test can tell whether the reader tried to decode a
    // frame.
    int copies = 0;

    // Any path opens with the result set in openResult, so no file is needed.
    HRESULT OpenFile(const QString&) override { return openResult; }
    // Each out pointer is written only when given; both durations are always 2 s.
    HRESULT GetMovieInfo(int, int* streamFlags, int* w, int* h, double* videoS, double* framesPerSecond, double* audioS,
                         double* rate) override
    {
        if (streamFlags)
            *streamFlags = flags;
        if (w)
            *w = width;
        if (h)
            *h = height;
        if (videoS)
            *videoS = 2.0;
        if (framesPerSecond)
            *framesPerSecond = fps;
        if (audioS)
            *audioS = 2.0;
        // 1e12 is far above the largest int, 2147483647, so the facts have to cut the rate down.
        if (rate)
            *rate = 1e12;
        return S_OK;
    }
    // Both copy methods count the call and fail, so a frame read through this player is always
    // null.
    HRESULT CopyToJPEGImage(IQelPlayJPEGImage*, double) override
    {
        ++copies;
        return E_FAIL;
    }
    HRESULT CopyToYCrCbImage(IQelPlayYCrCbImage*, double) override
    {
        ++copies;
        return E_FAIL;
    }
};

class SourcePreviewTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Media().ok); }

    // Installs movie as the movie player while the test runs.
    void UseMovie(std::shared_ptr<CFactsMovie> movie)
    {
        m_override.reset(); // puts the real player back before the next override takes its place
        // The factory hands out the same CFactsMovie each time, and the test keeps its own
        // shared_ptr, so copies can be read once the reader is done.
        m_override = std::make_unique<CScopedComponentOverride>(
            ClassId::QelPlayMovie, [movie](std::shared_ptr<IComponent>& out) {
                out = std::static_pointer_cast<IQelPlayMovie>(movie);
                return S_OK;
            });
    }

private:
    // Destroyed with the fixture, which puts the real player back after each test.
    std::unique_ptr<CScopedComponentOverride> m_override;
};

} // namespace

TEST_F(SourcePreviewTest, TheFactsOfMoviesSoundsAndPictures)
{
    // The expected durations come from the same formatter, given milliseconds: 1000 for the
    // one-second movies and 500 for the half-second WAV.
    const QString second = FormatTimeTextCompact(1000.0);
    const QString half = FormatTimeTextCompact(500.0);
    const struct
    {
        const char* name;
        QString path;
        const char* width;
        const char* height;
        QString videoDuration;
        const char* frameRate;
        QString audioDuration;
        const char* ratio;
        const char* bits;
        CSourceFileFacts::Preview preview;
        int frames;
        bool soundOnly;
    } cases[] = {
        {"Motion-JPEG with sound", Media().mjpeg, "64 pixels.", "48 pixels.", second, "25.000 frames / second", second,
         "8000 Hz", "16", CSourceFileFacts::Preview::MovieFrames, 25, false},
        {"raw video with stereo sound", Media().raw, "64 pixels.", "48 pixels.", second, "25.000 frames / second",
         second, "11025 Hz", "16", CSourceFileFacts::Preview::MovieFrames, 25, false},
        {"MPEG-4 without sound", Media().mpeg4, "70 pixels.", "46 pixels.", second, "25.000 frames / second",
         QStringLiteral("No audio"), "No audio", "No audio", CSourceFileFacts::Preview::MovieFrames, 25, false},
        {"WAV", Media().wav, "No width", "No height", QStringLiteral("No video"), "No video", half, "22050 Hz", "16",
         CSourceFileFacts::Preview::None, 0, true},
        {"picture", Media().png, "80 pixels.", "60 pixels.", QStringLiteral("No video"), "No video",
         QStringLiteral("No audio"), "No audio", "No audio", CSourceFileFacts::Preview::StillPicture, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Probed from the file, as the dialog would get it.
        const std::unique_ptr<CSrc> source = Probed(c.path);
        ASSERT_TRUE(source);
        const CSourceFileFacts facts = CSourceFileFacts::Read(*source);
        EXPECT_EQ(facts.path, c.path);
        // Size and date are compared with what the source itself holds, so no fixed text is needed
        // for them.
        EXPECT_EQ(facts.fileSize, source->GetSizeText());
        EXPECT_EQ(facts.modified, source->m_strModified);
        EXPECT_EQ(facts.frameWidth, QString::fromLatin1(c.width));
        EXPECT_EQ(facts.frameHeight, QString::fromLatin1(c.height));
        EXPECT_EQ(facts.videoDuration, c.videoDuration);
        EXPECT_EQ(facts.frameRate, QString::fromLatin1(c.frameRate));
        EXPECT_EQ(facts.audioDuration, c.audioDuration);
        EXPECT_EQ(facts.audioRatio, QString::fromLatin1(c.ratio));
        // The sample size of the sound, never the frame width the information call gives.
        EXPECT_EQ(facts.audioBits, QString::fromLatin1(c.bits));
        EXPECT_EQ(facts.preview, c.preview);
        // 25 frames is 1 s at 25 fps; the sound and the picture have none to scroll.
        EXPECT_EQ(facts.frameCount, c.frames);
        EXPECT_EQ(facts.soundOnly, c.soundOnly);
    }
}

TEST_F(SourcePreviewTest, AMovieThatCannotBeReadGivesNoInfo)
{
    // Probed from a real movie, so the source keeps its 64x48 size after its path is changed
    // below.
    std::unique_ptr<CSrc> source = Probed(Media().mjpeg);
    ASSERT_TRUE(source);
    for (const QString& path : {Media().gone, Media().garbage}) {
        SCOPED_TRACE(path.toStdString());
        // A missing file or one that is no movie makes every read from the player fail.
        source->m_strPath = path;
        const CSourceFileFacts facts = CSourceFileFacts::Read(*source);
        for (const QString& text : {facts.videoDuration, facts.frameRate, facts.audioDuration, facts.audioRatio, facts.audioBits})
            EXPECT_EQ(text, QStringLiteral("No info"));
        EXPECT_EQ(facts.frameWidth, QStringLiteral("64 pixels.")) << "the source's own size stays";
        EXPECT_EQ(facts.preview, CSourceFileFacts::Preview::None);
    }
}

TEST_F(SourcePreviewTest, FramesArePreviewedOnlyWhenThePlayerDecodesThemAtASizeABufferTakes)
{
    const struct
    {
        const char* name;
        int flags;
        int width;
        int height;
        double fps;
        bool frames;
        bool decoded; // the reader asks the player for the frame
    } cases[] = {
        {"decodable", kMovieStreamVideo, 64, 48, 25.0, true, true},
        {"Motion-JPEG", kMovieStreamJpegVideo, 64, 48, 25.0, true, true},
        {"video the player cannot decode", kMovieStreamAudio, 64, 48, 25.0, false, false},
        {"a frame too large for any buffer", kMovieStreamVideo, 100000, 100000, 25.0, false, false},
        {"a frame taller than any the player may hand out", kMovieStreamVideo, 64, 8192 * 4, 25.0, false, false},
        {"no frame size", kMovieStreamVideo, 0, 48, 25.0, false, false},
        {"no frame rate: no frames to scroll, yet a time can be read", kMovieStreamVideo, 64, 48, 0.0, false, true},
    };
    // The three size cases, 100000 x 100000 pixels, a height of 32768 and a width of 0, neither
    // preview nor decode; a rate of 0 stops only the frame list, and the frame is still asked for.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player per case, so copies counts only this case's reads.
        auto movie = std::make_shared<CFactsMovie>();
        movie->flags = c.flags;
        movie->width = c.width;
        movie->height = c.height;
        movie->fps = c.fps;
        UseMovie(movie);
        // CFactsMovie opens any path, so this one need not exist.
        CSrc source(QStringLiteral("/any/movie.avi"), QStringLiteral("movie.avi"));
        // Set by hand, since nothing probes this source.
        source.m_nKind = CSrc::kMovie | CSrc::kVideo | CSrc::kAudio;
        const CSourceFileFacts facts = CSourceFileFacts::Read(source);
        EXPECT_EQ(facts.preview == CSourceFileFacts::Preview::MovieFrames, c.frames);
        // A rate no int holds is cut to the largest one; a player without a sample size says so.
        EXPECT_EQ(facts.audioRatio, QStringLiteral("2147483647 Hz"));
        EXPECT_EQ(facts.audioBits, QStringLiteral("No info"));

        CPreviewFrameReader reader;
        // CFactsMovie's copy always fails, so the frame is null in every case; only copies shows
        // whether decoding was tried.
        EXPECT_TRUE(reader.ReadMovieFrame(source.m_strPath, 0.5).isNull());
        EXPECT_EQ(movie->copies, c.decoded ? 1 : 0) << "nothing is decoded into a frame no buffer can hold";
    }
}

TEST(SourceFileFactsTest, FrameCountsAndTimes)
{
    const struct
    {
        double duration;
        double fps;
        int frames;
    } cases[] = {
        {1.0, 25.0, 25}, {0.99, 25.0, 25}, {0.01, 25.0, 1}, {0.0, 25.0, 0}, {1.0, 0.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 25.0, 0}, {1e12, 1000.0, CSourceFileFacts::kMaxFrameCount},
    };
    // Counts round up: 0.99 s at 25 fps is 24.75 frames, giving 25, and 0.01 s is 0.25, giving 1;
    // a zero or NaN input gives 0, and 1e15 frames stop at kMaxFrameCount.
    for (const auto& c : cases)
        EXPECT_EQ(CSourceFileFacts::FrameCount(c.duration, c.fps), c.frames) << c.duration << " s at " << c.fps;
    CSourceFileFacts facts;
    facts.framesPerSecond = 25.0;
    // A frame's time is its middle: (0 + 0.5) / 25 = 0.02 s and (10 + 0.5) / 25 = 0.42 s.
    EXPECT_DOUBLE_EQ(facts.FrameSeconds(0), 0.02);
    EXPECT_DOUBLE_EQ(facts.FrameSeconds(10), 0.42);
}

TEST_F(SourcePreviewTest, AFrameIsDecodedByItsTimeAlsoBetweenKeyFrames)
{
    const struct
    {
        const char* name;
        QString path;
        int width;
        int height;
    } movies[] = {
        {"MPEG-4, key frames every 6", Media().mpeg4, 70, 46},
        {"Motion-JPEG", Media().mjpeg, 64, 48},
        {"raw video", Media().raw, 64, 48},
    };
    for (const auto& m : movies) {
        CPreviewFrameReader reader;
        CSourceFileFacts facts;
        // Only the frame rate is set, since FrameSeconds needs nothing else.
        facts.framesPerSecond = 25.0;
        // Backwards too, so that the player has to seek.
        for (int frame : {10, 0, 5, 13, 24, 7}) {
            SCOPED_TRACE(std::string(m.name) + ", frame " + std::to_string(frame));
            const QImage image = reader.ReadMovieFrame(m.path, facts.FrameSeconds(frame));
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), QSize(m.width, m.height));
            // Near the bottom middle each frame carries its own colour, and NearestFrame matches
            // it against the 25 frame colours to tell which frame came out.
            EXPECT_EQ(MediaFixtures::NearestFrame(PixelOf(image, m.width / 2, m.height - 4), 25), frame);
            EXPECT_LE(MediaFixtures::ColourDistance(PixelOf(image, m.width / 2, 2), MediaFixtures::kMarkerColour), 40)
                << "the top row comes first";
        }
    }
}

TEST(PreviewFrameReaderTest, ALargerPictureIsReducedToTheMeanOfWhatEachPixelCovers)
{
    // A 4x2 picture whose pixel pairs have round means.
    QImage image(4, 2, QImage::Format_RGB888);
    const QRgb colours[2][4] = {{qRgb(0, 0, 0), qRgb(100, 0, 0), qRgb(0, 200, 0), qRgb(0, 200, 0)},
                                {qRgb(100, 0, 0), qRgb(100, 0, 0), qRgb(0, 0, 40), qRgb(0, 0, 40)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, colours[y][x]);
    const QImage reduced = CPreviewFrameReader::ReduceToFit(image, QSize(2, 1));
    ASSERT_EQ(reduced.size(), QSize(2, 1));
    // Left half: red 0, 100, 100, 100 over both rows averages 75.
    EXPECT_EQ(PixelOf(reduced, 0, 0), (Rgb{75, 0, 0}));
    // Right half: green 200, 200, 0, 0 averages 100, and blue 0, 0, 40, 40 averages 20.
    EXPECT_EQ(PixelOf(reduced, 1, 0), (Rgb{0, 100, 20}));
    // Wider only: the height stretches, each row taken once.
    const QImage wide = CPreviewFrameReader::ReduceToFit(image, QSize(2, 4));
    ASSERT_EQ(wide.size(), QSize(2, 4));
    // Each output pixel covers two pixels of one row: row 0 gives (0 + 100) / 2 = 50 red, row 1
    // gives 100.
    EXPECT_EQ(PixelOf(wide, 0, 0), (Rgb{50, 0, 0}));
    EXPECT_EQ(PixelOf(wide, 0, 3), (Rgb{100, 0, 0}));
    EXPECT_EQ(CPreviewFrameReader::ReduceToFit(image, QSize(8, 8)).size(), QSize(4, 2)) << "never enlarged";
    // An empty size leaves the picture as it is.
    EXPECT_EQ(CPreviewFrameReader::ReduceToFit(image, QSize()).size(), QSize(4, 2));
}

TEST_F(SourcePreviewTest, APictureIsReadWholeTheRightWayUp)
{
    const QImage picture = CPreviewFrameReader::ReadPicture(Media().png);
    ASSERT_EQ(picture.size(), QSize(80, 60));
    // One point 5 pixels in from each corner, one in each quadrant, so a picture mirrored, flipped
    // or cut short would show a wrong colour.
    for (const auto& [x, y] : {std::pair{5, 5}, {75, 5}, {5, 55}, {75, 55}})
        EXPECT_LE(MediaFixtures::ColourDistance(PixelOf(picture, x, y), MediaFixtures::PictureColourAt(x, y, 80, 60)), 2)
            << x << "," << y;
    // Neither a file that is no picture nor a missing one gives an image.
    EXPECT_TRUE(CPreviewFrameReader::ReadPicture(Media().garbage).isNull());
    EXPECT_TRUE(CPreviewFrameReader::ReadPicture(Media().gone).isNull());
    CPreviewFrameReader reader;
    EXPECT_TRUE(reader.ReadMovieFrame(Media().wav, 0.1).isNull()) << "sound has no frames";
    EXPECT_TRUE(reader.ReadMovieFrame(Media().garbage, 0.1).isNull());
}
