// File > "Import Zorbel project..." in the running editor, of the same small .tml (20 clips over two
// media files) into one document, 50 times in a row, as a user repeats it: each import from the
// command to the idle event loop (the clip list refilled, the clipboard replaced). The editor is
// started once in a fresh process; the heap in use (mallinfo2) once the first ten imports have
// grown what settles to its size, then what each later import leaves behind, and the UI thread's
// own CPU of the whole run. An import must not leave anything behind once the collection holds
// the files.
#include "bench/RunBenchmarks.h"
#include "bench/ThreadClock.h"
#include "model/commands/CommandIds.h"
#include "model/document/StrovanderDoc.h"
#include "platform/RecordingUiServices.h"
#include "platform/SettingsStore.h"
#include "shell/CommandRouter.h"
#include "shell/DocumentController.h"
#include "shell/MainFrame.h"
#include "shell/StrovanderApp.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TmlFixtures.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <memory>

extern "C" {
#include <libavutil/log.h>
}

namespace {

const int kImports = getenv("IMPORTS") ? atoi(getenv("IMPORTS")) : 50;
constexpr int kSettled = 10;

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Two movies with sound and the .tml whose clips take them in turn on two foreign tracks of each
// kind; empty when something could not be written.
QString WriteSmallProject()
{
    QList<QByteArray> paths;
    for (int f = 0; f < 2; ++f) {
        const QString path = Scratch().filePath(QStringLiteral("small%1.avi").arg(f));
        if (!MediaFixtures::WriteMovie(path, MediaFixtures::MjpegPcmAvi(), nullptr))
            return {};
        paths.append(path.toUtf8());
    }
    TmlFixtures::Project project;
    for (int i = 0; i < 20; ++i) {
        const int track = i % 2;
        const qint32 start = (i / 2) * 500;
        project.clips.push_back(TmlFixtures::AvClip(paths[i % 2], start, start + 400, 0, track, track));
    }
    const QString tml = Scratch().filePath(QStringLiteral("small.tml"));
    return TmlFixtures::WriteFile(tml, TmlFixtures::ProjectFile(project)) ? tml : QString();
}

void BM_ImportSameTmlRepeatedly(benchmark::State& run)
{
    av_log_set_level(AV_LOG_ERROR);
    const QString tml = WriteSmallProject();
    if (tml.isEmpty()) {
        run.SkipWithError("cannot write the project");
        return;
    }
    CSettingsStore::SetInstanceFile(Scratch().filePath(QStringLiteral("settings")));
    CRecordingUiServices ui;
    CStrovanderApp::Options options;
    options.installQtServices = false;
    options.handleTerminationSignals = false;
    for (auto _ : run) {
        auto app = std::make_unique<CStrovanderApp>(options);
        if (!app->InitInstance({QStringLiteral("strovander")})) {
            run.SkipWithError("the editor did not start");
            return;
        }
        QApplication::processEvents();
        CCommandRouter& router = app->MainFrame()->Router();
        std::size_t settled = 0;
        const double cpuBefore = ThreadCpuSeconds() * 1e3;
        for (int i = 1; i <= kImports; ++i) {
            ui.QueueOpenFileNames({tml});
            if (!router.Execute(Cmd::ImportProject)) {
                run.SkipWithError("the import command did not run");
                return;
            }
            QApplication::processEvents();
            // The bench's own record of the dialogs and cursors is no part of the editor's heap.
            ui.Clear();
            if (i == kSettled)
                settled = mallinfo2().uordblks;
        }
        const std::size_t last = mallinfo2().uordblks;
        run.counters["cpu_ms"] = ThreadCpuSeconds() * 1e3 - cpuBefore;
        run.counters["heap_per_import_B"] = (double(last) - double(settled)) / double(kImports - kSettled);
        run.counters["sources"] = double(app->Controller()->Document()->m_sources.size());
        run.counters["clipboard"] = double(app->Controller()->Document()->m_state.GetClipboard().size());
        ui.SetDefaultAnswer(MsgAnswer::No);
        app->MainFrame()->close();
        app.reset();
    }
    CSettingsStore::SetInstanceFile(QString());
}
BENCHMARK(BM_ImportSameTmlRepeatedly)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's settings.
    qputenv("STROVANDER_SETTINGS", Scratch().filePath(QStringLiteral("settings")).toLocal8Bit());
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
