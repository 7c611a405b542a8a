// Thumbnails per second: the in-point, last and inner frames of 50 clips of a 720 x 576
// Motion-JPEG movie of 300 frames, decoded and scaled to 64 x 48 as the worker does.
//
// Then four movies (640 x 480 and 1920 x 1080, Motion-JPEG and MPEG-4) with fine detail, each
// asked for the same frames in the same order three ways: the worker's decoding, and the floor
// beside it: the file opened once, and per frame a seek, the decode of that frame and one
// sws_scale to the thumbnail size.
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "playback/FrameDecoder.h"
#include "playback/FrameImageCache.h"
#include "playback/ThumbnailDecoder.h"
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
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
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

BENCHMARK(BM_StrovanderThumbnails)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// ---- the four movies beside the decode-and-scale floor

constexpr int kMovieFrames = 50; // 2 s at 25 fps
constexpr int kRequestsPerMovie = 25;

struct FourMovieSpec
{
    const char* name;
    int width;
    int height;
    MediaFixtures::VideoCodec codec;
};

constexpr FourMovieSpec kFourMovies[] = {
    {"640x480-mjpeg", 640, 480, MediaFixtures::VideoCodec::Mjpeg},
    {"640x480-mpeg4", 640, 480, MediaFixtures::VideoCodec::Mpeg4},
    {"1920x1080-mjpeg", 1920, 1080, MediaFixtures::VideoCodec::Mjpeg},
    {"1920x1080-mpeg4", 1920, 1080, MediaFixtures::VideoCodec::Mpeg4},
};

struct DetailedMovie
{
    QString path;
    QString error;
    std::vector<FrameRequest> requests;
};

// Written once per program, in one directory that lives as long as the program.
const DetailedMovie& FourMovie(int index)
{
    static QTemporaryDir dir;
    static std::vector<DetailedMovie> movies = [] {
        av_log_set_level(AV_LOG_ERROR);
        std::vector<DetailedMovie> made;
        for (const FourMovieSpec& four : kFourMovies) {
            DetailedMovie movie;
            movie.path = dir.filePath(QString::fromLatin1(four.name) + QStringLiteral(".avi"));
            MediaFixtures::MovieSpec spec;
            spec.video = four.codec;
            spec.width = four.width;
            spec.height = four.height;
            spec.frames = kMovieFrames;
            spec.gop = 12; // the encoder's usual key frame distance (MPEG-4)
            spec.textured = true;
            if (!dir.isValid() || !MediaFixtures::WriteMovie(movie.path, spec, &movie.error)) {
                if (movie.error.isEmpty())
                    movie.error = QStringLiteral("no temporary directory");
            }
            // Frames in an order that jumps about, as clips of one source along the tracks do;
            // each time lies inside its frame.
            for (int k = 0; k < kRequestsPerMovie; ++k) {
                FrameRequest request;
                request.sourceId = 1;
                request.path = movie.path;
                request.kind = CSrc::kMovie | CSrc::kVideo;
                request.width = four.width;
                request.height = four.height;
                request.time = ((k * 13) % kMovieFrames) * 40.0 + 5.0;
                movie.requests.push_back(request);
            }
            made.push_back(std::move(movie));
        }
        return made;
    }();
    return movies[static_cast<size_t>(index)];
}

bool ReadyOrSkip(benchmark::State& state, const DetailedMovie& movie)
{
    if (movie.error.isEmpty())
        return true;
    state.SkipWithError(movie.error.toStdString().c_str());
    return false;
}

void CountThumbnails(benchmark::State& state, const DetailedMovie& movie, int index)
{
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(movie.requests.size()));
    state.SetLabel(kFourMovies[index].name);
}

// The editor's thumbnails as the worker makes them: its decoder keeps the movie open.
void BM_MovieThumbnails(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    const DetailedMovie& movie = FourMovie(index);
    if (!ReadyOrSkip(state, movie))
        return;
    CThumbnailDecoder decoder;
    for (auto _ : state) {
        for (const FrameRequest& request : movie.requests) {
            FrameResult result = decoder.Decode(request);
            if (!result.Succeeded()) {
                state.SkipWithError(result.errorStep.toStdString().c_str());
                return;
            }
            benchmark::DoNotOptimize(result.image.constBits());
        }
    }
    CountThumbnails(state, movie, index);
}
BENCHMARK(BM_MovieThumbnails)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The same, each request opening the movie afresh (what every request cost before the worker
// kept its movies open, and what it costs when the descriptor budget has no room left).
void BM_MovieThumbnailsEachOpened(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    const DetailedMovie& movie = FourMovie(index);
    if (!ReadyOrSkip(state, movie))
        return;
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
    CountThumbnails(state, movie, index);
}
BENCHMARK(BM_MovieThumbnailsEachOpened)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The floor: FFmpeg alone, the file opened once, per frame a seek, the decode up to the frame
// shown at the time, and sws_scale straight to 64 x 48 RGB.
class CDecodeAndScale
{
public:
    explicit CDecodeAndScale(const QString& path)
    {
        const QByteArray name = path.toLocal8Bit();
        if (avformat_open_input(&m_format, name.constData(), nullptr, nullptr) < 0
            || avformat_find_stream_info(m_format, nullptr) < 0)
            return;
        const AVCodec* codec = nullptr;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec || !(m_decoder = avcodec_alloc_context3(codec)))
            return;
        m_decoder->thread_count = 1;
        if (avcodec_parameters_to_context(m_decoder, m_format->streams[m_stream]->codecpar) < 0
            || avcodec_open2(m_decoder, codec, nullptr) < 0)
            return;
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        m_ok = m_packet && m_frame;
    }
    ~CDecodeAndScale()
    {
        sws_freeContext(m_sws);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_decoder);
        avformat_close_input(&m_format);
    }
    CDecodeAndScale(const CDecodeAndScale&) = delete;
    CDecodeAndScale& operator=(const CDecodeAndScale&) = delete;

    bool IsOpen() const { return m_ok; }

    bool Thumbnail(double timeMs, std::vector<std::uint8_t>& rgb)
    {
        const AVStream* stream = m_format->streams[m_stream];
        const std::int64_t target = av_rescale_q(std::int64_t(timeMs * 1000.0), AVRational{1, 1000000}, stream->time_base);
        if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        avcodec_flush_buffers(m_decoder);
        for (;;) {
            if (av_read_frame(m_format, m_packet) < 0)
                return false;
            const bool ours = m_packet->stream_index == m_stream;
            const int sent = ours ? avcodec_send_packet(m_decoder, m_packet) : 0;
            av_packet_unref(m_packet);
            if (sent < 0)
                return false;
            while (ours && avcodec_receive_frame(m_decoder, m_frame) == 0) {
                const std::int64_t shown = m_frame->best_effort_timestamp;
                if (shown + m_frame->pkt_duration > target)
                    return Scale(rgb);
                av_frame_unref(m_frame);
            }
        }
    }

private:
    bool Scale(std::vector<std::uint8_t>& rgb)
    {
        m_sws = sws_getCachedContext(m_sws, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format), 64, 48,
                                     AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        rgb.resize(64 * 48 * 3);
        std::uint8_t* planes[1] = {rgb.data()};
        const int strides[1] = {64 * 3};
        const bool scaled = m_sws && sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, planes,
                                               strides) == 48;
        av_frame_unref(m_frame);
        return scaled;
    }

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_sws = nullptr;
    int m_stream = -1;
    bool m_ok = false;
};

void BM_DecodeAndScaleFloor(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    const DetailedMovie& movie = FourMovie(index);
    if (!ReadyOrSkip(state, movie))
        return;
    CDecodeAndScale floor(movie.path);
    if (!floor.IsOpen()) {
        state.SkipWithError("the floor cannot open the movie");
        return;
    }
    std::vector<std::uint8_t> rgb;
    for (auto _ : state) {
        for (const FrameRequest& request : movie.requests) {
            if (!floor.Thumbnail(request.time, rgb)) {
                state.SkipWithError("the floor cannot decode a frame");
                return;
            }
            benchmark::DoNotOptimize(rgb.data());
        }
    }
    CountThumbnails(state, movie, index);
}
BENCHMARK(BM_DecodeAndScaleFloor)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
