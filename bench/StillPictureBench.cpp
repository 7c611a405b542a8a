// Adding a still picture of 12 megapixels (4000 x 3000: JPEG, PNG, run-length and uncompressed
// TGA) to the clip collection: the source probe and the play-map entry, both on the user-interface
// thread, each of which checks that the picture's pixels can be read. A project open gives every
// still its play-map entry again.
#include "bench/RunBenchmarks.h"
#include "model/file/SourceProbe.h"
#include "model/project/Src.h"
#include "playback/PlayMap.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace {

QImage Photograph()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    // A gradient, so that the encoder has detail to keep, as in a photograph.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb(x * 255 / image.width(), y * 255 / image.height(), (x ^ y) & 0xFF);
    }
    return image;
}

// The photograph in each format, written once.
struct Pictures
{
    QTemporaryDir dir;
    QString jpg, png, noisyPng, tga, rleTga;
    bool ok = false;

    Pictures()
    {
        const QImage image = Photograph();
        jpg = dir.filePath(QStringLiteral("photo-12mp.jpg"));
        png = dir.filePath(QStringLiteral("photo-12mp.png"));
        tga = dir.filePath(QStringLiteral("photo-12mp.tga"));
        rleTga = dir.filePath(QStringLiteral("photo-12mp-rle.tga"));
        noisyPng = dir.filePath(QStringLiteral("noise-12mp.png"));
        ok = dir.isValid() && image.save(jpg, "jpg", 90) && image.save(png, "png") && WriteTga(tga, image, false)
            && WriteTga(rleTga, image, true) && Noise().save(noisyPng, "png");
    }

    // Pixels that do not compress: the largest PNG of twelve megapixels, about 36 MB to check.
    static QImage Noise()
    {
        QImage image(4000, 3000, QImage::Format_RGB888);
        std::uint32_t state = 1;
        for (int y = 0; y < image.height(); ++y) {
            std::uint8_t* row = image.scanLine(y);
            for (int x = 0; x < image.width() * 3; ++x) {
                state = state * 1664525u + 1013904223u;
                row[x] = std::uint8_t(state >> 24);
            }
        }
        return image;
    }

    // An 18-byte header, then the rows bottom up as B, G, R; run-length data as packets of at most
    // 128 values, raw or repeated, as paint programs write them.
    static bool WriteTga(const QString& path, const QImage& image, bool runLength)
    {
        QByteArray bytes(18, '\0');
        bytes[2] = char(runLength ? 10 : 2);
        bytes[12] = char(image.width() & 0xFF);
        bytes[13] = char(image.width() >> 8);
        bytes[14] = char(image.height() & 0xFF);
        bytes[15] = char(image.height() >> 8);
        bytes[16] = char(24);
        for (int y = image.height() - 1; y >= 0; --y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const auto pixel = [&](int x) {
                const char bgr[3] = {char(qBlue(row[x])), char(qGreen(row[x])), char(qRed(row[x]))};
                return QByteArray(bgr, 3);
            };
            for (int x = 0; x < image.width();) {
                if (!runLength) {
                    bytes += pixel(x++);
                    continue;
                }
                int run = 1;
                while (x + run < image.width() && run < 128 && row[x + run] == row[x])
                    ++run;
                if (run > 1) {
                    bytes += char(0x80 | (run - 1));
                    bytes += pixel(x);
                    x += run;
                    continue;
                }
                int raw = 1;
                while (x + raw < image.width() && raw < 128 && row[x + raw] != row[x + raw - 1])
                    ++raw;
                bytes += char(raw - 1);
                for (int i = 0; i < raw; ++i)
                    bytes += pixel(x + i);
                x += raw;
            }
        }
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
};

const Pictures& Photos()
{
    static Pictures pictures;
    return pictures;
}

enum PictureFormat { kJpeg, kPng, kTga, kRunLengthTga, kNoisyPng };

const QString& PhotoPath(int format)
{
    const Pictures& p = Photos();
    switch (format) {
    case kPng: return p.png;
    case kTga: return p.tga;
    case kRunLengthTga: return p.rleTga;
    case kNoisyPng: return p.noisyPng;
    default: return p.jpg;
    }
}

const QStringList kExtensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("tga")};

// Sets the file's time anew, which changes its status, so that nothing known of it from a round
// before is used; then waits a clock tick, since a file changed within the last tick is checked at
// every open and one added by a user has been there longer.
bool TouchAsNew(QFile& file, const QDateTime& modified)
{
    const bool touched = file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime);
    file.close();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return touched;
}

void BM_AddStillPicture(benchmark::State& state)
{
    if (!Photos().ok) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    const QString& path = PhotoPath(int(state.range(0)));
    QFile file(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    CPlayMap map;
    for (auto _ : state) {
        // Each round adds the picture as a file not seen before.
        state.PauseTiming();
        const bool touched = TouchAsNew(file, modified);
        state.ResumeTiming();
        if (!touched) {
            state.SkipWithError("the picture's time could not be set");
            return;
        }
        CSrc source;
        const bool probed = ProbeSourceFile(path, source, kExtensions);
        const bool entered = probed && map.AddSourceToPlayMap(source);
        if (!entered) {
            state.SkipWithError("the picture was refused");
            return;
        }
        map.Clear();
    }
}
BENCHMARK(BM_AddStillPicture)
    ->ArgName("jpeg_png_tga_rletga_noisypng")
    ->Arg(kJpeg)
    ->Arg(kPng)
    ->Arg(kTga)
    ->Arg(kRunLengthTga)
    ->Arg(kNoisyPng)
    ->Iterations(25) // each round waits a clock tick outside the timing
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a project open costs for each still: its play-map entry.
void BM_OpenStillPictureEntry(benchmark::State& state)
{
    if (!Photos().ok) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    CSrc source(Photos().jpg, QStringLiteral("photo-12mp.jpg"));
    source.m_nKind = CSrc::kVideo;
    QFile file(Photos().jpg);
    const QDateTime modified = QFileInfo(Photos().jpg).lastModified();
    CPlayMap map;
    for (auto _ : state) {
        // A project open meets each picture for the first time in the run.
        state.PauseTiming();
        const bool touched = TouchAsNew(file, modified);
        state.ResumeTiming();
        if (!touched) {
            state.SkipWithError("the picture's time could not be set");
            return;
        }
        if (!map.AddSourceToPlayMap(source)) {
            state.SkipWithError("the picture was refused");
            return;
        }
        map.Clear();
    }
}
BENCHMARK(BM_OpenStillPictureEntry)->Iterations(25)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The picture readers are plug-ins, found through the application.
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
