// The real editor program: it starts, keeps running with its main window, and ends cleanly when
// asked to (SIGTERM closes the window as the user would), leaving its settings behind. A signal
// ends it whatever box is open, and keeps unsaved changes in a recovery copy.
#include "model/file/ProjectFile.h"
#include "model/file/SourceProbe.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "tests/model/ProjectFixtures.h"
#include "tests/support/MediaFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

namespace {

// True once the process catches SIGTERM: from then on a terminate() closes it the orderly way. A
// loaded machine (a sanitizer build) can take seconds to get there.
bool WaitForTerminationHandler(qint64 pid, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("SigCgt:")) {
                    bool ok = false;
                    const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
                    if (ok && (caught & (1ull << (SIGTERM - 1))))
                        return true;
                }
            }
        }
        QThread::msleep(50);
    }
    return false;
}

TEST(StrovanderBinaryTest, StartsAndClosesCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("settings"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("STROVANDER_SETTINGS"), settings);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("STROVANDER_BOARD"), QStringLiteral("software"));

    for (int run = 0; run < 2; ++run) {
        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QStringLiteral(STROVANDER_BINARY), QStringList());
        ASSERT_TRUE(editor.waitForStarted(30000)) << run;
        ASSERT_TRUE(WaitForTerminationHandler(editor.processId(), 60000)) << run;
        // Still running after a while: it came up and waits for the user.
        EXPECT_FALSE(editor.waitForFinished(2000)) << run;
        ASSERT_EQ(editor.state(), QProcess::Running) << run;
        editor.terminate();
        ASSERT_TRUE(editor.waitForFinished(60000)) << run;
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit) << run;
        EXPECT_EQ(editor.exitCode(), 0) << run;

        // The window's layout and the document's settings were written on the way out.
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << run;
        const QByteArray text = file.readAll();
        for (const char* section : {"Settings\\FrameWindow]", "Settings\\DockState]", "Settings\\Frame Params]",
                                    "Settings\\Document]", "Settings\\ClipCollectionBar Settings]"})
            EXPECT_TRUE(text.contains(section)) << section << " run " << run;
    }
    // Nothing was set aside as damaged.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("settings.damaged-*")}, QDir::Files).size(), 0);
}

// Settings that cannot be written (a directory or a FIFO where the file should be): SIGTERM, as a
// logout or shutdown sends it, still ends the program, with no box to wait on. The failure goes to
// stderr and is kept beside the settings path for the next start.
TEST(StrovanderBinaryTest, ASignalEndsTheProgramWhenItsSettingsCannotBeWritten)
{
    const struct
    {
        const char* what;
        bool fifo; // else a directory
    } cases[] = {{"a directory in the settings file's place", false}, {"a FIFO in the settings file's place", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString settings = dir.filePath(QStringLiteral("settings"));
        if (c.fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkpath(settings + QStringLiteral("/inside")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("STROVANDER_SETTINGS"), settings);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("STROVANDER_BOARD"), QStringLiteral("software"));
        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.start(QStringLiteral(STROVANDER_BINARY), QStringList());
        ASSERT_TRUE(editor.waitForStarted(30000));
        ASSERT_TRUE(WaitForTerminationHandler(editor.processId(), 60000));
        editor.terminate();
        const bool ended = editor.waitForFinished(60000);
        if (!ended) {
            editor.kill();
            editor.waitForFinished(10000);
        }
        ASSERT_TRUE(ended) << "the program must end on SIGTERM, not wait on a box nobody answers";
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 0);
        const QString errors = QString::fromLocal8Bit(editor.readAllStandardError());
        EXPECT_TRUE(errors.contains(QStringLiteral("The settings file %1 could not be written").arg(settings)))
            << errors.toStdString();
        EXPECT_TRUE(QFileInfo(settings + QStringLiteral(".notices")).isFile()) << "the next start is to be told";
    }
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts kept for the next start in a notice file.
QStringList KeptNotices(const QString& path)
{
    QStringList notices;
    for (const QJsonValue& value : QJsonDocument::fromJson(FileBytes(path)).array())
        notices.append(value.toString());
    return notices;
}

// The environment of a run of its own: settings, configuration and data inside dir.
QProcessEnvironment RunEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("STROVANDER_SETTINGS"), dir.filePath(QStringLiteral("settings")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("STROVANDER_BOARD"), QStringLiteral("software"));
    return environment;
}

// Sends SIGTERM and waits up to withinMs for the end; a program still running then is killed.
bool EndsOnSignalWithin(QProcess& editor, int withinMs)
{
    editor.terminate();
    if (editor.waitForFinished(withinMs))
        return true;
    editor.kill();
    editor.waitForFinished(10000);
    return false;
}

// A project whose second clip overlaps the first on its track: the editor leaves it out, tells so in
// a box, and holds the project modified (a save would drop the clip).
QByteArray ProjectWithAnOverlappingClip(const QString& wav)
{
    using namespace ProjectFixtures;
    CSrc probed;
    EXPECT_TRUE(ProbeSourceFile(wav, probed, {})) << wav.toStdString();
    ProjectFileContents contents;
    contents.head = ValidHead();
    const quint32 kinds[] = {CTrack::kVideo, CTrack::kAudio, CTrack::kAudio, CTrack::kSlideTitle};
    for (int i = 0; i < 4; ++i)
        contents.tracks.push_back(Track(kinds[i], 48, QStringLiteral("T%1").arg(i), i));
    ProjectFileSource source;
    source.fullPath = wav;
    source.relativePath = QFileInfo(wav).fileName();
    source.name = probed.m_strName;
    source.modified = probed.m_strModified;
    source.kind = probed.m_nKind;
    source.duration = probed.m_dDuration;
    source.size = probed.m_nSize;
    contents.sources.push_back(source);
    for (const auto& [number, start] : {std::pair{1, 0.0}, std::pair{2, 100.0}}) {
        ProjectFileClip clip;
        clip.number = number;
        clip.trackNumber = 1;
        clip.sourceLength = probed.m_dDuration;
        clip.start = start;
        clip.duration = 200.0;
        clip.flags = probed.m_nKind;
        contents.clips.push_back(clip);
    }
    return BuildProjectBytes(contents);
}

// A quit by signal with unsaved changes (a logout): the program asks nothing and ends, the user's
// file stays byte for byte as it was, and the changes are in a recovery copy under the user's data
// folder, an ordinary project that opens with them, named on stderr and kept for the next start to
// tell. A second such run never writes over the first one's copy.
TEST(StrovanderBinaryTest, ASignalKeepsUnsavedChangesInARecoveryCopyAndLeavesTheFileAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.filePath(QStringLiteral("here.wav"));
    QString error;
    ASSERT_TRUE(MediaFixtures::WriteMovie(wav, MediaFixtures::PcmWav(), &error)) << error.toStdString();
    const QString project = dir.filePath(QStringLiteral("part.svl"));
    const QByteArray original = ProjectWithAnOverlappingClip(wav);
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(original), original.size());
    }
    ProjectFileContents read;
    ASSERT_TRUE(CProjectFile::Read(original, read).Ok());
    ASSERT_EQ(read.clips.size(), 2u);

    const QString folder = dir.filePath(QStringLiteral("data/strovander/recovery"));
    const QString copies[] = {folder + QStringLiteral("/part.svl"), folder + QStringLiteral("/part (2).svl")};
    QByteArray firstCopy;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the first run" : "a second run, with the first one's copy there");
        QProcess editor;
        editor.setProcessEnvironment(RunEnvironment(dir));
        editor.start(QStringLiteral(STROVANDER_BINARY), {project});
        ASSERT_TRUE(editor.waitForStarted(30000));
        ASSERT_TRUE(WaitForTerminationHandler(editor.processId(), 60000));
        ASSERT_TRUE(EndsOnSignalWithin(editor, 10000)) << "a quit that nobody can answer must not ask";
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 0);

        EXPECT_EQ(FileBytes(project), original) << "the user's file stays as it was";
        const QString copy = copies[run];
        ASSERT_TRUE(QFileInfo(copy).isFile()) << copy.toStdString();
        ProjectFileContents kept;
        const ProjectFileReadResult result = CProjectFile::Read(FileBytes(copy), kept);
        ASSERT_TRUE(result.Ok()) << result.reason.toStdString();
        EXPECT_TRUE(result.repairs.isEmpty()) << "an ordinary project, written by the project writer";
        ASSERT_EQ(kept.clips.size(), 1u) << "the copy holds the project as the editor had it, without the clip it left out";
        EXPECT_EQ(kept.clips[0].start, 0.0);
        ASSERT_EQ(kept.sources.size(), 1u);
        EXPECT_EQ(kept.sources[0].fullPath, wav);

        const QString errors = QString::fromLocal8Bit(editor.readAllStandardError());
        EXPECT_TRUE(errors.contains(copy)) << "stderr names the copy: " << errors.toStdString();
        const QStringList notices = KeptNotices(dir.filePath(QStringLiteral("settings.notices")));
        EXPECT_EQ(notices.filter(copy).size(), 1) << "the next start tells where the copy is: "
                                                  << notices.join(u'|').toStdString();
        if (run == 0)
            firstCopy = FileBytes(copy);
    }
    EXPECT_EQ(FileBytes(copies[0]), firstCopy) << "an earlier copy is never written over";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2)
        << "nothing else is left in the folder";
}

// A signal while a box of the start is open (the notices of the last session): the program ends
// within seconds, as if the box were answered with OK, and what the box said is kept for the next
// start, introduced once.
TEST(StrovanderBinaryTest, ASignalWhileAStartUpBoxIsOpenEndsTheProgramAndKeepsItsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString noticeFile = dir.filePath(QStringLiteral("settings.notices"));
    const QString text = QStringLiteral("The settings file could not be written (No space left on device).");
    {
        QFile file(noticeFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonArray{text}).toJson());
    }
    QProcess editor;
    editor.setProcessEnvironment(RunEnvironment(dir));
    editor.start(QStringLiteral(STROVANDER_BINARY), QStringList());
    ASSERT_TRUE(editor.waitForStarted(30000));
    // The window is up and the notices are taken (their file goes) just before their box opens.
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo::exists(noticeFile) && waited.elapsed() < 60000 && editor.state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_FALSE(QFileInfo::exists(noticeFile)) << "the start takes its notices";
    ASSERT_EQ(editor.state(), QProcess::Running);
    ASSERT_TRUE(EndsOnSignalWithin(editor, 5000)) << "an open box must not hold the program after a signal";
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 0);
    EXPECT_EQ(KeptNotices(noticeFile), QStringList{QStringLiteral("At the end of the last session:\n") + text})
        << "what the box said waits for the next start";
}

TEST(StrovanderBinaryTest, HelpAndVersionPrintAndEnd)
{
    struct Case
    {
        const char* option;
        const char* expected;
    };
    const Case cases[] = {{"--version", "Strovander 1.1.300103"}, {"--help", "project"}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QProcess editor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("STROVANDER_SETTINGS"), dir.filePath(QStringLiteral("settings")));
        editor.setProcessEnvironment(environment);
        editor.start(QStringLiteral(STROVANDER_BINARY), {QString::fromLatin1(c.option)});
        ASSERT_TRUE(editor.waitForFinished(60000)) << c.option;
        EXPECT_EQ(editor.exitCode(), 0) << c.option;
        EXPECT_TRUE(editor.readAllStandardOutput().contains(c.expected)) << c.option;
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("settings")))) << c.option;
    }
}

} // namespace
