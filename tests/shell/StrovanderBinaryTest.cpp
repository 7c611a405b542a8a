// The real editor program: it starts, keeps running with its main window, and ends cleanly when
// asked to (SIGTERM closes the window as the user would), leaving its settings behind.
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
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
