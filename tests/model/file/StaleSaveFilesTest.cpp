// What lies beside a file that the editor writes: a write killed part way leaves its temporary
// file, and the next write that completes clears it away; every file of the user's, whatever its
// name, survives every write of the project, of a shortcut table and of the settings.
#include "model/commands/ShortCutManager.h"
#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectIo.h"
#include "model/file/ShortCutImpex.h"
#include "platform/SettingsKey.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Files of the user's beside the target: copies, dated versions, and names of the form other
// programs (and earlier versions of this one) give their temporary files.
const char* const kNeighbourSuffixes[] = {".backup", ".201612", ".orig01", ".ABCDEF", ".Ab12Cd", ".zzzzzz",
                                          ".v2copy1", "~", ".lock2"};

// Files may not grow beyond this in the killed writer: more than a lock file holds, less than any
// of the three files written here.
constexpr rlim_t kKilledWriteLimit = 200;

// Runs write in a child process whose files may not grow beyond kKilledWriteLimit bytes: the kernel
// kills it (SIGXFSZ) in the middle of writing, as a kill during a save would. True when it died so.
bool KillDuringWrite(const std::function<void()>& write)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const rlimit noCore {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit small {kKilledWriteLimit, kKilledWriteLimit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        write();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

QStringList Entries(const QDir& dir) { return dir.entryList(QDir::Files | QDir::Hidden, QDir::Name); }

struct Writer
{
    const char* what;
    QString target;              // the file's name in the folder
    std::function<bool()> write; // one complete write of the target
};

TEST(StaleSaveFilesTest, AWriteKeepsTheUsersFilesAndClearsWhatAKilledWriteLeft)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    CStrovanderDoc doc;
    CProjectIo io(doc);
    CShortCutManager manager;
    const QString settingsPath = folder.filePath(QStringLiteral("settings"));
    int settingsRun = 0;
    const Writer writers[] = {
        {"a project save", QStringLiteral("proj.svl"), [&] { return io.SaveProject(folder.filePath(QStringLiteral("proj.svl"))); }},
        {"a shortcut table's save", QStringLiteral("keys.svs"),
         [&] {
             return CShortCutImpex::SaveTable(manager.DefaultTable(), folder.filePath(QStringLiteral("keys.svs")))
                    == CShortCutImpex::Result::Done;
         }},
        {"a write of the settings", QStringLiteral("settings"),
         [&] {
             CSettingsKey key;
             if (key.Create(CSettingsKey::CurrentUser(std::make_shared<CSettingsStore>(settingsPath)),
                            QStringLiteral("Software\\Test"))
                 != SettingsResult::Ok)
                 return false;
             key.SetValue(QStringLiteral("Run"), CSettingsValue::Number(quint32(++settingsRun)));
             key.SetValue(QStringLiteral("Bulk"), CSettingsValue::Binary(QByteArray(1000, 'x')));
             return key.Close() == SettingsResult::Ok;
         }},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        ASSERT_TRUE(writer.write()) << "the first write makes the target";
        QStringList users;
        for (const char* suffix : kNeighbourSuffixes) {
            const QString name = writer.target + QLatin1String(suffix);
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own");
            users.append(name);
        }
        const QStringList before = Entries(folder);
        const auto usersFilesStay = [&] {
            for (const QString& name : users) {
                QFile file(folder.filePath(name));
                EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "the user's own")
                    << name.toStdString() << " is the user's and must stay as it was";
            }
        };
        ASSERT_TRUE(writer.write());
        usersFilesStay();

        ASSERT_TRUE(KillDuringWrite([&] { writer.write(); })) << "the write was to be killed part way";
        QStringList left = Entries(folder);
        for (const QString& name : before)
            left.removeAll(name);
        left.removeAll(writer.target + QStringLiteral(".lock")); // the settings' lock, taken over by the next writer
        ASSERT_EQ(left.size(), 1) << "the killed write left its temporary file: " << left.join(u' ').toStdString();
        EXPECT_FALSE(left.front().startsWith(writer.target + u'.'))
            << "a temporary name must not look like a user's copy of the file: " << left.front().toStdString();

        for (int again = 0; again < 2; ++again)
            ASSERT_TRUE(writer.write());
        EXPECT_EQ(Entries(folder), before) << "the killed write's file is cleared and every other stays";
        usersFilesStay();
    }
}

} // namespace
