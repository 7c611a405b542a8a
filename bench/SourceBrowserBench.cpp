// The clip collection bar's source browser over big folders, each action timed until the editor
// answers again (its events processed, the panes drawn):
// - expanding, and collapsing, a folder of range(0) sub-folders in the directory tree (half of them
//   hold a file, half are empty);
// - a click on a favourite mark while that folder is listed (the favourites list follows);
// - the file viewer listing a folder of range(0) files of several kinds;
// - a start of the editor with that folder left expanded, against a start with an empty tree.
// Every folder is made once per process under a temporary directory; the cost must follow the
// folder, not its square.
#include "bench/RunBenchmarks.h"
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

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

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

void BM_FileViewerListing(benchmark::State& run)
{
    const QString folder = FolderOfFiles(int(run.range(0)));
    CRecordingUiServices ui;
    CShellIcons icons;
    CScopedRegistration<IShellIcons> registration(CViewRegistry::Instance().shellIcons, &icons);
    CStrovanderDoc doc;
    CFileViewer viewer(&doc);
    viewer.resize(400, 600);
    viewer.show();
    QApplication::processEvents();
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's settings.
    qputenv("STROVANDER_SETTINGS", Scratch().filePath(QStringLiteral("settings")).toLocal8Bit());
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
