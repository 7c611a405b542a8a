// Start-up of the editor: first run, a later run restoring the window and the bars, the video
// standard, the recent-file list across runs, the command line and the key capture.
#include "tests/shell/EditorRun.h"
#include "tests/support/ScopedEnvironment.h"

#include "collection/BarDockState.h"
#include "collection/ClipCollectionBar.h"
#include "editing/ProjectViewerBar.h"
#include "model/commands/ShortCutManager.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/TimeBase.h"
#include "model/settings/RegistryKey.h"
#include "model/settings/SettingsSections.h"
#include "platform/RecordingUiServices.h"
#include "platform/SettingsKey.h"
#include "platform/SettingsStore.h"
#include "playback/BoardPresent.h"
#include "shell/CommandRouter.h"
#include "shell/KeyCaptureTarget.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSettings = QString::fromLatin1(kSettingsKeyPath);

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsStore();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        ResetSettingsStore();
        SetDefaultVideoStandard();
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // A project file written by the editor itself.
    QString SaveNewProject(CEditorRun& run, const QString& name)
    {
        const QString path = Path(name);
        ui.QueueSaveFileName(path);
        EXPECT_TRUE(run.Controller().FileSaveAs());
        return path;
    }

    CRecordingUiServices ui;
    QTemporaryDir m_dir;
};

class ScopedBoard
{
public:
    explicit ScopedBoard(const char* choice) : m_previous(qgetenv("STROVANDER_BOARD")) { qputenv("STROVANDER_BOARD", choice); }
    ~ScopedBoard() { qputenv("STROVANDER_BOARD", m_previous); }

private:
    QByteArray m_previous;
};

TEST(VersionTextTest, FollowsTheDigitRules)
{
    EXPECT_EQ(CStrovanderApp::GetVersionText(), QStringLiteral("Strovander Version 1.1.300103"));
    EXPECT_EQ(CStrovanderApp::FormatVersionText(2, 0, 5, 12, 7), QStringLiteral("Strovander Version 2.0.051207"));
    EXPECT_EQ(CStrovanderApp::FormatVersionText(1, 1, 30, 1, 13), QStringLiteral("Strovander Version 1.1.3001013"));
}

TEST_F(StartupTest, FirstRunCentresTheWindowAndDocksTheBars)
{
    CEditorRun run;
    ASSERT_TRUE(run.Started());
    EXPECT_TRUE(run.App().IsFirstRun());
    EXPECT_TRUE(g_bFirstRun);
    // Starting writes nothing: the settings key appears only when the editor saves at the end.
    CSettingsKey key;
    EXPECT_EQ(key.Open(CSettingsKey::CurrentUser(), kSettings), SettingsResult::NotFound);

    const QRect work = CMainFrame::WorkArea();
    const QRect expected = DefaultFrameRect(work);
    EXPECT_EQ(run.Frame().geometry(), expected);
    EXPECT_EQ(expected.width(), work.width() * 19 / 20);
    EXPECT_EQ(expected.height(), work.height() * 19 / 20);
    EXPECT_EQ(expected.left() - work.left(), (work.width() - expected.width()) / 2);
    EXPECT_EQ(expected.top() - work.top(), (work.height() - expected.height()) / 2);
    EXPECT_EQ(DefaultFrameRect(QRect(0, 0, 1024, 738)), QRect(26, 18, 972, 701));

    EXPECT_TRUE(run.Frame().isVisible());
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("Untitled - Strovander"));
    CProjectViewerBar* viewer = run.Frame().ProjectViewerBar();
    EXPECT_EQ(GetBarDockState(*viewer), kBarDocked);
    EXPECT_EQ(run.Frame().dockWidgetArea(viewer), Qt::TopDockWidgetArea);
    ASSERT_NE(run.Frame().ClipCollectionBar(), nullptr);
    EXPECT_EQ(GetBarDockState(*run.Frame().ClipCollectionBar()), kBarDocked);
    EXPECT_EQ(run.Frame().dockWidgetArea(run.Frame().ClipCollectionBar()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(run.Doc().m_state.GetTrackCount(), viewer->BarHeight() / 3 - 8);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(StartupTest, ADamagedSettingsFileIsToldOnceNamingTheFileKeptAside)
{
    const QString settings = CSettingsStore::Instance()->FilePath();
    const QDir directory = QFileInfo(settings).absoluteDir();
    const QString pattern = QFileInfo(settings).fileName() + QStringLiteral(".damaged-*");
    for (const QString& old : directory.entryList({pattern}, QDir::Files))
        QFile::remove(directory.filePath(old));
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not settings at all\n");
    }
    CSettingsStore::SetInstanceFile(QString()); // the next start reads the file as it is
    CEditorRun run;
    ASSERT_TRUE(run.Started());
    const QStringList aside = directory.entryList({pattern}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << "the damaged file is kept, never overwritten";
    ASSERT_EQ(ui.Messages().size(), 1u) << "the user is told once, not only on the error stream";
    EXPECT_TRUE(ui.Messages()[0].text.contains(directory.filePath(aside.front())))
        << "the message names the file kept aside: " << ui.Messages()[0].text.toStdString();
    EXPECT_TRUE(ui.Messages()[0].text.startsWith(QStringLiteral("The settings file ") + settings));
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Strovander"));
    EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Exclamation);
    ASSERT_TRUE(run.End());
    QFile::remove(directory.filePath(aside.front()));

    CEditorRun again;
    EXPECT_EQ(ui.Messages().size(), 1u) << "the next start has nothing to tell";
}

// A shortcut table the editor cannot read (its counter is no number): the defaults serve, the user
// is told in a box once the window is up, and the stored table is still there after the exit.
TEST_F(StartupTest, AnUnreadableShortCutTableIsToldAndKeptWhileTheDefaultsServe)
{
    {
        CEditorRun first;
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(first.End());
    }
    const QString section = SettingsSectionPath(kShortCutTableSection);
    const CSettingsValue text = CSettingsValue::String(QStringLiteral("28"));
    PutSetting(section, QStringLiteral("ShortCut Counter"), text);
    ReopenSettingsStore();
    ui.Clear();
    {
        CEditorRun run;
        ASSERT_TRUE(run.Started());
        const CShortCutManager& manager = *run.Doc().GetShortCutManager();
        EXPECT_EQ(manager.CurrentTable().size(), manager.DefaultTable().size());
        ASSERT_EQ(ui.Messages().size(), 1u) << "the user is told once";
        EXPECT_TRUE(ui.Messages()[0].text.startsWith(QStringLiteral("The shortcut table in the settings file ")))
            << ui.Messages()[0].text.toStdString();
        EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Exclamation);
        ASSERT_TRUE(run.End());
    }
    CSettingsValue stored;
    ASSERT_TRUE(GetSetting(section, QStringLiteral("ShortCut Counter"), stored));
    EXPECT_EQ(stored, text) << "the defaults were not written over the stored table at exit";
    EXPECT_EQ(ui.Messages().size(), 1u);
}

// The settings written at exit cannot reach the disk (a full one): the file from the run before
// stays whole, and the user is told once, before the editor ends.
TEST_F(StartupTest, SettingsThatCannotBeWrittenAtExitAreToldOnceAndTheOldFileStays)
{
    {
        CEditorRun first; // the first run's exit writes the settings file
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(first.End());
    }
    const QString settings = CSettingsStore::Instance()->FilePath();
    const auto readSettings = [&] {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = readSettings();
    ASSERT_GT(before.size(), 64);
    ui.Clear();

    CStrovanderApp::Options options;
    options.installQtServices = false;
    options.handleTerminationSignals = false;
    auto app = std::make_unique<CStrovanderApp>(options);
    ASSERT_TRUE(app->InitInstance({QStringLiteral("strovander")}));
    QApplication::processEvents();
    app->Controller()->Document()->m_dTimeMark = 4321.0; // something new to write at exit
    {
        CFileSizeLimit full(64);
        ASSERT_TRUE(full.Active());
        ASSERT_TRUE(app->MainFrame()->close());
        app.reset();
    }
    EXPECT_EQ(readSettings(), before) << "the settings file from before stays whole";
    ASSERT_EQ(ui.Messages().size(), 1u) << "every section that failed to be written is one thing to tell";
    EXPECT_TRUE(ui.Messages()[0].text.startsWith(QStringLiteral("The settings file %1 could not be written (").arg(settings)))
        << ui.Messages()[0].text.toStdString();
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Strovander"));
    EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Exclamation);
}

// What a stream of the process (stderr) receives while this lives, through a pipe: a file would
// be cut off by a test's limit on file sizes. It holds what a few messages need.
class CStreamCapture
{
public:
    explicit CStreamCapture(int fd) : m_fd(fd)
    {
        std::fflush(nullptr);
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_saved = ::dup(fd);
        if (m_saved >= 0)
            ::dup2(m_pipe[1], fd);
    }
    ~CStreamCapture()
    {
        Take();
        for (int end : m_pipe)
            if (end >= 0)
                ::close(end);
    }
    CStreamCapture(const CStreamCapture&) = delete;
    CStreamCapture& operator=(const CStreamCapture&) = delete;

    // Ends the capture and gives what was written.
    QString Take()
    {
        if (m_saved < 0)
            return m_text;
        std::fflush(nullptr);
        ::dup2(m_saved, m_fd);
        ::close(m_saved);
        m_saved = -1;
        QByteArray bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_pipe[0], buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, qsizetype(n));
        m_text = QString::fromLocal8Bit(bytes);
        return m_text;
    }

private:
    int m_fd;
    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
    QString m_text;
};

// Sends the editor SIGTERM as a logout would, lets it close its window and ends the application;
// what it said on stderr meanwhile.
QString EndBySignal(std::unique_ptr<CStrovanderApp>& app)
{
    CStreamCapture capture(STDERR_FILENO);
    ::raise(SIGTERM);
    for (int i = 0; i < 100 && app->MainFrame() && app->MainFrame()->isVisible(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(app->MainFrame() && app->MainFrame()->isVisible()) << "the signal closes the window";
    app.reset();
    return capture.Take();
}

// A quit by SIGTERM (a logout, a shutdown) while the settings cannot be written: no box is shown,
// for nobody may be there to answer it; the failure goes to stderr and the next start tells it.
// Quitting from the window keeps the box (the test before).
TEST_F(StartupTest, ASignalQuitTellsUnwritableSettingsOnStderrAndAtTheNextStart)
{
    enum class Cause { Directory, Fifo, FullDisk };
    const struct
    {
        const char* what;
        Cause cause;
        bool keptForNextStart; // a full disk takes no notice file either
    } cases[] = {
        {"a directory in the settings file's place", Cause::Directory, true},
        {"a FIFO in the settings file's place", Cause::Fifo, true},
        {"a full disk", Cause::FullDisk, false},
    };
    const QString settings = CSettingsStore::Instance()->FilePath();
    const QString noticeFile = CSettingsStore::Instance()->NoticeFilePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CEditorRun first; // the settings file exists from a run before
            ASSERT_TRUE(first.Started());
            ASSERT_TRUE(first.End());
        }
        ui.Clear();
        CStrovanderApp::Options options;
        options.installQtServices = false;
        options.handleTerminationSignals = true;
        auto app = std::make_unique<CStrovanderApp>(options);
        ASSERT_TRUE(app->InitInstance({QStringLiteral("strovander")}));
        QApplication::processEvents();
        struct sigaction current = {};
        ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
        ASSERT_NE(current.sa_handler, SIG_DFL) << "the editor must catch SIGTERM, or raising it ends the tests";
        app->Controller()->Document()->m_dTimeMark = 4321.0; // something new to write at exit
        if (c.cause != Cause::FullDisk) {
            ASSERT_TRUE(QFile::remove(settings));
            if (c.cause == Cause::Fifo)
                ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
            else
                ASSERT_TRUE(QDir().mkpath(settings + QStringLiteral("/inside")));
        }
        QString errors;
        {
            std::optional<CFileSizeLimit> full;
            if (c.cause == Cause::FullDisk) {
                full.emplace(64);
                ASSERT_TRUE(full->Active());
            }
            errors = EndBySignal(app);
        }
        EXPECT_TRUE(ui.Messages().empty()) << "no box after a signal: " << ui.Messages()[0].text.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("The settings file %1 could not be written (").arg(settings)))
            << errors.toStdString();

        if (c.cause == Cause::Directory)
            ASSERT_TRUE(QDir(settings).removeRecursively());
        else if (c.cause == Cause::Fifo)
            ASSERT_TRUE(QFile::remove(settings));
        EXPECT_EQ(QFileInfo(noticeFile).isFile(), c.keptForNextStart);
        ReopenSettingsStore(); // the next start
        {
            CEditorRun next;
            ASSERT_TRUE(next.Started());
            if (c.keptForNextStart) {
                ASSERT_EQ(ui.Messages().size(), 1u) << "the next start tells what the last one could not";
                EXPECT_TRUE(ui.Messages()[0].text.startsWith(
                    QStringLiteral("At the end of the last session:\nThe settings file %1 could not be written (").arg(settings)))
                    << ui.Messages()[0].text.toStdString();
            } else {
                EXPECT_TRUE(ui.Messages().empty());
            }
            ASSERT_TRUE(next.End());
        }
        EXPECT_FALSE(QFileInfo::exists(noticeFile)) << "told once";
        QFile::remove(noticeFile);
        ui.Clear();
        CEditorRun after;
        EXPECT_TRUE(ui.Messages().empty()) << "the start after has nothing to tell";
    }
}

// A quit by SIGTERM with unsaved changes (a logout): nobody may be there to answer "Save changes?",
// so it is not asked. The changes go to a recovery copy of their own, an ordinary project file in
// the user's data folder, never over the user's file nor over an earlier copy; stderr says where,
// and so does the next start.
TEST_F(StartupTest, ASignalQuitNeverAsksAndKeepsUnsavedChangesInARecoveryCopy)
{
    const CScopedEnvironment dataHome("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data"))));
    const QString folder = Path(QStringLiteral("data/strovander/recovery"));
    const struct
    {
        const char* what;
        QString project; // saved before the run; empty: a new project without a file
        bool earlierCopy;
        QString copyName;
    } cases[] = {
        {"a project with a file", QStringLiteral("film.svl"), false, QStringLiteral("film.svl")},
        {"a new project without a file", QString(), false, QStringLiteral("Untitled.svl")},
        {"an earlier copy of the same name", QStringLiteral("film.svl"), true, QStringLiteral("film (2).svl")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        const QByteArray earlier("an earlier copy");
        if (c.earlierCopy) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile file(folder + QStringLiteral("/film.svl"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        QString project;
        if (!c.project.isEmpty()) {
            CEditorRun before;
            ASSERT_TRUE(before.Started());
            project = SaveNewProject(before, c.project);
        }
        QByteArray saved;
        if (!project.isEmpty()) {
            QFile file(project);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            saved = file.readAll();
        }
        ui.Clear();
        CStrovanderApp::Options options;
        options.installQtServices = false;
        options.handleTerminationSignals = true;
        auto app = std::make_unique<CStrovanderApp>(options);
        QStringList arguments{QStringLiteral("strovander")};
        if (!project.isEmpty())
            arguments.append(project);
        ASSERT_TRUE(app->InitInstance(arguments));
        QApplication::processEvents();
        CStrovanderDoc& doc = *app->Controller()->Document();
        doc.m_dTimeMark = 4321.0; // the unsaved change
        doc.MarkModified();
        // Were "Save changes?" asked, its dismissal (Cancel) would keep the window.
        QString errors;
        {
            errors = EndBySignal(app);
        }
        for (const auto& m : ui.Messages())
            ADD_FAILURE() << "nothing is asked or shown after a signal: " << m.text.toStdString();
        if (!project.isEmpty()) {
            QFile file(project);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), saved) << "the user's file stays as it was";
        }
        if (c.earlierCopy) {
            QFile file(folder + QStringLiteral("/film.svl"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), earlier) << "an earlier copy is never written over";
        }
        const QString copy = folder + u'/' + c.copyName;
        ASSERT_TRUE(QFileInfo(copy).isFile()) << copy.toStdString();
        EXPECT_TRUE(errors.contains(copy)) << "stderr names the copy: " << errors.toStdString();

        // The next start says where the copy is, and the copy opens like any project, with the change.
        ReopenSettingsStore();
        ui.Clear();
        CEditorRun next;
        ASSERT_TRUE(next.Started());
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_TRUE(ui.Messages()[0].text.startsWith(QStringLiteral("At the end of the last session:\n")))
            << ui.Messages()[0].text.toStdString();
        EXPECT_TRUE(ui.Messages()[0].text.contains(copy)) << ui.Messages()[0].text.toStdString();
        ASSERT_EQ(next.Controller().OpenDocumentFile(copy), CDocumentController::OpenOutcome::Opened);
        EXPECT_EQ(next.Doc().m_dTimeMark, 4321.0) << "the copy holds the unsaved change";
        EXPECT_FALSE(next.Doc().IsModified());
        ASSERT_TRUE(next.End());
    }
}


// Counts the times a file is put in place in its folder (an atomic write renames its temporary
// file over the target). The renames' other halves are watched too: the kernel merges identical
// events in a row, and each temporary file has a name of its own.
class FileReplacements
{
public:
    explicit FileReplacements(const QString& path) : m_name(QFileInfo(path).fileName().toLocal8Bit())
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FileReplacements()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    bool Watching() const { return m_fd >= 0; }
    // The replacements since the last call.
    int Take()
    {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return count;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && m_name == event->name)
                    ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    QByteArray m_name;
    int m_fd = -1;
};

// The window's close saves the bars and the window, the application's end the document's
// sections: the settings file is written once for all of them, on a first run (every section new)
// as on a later one that moved the window.
TEST_F(StartupTest, AnExitWritesTheSettingsFileOnce)
{
    FileReplacements writes(CSettingsStore::Instance()->FilePath());
    ASSERT_TRUE(writes.Watching());
    const QRect work = CMainFrame::WorkArea();
    const QRect moved(work.left() + 40, work.top() + 30, work.width() / 2 + 9, work.height() / 2 + 5);
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "a later run that moved the window" : "a first run");
        {
            CEditorRun run;
            ASSERT_TRUE(run.Started());
            EXPECT_EQ(run.App().IsFirstRun(), !later);
            if (later) {
                run.Frame().setGeometry(moved);
                run.Frame().ClipCollectionBar()->hide();
            }
            writes.Take();
            ASSERT_TRUE(run.End());
        }
        EXPECT_EQ(writes.Take(), 1) << "one write for the whole exit";
    }
    CEditorRun third;
    ASSERT_TRUE(third.Started());
    EXPECT_EQ(third.Frame().geometry(), moved) << "what the exit wrote is what the next start reads";
    EXPECT_EQ(GetBarDockState(*third.Frame().ClipCollectionBar()), kBarHidden);
}

// However many notices an earlier run kept, and however long each, the start tells them in one box
// of a few paragraphs.
TEST_F(StartupTest, TheKeptNoticesOfAStartComeInOneBox)
{
    const QString ellipsis = QStringLiteral("\u2026");
    const struct
    {
        const char* what;
        int count;
        int length;
        QString last; // the box's last line
    } cases[] = {
        {"one notice", 1, 40, QString()},
        {"one notice of 100,000 characters", 1, 100000, QString()},
        {"twenty thousand notices", 20000, 10, ellipsis + QStringLiteral(" and 19,990 more")},
    };
    const QString noticeFile = CSettingsStore::Instance()->NoticeFilePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(noticeFile).absolutePath()));
        QJsonArray texts;
        for (int i = 0; i < c.count; ++i)
            texts.append(QString(c.length, QLatin1Char('n')));
        QFile file(noticeFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(texts).toJson());
        file.close();
        ReopenSettingsStore();
        ui.Clear();
        {
            CEditorRun run;
            ASSERT_TRUE(run.Started());
            ASSERT_EQ(ui.Messages().size(), 1u) << "one box for the start";
            const QString text = ui.Messages()[0].text;
            const QStringList lines = text.split(QLatin1Char('\n'));
            EXPECT_EQ(lines.front(), QStringLiteral("At the end of the last session:"));
            if (!c.last.isEmpty()) {
                EXPECT_EQ(lines.back(), c.last);
            }
            EXPECT_LE(lines.size(), 60) << "a few paragraphs";
            for (const QString& line : lines)
                EXPECT_LE(line.size(), 100) << "no line wider than the screen";
            ASSERT_TRUE(run.End());
        }
        EXPECT_FALSE(QFileInfo::exists(noticeFile)) << "told once";
    }
}

TEST_F(StartupTest, SecondRunRestoresWindowAndBars)
{
    const QRect work = CMainFrame::WorkArea();
    const QRect placed(work.left() + 30, work.top() + 20, work.width() / 2 + 17, work.height() / 2 + 11);
    const QPoint floatAt(work.left() + 60, work.top() + 90);
    {
        CEditorRun run;
        ASSERT_TRUE(run.Started());
        run.Frame().setGeometry(placed);
        ApplyBarDockState(run.Frame(), *run.Frame().ProjectViewerBar(), Qt::TopDockWidgetArea, kBarFloating, floatAt);
        run.Frame().ClipCollectionBar()->hide();
        ASSERT_TRUE(run.End());
    }
    CEditorRun second;
    ASSERT_TRUE(second.Started());
    EXPECT_FALSE(second.App().IsFirstRun());
    EXPECT_EQ(second.Frame().geometry(), placed);
    CProjectViewerBar* viewer = second.Frame().ProjectViewerBar();
    EXPECT_EQ(GetBarDockState(*viewer), kBarFloating);
    EXPECT_EQ(viewer->geometry().topLeft(), floatAt);
    EXPECT_EQ(GetBarDockState(*second.Frame().ClipCollectionBar()), kBarHidden);
    // Back to docked and shown, and a third run has them so.
    ApplyBarDockState(second.Frame(), *viewer, Qt::TopDockWidgetArea, kBarDocked, QPoint());
    second.Frame().ClipCollectionBar()->show();
    ASSERT_TRUE(second.End());
    CEditorRun third;
    EXPECT_EQ(GetBarDockState(*third.Frame().ProjectViewerBar()), kBarDocked);
    EXPECT_EQ(GetBarDockState(*third.Frame().ClipCollectionBar()), kBarDocked);
}

// The windows of the editor in the order they were shown (a window shown later comes up above).
class ShownWindows : public QObject
{
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    // -1 when the widget was not shown as a window.
    int IndexOf(const QWidget* widget) const
    {
        const auto found = std::find(m_shown.begin(), m_shown.end(), widget);
        return found == m_shown.end() ? -1 : int(found - m_shown.begin());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            m_shown.push_back(watched);
        return false;
    }

private:
    std::vector<const QObject*> m_shown;
};

TEST_F(StartupTest, FloatingBarsStoredAsShownComeUpAboveTheWindowAfterARestart)
{
    const QRect work = CMainFrame::WorkArea();
    const QPoint viewerAt(work.left() + 60, work.top() + 90);
    const QPoint clipsAt(work.left() + 120, work.top() + 300);
    {
        CEditorRun run;
        ASSERT_TRUE(run.Started());
        ApplyBarDockState(run.Frame(), *run.Frame().ProjectViewerBar(), Qt::TopDockWidgetArea, kBarFloating, viewerAt);
        ApplyBarDockState(run.Frame(), *run.Frame().ClipCollectionBar(), Qt::BottomDockWidgetArea, kBarFloating,
                          clipsAt);
        ASSERT_TRUE(run.End());
    }
    ShownWindows shown;
    CEditorRun second;
    ASSERT_TRUE(second.Started());
    QApplication::processEvents(); // the window system's answers to the bars' showing
    CMainFrame& frame = second.Frame();
    ASSERT_GE(shown.IndexOf(&frame), 0);
    struct Bar
    {
        const char* what;
        QDockWidget* bar;
        QPoint at;
        Cmd::Id command;
    };
    const Bar bars[] = {{"Project Viewer", frame.ProjectViewerBar(), viewerAt, Cmd::ViewProjectViewer},
                        {"Clip Collection Bar", frame.ClipCollectionBar(), clipsAt, Cmd::ViewClipCollectionBar}};
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(GetBarDockState(*b.bar), kBarFloating);
        EXPECT_EQ(b.bar->geometry().topLeft(), b.at);
        EXPECT_TRUE(IsBarOnScreen(*b.bar));
        EXPECT_TRUE(frame.Router().IsChecked(b.command)) << "ticked, and on screen";
        EXPECT_GT(shown.IndexOf(b.bar), shown.IndexOf(&frame)) << "put up after the window, so above it";
    }
}

TEST_F(StartupTest, StoredWindowRectangleThatDoesNotFitIsIgnored)
{
    const QRect work = CMainFrame::WorkArea();
    struct Case
    {
        const char* what;
        QRect rect; // left, top, width, height
        bool restored;
    };
    const Case cases[] = {
        {"fits", QRect(10, 10, 500, 400), true},
        {"left of the screen", QRect(-8, 10, 500, 400), false},
        {"wider than the work area", QRect(0, 0, work.width() + 1, 400), false},
        {"taller than the work area", QRect(0, 0, 500, work.height() + 1), false},
    };
    for (const Case& c : cases) {
        ResetSettingsStore();
        SaveFrameWindowRect(c.rect.left(), c.rect.top(), c.rect.left() + c.rect.width(), c.rect.top() + c.rect.height());
        ReopenSettingsStore();
        CEditorRun run;
        ASSERT_TRUE(run.Started()) << c.what;
        EXPECT_EQ(run.Frame().geometry(), c.restored ? c.rect : DefaultFrameRect(work)) << c.what;
    }
}

TEST_F(StartupTest, FrameParamsAreReadOnlyWithoutABoardAfterTheFirstRun)
{
    struct Case
    {
        const char* board;
        bool allFive;
        int expectedWidth;
    };
    const Case cases[] = {
        {"none", true, 640},      // stored values replace the defaults
        {"none", false, 720},     // one missing: all defaults stay
        {"software", true, 720},  // the board's answer wins
    };
    for (const Case& c : cases) {
        ResetSettingsStore();
        {
            CRegistryKey key;
            ASSERT_TRUE(key.Create(SettingsSectionPath(kFrameParamsSection)));
            key.WriteDWORD(QStringLiteral("Frame Width"), 640);
            key.WriteDWORD(QStringLiteral("Frame Height"), 480);
            key.WriteDWORD(QStringLiteral("Frame Rate"), 29970);
            key.WriteDouble(QStringLiteral("Frame Delta"), 33.3667);
            if (c.allFive)
                key.WriteDouble(QStringLiteral("Start Delay"), 333.667);
        }
        ReopenSettingsStore();
        ScopedBoard board(c.board);
        CEditorRun run;
        ASSERT_TRUE(run.Started()) << c.board;
        EXPECT_FALSE(run.App().IsFirstRun());
        EXPECT_EQ(g_bBoardPresent, QByteArray(c.board) == "software") << c.board;
        EXPECT_EQ(g_nFrameWidth, c.expectedWidth) << c.board << " " << c.allFive;
        run.End();
        SetDefaultVideoStandard();
    }
}

TEST_F(StartupTest, RecentFilesSurviveEveryRun)
{
    QString first;
    {
        CEditorRun run; // a first run
        ASSERT_TRUE(run.App().IsFirstRun());
        first = SaveNewProject(run, QStringLiteral("first.svl"));
        // Written at once, not only at the end of the run.
        CSettingsValue stored;
        ASSERT_TRUE(GetSetting(QString::fromLatin1(kRecentFileListKeyPath), QStringLiteral("File1"), stored));
        EXPECT_EQ(stored.ToString(), first);
    }
    QString second;
    {
        CEditorRun run; // a run after the first
        ASSERT_FALSE(run.App().IsFirstRun());
        EXPECT_EQ(run.Controller().RecentFiles().Paths(), QStringList{first});
        EXPECT_EQ(run.Frame().Router().RecentFiles(), QStringList{first});
        second = SaveNewProject(run, QStringLiteral("second.svl"));
    }
    {
        CEditorRun run;
        EXPECT_EQ(run.Controller().RecentFiles().Paths(), (QStringList{second, first}));
        // Opening from the list brings the entry to the front.
        EXPECT_EQ(run.Controller().OpenRecentFile(1), CDocumentController::OpenOutcome::Opened);
        EXPECT_EQ(run.Doc().GetProjectPath(), first);
    }
    CEditorRun last;
    EXPECT_EQ(last.Controller().RecentFiles().Paths(), (QStringList{first, second}));
}

TEST_F(StartupTest, ProjectNamedOnTheCommandLineIsOpened)
{
    QString project;
    {
        CEditorRun run;
        project = SaveNewProject(run, QStringLiteral("named.svl"));
    }
    CEditorRun run({project});
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Doc().GetProjectPath(), project);
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("named.svl - Strovander"));
}

TEST_F(StartupTest, CommandLineThatCannotBeUsedEndsTheProgram)
{
    QFile avi(Path(QStringLiteral("clip.avi")));
    ASSERT_TRUE(avi.open(QIODevice::WriteOnly));
    avi.write("RIFF....AVI LIST");
    avi.close();
    struct Case
    {
        const char* what;
        QStringList arguments;
        int exitCode;
        bool message;
    };
    const Case cases[] = {
        {"a movie", {Path(QStringLiteral("clip.avi"))}, 1, true},
        {"a missing project", {Path(QStringLiteral("missing.svl"))}, 1, true},
        {"two projects", {Path(QStringLiteral("a.svl")), Path(QStringLiteral("b.svl"))}, 1, false},
        {"an unknown option", {QStringLiteral("--frobnicate")}, 1, false},
    };
    for (const Case& c : cases) {
        ui.Clear();
        CEditorRun run(c.arguments);
        EXPECT_FALSE(run.Started()) << c.what;
        EXPECT_EQ(run.App().ExitCode(), c.exitCode) << c.what;
        EXPECT_EQ(ui.Messages().size(), c.message ? 1u : 0u) << c.what;
        // Nothing was written: the next start is still a first run.
        run.End();
        EXPECT_FALSE(CSettingsKey().Open(CSettingsKey::CurrentUser(), kSettings) == SettingsResult::Ok) << c.what;
    }
    EXPECT_EQ(avi.size(), 16);
}

TEST_F(StartupTest, HelpAndVersionAnswerWithoutStarting)
{
    for (const char* option : {"--help", "--version"}) {
        CEditorRun run({QString::fromLatin1(option)});
        EXPECT_FALSE(run.Started()) << option;
        EXPECT_EQ(run.App().ExitCode(), 0) << option;
        EXPECT_EQ(run.App().MainFrame(), nullptr) << option;
    }
}

class RecordingCapture : public IKeyCaptureTarget
{
public:
    void OnCapturedKey(quint32 modifierFlags, quint32 virtualKey) override { keys.push_back({modifierFlags, virtualKey}); }
    std::vector<std::pair<quint32, quint32>> keys;
};

TEST_F(StartupTest, KeyCaptureWindowGetsItsKeysOnce)
{
    CStrovanderApp::Options options;
    options.installQtServices = false;
    options.handleTerminationSignals = false;
    CStrovanderApp app(options);
    QWidget dialog;
    auto* edit = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    QWidget other;
    RecordingCapture capture;
    app.SetKeyCaptureWindow(&dialog, &capture);

    QTest::keyClick(edit, Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(capture.keys.size(), 1u);
    EXPECT_EQ(capture.keys[0], std::make_pair(quint32(0x10001), quint32(116)));
    QTest::keyClick(&dialog, Qt::Key_A);
    ASSERT_EQ(capture.keys.size(), 2u);
    EXPECT_EQ(capture.keys[1], std::make_pair(quint32(0), quint32('A')));
    for (Qt::Key alone : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Return})
        QTest::keyClick(edit, alone);
    QTest::keyClick(&other, Qt::Key_F5);
    EXPECT_EQ(capture.keys.size(), 2u);
    // A captured key is still processed as usual.
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    ASSERT_EQ(capture.keys.size(), 3u);
    EXPECT_EQ(capture.keys[2].second, quint32('X'));

    app.SetKeyCaptureWindow(nullptr, nullptr);
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(capture.keys.size(), 3u);
}

} // namespace
