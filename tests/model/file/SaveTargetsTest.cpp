// What every writer of the editor does with what lies at its target's path: a project save, a
// shortcut table's save, a write of the settings and the notices kept for the next start. A FIFO, a
// socket or a device there, or links that lead to one or that cannot be followed to their end, are
// refused with the reason and stay exactly what they were; a name that does not stand for its own
// bytes is refused and the file it names keeps its bytes; a file replaced keeps its owner and group.
#include "model/commands/ShortCutManager.h"
#include "tests/support/FileBytes.h"
#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectIo.h"
#include "model/file/ShortCutImpex.h"
#include "platform/RecordingUiServices.h"
#include "platform/SettingsKey.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What a writer says when it does not write: the second line of its box, its notice or its
// warning; empty for the shortcut table, whose caller has a result and no text.
struct Outcome
{
    bool written = false;
    QString told;
};

class WarningCapture
{
public:
    WarningCapture() { s_messages.clear(); m_previous = qInstallMessageHandler(&Handler); }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    QString Text() const { return s_messages.join(u'\n'); }

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& message) { s_messages.append(message); }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

struct Writer
{
    const char* what;
    QString name;   // of the path the caller is given, in the test's folder
    QString suffix; // what the caller adds to that path for the file it writes
    bool saysWhy;   // its caller tells a reason
    std::function<Outcome(const QString& path)> write;
    std::function<void(const QString& path)> nextStart = {}; // what the next start does with the file
};

// The four writers, each as the editor calls it. The settings and the notices start a store of
// their own every time, as a new run of the editor does.
std::vector<Writer> Writers(CRecordingUiServices& ui)
{
    static int run = 0;
    return {
        {"a project save", QStringLiteral("proj.svl"), QString(), true,
         [&ui](const QString& path) {
             ui.Clear();
             CStrovanderDoc doc;
             doc.MarkModified();
             CProjectIo io(doc);
             Outcome outcome {io.SaveProject(path), {}};
             const auto messages = ui.Messages();
             if (!messages.empty())
                 outcome.told = messages.front().text.section(u'\n', 1);
             return outcome;
         }},
        {"a shortcut table's save", QStringLiteral("keys.svs"), QString(), false,
         [](const QString& path) {
             CShortCutManager manager;
             const CShortCutImpex::Result result = CShortCutImpex::SaveTable(manager.DefaultTable(), path);
             return Outcome {result == CShortCutImpex::Result::Done,
                             result == CShortCutImpex::Result::Done || result == CShortCutImpex::Result::CannotOpen
                                 ? QString()
                                 : QStringLiteral("result %1 where the table cannot be opened").arg(int(result))};
         }},
        {"a write of the settings", QStringLiteral("settings"), QString(), true,
         [](const QString& path) {
             WarningCapture warnings;
             const auto store = std::make_shared<CSettingsStore>(path);
             CSettingsKey key;
             Outcome outcome;
             if (key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("Software\\Test")) == SettingsResult::Ok) {
                 key.SetValue(QStringLiteral("Run"), CSettingsValue::Number(quint32(++run)));
                 outcome.written = key.Close() == SettingsResult::Ok;
             }
             outcome.told = store->TakeNotices().join(u'\n');
             return outcome;
         }},
        {"the notices kept for the next start", QStringLiteral("settings"), QStringLiteral(".notices"), true,
         [](const QString& path) {
             WarningCapture warnings;
             Outcome outcome;
             outcome.written = CSettingsStore(path).KeepNoticesForNextStart(
                 {QStringLiteral("Notice %1 of a session that ended").arg(++run)});
             outcome.told = warnings.Text();
             return outcome;
         },
         // It tells what was kept and clears it away, only ever as a regular file.
         [](const QString& path) { CSettingsStore(path).TakeNotices(); }},
    };
}

QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

enum class Kind { Missing, Regular, Directory, Fifo, Socket, CharDevice, Link, Other };

Kind KindAt(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return Kind::Missing;
    return S_ISREG(st.st_mode)    ? Kind::Regular
           : S_ISDIR(st.st_mode)  ? Kind::Directory
           : S_ISFIFO(st.st_mode) ? Kind::Fifo
           : S_ISSOCK(st.st_mode) ? Kind::Socket
           : S_ISCHR(st.st_mode)  ? Kind::CharDevice
           : S_ISLNK(st.st_mode)  ? Kind::Link
                                  : Kind::Other;
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Missing: return "nothing";
    case Kind::Regular: return "a regular file";
    case Kind::Directory: return "a directory";
    case Kind::Fifo: return "a FIFO";
    case Kind::Socket: return "a socket";
    case Kind::CharDevice: return "a character device";
    case Kind::Link: return "a symbolic link";
    case Kind::Other: return "something else";
    }
    return "?";
}

// Every entry of the folder that a writer may not leave there, by the bytes of its name (QDir
// leaves out names that are no UTF-8): all but the settings' lock files.
QByteArrayList Entries(const QString& folder)
{
    QByteArrayList names;
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != ".." && !name.endsWith(".lock"))
            names.append(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

// The things one case puts in the folder, each of a kind that must stay.
class CTargetFolder
{
public:
    explicit CTargetFolder(const QString& folder) : m_folder(Bytes(folder)) {}

    QByteArray In(const QByteArray& name) const { return m_folder + '/' + name; }
    bool Fifo(const QByteArray& name) { return Made(name, Kind::Fifo, ::mkfifo(In(name).constData(), 0600) == 0); }
    bool Socket(const QByteArray& name)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = In(name);
        if (size_t(path.size()) >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        if (fd >= 0)
            ::close(fd); // the socket's file stays
        return Made(name, Kind::Socket, bound);
    }
    // False with errno EPERM where the process may not make device nodes.
    bool CharDevice(const QByteArray& name)
    {
        return Made(name, Kind::CharDevice, ::mknod(In(name).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0);
    }
    bool Link(const QByteArray& name, const QByteArray& to)
    {
        return Made(name, Kind::Link, ::symlink(to.constData(), In(name).constData()) == 0);
    }
    bool Regular(const QByteArray& name, const QByteArray& bytes)
    {
        m_contents.append({In(name), bytes});
        return Made(name, Kind::Regular, WriteBytes(In(name), bytes));
    }

    void ExpectEverythingAsMade() const
    {
        for (const auto& [path, kind] : m_made)
            EXPECT_STREQ(KindName(KindAt(path)), KindName(kind)) << path.constData() << " must stay what it was";
        for (const auto& [path, bytes] : m_contents)
            EXPECT_EQ(ReadBytes(path), bytes) << path.constData() << " must keep its bytes";
    }

private:
    bool Made(const QByteArray& name, Kind kind, bool made)
    {
        if (made)
            m_made.append({In(name), kind});
        return made;
    }

    QByteArray m_folder;
    QList<std::pair<QByteArray, Kind>> m_made;
    QList<std::pair<QByteArray, QByteArray>> m_contents;
};

TEST(SaveTargetsTest, AWriterRefusesWhatIsNoRegularFileAndLeavesItAndEveryLinkAsItWas)
{
    CRecordingUiServices ui;
    const QString notRegular = QStringLiteral("not a regular file");
    const QString tooManyLinks = qt_error_string(ELOOP);
    ASSERT_EQ(tooManyLinks, QStringLiteral("Too many levels of symbolic links"));
    const struct
    {
        const char* what;
        std::function<bool(CTargetFolder&, const QByteArray& target)> make;
        QString reason; // a part of what the writer tells
    } cases[] = {
        {"a FIFO", [](CTargetFolder& f, const QByteArray& t) { return f.Fifo(t); }, notRegular},
        {"a socket", [](CTargetFolder& f, const QByteArray& t) { return f.Socket(t); }, notRegular},
        {"a character device", [](CTargetFolder& f, const QByteArray& t) { return f.CharDevice(t); }, notRegular},
        {"a relative link to a FIFO",
         [](CTargetFolder& f, const QByteArray& t) { return f.Fifo("pipe") && f.Link(t, "pipe"); }, notRegular},
        {"a link to a socket",
         [](CTargetFolder& f, const QByteArray& t) { return f.Socket("socket") && f.Link(t, f.In("socket")); },
         notRegular},
        {"a link to a link to a character device",
         [](CTargetFolder& f, const QByteArray& t) {
             return f.CharDevice("device") && f.Link("to device", "device") && f.Link(t, "to device");
         },
         notRegular},
        {"a link loop",
         [](CTargetFolder& f, const QByteArray& t) { return f.Link(t, "loop") && f.Link("loop", t); }, tooManyLinks},
        {"a self link", [](CTargetFolder& f, const QByteArray& t) { return f.Link(t, t); }, tooManyLinks},
        {"a chain of 45 links to a regular file",
         [](CTargetFolder& f, const QByteArray& t) {
             bool made = f.Regular("end", "the end of the chain, as it was");
             for (int n = 44; n >= 1; --n)
                 made = made && f.Link("chain" + QByteArray::number(n), n == 44 ? QByteArray("end")
                                                                                 : "chain" + QByteArray::number(n + 1));
             return made && f.Link(t, "chain1");
         },
         tooManyLinks},
    };
    QStringList notMade; // rows this process may not make
    for (const Writer& writer : Writers(ui)) {
        SCOPED_TRACE(writer.what);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            CTargetFolder folder(dir.path());
            errno = 0;
            if (!c.make(folder, Bytes(writer.name + writer.suffix))) {
                ASSERT_EQ(errno, EPERM) << "the target could not be made: " << std::strerror(errno);
                notMade.append(QLatin1String(c.what));
                continue;
            }
            const QByteArrayList before = Entries(dir.path());

            const Outcome outcome = writer.write(dir.filePath(writer.name));
            if (writer.nextStart)
                writer.nextStart(dir.filePath(writer.name));
            EXPECT_FALSE(outcome.written) << "nothing may be written in the place of " << c.what;
            if (writer.saysWhy) {
                EXPECT_TRUE(outcome.told.contains(c.reason)) << "the reason is told: " << outcome.told.toStdString();
            } else {
                EXPECT_TRUE(outcome.told.isEmpty()) << outcome.told.toStdString();
            }
            folder.ExpectEverythingAsMade();
            EXPECT_EQ(Entries(dir.path()), before) << "no file is made beside it";
        }
    }
    if (!notMade.isEmpty()) {
        notMade.removeDuplicates();
        GTEST_SKIP() << "not run, as this process may not make them: " << notMade.join(QLatin1String(", ")).toStdString();
    }
}

TEST(SaveTargetsTest, ANameThatDoesNotStandForItsBytesIsRefusedAndTheNamedFileKeepsThem)
{
    CRecordingUiServices ui;
    for (const Writer& writer : Writers(ui)) {
        SCOPED_TRACE(writer.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The name as the folder holds it, with a byte that is no UTF-8, and the text it reads as.
        QByteArray base = Bytes(writer.name);
        base.insert(base.indexOf('.') < 0 ? base.size() : base.indexOf('.'), "\xff\xfe");
        const QByteArray named = Bytes(dir.path()) + '/' + base + Bytes(writer.suffix);
        const QByteArray previous("the file under its own name, byte for byte");
        CTargetFolder folder(dir.path());
        ASSERT_TRUE(folder.Regular(base + Bytes(writer.suffix), previous));
        const QString path = QFile::decodeName(Bytes(dir.path()) + '/' + base);
        ASSERT_TRUE(path.contains(QChar::ReplacementCharacter)) << "the text stands for other bytes";

        const Outcome outcome = writer.write(path);
        if (writer.nextStart)
            writer.nextStart(path);
        EXPECT_FALSE(outcome.written) << "a write under another name is no save of the named file";
        if (writer.saysWhy) {
            EXPECT_TRUE(outcome.told.contains(QLatin1String("is not valid UTF-8 text")))
                << "the reason is told: " << outcome.told.toStdString();
        }
        EXPECT_EQ(ReadBytes(named), previous);
        EXPECT_EQ(Entries(dir.path()), QByteArrayList{base + Bytes(writer.suffix)})
            << "no file is made under the name the text encodes to";
        ::unlink(named.constData()); // QTemporaryDir cannot see it
    }
}

TEST(SaveTargetsTest, AReplacedFileKeepsItsOwnerGroupAndPermissions)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kGroup = 4343;
    CRecordingUiServices ui;
    for (const Writer& writer : Writers(ui)) {
        SCOPED_TRACE(writer.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray target = Bytes(dir.filePath(writer.name + writer.suffix));
        ASSERT_TRUE(writer.write(dir.filePath(writer.name)).written);
        ASSERT_EQ(::chown(target.constData(), kOwner, kGroup), 0);
        ASSERT_EQ(::chmod(target.constData(), 0640), 0);
        struct stat before {};
        ASSERT_EQ(::stat(target.constData(), &before), 0);

        const Outcome outcome = writer.write(dir.filePath(writer.name));
        ASSERT_TRUE(outcome.written) << outcome.told.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(target.constData(), &st), 0);
        EXPECT_NE(st.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(st.st_uid, kOwner) << "the file stays its owner's, who can still read it";
        EXPECT_EQ(st.st_gid, kGroup);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

} // namespace
