// Clip edits of a large project as a user meets them: each iteration starts from a fresh document
// that holds 1,000 to 100,000 clips on twenty tracks (every clip of an odd track linked to the clip
// at the same place on the track before it), and only the user's action is timed, until it returns.
//
// BM_UndoSelectAllDelete: every clip selected and deleted (outside the timing), then the Undo that
// brings them all back. BM_UndoSelectAllDeleteToIdle: the same Undo once in the process, as the user
// meets it, timed by the user-interface thread's own CPU until the event loop is idle (what the
// restore leaves for the loop included); wall time and the pages it touched for the first time (a
// first touch costs tens of microseconds a page on the machines we measure on) are columns of their own. BM_CopyAllPasteAtEnd: every clip selected, then Copy and a Paste of the
// whole clipboard after the last clip.
//
// The time is wall time; the CPU column is the calling thread's own CPU time (the user-interface
// thread's), as snapshots spread their comparison over helper threads. Run one case per process
// (--benchmark_filter) for the figures of a fresh process.
#include "bench/EventLoop.h"
#include "bench/ThreadClock.h"
#include "editing/rules/ClipOperations.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/Track.h"

#include "RunBenchmarks.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <ctime>
#include <memory>

namespace {

constexpr int kTracks = 20;
constexpr double kSpacing = 1000.0; // ms between the starts of consecutive clips of a track
constexpr double kLength = 800.0;

std::unique_ptr<CStrovanderDoc> MakeDocument(int clips)
{
    auto doc = std::make_unique<CStrovanderDoc>();
    auto source = std::make_unique<CSrc>(QStringLiteral("/media/movie.avi"), QStringLiteral("movie.avi"));
    source->m_nKind = CSrc::kMovie | CSrc::kVideo | CSrc::kAudio;
    source->m_dDuration = kLength;
    CSrc* src = source.get();
    doc->m_sources.push_back(std::move(source));
    CProjectState& state = doc->m_state;
    state.DeleteAllTracks();
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_unique<CTrack>(t % 2 ? CTrack::kAudio : CTrack::kVideo, CTrack::kHeightMedium);
        track->m_strName = QStringLiteral("Track %1").arg(t + 1);
        state.AppendTrack(std::move(track));
    }
    const int perTrack = clips / kTracks;
    for (int t = 0; t < kTracks; ++t) {
        CTrack* track = state.GetTrack(t);
        for (int i = 0; i < perTrack; ++i) {
            auto clip = std::make_unique<CFilm>(src);
            clip->m_dStart = i * kSpacing;
            clip->m_dDuration = kLength;
            clip->m_nFlags = (t % 2 ? CSrc::kAudio : CSrc::kVideo) | CSrc::kMovie;
            clip->m_strName = src->m_strName;
            CFilm* placed = track->InsertClipSorted(std::move(clip));
            if (t % 2)
                placed->LinkWith(state.GetTrack(t - 1)->GetClip(i));
        }
    }
    doc->m_dProjectSize = perTrack * kSpacing;
    doc->RecountSourceUsage();
    doc->ClearUndoHistory();
    return doc;
}

void SelectAll(CProjectState& state)
{
    for (const auto& track : state.GetTracks()) {
        for (const auto& clip : track->GetClips())
            clip->m_bSelected = true;
    }
}

void BM_UndoSelectAllDelete(benchmark::State& bench)
{
    const int clips = static_cast<int>(bench.range(0));
    for (auto _ : bench) {
        bench.PauseTiming();
        std::unique_ptr<CStrovanderDoc> doc = MakeDocument(clips);
        SelectAll(doc->m_state);
        if (ClipOperations::DeleteSelectedClips(*doc) != clips / kTracks * kTracks)
            bench.SkipWithError("not every clip was deleted");
        bench.ResumeTiming();
        if (!doc->Undo())
            bench.SkipWithError("nothing to undo");
        bench.PauseTiming();
        if (doc->m_state.GetClipCount() != clips / kTracks * kTracks)
            bench.SkipWithError("the Undo did not bring every clip back");
        doc.reset();
        bench.ResumeTiming();
    }
    bench.counters["clips"] = clips;
}
BENCHMARK(BM_UndoSelectAllDelete)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Pages touched for the first time (minor faults) by the process so far.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_UndoSelectAllDeleteToIdle(benchmark::State& bench)
{
    const int clips = static_cast<int>(bench.range(0));
    double wall = 0.0;
    long faults = 0;
    for (auto _ : bench) {
        std::unique_ptr<CStrovanderDoc> doc = MakeDocument(clips);
        SelectAll(doc->m_state);
        if (ClipOperations::DeleteSelectedClips(*doc) != clips / kTracks * kTracks)
            bench.SkipWithError("not every clip was deleted");
        RunToIdle();
        QElapsedTimer clock;
        clock.start();
        const long faultsBefore = MinorFaults();
        const double start = ThreadCpuSeconds();
        const bool undone = doc->Undo();
        RunToIdle();
        bench.SetIterationTime(ThreadCpuSeconds() - start);
        wall = double(clock.nsecsElapsed()) * 1e-6;
        faults = MinorFaults() - faultsBefore;
        if (!undone)
            bench.SkipWithError("nothing to undo");
        if (doc->m_state.GetClipCount() != clips / kTracks * kTracks)
            bench.SkipWithError("the Undo did not bring every clip back");
    }
    bench.counters["clips"] = clips;
    bench.counters["wall_ms"] = wall;
    bench.counters["new_pages"] = double(faults);
}
BENCHMARK(BM_UndoSelectAllDeleteToIdle)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseManualTime();

void BM_CopyAllPasteAtEnd(benchmark::State& bench)
{
    const int clips = static_cast<int>(bench.range(0));
    for (auto _ : bench) {
        bench.PauseTiming();
        std::unique_ptr<CStrovanderDoc> doc = MakeDocument(clips);
        SelectAll(doc->m_state);
        const double end = clips / kTracks * kSpacing;
        bench.ResumeTiming();
        ClipOperations::CopySelectedClips(*doc);
        if (!ClipOperations::PasteClipboard(*doc, end))
            bench.SkipWithError("the paste was refused");
        bench.PauseTiming();
        if (doc->m_state.GetClipCount() != 2 * (clips / kTracks * kTracks))
            bench.SkipWithError("not every copy was pasted");
        doc.reset();
        bench.ResumeTiming();
    }
    bench.counters["clips"] = clips;
}
BENCHMARK(BM_CopyAllPasteAtEnd)->Arg(25'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
