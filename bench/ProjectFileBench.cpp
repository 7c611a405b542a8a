// Saving and opening projects of 1,000, 10,000 and 100,000 clips on 20 tracks (half of the clips
// linked in pairs), with one source for every 100 clips, whose files are on disk in a temporary
// directory.
//
// BM_SaveProject is the whole save: the bytes, the read-back check and the synced file put in
// place. BM_WriteProjectBytes is the bytes alone, straight from the open project;
// BM_WriteProjectContents the same from contents gathered beforehand. BM_ParseProjectFile reads
// a file's bytes into contents, as an open does; BM_CheckProjectFile is the save's read-back check
// of the same bytes.
//
// BM_OpenProject finds every source unchanged (its stored modified text matches the file), as an
// open normally does, so no source is probed; BM_OpenProjectReprobingSources makes every file
// newer than the project says, so each source is probed through the movie player.
//
// BM_OpenFreshDocument, BM_FirstOpenOfProcess and BM_OpenSmallOverLarge time the calling thread's
// own CPU time. BM_OpenFreshDocument opens into a new document each time, with a parse of the same
// bytes timed in the same process after each (open_per_parse: the median open over the median
// parse; after the first, both on a heap that has held the project before). BM_FirstOpenOfProcess
// is the open as a user meets it: each open, and each parse it is set against, is the first thing
// a process of its own does (this program run again as a child), so both pay for the fresh memory
// they touch. Its heap_per_clip is the heap the open left in use for each clip (mallinfo2, the
// document's own before the open subtracted); open_new_pages and parse_new_pages are the pages each
// touched for the first time, much of what both cost where a first touch takes tens of
// microseconds a page. BM_OpenSmallOverLarge opens a
// 1,000-clip project over a document that holds the 100,000-clip one; its counter deferred_ms is
// the freeing of what went, which comes after the open has returned, when the event loop next runs.
//
// BM_FirstEditAfterOpen is the first edit of a project just opened: its undo snapshot and a move of
// one linked pair of clips. BM_UndoAfterOpen is the Undo of that edit. Both count the CPU time of
// the whole process over wall time, since the snapshot compares the tracks on helper threads.
#include "bench/ThreadClock.h"
#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectFile.h"
#include "model/file/ProjectIo.h"
#include "model/panes/FileTexts.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"
#include "platform/AtomicFileWrite.h"

#include "RunBenchmarks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtEndian>

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kTracks = 20;
constexpr int kClipsPerSource = 100;

// A 0.1 s, 8 kHz, 16-bit mono PCM WAV file.
QByteArray TinyWav()
{
    constexpr quint32 samples = 800;
    QByteArray bytes;
    const auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); bytes.append(b, 4); };
    const auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); bytes.append(b, 2); };
    bytes.append("RIFF");
    u32(36 + samples * 2);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);        // PCM
    u16(1);        // mono
    u32(8000);     // rate
    u32(16000);    // bytes a second
    u16(2);        // block
    u16(16);       // bits
    bytes.append("data");
    u32(samples * 2);
    bytes.append(QByteArray(int(samples * 2), '\0'));
    return bytes;
}

const QDateTime kFileTime(QDate(2021, 3, 2), QTime(4, 5, 6), QTimeZone::utc());

// The temporary directory with the sources and the project file written once.
struct LargeProject
{
    QTemporaryDir dir;
    QString projectPath;
    QByteArray bytes; // of the project file
    int sources = 0;

    // The files are made in a child process, so that this one's heap has held no project before
    // the benchmarks open one (an open as the first thing a process does).
    explicit LargeProject(int clips)
    {
        sources = clips / kClipsPerSource;
        projectPath = dir.filePath(QStringLiteral("large.svl"));
        const pid_t child = fork();
        if (child == 0) {
            Write(clips);
            _exit(0);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            Write(clips);
        QFile file(projectPath);
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    }

    void Write(int clips) const
    {
        const int clipsPerTrack = clips / kTracks;
        QDir().mkpath(dir.filePath(QStringLiteral("media")));
        const QByteArray wav = TinyWav();
        CStrovanderDoc doc;
        for (int s = 0; s < sources; ++s) {
            const QString path = dir.filePath(QStringLiteral("media/source%1.wav").arg(s));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(wav);
            file.flush();
            file.setFileTime(kFileTime, QFileDevice::FileModificationTime);
            file.close();
            auto source = std::make_unique<CSrc>(path, QFileInfo(path).fileName());
            source->m_nKind = CSrc::kAudio | CSrc::kMovie;
            source->m_dDuration = 100.0;
            source->m_nSize = quint32(wav.size());
            source->m_strModified = GetFileModifiedText(QFileInfo(path));
            doc.m_sources.push_back(std::move(source));
        }
        doc.m_state.DeleteAllTracks();
        for (int t = 0; t < kTracks; ++t) {
            auto track = std::make_unique<CTrack>(t % 2 ? CTrack::kAudio : CTrack::kVideo, 48);
            track->m_strName = QStringLiteral("Track %1").arg(t + 1);
            doc.m_state.AppendTrack(std::move(track));
        }
        for (int t = 0; t < kTracks; ++t) {
            CTrack* track = doc.m_state.GetTrack(t);
            for (int i = 0; i < clipsPerTrack; ++i) {
                CSrc* source = doc.m_sources[std::size_t((t * clipsPerTrack + i) % sources)].get();
                auto clip = std::make_unique<CFilm>(source);
                clip->m_dStart = i * 200.0;
                clip->m_dDuration = 100.0;
                clip->m_nFlags = t % 2 ? (CSrc::kAudio | CSrc::kMovie) : (CSrc::kVideo | CSrc::kMovie);
                clip->m_strName = source->m_strName;
                CFilm* placed = track->InsertClipSorted(std::move(clip));
                if (t % 2)
                    placed->LinkWith(doc.m_state.GetTrack(t - 1)->GetClip(i));
            }
        }
        CProjectIo io(doc);
        io.SaveProject(projectPath);
    }

    void SetSourceTimes(const QDateTime& time) const
    {
        for (int s = 0; s < sources; ++s) {
            QFile file(dir.filePath(QStringLiteral("media/source%1.wav").arg(s)));
            file.open(QIODevice::ReadWrite);
            file.setFileTime(time, QFileDevice::FileModificationTime);
        }
    }
};

LargeProject& Project(int clips)
{
    static std::map<int, std::unique_ptr<LargeProject>> projects;
    auto& project = projects[clips];
    if (!project)
        project = std::make_unique<LargeProject>(clips);
    return *project;
}

void SetCounters(benchmark::State& bench, const LargeProject& project)
{
    bench.counters["file MB"] = double(project.bytes.size()) / 1e6;
    bench.counters["clips"] = double(bench.range(0));
}

void BM_SaveProject(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    CStrovanderDoc doc;
    CProjectIo io(doc);
    io.OpenProject(project.projectPath);
    const QString target = project.dir.filePath(QStringLiteral("saved.svl"));
    for (auto _ : bench) {
        if (!io.SaveProject(target))
            bench.SkipWithError("the save failed");
    }
    SetCounters(bench, project);
}

void BM_WriteProjectBytes(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    CStrovanderDoc doc;
    CProjectIo io(doc);
    io.OpenProject(project.projectPath);
    for (auto _ : bench)
        benchmark::DoNotOptimize(io.ProjectFileBytes());
    SetCounters(bench, project);
}

void BM_WriteProjectContents(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    ProjectFileContents contents;
    CProjectFile::Read(project.bytes, contents);
    for (auto _ : bench)
        benchmark::DoNotOptimize(CProjectFile::Write(contents));
    SetCounters(bench, project);
}

void BM_ParseProjectFile(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    for (auto _ : bench) {
        ProjectFileContents contents;
        benchmark::DoNotOptimize(CProjectFile::Read(project.bytes, contents).Ok());
    }
    SetCounters(bench, project);
}

void BM_CheckProjectFile(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    for (auto _ : bench)
        benchmark::DoNotOptimize(CProjectFile::Check(project.bytes).Ok());
    SetCounters(bench, project);
}

// The file put in place alone: the temporary file written, synced and renamed over the target.
void BM_WriteFileAtomically(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    const QString target = project.dir.filePath(QStringLiteral("placed.svl"));
    for (auto _ : bench) {
        if (!WriteFileAtomically(target, project.bytes))
            bench.SkipWithError("the write failed");
    }
    SetCounters(bench, project);
}

void BM_OpenProject(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    CStrovanderDoc doc;
    CProjectIo io(doc);
    for (auto _ : bench)
        benchmark::DoNotOptimize(io.OpenProject(project.projectPath));
    SetCounters(bench, project);
    bench.counters["sources"] = double(doc.m_sources.size());
}

void BM_OpenProjectReprobingSources(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    project.SetSourceTimes(kFileTime.addSecs(60)); // every source "was modified"
    CStrovanderDoc doc;
    CProjectIo io(doc);
    for (auto _ : bench)
        benchmark::DoNotOptimize(io.OpenProject(project.projectPath));
    project.SetSourceTimes(kFileTime);
    SetCounters(bench, project);
    bench.counters["sources"] = double(doc.m_sources.size());
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_OpenFreshDocument(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    std::vector<double> opens;
    std::vector<double> parses;
    for (auto _ : bench) {
        auto doc = std::make_unique<CStrovanderDoc>();
        CProjectIo io(*doc);
        const double start = ThreadCpuSeconds();
        if (io.OpenProject(project.projectPath) != CProjectIo::OpenResult::Opened)
            bench.SkipWithError("the project did not open");
        const double seconds = ThreadCpuSeconds() - start;
        bench.SetIterationTime(seconds);
        opens.push_back(seconds);
        QCoreApplication::processEvents();
        doc.reset();
        QCoreApplication::processEvents();
        // A parse beside each open, so that whatever else the machine runs weighs on both alike.
        const double parseStart = ThreadCpuSeconds();
        ProjectFileContents contents;
        benchmark::DoNotOptimize(CProjectFile::Read(project.bytes, contents).Ok());
        parses.push_back(ThreadCpuSeconds() - parseStart);
    }
    SetCounters(bench, project);
    bench.counters["parse_ms"] = Median(parses) * 1e3;
    bench.counters["open_per_parse"] = Median(opens) / Median(parses);
}

// What a child run of this program measured: its thread's seconds, the heap left a clip, and the
// pages its thread touched for the first time (minor faults).
struct ChildFigures
{
    double seconds = -1.0;
    double heapPerClip = 0.0;
    double newPages = 0.0;
};

long ThreadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The open or the parse of the project at path as the first thing a process does. The file's bytes
// are read before the parse's clock starts (the open reads them on its clock).
int RunChild(const QString& action, const QString& path, int clips)
{
    QByteArray bytes;
    if (action == QLatin1String("parse")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        bytes = file.readAll();
    }
    auto doc = std::make_unique<CStrovanderDoc>();
    CProjectIo io(*doc);
    ProjectFileContents contents;
    const size_t before = mallinfo2().uordblks;
    const long faults = ThreadMinorFaults();
    const double start = ThreadCpuSeconds();
    bool ok = false;
    if (action == QLatin1String("open"))
        ok = io.OpenProject(path) == CProjectIo::OpenResult::Opened;
    else
        ok = CProjectFile::Read(bytes, contents).Ok();
    const double seconds = ThreadCpuSeconds() - start;
    const long newPages = ThreadMinorFaults() - faults;
    const double heap = double(mallinfo2().uordblks) - double(before);
    if (!ok)
        return 3;
    std::printf("%.9f %.3f %ld\n", seconds, heap / double(clips), newPages);
    return 0;
}

ChildFigures Child(const QString& action, const LargeProject& project, int clips)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--child"), action, project.projectPath, QString::number(clips)});
    ChildFigures figures;
    if (!process.waitForFinished(600'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return figures;
    const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
    if (words.size() == 3) {
        figures.seconds = words[0].toDouble();
        figures.heapPerClip = words[1].toDouble();
        figures.newPages = words[2].toDouble();
    }
    return figures;
}

void BM_FirstOpenOfProcess(benchmark::State& bench)
{
    const int clips = int(bench.range(0));
    LargeProject& project = Project(clips);
    std::vector<double> opens;
    std::vector<double> parses;
    std::vector<double> heaps;
    std::vector<double> openPages;
    std::vector<double> parsePages;
    for (auto _ : bench) {
        // Opens and parses alternate, so that whatever else the machine runs weighs on both alike.
        const ChildFigures open = Child(QStringLiteral("open"), project, clips);
        const ChildFigures parse = Child(QStringLiteral("parse"), project, clips);
        if (open.seconds < 0.0 || parse.seconds < 0.0) {
            bench.SkipWithError("a child run failed");
            break;
        }
        bench.SetIterationTime(open.seconds);
        opens.push_back(open.seconds);
        parses.push_back(parse.seconds);
        heaps.push_back(open.heapPerClip);
        openPages.push_back(open.newPages);
        parsePages.push_back(parse.newPages);
    }
    SetCounters(bench, project);
    bench.counters["first_parse_ms"] = Median(parses) * 1e3;
    bench.counters["first_open_per_parse"] = Median(opens) / Median(parses);
    bench.counters["heap_per_clip"] = Median(heaps);
    bench.counters["open_new_pages"] = Median(openPages);
    bench.counters["parse_new_pages"] = Median(parsePages);
}

void BM_OpenSmallOverLarge(benchmark::State& bench)
{
    LargeProject& large = Project(100'000);
    LargeProject& small = Project(int(bench.range(0)));
    std::vector<double> deferred;
    for (auto _ : bench) {
        auto doc = std::make_unique<CStrovanderDoc>();
        CProjectIo io(*doc);
        io.OpenProject(large.projectPath);
        QCoreApplication::processEvents();
        const double start = ThreadCpuSeconds();
        if (io.OpenProject(small.projectPath) != CProjectIo::OpenResult::Opened)
            bench.SkipWithError("the project did not open");
        bench.SetIterationTime(ThreadCpuSeconds() - start);
        const double later = ThreadCpuSeconds();
        QCoreApplication::processEvents();
        deferred.push_back(ThreadCpuSeconds() - later);
        doc.reset();
        QCoreApplication::processEvents();
    }
    SetCounters(bench, small);
    bench.counters["deferred_ms"] = Median(deferred) * 1e3;
}

// The edit as the tracks view makes it: the snapshot first, then a linked pair moves a little.
void MoveLinkedPair(CStrovanderDoc& doc, int index)
{
    doc.PushUndo(UndoAction::MoveDrag);
    doc.ResetLastAction();
    CTrack* video = doc.m_state.GetTrack(2 * (index % (kTracks / 2)));
    CFilm* clip = video->GetClip(index * 7919 % video->GetClipCount());
    for (CFilm* partner : clip->GetLinks())
        partner->GetTrack()->MoveClip(partner, partner->m_dStart + 40.0);
    video->MoveClip(clip, clip->m_dStart + 40.0);
}

void BM_FirstEditAfterOpen(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    CStrovanderDoc doc;
    CProjectIo io(doc);
    int index = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        io.OpenProject(project.projectPath);
        bench.ResumeTiming();
        MoveLinkedPair(doc, ++index);
    }
    SetCounters(bench, project);
}

void BM_UndoAfterOpen(benchmark::State& bench)
{
    LargeProject& project = Project(int(bench.range(0)));
    CStrovanderDoc doc;
    CProjectIo io(doc);
    int index = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        io.OpenProject(project.projectPath);
        MoveLinkedPair(doc, ++index);
        bench.ResumeTiming();
        if (!doc.Undo())
            bench.SkipWithError("nothing to undo");
    }
    SetCounters(bench, project);
}

#define PROJECT_SIZES ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_SaveProject) PROJECT_SIZES;
BENCHMARK(BM_WriteProjectBytes) PROJECT_SIZES;
BENCHMARK(BM_WriteProjectContents) PROJECT_SIZES;
BENCHMARK(BM_ParseProjectFile) PROJECT_SIZES;
BENCHMARK(BM_CheckProjectFile) PROJECT_SIZES;
BENCHMARK(BM_WriteFileAtomically) PROJECT_SIZES;
BENCHMARK(BM_OpenProject) PROJECT_SIZES;
BENCHMARK(BM_OpenFreshDocument)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
BENCHMARK(BM_FirstOpenOfProcess)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_OpenSmallOverLarge)->Arg(1'000)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
#define AFTER_OPEN ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(10) \
    ->MeasureProcessCPUTime()->UseRealTime()
BENCHMARK(BM_FirstEditAfterOpen) AFTER_OPEN;
BENCHMARK(BM_UndoAfterOpen) AFTER_OPEN;
BENCHMARK(BM_OpenProjectReprobingSources)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--child")
        return RunChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt());
    return RunBenchmarks(argc, argv);
}
