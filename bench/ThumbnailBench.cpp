// Thumbnails per second: the in-point, last and inner frames of 50 clips of a 720 x 576
// Motion-JPEG movie of 300 frames, decoded and scaled to 64 x 48 as the worker does.
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "playback/FrameDecoder.h"
#include "playback/FrameImageCache.h"
#include "playback/ThumbnailScheduler.h"
#include "tests/support/MediaFixtures.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr int kClips = 50;

struct BenchMovie
{
    QTemporaryDir dir;
    QString path;
    QString error;
    std::vector<FrameRequest> requests; // in the order the tracks view asks for them

    BenchMovie()
    {
        path = dir.filePath(QStringLiteral("bench-720x576-mjpeg.avi"));
        MediaFixtures::MovieSpec spec = MediaFixtures::MjpegPcmAvi();
        spec.width = 720;
        spec.height = 576;
        spec.frames = 300;
        spec.audioRate = 0;
        if (!dir.isValid() || !MediaFixtures::WriteMovie(path, spec, &error))
            return;

        av_log_set_level(AV_LOG_ERROR);

        // 50 clips of 2 s from in-points spread over the movie, a thumbnail every 400 ms: each
        // gives its in-point, its last frame and three inner frames. Each clip has a source of its
        // own (all the same file), so that no clip finds its frames cached by another's.
        SetDefaultVideoStandard();
        std::vector<std::unique_ptr<CSrc>> sources;
        CProjectState state;
        CFrameImageCache cache;
        CTrack* track = state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 48));
        for (int i = 0; i < kClips; ++i) {
            auto source = std::make_unique<CSrc>(path, QStringLiteral("bench.avi"));
            source->m_nKind = CSrc::kMovie | CSrc::kVideo;
            source->m_nWidth = spec.width;
            source->m_nHeight = spec.height;
            source->m_dDuration = 12000.0;
            cache.AddSource(source.get());
            auto clip = std::make_unique<CFilm>(source.get());
            sources.push_back(std::move(source));
            clip->m_dStart = i * 2000.0;
            clip->m_dDuration = 2000.0;
            clip->m_dInPoint = (i * 1960) % 10000 + 20.0;
            track->InsertClipSorted(std::move(clip));
        }
        state.SetVisibleRange(0.0, 20000.0);
        cache.UpdateInterval(state.GetTimeLineWindow(1601)); // 400 ms
        CThumbnailScheduler scheduler(cache, &state, [](const CFilm&) {});
        const QImage placeholder(64, 48, QImage::Format_RGB888);
        FrameRequest request;
        while (scheduler.FindNextThumbnailRequest(request)) {
            requests.push_back(request);
            FrameResult stored;
            stored.sourceId = request.sourceId;
            stored.time = request.time;
            stored.image = placeholder;
            scheduler.OnThumbnailReady(stored);
            request = FrameRequest();
        }
    }
};

const BenchMovie& Movie()
{
    static BenchMovie movie;
    return movie;
}

void BM_StrovanderThumbnails(benchmark::State& state)
{
    const BenchMovie& movie = Movie();
    if (!movie.error.isEmpty() || movie.requests.empty()) {
        state.SkipWithError(movie.error.isEmpty() ? "no requests" : movie.error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        for (const FrameRequest& request : movie.requests) {
            FrameResult result = CFrameDecoder::DecodeFrame(request);
            if (!result.Succeeded()) {
                state.SkipWithError(result.errorStep.toStdString().c_str());
                return;
            }
            benchmark::DoNotOptimize(result.image.constBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(movie.requests.size()));
    state.counters["thumbnails"] = static_cast<double>(movie.requests.size());
}

// One run of the command; false when it cannot be started or fails.
BENCHMARK(BM_StrovanderThumbnails)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
