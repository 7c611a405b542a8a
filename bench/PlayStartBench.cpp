// Play start: building the play lists of a project before anything plays, and (BM_PlayStart) the
// whole start of Play on the software board: the lists, the board's time lines and the start. Two video tracks share
// the clips: the first has a gap after every clip, the second fills each gap, wholly or (the second
// layout) only in its middle, which leaves two stretches of every gap that nothing can fill.
#include "bench/ThreadClock.h"
#include "components/ComponentFactory.h"
#include "components/QelPlayMovie.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "playback/BoardPresent.h"
#include "playback/PlayMap.h"
#include "playback/PlaybackController.h"
#include "playback/PlayTaskList.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSources = 1000;

// A movie player that opens every path: the lists need play-map entries, not files.
class CStubMovie final : public IQelPlayMovie
{
public:
    HRESULT OpenFile(const QString&) override { return S_OK; }
    HRESULT GetMovieInfo(int, int*, int*, int*, double*, double*, double*, double*) override { return S_OK; }
    HRESULT CopyToJPEGImage(IQelPlayJPEGImage*, double) override { return E_NOTIMPL; }
    HRESULT CopyToYCrCbImage(IQelPlayYCrCbImage*, double) override { return E_NOTIMPL; }
};

struct Project
{
    std::vector<std::unique_ptr<CSrc>> sources;
    CProjectState state;
    CPlayMap map;
    double endMs = 0.0;
};

enum class Gaps { Covered, PartlyCovered };

// clips in all, half on each video track: video 1 plays 1 s of every 2 s; video 2 holds 1.2 s
// clips that cover each gap of video 1 and overlap its clips by 0.1 s on both sides, or 0.6 s clips
// in the middle of each gap.
std::unique_ptr<Project> MakeProject(int clips, Gaps gaps)
{
    CScopedComponentOverride movies(ClassId::QelPlayMovie, [](std::shared_ptr<IComponent>& out) {
        out = std::static_pointer_cast<IQelPlayMovie>(std::make_shared<CStubMovie>());
        return S_OK;
    });
    auto project = std::make_unique<Project>();
    for (int i = 0; i < kSources; ++i) {
        auto source = std::make_unique<CSrc>(QStringLiteral("/media/clip%1.avi").arg(i),
                                             QStringLiteral("clip%1.avi").arg(i));
        source->m_nKind = CSrc::kMovie | CSrc::kVideo | CSrc::kAudio;
        source->m_dDuration = 60000.0;
        project->map.AddSourceToPlayMap(*source);
        project->sources.push_back(std::move(source));
    }
    CTrack* video1 = project->state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 48));
    CTrack* video2 = project->state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 48));
    const int perTrack = clips / 2;
    for (int i = 0; i < perTrack; ++i) {
        for (int t = 0; t < 2; ++t) {
            CSrc* source = project->sources[static_cast<size_t>((2 * i + t) % kSources)].get();
            auto clip = std::make_unique<CFilm>(source);
            clip->m_nFlags = CSrc::kMovie | CSrc::kVideo;
            const bool covered = gaps == Gaps::Covered;
            clip->m_dStart = i * 2000.0 + (t == 0 ? 0.0 : covered ? 900.0 : 1200.0);
            clip->m_dDuration = t == 0 ? 1000.0 : covered ? 1200.0 : 600.0;
            clip->m_dInPoint = (i % 50) * 1000.0;
            clip->m_dSourceLength = source->m_dDuration;
            (t == 0 ? video1 : video2)->InsertClipSorted(std::move(clip));
        }
    }
    project->endMs = perTrack * 2000.0;
    return project;
}

void BuildPlayLists(benchmark::State& state, Gaps gaps)
{
    SetDefaultVideoStandard();
    const std::unique_ptr<Project> project = MakeProject(static_cast<int>(state.range(0)), gaps);
    std::vector<CTrack*> audioTracks;
    std::vector<CTrack*> titleTracks;
    size_t videoTasks = 0;
    for (auto _ : state) {
        CPlayTaskList list(0.0, project->endMs, g_dFrameDelta, &project->map);
        const bool built = list.Build(false, project->state.GetTracks(), project->state.IsAnyTrackSolo(), audioTracks,
                                      titleTracks);
        videoTasks = list.GetVideoTasks().size();
        benchmark::DoNotOptimize(built);
    }
    state.counters["clips"] = static_cast<double>(state.range(0));
    state.counters["video_tasks"] = static_cast<double>(videoTasks);
}

void BM_BuildPlayLists(benchmark::State& state)
{
    BuildPlayLists(state, Gaps::Covered);
}
BENCHMARK(BM_BuildPlayLists)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BuildPlayListsPartlyFilledGaps(benchmark::State& state)
{
    BuildPlayLists(state, Gaps::PartlyCovered);
}
BENCHMARK(BM_BuildPlayListsPartlyFilledGaps)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// From the command to the first frame scheduled: the lists built, the board prepared and started,
// as Play does it in the running editor. Stopping again is outside the timed part.
void PlayStart(benchmark::State& state, Gaps gaps)
{
    SetDefaultVideoStandard();
    const std::unique_ptr<Project> project = MakeProject(static_cast<int>(state.range(0)), gaps);
    g_bBoardPresent = true;
    CPlaybackController controller;
    std::vector<CTrack*> audioTracks;
    std::vector<CTrack*> titleTracks;
    for (auto _ : state) {
        CPlayTaskList list(0.0, project->endMs, g_dFrameDelta, &project->map);
        const bool started = list.Build(false, project->state.GetTracks(), project->state.IsAnyTrackSolo(),
                                        audioTracks, titleTracks)
            && controller.Prepare(0.0, project->endMs, list, g_dFrameDelta, audioTracks) && controller.Play();
        if (!started)
            state.SkipWithError("Play did not start");
        state.PauseTiming();
        controller.Stop();
        state.ResumeTiming();
    }
    state.counters["clips"] = static_cast<double>(state.range(0));
}

void BM_PlayStart(benchmark::State& state)
{
    PlayStart(state, Gaps::Covered);
}
BENCHMARK(BM_PlayStart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlayStartPartlyFilledGaps(benchmark::State& state)
{
    PlayStart(state, Gaps::PartlyCovered);
}
BENCHMARK(BM_PlayStartPartlyFilledGaps)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Resident bytes of the process: the pages it has touched and still holds.
double ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The first Play of the process, as a user meets it: the project made, then Play once, from the
// command until the board plays, the lists alive as they are while it plays. Measured: the UI
// thread's own CPU, the new resident memory and the heap that stays in use, per clip. Run it alone
// (--benchmark_filter) so that nothing before it has warmed the heap.
void BM_FirstPlayStart(benchmark::State& state)
{
    SetDefaultVideoStandard();
    const int clips = static_cast<int>(state.range(0));
    const std::unique_ptr<Project> project = MakeProject(clips, Gaps::Covered);
    g_bBoardPresent = true;
    for (auto _ : state) {
        CPlaybackController controller;
        std::vector<CTrack*> audioTracks;
        std::vector<CTrack*> titleTracks;
        const double residentBefore = ResidentBytes();
        const std::size_t heapBefore = mallinfo2().uordblks;
        const double cpuBefore = ThreadCpuSeconds() * 1e3;
        CPlayTaskList list(0.0, project->endMs, g_dFrameDelta, &project->map);
        const bool started = list.Build(false, project->state.GetTracks(), project->state.IsAnyTrackSolo(),
                                        audioTracks, titleTracks)
            && controller.Prepare(0.0, project->endMs, list, g_dFrameDelta, audioTracks) && controller.Play();
        const double cpu = ThreadCpuSeconds() * 1e3 - cpuBefore;
        const double heap = double(mallinfo2().uordblks) - double(heapBefore);
        const double resident = ResidentBytes() - residentBefore;
        if (!started)
            state.SkipWithError("Play did not start");
        state.counters["cpu_ms"] = cpu;
        state.counters["new_resident_B_per_clip"] = resident / clips;
        state.counters["heap_B_per_clip"] = heap / clips;
        controller.Stop();
    }
    state.counters["clips"] = static_cast<double>(clips);
}
BENCHMARK(BM_FirstPlayStart)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
