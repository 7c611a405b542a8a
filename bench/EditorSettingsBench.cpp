// A quit and a start of the editor over large settings files, each in a fresh process, as a user
// meets them:
// - quit: the window closed as the user closes it (its close saves the bar states and the window,
//   the application's end the document's sections), timed from the close until the settings file
//   is written;
// - start: from the application object's construction until the window is shown and the event
//   loop is idle.
// The files: range(0) 0 the settings one run of the editor leaves (plain), 1 with a shortcut table of
// 100,000 records (about 8 MB), 2 with 20,000 directory-tree records (about 2.7 MB), 3 with
// 200,000 values of another program and the 100,000 shortcuts (about 18 MB). Each run gets a fresh
// copy of its file, last written an hour before, as the last session left it.
//
// The program runs itself for each measured run: "--child quit|start|make KIND FILE" prints the
// seconds it measured on stdout, wall time and then the UI thread's own CPU time (counter ui_cpu_ms).
#include "bench/EventLoop.h"
#include "bench/RunBenchmarks.h"
#include "bench/ThreadClock.h"
#include "model/commands/CommandIds.h"
#include "model/commands/ShortCut.h"
#include "model/settings/ClipCollectionBarSettings.h"
#include "model/settings/SettingsSections.h"
#include "platform/RecordingUiServices.h"
#include "platform/SettingsBatch.h"
#include "platform/SettingsKey.h"
#include "platform/SettingsStore.h"
#include "shell/MainFrame.h"
#include "shell/StrovanderApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

#include <sys/time.h>
#include <ctime>

namespace {

constexpr int kShortCuts = 100'000;
constexpr int kTreeRecords = 20'000;
constexpr int kOtherValues = 200'000;

enum Kind { kPlain = 0, kShortCutFile = 1, kTreeFile = 2, kValuesFile = 3 };

std::unique_ptr<CStrovanderApp> StartEditor(CRecordingUiServices&)
{
    CStrovanderApp::Options options;
    options.installQtServices = false;
    options.handleTerminationSignals = false;
    auto app = std::make_unique<CStrovanderApp>(options);
    if (!app->InitInstance({QStringLiteral("strovander")}))
        return nullptr;
    RunToIdle();
    return app;
}

// What the application's end does in the real program: the window closed by the user, the
// application object gone, and the store's own last flush.
void QuitEditor(std::unique_ptr<CStrovanderApp>& app)
{
    if (app->MainFrame())
        app->MainFrame()->close();
    app.reset();
    CSettingsStore::Instance()->Flush();
}

void AddShortCuts()
{
    ShortCutArray table;
    table.reserve(kShortCuts);
    for (int i = 0; i < kShortCuts; ++i)
        table.push_back(std::make_unique<CShortCut>(Cmd::FileNew, ScopeGlobal, quint32(i / 26 % 2), 1,
                                                    quint32(65 + i % 26)));
    SaveShortCutTable(table);
}

void AddTreeRecords()
{
    ClipCollectionBarSettings settings = LoadClipCollectionBarSettings();
    settings.treeDirPaths.clear();
    settings.treeDirExpansions.clear();
    for (int i = 0; i < kTreeRecords; ++i) {
        settings.treeDirPaths.append(QStringLiteral("/home/user/Media/Footage/Folder %1").arg(i, 5, 10, QLatin1Char('0')));
        settings.treeDirExpansions.push_back(quint32(i % 2));
    }
    SaveClipCollectionBarSettings(settings);
}

void AddOtherValues()
{
    CSettingsKey key;
    key.Create(CSettingsKey::CurrentUser(), QStringLiteral("Software\\Another Program\\Values"));
    for (int i = 0; i < kOtherValues; ++i)
        key.SetValue(QStringLiteral("Value %1").arg(i, 6, 10, QLatin1Char('0')),
                     CSettingsValue::Binary(QByteArray::number(i * 7919, 16).rightJustified(8, '0')));
}

// The child: one measured action in this process. Returns the exit code.
int RunChild(const QString& action, int kind, const QString& file)
{
    CRecordingUiServices ui;
    if (action == QLatin1String("make")) {
        QFile::remove(file);
        std::unique_ptr<CStrovanderApp> app = StartEditor(ui);
        if (!app)
            return 2;
        QuitEditor(app);
        {
            CSettingsBatch batch;
            if (kind == kShortCutFile || kind == kValuesFile)
                AddShortCuts();
            if (kind == kTreeFile)
                AddTreeRecords();
            if (kind == kValuesFile)
                AddOtherValues();
        }
        return CSettingsStore::Instance()->Flush() == SettingsResult::Ok ? 0 : 2;
    }
    QElapsedTimer timer;
    double seconds = 0;
    double cpuSeconds = 0;
    if (action == QLatin1String("start")) {
        timer.start();
        const double cpuStart = ThreadCpuSeconds();
        std::unique_ptr<CStrovanderApp> app = StartEditor(ui);
        cpuSeconds = ThreadCpuSeconds() - cpuStart;
        seconds = double(timer.nsecsElapsed()) * 1e-9;
        if (!app)
            return 2;
        QuitEditor(app);
    } else if (action == QLatin1String("quit")) {
        std::unique_ptr<CStrovanderApp> app = StartEditor(ui);
        if (!app)
            return 2;
        timer.start();
        const double cpuStart = ThreadCpuSeconds();
        QuitEditor(app);
        cpuSeconds = ThreadCpuSeconds() - cpuStart;
        seconds = double(timer.nsecsElapsed()) * 1e-9;
    } else {
        return 2;
    }
    std::printf("%.9f %.9f\n", seconds, cpuSeconds);
    return 0;
}

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Runs this program as a child; the seconds it printed (wall, and the UI thread's CPU into
// cpuSeconds), or a negative number when it failed.
double Child(const QString& action, int kind, const QString& file, double* cpuSeconds = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--child"), action, QString::number(kind), file});
    if (!process.waitForFinished(600'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    bool ok = false;
    const double seconds = fields.value(0).toDouble(&ok);
    if (cpuSeconds)
        *cpuSeconds = fields.value(1).toDouble();
    return ok ? seconds : 0;
}

// The file of that kind, made once per program.
QString Made(int kind)
{
    static std::map<int, QString> made;
    QString& path = made[kind];
    if (path.isEmpty()) {
        path = Scratch().filePath(QStringLiteral("made-%1").arg(kind));
        if (Child(QStringLiteral("make"), kind, path) < 0)
            path.clear();
    }
    return path;
}

// A fresh copy of the file, last written an hour ago.
QString FreshCopy(const QString& made)
{
    const QString copy = Scratch().filePath(QStringLiteral("settings-run"));
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral(".lock"));
    if (!QFile::copy(made, copy))
        return {};
    timeval times[2] {};
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ::utimes(QFile::encodeName(copy).constData(), times);
    return copy;
}

void RunAction(benchmark::State& state, const QString& action)
{
    const int kind = int(state.range(0));
    const QString made = Made(kind);
    if (made.isEmpty()) {
        state.SkipWithError("the settings file could not be made");
        return;
    }
    state.counters["file_MB"] = double(QFile(made).size()) / 1e6;
    double cpuTotal = 0;
    for (auto _ : state) {
        const QString copy = FreshCopy(made);
        double cpuSeconds = 0;
        const double seconds = copy.isEmpty() ? -1 : Child(action, kind, copy, &cpuSeconds);
        if (seconds < 0) {
            state.SkipWithError("the editor's run failed");
            return;
        }
        state.SetIterationTime(seconds);
        cpuTotal += cpuSeconds;
    }
    state.counters["ui_cpu_ms"] = benchmark::Counter(cpuTotal * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_EditorQuit(benchmark::State& state) { RunAction(state, QStringLiteral("quit")); }
BENCHMARK(BM_EditorQuit)->DenseRange(kPlain, kValuesFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EditorStart(benchmark::State& state) { RunAction(state, QStringLiteral("start")); }
BENCHMARK(BM_EditorStart)->DenseRange(kPlain, kValuesFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && QByteArray(argv[1]) == "--child") {
        // Never the user's settings: the child works on the file it is given.
        qputenv("STROVANDER_SETTINGS", argv[4]);
        QApplication app(argc, argv);
        return RunChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]));
    }
    qputenv("STROVANDER_SETTINGS", Scratch().filePath(QStringLiteral("settings")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
