// The clip collection bar's source browser over big folders, each action timed until the editor
// answers again (its events processed, the panes drawn):
// - expanding, and collapsing, a folder of range(0) sub-folders in the directory tree (half of them
//   hold a file, half are empty);
// - a click on a favourite mark while that folder is listed (the favourites list follows);
// - the file viewer listing a folder of range(0) files of several kinds;
// - a start of the editor with that folder left expanded, against a start with an empty tree.
// Every folder is made once per process under a temporary directory; the cost must follow the
// folder, not its square.
//
// The First* cases measure an action as a user meets it, once in a process: run each alone
// (--benchmark_filter=BM_FirstFileViewerListing and so on) so that nothing before it has warmed
// the heap. They report the UI thread's own CPU and the memory the action touched (the growth of
// the resident set, with the freed heap handed back first, and of the heap in use).
#include "bench/EventLoop.h"
#include "bench/RunBenchmarks.h"
#include "bench/ThreadClock.h"
#include "collection/ClipCollectionBar.h"
#include "collection/DirTree.h"
#include "collection/FileViewer.h"
#include "collection/TreeBase.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "platform/RecordingUiServices.h"
#include "platform/SettingsStore.h"
#include "shell/MainFrame.h"
#include "shell/ShellIcons.h"
#include "shell/StrovanderApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

void WriteFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

// <scratch>/dirs<count>/big holding count sub-folders, the even ones with a file inside.
QString FolderOfFolders(int count)
{
    static std::map<int, QString> made;
    QString& path = made[count];
    if (path.isEmpty()) {
        path = Scratch().filePath(QStringLiteral("dirs%1/big").arg(count));
        QDir().mkpath(path);
        for (int i = 0; i < count; ++i) {
            const QString sub = QStringLiteral("%1/Folder %2").arg(path).arg(i, 5, 10, QLatin1Char('0'));
            QDir().mkdir(sub);
            if (i % 2 == 0)
                WriteFile(sub + QStringLiteral("/clip.avi"));
        }
    }
    return path;
}

// <scratch>/files<count> holding count files: movies, sounds, pictures and others.
QString FolderOfFiles(int count)
{
    static std::map<int, QString> made;
    QString& path = made[count];
    if (path.isEmpty()) {
        path = Scratch().filePath(QStringLiteral("files%1").arg(count));
        QDir().mkpath(path);
        const char* const kinds[] = {"avi", "wav", "png", "jpg", "txt"};
        for (int i = 0; i < count; ++i)
            WriteFile(QStringLiteral("%1/take %2.%3").arg(path).arg(count - i).arg(QLatin1String(kinds[i % 5])));
    }
    return path;
}

// The same folders made by a child process, so that making them leaves nothing in this one's heap.
QString FolderOfFoldersApart(int count)
{
    const QString path = Scratch().filePath(QStringLiteral("apart%1/big").arg(count));
    const QByteArray native = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const pid_t child = ::fork(); child == 0) {
        char sub[4096];
        std::snprintf(sub, sizeof sub, "%s", native.constData());
        ::mkdir(sub, 0755); // the parent was made below
        for (int i = 0; i < count; ++i) {
            std::snprintf(sub, sizeof sub, "%s/Folder %05d", native.constData(), i);
            ::mkdir(sub, 0755);
            if (i % 2 == 0) {
                std::snprintf(sub, sizeof sub, "%s/Folder %05d/clip.avi", native.constData(), i);
                const int file = ::open(sub, O_CREAT | O_WRONLY, 0644);
                if (file >= 0)
                    ::close(file);
            }
        }
        ::_exit(0);
    } else if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    return path;
}

QString FolderOfFilesApart(int count)
{
    const QString path = Scratch().filePath(QStringLiteral("filesapart%1").arg(count));
    QDir().mkpath(path);
    const QByteArray native = QFile::encodeName(path);
    if (const pid_t child = ::fork(); child == 0) {
        const char* const kinds[] = {"avi", "wav", "png", "jpg", "txt"};
        char name[4096];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "%s/take %d.%s", native.constData(), count - i, kinds[i % 5]);
            const int file = ::open(name, O_CREAT | O_WRONLY, 0644);
            if (file >= 0) {
                [[maybe_unused]] const auto written = ::write(file, "x", 1);
                ::close(file);
            }
        }
        ::_exit(0);
    } else if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    return path;
}

std::size_t ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? std::size_t(fields[1].toULongLong()) * std::size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

// From construction to Report: the UI thread's CPU, and the memory touched for the first time.
class FirstTouch
{
public:
    FirstTouch()
    {
        ::malloc_trim(0); // freed pages go back, so reusing them counts as touching them
        m_rss = ResidentBytes();
        m_heap = mallinfo2().uordblks;
        m_cpu = ThreadCpuSeconds();
        m_timer.start();
    }
    void Report(benchmark::State& run, const char* perWhat, int count)
    {
        const double cpu = ThreadCpuSeconds() - m_cpu;
        run.SetIterationTime(Seconds(m_timer));
        const double rss = double(ResidentBytes()) - double(m_rss);
        const double heap = double(mallinfo2().uordblks) - double(m_heap);
        run.counters["cpu_ms"] = cpu * 1e3;
        run.counters["rss_MB"] = rss / 1e6;
        run.counters[std::string("rss_per_") + perWhat] = count > 0 ? rss / count : 0;
        run.counters[std::string("heap_per_") + perWhat] = count > 0 ? heap / count : 0;
    }

private:
    static double Seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }
    std::size_t m_rss = 0;
    std::size_t m_heap = 0;
    double m_cpu = 0;
    QElapsedTimer m_timer;
};

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The source browser as the bar shows it, over the parent of the big folder, with the desktop's
// icons and the big folder's item found.
struct Browser
{
    explicit Browser(const QString& folder)
    {
        browser = std::make_unique<CTreeBase>(&doc);
        browser->resize(300, 600);
        browser->show();
        tree = browser->DirTree();
        tree->FillTree(QFileInfo(folder).absolutePath());
        QApplication::processEvents();
        big = tree->FindItem(folder);
    }

    CRecordingUiServices ui;
    CShellIcons icons;
    CScopedRegistration<IShellIcons> registration{CViewRegistry::Instance().shellIcons, &icons};
    CStrovanderDoc doc;
    std::unique_ptr<CTreeBase> browser;
    CDirTree* tree = nullptr;
    QTreeWidgetItem* big = nullptr;
};

void BM_DirTreeExpand(benchmark::State& run)
{
    Browser b(FolderOfFolders(int(run.range(0))));
    if (!b.big) {
        run.SkipWithError("the folder is not listed");
        return;
    }
    std::size_t records = 0;
    for (auto _ : run) {
        QElapsedTimer timer;
        timer.start();
        b.big->setExpanded(true);
        QApplication::processEvents();
        run.SetIterationTime(Seconds(timer));
        records = b.doc.m_treeDirs.size();
        b.big->setExpanded(false);
        QApplication::processEvents();
    }
    run.counters["records"] = double(records);
}
BENCHMARK(BM_DirTreeExpand)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DirTreeCollapse(benchmark::State& run)
{
    Browser b(FolderOfFolders(int(run.range(0))));
    if (!b.big) {
        run.SkipWithError("the folder is not listed");
        return;
    }
    for (auto _ : run) {
        b.big->setExpanded(true);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        b.big->setExpanded(false);
        QApplication::processEvents();
        run.SetIterationTime(Seconds(timer));
    }
}
BENCHMARK(BM_DirTreeCollapse)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A click on the mark of a sub-folder of the expanded big folder: it becomes a favourite, and the
// next click takes it away again.
void BM_FavouriteMarkClick(benchmark::State& run)
{
    Browser b(FolderOfFolders(int(run.range(0))));
    if (!b.big) {
        run.SkipWithError("the folder is not listed");
        return;
    }
    b.big->setExpanded(true);
    QApplication::processEvents();
    QTreeWidgetItem* marked = b.big->child(b.big->childCount() / 2);
    for (auto _ : run) {
        QElapsedTimer timer;
        timer.start();
        b.tree->ToggleFavourite(marked);
        QApplication::processEvents();
        run.SetIterationTime(Seconds(timer));
    }
}
BENCHMARK(BM_FavouriteMarkClick)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A file viewer of a document, shown, with the icons and UI services it calls on.
struct ShownViewer
{
    ShownViewer()
    {
        viewer.resize(400, 600);
        viewer.show();
        QApplication::processEvents();
    }
    CRecordingUiServices ui;
    CShellIcons icons;
    CScopedRegistration<IShellIcons> registration{CViewRegistry::Instance().shellIcons, &icons};
    CStrovanderDoc doc;
    CFileViewer viewer{&doc};
};

void BM_FileViewerListing(benchmark::State& run)
{
    const QString folder = FolderOfFiles(int(run.range(0)));
    ShownViewer shown;
    CFileViewer& viewer = shown.viewer;
    int rows = 0;
    for (auto _ : run) {
        QElapsedTimer timer;
        timer.start();
        viewer.ShowDirectory(folder, {QStringLiteral("*")});
        QApplication::processEvents();
        run.SetIterationTime(Seconds(timer));
        rows = viewer.RowCount();
        viewer.Clear();
        QApplication::processEvents();
    }
    run.counters["rows"] = rows;
}
BENCHMARK(BM_FileViewerListing)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The first expand of a folder of range(0) sub-folders in a process, until the editor is idle.
void BM_FirstDirTreeExpand(benchmark::State& run)
{
    const int count = int(run.range(0));
    Browser b(FolderOfFoldersApart(count));
    if (!b.big) {
        run.SkipWithError("the folder is not listed");
        return;
    }
    for (auto _ : run) {
        FirstTouch touch;
        b.big->setExpanded(true);
        QApplication::processEvents();
        touch.Report(run, "folder", b.big->childCount());
    }
}
BENCHMARK(BM_FirstDirTreeExpand)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The first listing of range(0) files in a process, in a viewer made after the application.
void BM_FirstFileViewerListing(benchmark::State& run)
{
    const QString folder = FolderOfFilesApart(int(run.range(0)));
    ShownViewer shown;
    CFileViewer& viewer = shown.viewer;
    for (auto _ : run) {
        FirstTouch touch;
        viewer.ShowDirectory(folder, {QStringLiteral("*")});
        QApplication::processEvents();
        touch.Report(run, "file", viewer.RowCount());
    }
}
BENCHMARK(BM_FirstFileViewerListing)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A start of the editor until its window is drawn: range(0) 0 with no directory-tree records, 1
// with the big folder of 20,000 sub-folders left expanded by the run before. Each start reads the
// settings its previous run wrote.
void BM_EditorStart(benchmark::State& run)
{
    const bool expanded = run.range(0) != 0;
    const QString folder = FolderOfFolders(20000);
    const QString settings = Scratch().filePath(expanded ? QStringLiteral("settings-expanded")
                                                         : QStringLiteral("settings-empty"));
    QFile::remove(settings);
    CSettingsStore::SetInstanceFile(settings);
    CRecordingUiServices ui;
    CStrovanderApp::Options options;
    options.installQtServices = false;
    options.handleTerminationSignals = false;
    auto runOnce = [&](bool timed) {
        QElapsedTimer timer;
        timer.start();
        auto app = std::make_unique<CStrovanderApp>(options);
        const bool started = app->InitInstance({QStringLiteral("strovander")});
        QApplication::processEvents();
        const double seconds = Seconds(timer);
        if (!started)
            run.SkipWithError("the editor did not start");
        else if (!timed && expanded)
            static_cast<IClipCollectionPane*>(app->MainFrame()->ClipCollectionBar())->SelectTreePath(folder);
        if (app->MainFrame())
            app->MainFrame()->close();
        app.reset();
        CSettingsStore::Instance()->Flush();
        CSettingsStore::SetInstanceFile(settings);
        return seconds;
    };
    runOnce(false); // leaves the settings the starts read
    for (auto _ : run)
        run.SetIterationTime(runOnce(true));
    CSettingsStore::SetInstanceFile(QString());
}
BENCHMARK(BM_EditorStart)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A start of the editor in a fresh process with a folder of range(0) sub-folders left expanded,
// until it is idle (the expanded folder filled), with the time until a click made as the window
// comes up is answered (usable_ms) and the longest turn of the loop after it. Run alone; the settings are left by a child
// process, so that nothing of the folder has been listed in this one.
void BM_FirstEditorStartExpanded(benchmark::State& run)
{
    const int count = int(run.range(0));
    const QString folder = FolderOfFoldersApart(count);
    const QString settings = Scratch().filePath(QStringLiteral("settings-first%1").arg(count));
    QFile::remove(settings);
    CRecordingUiServices ui;
    CStrovanderApp::Options options;
    options.installQtServices = false;
    options.handleTerminationSignals = false;
    if (const pid_t child = ::fork(); child == 0) {
        CSettingsStore::SetInstanceFile(settings);
        auto app = std::make_unique<CStrovanderApp>(options);
        if (app->InitInstance({QStringLiteral("strovander")})) {
            RunToIdle();
            static_cast<IClipCollectionPane*>(app->MainFrame()->ClipCollectionBar())->SelectTreePath(folder);
            RunToIdle();
            app->MainFrame()->close();
        }
        app.reset();
        CSettingsStore::Instance()->Flush();
        ::_exit(0);
    } else if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    CSettingsStore::SetInstanceFile(settings);
    for (auto _ : run) {
        FirstTouch touch;
        QElapsedTimer timer;
        timer.start();
        auto app = std::make_unique<CStrovanderApp>(options);
        if (!app->InitInstance({QStringLiteral("strovander")})) {
            run.SkipWithError("the editor did not start");
            break;
        }
        // A click made as the window comes up: when it is answered, the window is usable.
        double usable = 0;
        QTimer::singleShot(0, [&] { usable = Seconds(timer); });
        // The longest the loop is kept from input while the stored folders are filled.
        double longestTurn = 0;
        QCoreApplication::sendPostedEvents();
        for (bool more = true; more;) {
            const double before = Seconds(timer);
            more = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents();
            if (usable > 0)
                longestTurn = std::max(longestTurn, Seconds(timer) - before);
        }
        touch.Report(run, "folder", count);
        run.counters["usable_ms"] = usable * 1e3;
        run.counters["longest_turn_ms"] = longestTurn * 1e3;
        auto* tree = app->MainFrame()->findChild<CDirTree*>();
        QTreeWidgetItem* big = tree ? tree->FindItem(folder) : nullptr;
        run.counters["reopened"] = big && big->isExpanded() && big->childCount() == count ? 1 : 0;
        app->MainFrame()->close();
        app.reset();
    }
    CSettingsStore::SetInstanceFile(QString());
}
BENCHMARK(BM_FirstEditorStartExpanded)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's settings.
    qputenv("STROVANDER_SETTINGS", Scratch().filePath(QStringLiteral("settings")).toLocal8Bit());
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
