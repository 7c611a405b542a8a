// File > "Import Zorbel project..." of a .tml file of 50,000 clips that name 100 media files (small
// AVI movies with sound, written here), each clip with a video and an audio part on two foreign
// tracks of each kind, into a project of the default track set: from reading the file to the
// filled clipboard, with the play map of a frame. Every run imports into a fresh document, so the
// sources are made anew each time.
#include "bench/RunBenchmarks.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/sources/TmlImporter.h"
#include "platform/RecordingUiServices.h"
#include "playback/PlayMap.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TmlFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr int kClips = 50'000;
constexpr int kFiles = 100;
constexpr int kForeignTracks = 2; // of each kind: the default track set has two of each

// The frame's part of adding a source: a real play map.
class CBenchFrame : public IFrameServices
{
public:
    CBenchFrame() : m_registration(CViewRegistry::Instance().frame, this) {}
    bool AddSourceToPlayMap(const CSrc& source) override { return m_playMap.AddSourceToPlayMap(source); }
    void Clear() { m_playMap.Clear(); }

private:
    CPlayMap m_playMap;
    CScopedRegistration<IFrameServices> m_registration;
};

struct BenchProject
{
    QTemporaryDir dir;
    QString tmlPath;
    QString error;

    BenchProject()
    {
        if (!dir.isValid()) {
            error = QStringLiteral("no temporary folder");
            return;
        }
        av_log_set_level(AV_LOG_ERROR);
        const QString first = dir.filePath(QStringLiteral("media000.avi"));
        if (!MediaFixtures::WriteMovie(first, MediaFixtures::MjpegPcmAvi(), &error))
            return;
        QList<QByteArray> paths{first.toUtf8()};
        for (int f = 1; f < kFiles; ++f) {
            const QString path = dir.filePath(QStringLiteral("media%1.avi").arg(f, 3, 10, QLatin1Char('0')));
            if (!QFile::copy(first, path)) {
                error = QStringLiteral("cannot copy the movie");
                return;
            }
            paths.append(path.toUtf8());
        }
        // Clips of 400 ms every 500 ms on each foreign track; the files taken in turn.
        TmlFixtures::Project project;
        project.clips.reserve(kClips);
        for (int i = 0; i < kClips; ++i) {
            const int track = i % kForeignTracks;
            const qint32 start = (i / kForeignTracks) * 500;
            project.clips.push_back(TmlFixtures::AvClip(paths[i % kFiles], start, start + 400, (i % 10) * 40,
                                                        track, track));
        }
        tmlPath = dir.filePath(QStringLiteral("bench.tml"));
        if (!TmlFixtures::WriteFile(tmlPath, TmlFixtures::ProjectFile(project)))
            error = QStringLiteral("cannot write the .tml file");
    }
};

const BenchProject& Project()
{
    static const BenchProject project;
    return project;
}

std::unique_ptr<CStrovanderDoc> MakeDocument()
{
    auto doc = std::make_unique<CStrovanderDoc>();
    doc->m_state.CreateDefaultTracks();
    doc->ClearUndoHistory();
    return doc;
}

void BM_ImportTml50kClips100Files(benchmark::State& state)
{
    const BenchProject& project = Project();
    if (!project.error.isEmpty()) {
        state.SkipWithError(project.error.toStdString().c_str());
        return;
    }
    SetDefaultVideoStandard();
    CRecordingUiServices ui;
    CBenchFrame frame;
    CTmlImporter importer;
    std::size_t clipboard = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame.Clear();
        auto doc = MakeDocument();
        CViewRegistry::Instance().activeDoc = doc.get();
        state.ResumeTiming();

        const bool imported = importer.ImportProject(*doc, project.tmlPath);

        state.PauseTiming();
        clipboard = doc->m_state.GetClipboard().size();
        const std::size_t sources = doc->m_sources.size();
        CViewRegistry::Instance().activeDoc = nullptr;
        doc.reset();
        state.ResumeTiming();
        if (!imported || sources != std::size_t(kFiles)) {
            state.SkipWithError("the import did not give one source per file");
            return;
        }
    }
    state.counters["clipboard"] = double(clipboard);
}
BENCHMARK(BM_ImportTml50kClips100Files)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
