// Saving and opening a large project: 20 tracks, 100,000 clips (half of them linked in pairs) and
// 1,000 sources whose files are on disk in a temporary directory.
//
// BM_OpenProject finds every source unchanged (its stored modified text matches the file), as an
// open normally does, so no source is probed; BM_OpenProjectReprobingSources makes every file
// newer than the project says, so each of the 1,000 sources is probed through the movie player.
#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectFile.h"
#include "model/file/ProjectIo.h"
#include "model/panes/FileTexts.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/Track.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kTracks = 20;
constexpr int kClipsPerTrack = 5000;
constexpr int kSources = 1000;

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
    qint64 bytes = 0;

    LargeProject()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("media")));
        const QByteArray wav = TinyWav();
        CStrovanderDoc doc;
        for (int s = 0; s < kSources; ++s) {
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
            for (int i = 0; i < kClipsPerTrack; ++i) {
                CSrc* source = doc.m_sources[std::size_t((t * kClipsPerTrack + i) % kSources)].get();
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
        projectPath = dir.filePath(QStringLiteral("large.svl"));
        CProjectIo io(doc);
        io.SaveProject(projectPath);
        bytes = QFileInfo(projectPath).size();
    }

    void SetSourceTimes(const QDateTime& time) const
    {
        for (int s = 0; s < kSources; ++s) {
            QFile file(dir.filePath(QStringLiteral("media/source%1.wav").arg(s)));
            file.open(QIODevice::ReadWrite);
            file.setFileTime(time, QFileDevice::FileModificationTime);
        }
    }
};

LargeProject& Project()
{
    static LargeProject project;
    return project;
}

void BM_SaveProject(benchmark::State& bench)
{
    LargeProject& project = Project();
    CStrovanderDoc doc;
    CProjectIo io(doc);
    io.OpenProject(project.projectPath);
    const QString target = project.dir.filePath(QStringLiteral("saved.svl"));
    for (auto _ : bench)
        benchmark::DoNotOptimize(io.SaveProject(target));
    bench.counters["file MB"] = double(project.bytes) / 1e6;
    bench.counters["clips"] = double(doc.m_state.GetClipCount());
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_ReadProjectFileOnly(benchmark::State& bench)
{
    QFile file(Project().projectPath);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : bench) {
        ProjectFileContents contents;
        benchmark::DoNotOptimize(CProjectFile::Read(bytes, contents).Ok());
    }
}
BENCHMARK(BM_ReadProjectFileOnly)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& bench)
{
    LargeProject& project = Project();
    CStrovanderDoc doc;
    CProjectIo io(doc);
    for (auto _ : bench)
        benchmark::DoNotOptimize(io.OpenProject(project.projectPath));
    bench.counters["clips"] = double(doc.m_state.GetClipCount());
    bench.counters["sources"] = double(doc.m_sources.size());
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

void BM_OpenProjectReprobingSources(benchmark::State& bench)
{
    LargeProject& project = Project();
    project.SetSourceTimes(kFileTime.addSecs(60)); // every source "was modified"
    CStrovanderDoc doc;
    CProjectIo io(doc);
    for (auto _ : bench)
        benchmark::DoNotOptimize(io.OpenProject(project.projectPath));
    project.SetSourceTimes(kFileTime);
    bench.counters["clips"] = double(doc.m_state.GetClipCount());
    bench.counters["sources"] = double(doc.m_sources.size());
}
BENCHMARK(BM_OpenProjectReprobingSources)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
