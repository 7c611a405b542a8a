// The project model's hot paths: the deep copy that every undo snapshot makes, and the sorted
// insertion that every clip placement goes through.
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/Track.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

namespace {

constexpr int kTracks = 20;
constexpr int kClipsPerTrack = 5000; // 100,000 clips in all

// Twenty tracks of 5,000 clips, every clip of an even track linked to its neighbour on the next
// track (the video and audio of one movie), named, with ten clipboard clips.
std::unique_ptr<CProjectState> MakeLargeState(CSrc& src)
{
    auto state = std::make_unique<CProjectState>();
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_unique<CTrack>(t % 2 ? CTrack::kAudio : CTrack::kVideo, 48);
        track->m_strName = QStringLiteral("Track %1").arg(t + 1);
        state->AppendTrack(std::move(track));
    }
    for (int t = 0; t < kTracks; ++t) {
        CTrack* track = state->GetTrack(t);
        for (int i = 0; i < kClipsPerTrack; ++i) {
            auto clip = std::make_unique<CFilm>(&src);
            clip->m_dStart = i * 1000.0;
            clip->m_dDuration = 800.0;
            clip->m_strName = src.m_strName;
            CFilm* placed = track->InsertClipSorted(std::move(clip));
            if (t % 2)
                placed->LinkWith(state->GetTrack(t - 1)->GetClip(i));
        }
    }
    for (int i = 0; i < 10; ++i) {
        auto copy = std::make_unique<CFilm>(*state->GetTrack(0)->GetClip(i));
        state->AppendToClipboard(std::move(copy));
    }
    return state;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_SnapshotProjectState(benchmark::State& bench)
{
    CSrc src(QStringLiteral("/media/movie.avi"), QStringLiteral("movie.avi"));
    src.m_dDuration = 800.0;
    const std::unique_ptr<CProjectState> live = MakeLargeState(src);
    for (auto _ : bench) {
        std::unique_ptr<CProjectState> snapshot = live->Clone();
        benchmark::DoNotOptimize(snapshot.get());
        bench.PauseTiming();
        snapshot.reset();
        bench.ResumeTiming();
    }
    // The heap statistics walk the allocator's arenas, so they are read once, outside the timed loop.
    const size_t before = HeapInUse();
    std::unique_ptr<CProjectState> measured = live->Clone();
    const size_t bytes = HeapInUse() - before;
    measured.reset();
    bench.counters["clips"] = live->GetClipCount();
    bench.counters["snapshot_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    bench.counters["bytes_per_clip"] = static_cast<double>(bytes) / live->GetClipCount();
    bench.counters["sizeof_CFilm"] = sizeof(CFilm);
}
BENCHMARK(BM_SnapshotProjectState)->Unit(benchmark::kMillisecond);

// Freeing a snapshot: every clip leaves its partner's link list.
void BM_FreeSnapshot(benchmark::State& bench)
{
    CSrc src(QStringLiteral("/media/movie.avi"), QStringLiteral("movie.avi"));
    const std::unique_ptr<CProjectState> live = MakeLargeState(src);
    for (auto _ : bench) {
        bench.PauseTiming();
        std::unique_ptr<CProjectState> snapshot = live->Clone();
        bench.ResumeTiming();
        snapshot.reset();
    }
}
BENCHMARK(BM_FreeSnapshot)->Unit(benchmark::kMillisecond);

// One clip into a gap of a track of 10,000 clips, then out again, so the track keeps its size.
void BM_InsertClipSorted(benchmark::State& bench)
{
    CTrack track(CTrack::kVideo, 48);
    for (int i = 0; i < 10000; ++i) {
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = i * 1000.0;
        clip->m_dDuration = 500.0;
        track.InsertClipSorted(std::move(clip));
    }
    int i = 0;
    for (auto _ : bench) {
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = (i * 7919 % 10000) * 1000.0 + 600.0; // spread over the whole track
        clip->m_dDuration = 300.0;
        CFilm* placed = track.InsertClipSorted(std::move(clip));
        benchmark::DoNotOptimize(placed);
        std::unique_ptr<CFilm> back = track.RemoveClip(placed);
        ++i;
    }
    bench.counters["clips"] = track.GetClipCount();
}
BENCHMARK(BM_InsertClipSorted);

// A refused insertion: the overlap test alone.
void BM_OverlapsAnyClip(benchmark::State& bench)
{
    CTrack track(CTrack::kVideo, 48);
    for (int i = 0; i < 10000; ++i) {
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = i * 1000.0;
        clip->m_dDuration = 500.0;
        track.InsertClipSorted(std::move(clip));
    }
    CFilm probe;
    probe.m_dDuration = 300.0;
    int i = 0;
    for (auto _ : bench) {
        probe.m_dStart = (i++ * 7919 % 10000) * 1000.0 + 100.0;
        benchmark::DoNotOptimize(track.OverlapsAnyClip(probe));
    }
}
BENCHMARK(BM_OverlapsAnyClip);

} // namespace

BENCHMARK_MAIN();
