// One thumbnail request of the tracks view in a large project: 1,000 movie sources and 20,000
// clips on two video tracks, the view showing 20 s in the middle of the programme (a thumbnail
// every 400 ms). And one fill of the cache, as the worker drives it, in projects of 2,000 to
// 100,000 clips on 20 tracks: what the user-interface thread spends on it in all, and per request;
// and the one request of such a fill that passes the most clips, met at the start of a round. And
// the fill as a user meets it: a fresh project of 100,000 clips in a fresh process, the worst
// request measured in the thread's own CPU time.
#include "bench/ThreadClock.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "playback/FrameImageCache.h"
#include "playback/FrameRequest.h"
#include "playback/FrameResult.h"
#include "playback/ThumbnailScheduler.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kSources = 1000;
constexpr int kClipsPerTrack = 10000;
constexpr double kClipMs = 2000.0;

struct Project
{
    std::vector<std::unique_ptr<CSrc>> sources;
    CProjectState state;
    CFrameImageCache cache;
    std::unique_ptr<CThumbnailScheduler> scheduler;
};

std::unique_ptr<Project> MakeProject()
{
    SetDefaultVideoStandard();
    auto project = std::make_unique<Project>();
    for (int i = 0; i < kSources; ++i) {
        auto source = std::make_unique<CSrc>(QStringLiteral("/media/clip%1.avi").arg(i),
                                             QStringLiteral("clip%1.avi").arg(i));
        source->m_nKind = CSrc::kMovie | CSrc::kVideo;
        source->m_nWidth = 720;
        source->m_nHeight = 576;
        source->m_dDuration = 60000.0;
        project->cache.AddSource(source.get());
        project->sources.push_back(std::move(source));
    }
    for (int t = 0; t < 2; ++t) {
        CTrack* track = project->state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 48));
        for (int i = 0; i < kClipsPerTrack; ++i) {
            CSrc* source = project->sources[static_cast<size_t>((7 * i + t) % kSources)].get();
            auto clip = std::make_unique<CFilm>(source);
            clip->m_nFlags = CSrc::kMovie | CSrc::kVideo;
            clip->m_dStart = i * kClipMs + t * 500.0;
            clip->m_dDuration = kClipMs - 100.0;
            clip->m_dInPoint = (i % 20) * 2000.0;
            clip->m_dSourceLength = source->m_dDuration;
            track->InsertClipSorted(std::move(clip));
        }
    }
    const double middle = kClipsPerTrack * kClipMs / 2.0;
    project->state.SetVisibleRange(middle, middle + 20000.0);
    project->cache.UpdateInterval(project->state.GetTimeLineWindow(1601)); // 400 ms
    project->scheduler = std::make_unique<CThumbnailScheduler>(project->cache, &project->state, [](const CFilm&) {});
    return project;
}

// Stores what the scheduler asks for until pass gives nothing more (visible) or the cache is full.
void FillCache(Project& project, bool visiblePass)
{
    const QImage placeholder(CFrameImageCache::kThumbnailWidth, CFrameImageCache::kThumbnailHeight,
                             QImage::Format_RGB888);
    FrameRequest request;
    while ((visiblePass || !project.cache.IsNearlyFull())
           && project.scheduler->FindNextThumbnailRequest(request, visiblePass)) {
        FrameResult stored;
        stored.sourceId = request.sourceId;
        stored.time = request.time;
        stored.image = placeholder;
        project.scheduler->OnThumbnailReady(stored);
        request = FrameRequest();
    }
}

// Nothing cached: the first visible clip's in-point frame is asked for.
void BM_ThumbnailRequestVisible(benchmark::State& state)
{
    const std::unique_ptr<Project> project = MakeProject();
    FrameRequest request;
    for (auto _ : state) {
        const bool found = project->scheduler->FindNextThumbnailRequest(request);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ThumbnailRequestVisible)->Unit(benchmark::kMicrosecond);

// Every visible frame cached and the cache nearly full: nothing is wanted, the view is told so.
void BM_ThumbnailRequestNothingWanted(benchmark::State& state)
{
    const std::unique_ptr<Project> project = MakeProject();
    FillCache(*project, true);
    FillCache(*project, false);
    FrameRequest request;
    bool found = false;
    for (auto _ : state) {
        found = project->scheduler->FindNextThumbnailRequest(request);
        benchmark::DoNotOptimize(found);
    }
    if (found)
        state.SkipWithError("a frame was still wanted");
    state.counters["frames"] = project->cache.GetFrameCount();
}
BENCHMARK(BM_ThumbnailRequestNothingWanted)->Unit(benchmark::kMicrosecond);

// A decoded frame comes back: stored (the oldest evicted at the budget) and its clips repainted.
void BM_ThumbnailReady(benchmark::State& state)
{
    const std::unique_ptr<Project> project = MakeProject();
    const QImage placeholder(CFrameImageCache::kThumbnailWidth, CFrameImageCache::kThumbnailHeight,
                             QImage::Format_RGB888);
    FrameResult result;
    result.sourceId = project->cache.GetSourceId(project->sources.front().get());
    result.image = placeholder;
    double time = 0.0;
    for (auto _ : state) {
        result.time = time;
        time += 40.0;
        benchmark::DoNotOptimize(project->scheduler->OnThumbnailReady(result));
    }
}
BENCHMARK(BM_ThumbnailReady)->Unit(benchmark::kMicrosecond);

// ---- one fill of the cache: 20 tracks, video and audio in turn, a clip of 2 s every 3 s, cut from
// 200 files at five in-points each: the in-point frames run out long before the cache is full, as in
// a programme that uses the same takes again and again.

constexpr int kFillTracks = 20;
constexpr int kFillSources = 200;
constexpr int kFillInPoints = 5;
constexpr double kFillPeriod = 3000.0;
constexpr double kFillDuration = 2000.0;

// A movie of a minute at 720 x 576 under /media.
std::unique_ptr<CSrc> MovieSource(const QString& name, int kind)
{
    auto source = std::make_unique<CSrc>(QStringLiteral("/media/") + name, name);
    source->m_nKind = CSrc::kMovie | kind;
    source->m_nWidth = 720;
    source->m_nHeight = 576;
    source->m_dDuration = 60000.0;
    return source;
}

std::unique_ptr<Project> MakeFillProject(int clips)
{
    SetDefaultVideoStandard();
    auto project = std::make_unique<Project>();
    for (int i = 0; i < kFillSources; ++i)
        project->sources.push_back(MovieSource(QStringLiteral("take%1.avi").arg(i), CSrc::kVideo | CSrc::kAudio));
    const int perTrack = clips / kFillTracks;
    for (int t = 0; t < kFillTracks; ++t) {
        const bool audio = t % 2 != 0;
        CTrack* track = project->state.AppendTrack(
            std::make_unique<CTrack>(audio ? CTrack::kAudio : CTrack::kVideo, CTrack::kHeightMedium));
        for (int i = 0; i < perTrack; ++i) {
            CSrc* source = project->sources[static_cast<size_t>((7 * i + 13 * t) % kFillSources)].get();
            auto clip = std::make_unique<CFilm>(source);
            clip->m_nFlags = (audio ? CSrc::kAudio : CSrc::kVideo) | CSrc::kMovie;
            clip->m_dStart = i * kFillPeriod;
            clip->m_dDuration = kFillDuration;
            clip->m_dInPoint = ((i / kFillSources + t) % kFillInPoints) * 4000.0;
            clip->m_dSourceLength = source->m_dDuration;
            track->InsertClipSorted(std::move(clip));
        }
    }
    // 20 s in the middle, a thumbnail every 400 ms.
    const double middle = perTrack * kFillPeriod / 2.0;
    project->state.SetVisibleRange(middle, middle + 20000.0);
    project->cache.UpdateInterval(project->state.GetTimeLineWindow(1601));
    return project;
}

// From an empty cache to one eviction short of the budget (1,715 frames), each request found as the
// worker asks (visible clips, then the others) and each frame handed back at once: the time is what
// the user-interface thread spends. Counters: the mean and worst of the requests and of the arrivals.
void BM_ThumbnailCacheFill(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::unique_ptr<Project> project = MakeFillProject(static_cast<int>(state.range(0)));
    int repainted = 0;
    project->scheduler = std::make_unique<CThumbnailScheduler>(project->cache, &project->state,
                                                               [&repainted](const CFilm&) { ++repainted; });
    const QImage placeholder(CFrameImageCache::kThumbnailWidth, CFrameImageCache::kThumbnailHeight,
                             QImage::Format_RGB888);
    double requestTotal = 0.0, requestWorst = 0.0, readyTotal = 0.0, readyWorst = 0.0;
    long requests = 0;
    long arrivals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project->cache.DeleteAll();
        for (const auto& source : project->sources)
            project->cache.AddSource(source.get());
        state.ResumeTiming();
        FrameRequest request;
        while (!project->cache.IsNearlyFull()) {
            const Clock::time_point asked = Clock::now();
            const bool found = project->scheduler->FindNextThumbnailRequest(request);
            const Clock::time_point answered = Clock::now();
            const double requestUs = std::chrono::duration<double, std::micro>(answered - asked).count();
            requestTotal += requestUs;
            requestWorst = std::max(requestWorst, requestUs);
            ++requests;
            if (!found)
                break;
            FrameResult stored;
            stored.sourceId = request.sourceId;
            stored.time = request.time;
            stored.image = placeholder;
            const Clock::time_point arrived = Clock::now();
            project->scheduler->OnThumbnailReady(stored);
            const double readyUs = std::chrono::duration<double, std::micro>(Clock::now() - arrived).count();
            readyTotal += readyUs;
            readyWorst = std::max(readyWorst, readyUs);
            ++arrivals;
            request = FrameRequest();
        }
    }
    if (!project->cache.IsNearlyFull())
        state.SkipWithError("the requests ran out before the cache filled");
    state.counters["frames"] = project->cache.GetFrameCount();
    state.counters["request_mean_us"] = requests ? requestTotal / static_cast<double>(requests) : 0.0;
    state.counters["request_worst_us"] = requestWorst;
    state.counters["ready_mean_us"] = arrivals ? readyTotal / static_cast<double>(arrivals) : 0.0;
    state.counters["ready_worst_us"] = readyWorst;
    benchmark::DoNotOptimize(repainted);
}
BENCHMARK(BM_ThumbnailCacheFill)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A request at the start of a round, with nothing read ahead: every in-point frame is cached, so
// the pass over the other clips reads all 50,000 in-points before it finds a last frame to ask for.
void BM_ThumbnailRequestPastCachedInPoints(benchmark::State& state)
{
    const std::unique_ptr<Project> project = MakeFillProject(static_cast<int>(state.range(0)));
    for (const auto& source : project->sources)
        project->cache.AddSource(source.get());
    const QImage placeholder(CFrameImageCache::kThumbnailWidth, CFrameImageCache::kThumbnailHeight,
                             QImage::Format_RGB888);
    for (const auto& source : project->sources) {
        for (int k = 0; k < kFillInPoints; ++k) {
            FrameResult stored;
            stored.sourceId = project->cache.GetSourceId(source.get());
            stored.time = k * 4000.0;
            stored.image = placeholder;
            project->cache.AddFrame(stored);
        }
    }
    FrameRequest request;
    for (auto _ : state) {
        CThumbnailScheduler scheduler(project->cache, &project->state, [](const CFilm&) {});
        if (!scheduler.FindNextThumbnailRequest(request, false))
            state.SkipWithError("no last frame was wanted");
    }
    state.counters["frames"] = project->cache.GetFrameCount();
}
BENCHMARK(BM_ThumbnailRequestPastCachedInPoints)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- the fill as a user meets it: 100,000 clips on 2, 10 or 20 video tracks, cut from 1,000 files
// at 20 in-points each, made afresh for the one fill the case runs. Run each layout in a process of
// its own (--benchmark_filter=CacheFillFresh/20/): what a request allocates or first touches then
// counts as it does in the editor. Requests and arrivals are timed in the thread's own CPU time.

constexpr int kFreshClips = 100000;
constexpr int kFreshSources = 1000;
constexpr int kFreshInPoints = 20;

std::unique_ptr<Project> MakeFreshProject(int tracks)
{
    SetDefaultVideoStandard();
    auto project = std::make_unique<Project>();
    for (int i = 0; i < kFreshSources; ++i) {
        project->sources.push_back(MovieSource(QStringLiteral("shot%1.avi").arg(i), CSrc::kVideo));
        project->cache.AddSource(project->sources.back().get());
    }
    const int perTrack = kFreshClips / tracks;
    for (int t = 0; t < tracks; ++t) {
        CTrack* track = project->state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, CTrack::kHeightMedium));
        for (int i = 0; i < perTrack; ++i) {
            CSrc* source = project->sources[static_cast<size_t>((i + 37 * t) % kFreshSources)].get();
            auto clip = std::make_unique<CFilm>(source);
            clip->m_nFlags = CSrc::kMovie | CSrc::kVideo;
            clip->m_dStart = i * kClipMs;
            clip->m_dDuration = kClipMs - 100.0;
            clip->m_dInPoint = ((i / kFreshSources + t) % kFreshInPoints) * 2000.0;
            clip->m_dSourceLength = source->m_dDuration;
            track->InsertClipSorted(std::move(clip));
        }
    }
    // 20 s in the middle, a thumbnail every 400 ms.
    const double middle = perTrack * kClipMs / 2.0;
    project->state.SetVisibleRange(middle, middle + 20000.0);
    project->cache.UpdateInterval(project->state.GetTimeLineWindow(1601));
    project->scheduler = std::make_unique<CThumbnailScheduler>(project->cache, &project->state, [](const CFilm&) {});
    return project;
}

// Pages this thread touched for the first time so far: what a request first touches is what it
// costs (tens of microseconds a page on the machines we measure on).
long ThreadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// From an empty cache to one eviction short of the budget, each frame handed back at once. Counters
// in microseconds of the thread's CPU: the worst and mean request, the worst arrival, the fill's sum;
// and the most pages a request touched for the first time.
void BM_ThumbnailCacheFillFresh(benchmark::State& state)
{
    const std::unique_ptr<Project> project = MakeFreshProject(static_cast<int>(state.range(0)));
    const QImage placeholder(CFrameImageCache::kThumbnailWidth, CFrameImageCache::kThumbnailHeight,
                             QImage::Format_RGB888);
    double requestTotal = 0.0, requestWorst = 0.0, readyWorst = 0.0, total = 0.0;
    long requests = 0;
    long worstAt = 0;
    long faultsWorst = 0;
    std::vector<double> requestTimes;
    requestTimes.reserve(4096);
    for (auto _ : state) {
        FrameRequest request;
        while (!project->cache.IsNearlyFull()) {
            const long faults = ThreadPageFaults();
            const double asked = ThreadCpuSeconds() * 1e6;
            const bool found = project->scheduler->FindNextThumbnailRequest(request);
            const double requestUs = ThreadCpuSeconds() * 1e6 - asked;
            faultsWorst = std::max(faultsWorst, ThreadPageFaults() - faults);
            requestTotal += requestUs;
            requestTimes.push_back(requestUs);
            if (requestUs > requestWorst) {
                requestWorst = requestUs;
                worstAt = requests;
            }
            ++requests;
            if (!found)
                break;
            FrameResult stored;
            stored.sourceId = request.sourceId;
            stored.time = request.time;
            stored.image = placeholder;
            const double arrived = ThreadCpuSeconds() * 1e6;
            project->scheduler->OnThumbnailReady(stored);
            const double readyUs = ThreadCpuSeconds() * 1e6 - arrived;
            readyWorst = std::max(readyWorst, readyUs);
            total += requestUs + readyUs;
            request = FrameRequest();
        }
    }
    if (!project->cache.IsNearlyFull())
        state.SkipWithError("the requests ran out before the cache filled");
    state.counters["frames"] = project->cache.GetFrameCount();
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["request_worst_us"] = requestWorst;
    state.counters["request_worst_at"] = static_cast<double>(worstAt);
    state.counters["request_mean_us"] = requests ? requestTotal / static_cast<double>(requests) : 0.0;
    state.counters["request_worst_faults"] = static_cast<double>(faultsWorst);
    // The worst of some 1,700 is often the machine's (an interrupt, another program's work): a
    // loop of fixed work timed as often shows single spikes of a millisecond on a busy machine.
    // The second worst and how many pass the aim tell the requests' own cost from those.
    std::sort(requestTimes.begin(), requestTimes.end());
    state.counters["request_second_worst_us"] =
        requestTimes.size() > 1 ? requestTimes[requestTimes.size() - 2] : requestWorst;
    state.counters["requests_over_500us"] = static_cast<double>(
        requestTimes.end() - std::upper_bound(requestTimes.begin(), requestTimes.end(), 500.0));
    state.counters["ready_worst_us"] = readyWorst;
    state.counters["fill_cpu_ms"] = total / 1000.0;
}
BENCHMARK(BM_ThumbnailCacheFillFresh)->Arg(2)->Arg(10)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
