// Adding a still picture of 12 megapixels (4000 x 3000, JPEG) to the clip collection: the source
// probe and the play-map entry, both on the user-interface thread. A project open gives every
// still its play-map entry again.
#include "bench/RunBenchmarks.h"
#include "model/file/SourceProbe.h"
#include "model/project/Src.h"
#include "playback/PlayMap.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Picture
{
    QTemporaryDir dir;
    QString path;
    bool ok = false;

    Picture()
    {
        path = dir.filePath(QStringLiteral("photo-12mp.jpg"));
        QImage image(4000, 3000, QImage::Format_RGB32);
        // A gradient, so that the encoder has detail to keep, as in a photograph.
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb(x * 255 / image.width(), y * 255 / image.height(), (x ^ y) & 0xFF);
        }
        ok = dir.isValid() && image.save(path, "jpg", 90);
    }
};

const Picture& Photo()
{
    static Picture picture;
    return picture;
}

const QStringList kExtensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};

void BM_AddStillPicture(benchmark::State& state)
{
    if (!Photo().ok) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    CPlayMap map;
    for (auto _ : state) {
        CSrc source;
        const bool probed = ProbeSourceFile(Photo().path, source, kExtensions);
        const bool entered = probed && map.AddSourceToPlayMap(source);
        if (!entered) {
            state.SkipWithError("the picture was refused");
            return;
        }
        map.Clear();
    }
}
BENCHMARK(BM_AddStillPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a project open costs for each still: its play-map entry.
void BM_OpenStillPictureEntry(benchmark::State& state)
{
    if (!Photo().ok) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    CSrc source(Photo().path, QStringLiteral("photo-12mp.jpg"));
    source.m_nKind = CSrc::kVideo;
    CPlayMap map;
    for (auto _ : state) {
        if (!map.AddSourceToPlayMap(source)) {
            state.SkipWithError("the picture was refused");
            return;
        }
        map.Clear();
    }
}
BENCHMARK(BM_OpenStillPictureEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The picture readers are plug-ins, found through the application.
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
