// Undo at scale: what one snapshot costs to take, and how much memory a hundred edits keep, on
// projects of 1,000, 10,000 and 100,000 clips over twenty tracks. Heap figures are read outside the
// timed loops. On large projects a snapshot compares the tracks on helper threads, so the snapshot
// benchmarks count the CPU time of the whole process, over wall time.
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <random>

namespace {

constexpr int kTracks = 20;
constexpr int kEdits = 100;

size_t HeapInUse() { return mallinfo2().uordblks; }

// Twenty tracks sharing the clips evenly, every clip of an odd track linked to the clip at the same
// place on the track before it (the video and audio of one movie), named, with ten clipboard clips.
std::unique_ptr<CProjectState> MakeState(CSrc& src, int clips)
{
    auto state = std::make_unique<CProjectState>();
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_unique<CTrack>(t % 2 ? CTrack::kAudio : CTrack::kVideo, 48);
        track->m_strName = QStringLiteral("Track %1").arg(t + 1);
        state->AppendTrack(std::move(track));
    }
    const int perTrack = clips / kTracks;
    for (int t = 0; t < kTracks; ++t) {
        CTrack* track = state->GetTrack(t);
        for (int i = 0; i < perTrack; ++i) {
            auto clip = std::make_unique<CFilm>(&src);
            clip->m_dStart = i * 1000.0;
            clip->m_dDuration = 800.0;
            clip->m_strName = src.m_strName;
            CFilm* placed = track->InsertClipSorted(std::move(clip));
            if (t % 2)
                placed->LinkWith(state->GetTrack(t - 1)->GetClip(i));
        }
    }
    for (int i = 0; i < 10; ++i)
        state->AppendToClipboard(std::make_unique<CFilm>(*state->GetTrack(0)->GetClip(i)));
    return state;
}

// One edit as the tracks view makes it: the snapshot first, then a linked pair of clips moves a
// little (two tracks change, eighteen do not).
void MoveOnePair(CProjectState& state, CUndoManager& undo, std::mt19937& random)
{
    undo.Push(state, UndoAction::MoveDrag);
    undo.ResetLastAction();
    CTrack* video = state.GetTrack(static_cast<int>(random() % (kTracks / 2)) * 2);
    CFilm* clip = video->GetClip(static_cast<int>(random() % static_cast<unsigned>(video->GetClipCount())));
    const double offset = (random() % 2 ? 1.0 : -1.0) * 40.0;
    for (CFilm* partner : clip->GetLinks()) {
        if (partner->GetTrack())
            partner->GetTrack()->MoveClip(partner, partner->m_dStart + offset);
    }
    video->MoveClip(clip, clip->m_dStart + offset);
}

// A click on a clip: the snapshot, then the selection moves to that clip.
void ClickOneClip(CProjectState& state, CUndoManager& undo, std::mt19937& random)
{
    undo.Push(state, UndoAction::ClickSelect);
    std::vector<CFilm*> selected;
    state.GetSelectedClips(selected, nullptr);
    for (CFilm* clip : selected)
        clip->m_bSelected = false;
    CTrack* track = state.GetTrack(static_cast<int>(random() % kTracks));
    track->GetClip(static_cast<int>(random() % static_cast<unsigned>(track->GetClipCount())))->m_bSelected = true;
}

// The time of one snapshot of a project that the previous edit changed in one linked pair.
void BM_UndoSnapshot(benchmark::State& bench)
{
    CSrc src(QStringLiteral("/media/movie.avi"), QStringLiteral("movie.avi"));
    src.m_dDuration = 800.0;
    const std::unique_ptr<CProjectState> live = MakeState(src, static_cast<int>(bench.range(0)));
    CUndoManager undo;
    std::mt19937 random(7);
    MoveOnePair(*live, undo, random);
    for (auto _ : bench) {
        bench.PauseTiming();
        undo.ResetLastAction();
        CTrack* video = live->GetTrack(static_cast<int>(random() % (kTracks / 2)) * 2);
        CFilm* clip = video->GetClip(static_cast<int>(random() % static_cast<unsigned>(video->GetClipCount())));
        clip->m_dLevel = clip->m_dLevel > 0.5 ? 0.25 : 0.75;
        bench.ResumeTiming();
        benchmark::DoNotOptimize(undo.Push(*live, UndoAction::MoveDrag));
    }
    bench.counters["clips"] = live->GetClipCount();
}
BENCHMARK(BM_UndoSnapshot)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()
    ->UseRealTime();

// The time of one click-select snapshot (the selection is all that changed since the last one).
void BM_UndoSelectionSnapshot(benchmark::State& bench)
{
    CSrc src(QStringLiteral("/media/movie.avi"), QStringLiteral("movie.avi"));
    src.m_dDuration = 800.0;
    const std::unique_ptr<CProjectState> live = MakeState(src, static_cast<int>(bench.range(0)));
    CUndoManager undo;
    std::mt19937 random(11);
    ClickOneClip(*live, undo, random);
    for (auto _ : bench) {
        bench.PauseTiming();
        std::vector<CFilm*> selected;
        live->GetSelectedClips(selected, nullptr);
        for (CFilm* clip : selected)
            clip->m_bSelected = false;
        CTrack* track = live->GetTrack(static_cast<int>(random() % kTracks));
        track->GetClip(static_cast<int>(random() % static_cast<unsigned>(track->GetClipCount())))->m_bSelected = true;
        bench.ResumeTiming();
        benchmark::DoNotOptimize(undo.Push(*live, UndoAction::ClickSelect));
    }
    bench.counters["clips"] = live->GetClipCount();
}
BENCHMARK(BM_UndoSelectionSnapshot)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()
    ->UseRealTime();

// One Undo of an edit that moved a linked pair (two tracks of twenty changed), then its Redo
// outside the timed part, so that every step undoes the same kind of edit.
void BM_UndoStep(benchmark::State& bench)
{
    CSrc src(QStringLiteral("/media/movie.avi"), QStringLiteral("movie.avi"));
    src.m_dDuration = 800.0;
    const std::unique_ptr<CProjectState> live = MakeState(src, static_cast<int>(bench.range(0)));
    CUndoManager undo;
    std::mt19937 random(5);
    for (auto _ : bench) {
        bench.PauseTiming();
        MoveOnePair(*live, undo, random);
        bench.ResumeTiming();
        if (!undo.Step(*live, true))
            bench.SkipWithError("nothing to undo");
    }
    bench.counters["clips"] = live->GetClipCount();
}
BENCHMARK(BM_UndoStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()
    ->UseRealTime();

// A hundred edits (moves of linked pairs and clicks, one in four a click) from an empty history;
// the memory the history then holds is measured once more after the timed loop, beside the memory
// of the project itself.
void BM_UndoMemoryAfterEdits(benchmark::State& bench)
{
    CSrc src(QStringLiteral("/media/movie.avi"), QStringLiteral("movie.avi"));
    src.m_dDuration = 800.0;
    const int clips = static_cast<int>(bench.range(0));
    const auto runEdits = [](CProjectState& state, CUndoManager& undo) {
        std::mt19937 random(3);
        for (int i = 0; i < kEdits; ++i) {
            if (i % 4 == 3)
                ClickOneClip(state, undo, random);
            else
                MoveOnePair(state, undo, random);
        }
    };
    for (auto _ : bench) {
        bench.PauseTiming();
        std::unique_ptr<CProjectState> live = MakeState(src, clips);
        auto undo = std::make_unique<CUndoManager>();
        bench.ResumeTiming();
        runEdits(*live, *undo);
        bench.PauseTiming();
        undo.reset();
        live.reset();
        bench.ResumeTiming();
    }

    const size_t beforeProject = HeapInUse();
    std::unique_ptr<CProjectState> live = MakeState(src, clips);
    const size_t projectBytes = HeapInUse() - beforeProject;
    auto undo = std::make_unique<CUndoManager>();
    const size_t beforeEdits = HeapInUse();
    runEdits(*live, *undo);
    const size_t afterEdits = HeapInUse();
    const double undoBytes = static_cast<double>(afterEdits) - static_cast<double>(beforeEdits);
    bench.counters["clips"] = clips;
    bench.counters["project_MB"] = static_cast<double>(projectBytes) / (1024.0 * 1024.0);
    bench.counters["undo_MB"] = undoBytes / (1024.0 * 1024.0);
    bench.counters["undo_per_project"] = undoBytes / static_cast<double>(projectBytes);
    bench.counters["records"] = undo->GetRecordCount();
}
BENCHMARK(BM_UndoMemoryAfterEdits)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
