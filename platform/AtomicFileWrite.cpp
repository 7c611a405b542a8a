#include "platform/AtomicFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary file is ".<target name>.strovander-save-" followed by kRandomLength letters and
// digits: hidden, and a name that no other program and no user gives a file. Only such names are
// ever cleared away, so whatever else lies beside the target (a copy "proj.svl.backup", another
// program's "<name>.XXXXXX") is the user's and stays.
constexpr char kTemporaryMark[] = ".strovander-save-";
constexpr int kRandomLength = 8;
// The longest name the file systems take, in bytes.
constexpr qsizetype kMaxNameBytes = 255;

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// What every temporary name of the target starts with. A target name too long to take the mark is
// shortened (at a character's boundary) so that the temporary name still fits.
QByteArray TemporaryStem(const QString& targetName)
{
    const qsizetype room = kMaxNameBytes - 1 - qsizetype(sizeof(kTemporaryMark) - 1) - kRandomLength;
    QByteArray name = QFile::encodeName(targetName);
    if (name.size() > room) {
        qsizetype cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name.at(cut)) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        name.truncate(cut);
    }
    return '.' + name + kTemporaryMark;
}

bool IsTemporaryName(const QByteArray& name, const QByteArray& stem)
{
    if (name.size() != stem.size() + kRandomLength || !name.startsWith(stem))
        return false;
    for (qsizetype i = stem.size(); i < name.size(); ++i)
        if (!IsLetterOrDigit(name.at(i)))
            return false;
    return true;
}

QByteArray RandomPart()
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray part(kRandomLength, '\0');
    for (char& c : part)
        c = kAlphabet[QRandomGenerator::global()->bounded(int(sizeof(kAlphabet) - 1))];
    return part;
}

// The file a path finally names, following symbolic links, so that a link stays a link and the file
// it points to is the one replaced.
QString ResolveLinks(const QString& path)
{
    QString resolved = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(resolved);
        if (!info.isSymLink())
            break;
        resolved = info.symLinkTarget();
    }
    return resolved;
}

// The rename is only durable once the directory's entry is on the disk; the new file is in place
// already, so a failure here is not the save's.
void SyncDirectory(const QByteArray& directory)
{
    const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A save killed before its rename leaves its temporary file beside the target; it is never read,
// and the next write that completes clears it away.
void RemoveStaleSaveFiles(const QString& directory, const QByteArray& stem)
{
    // No name filter: the target's name may hold characters that a pattern would read as its own.
    const QDir dir(directory);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (IsTemporaryName(QFile::encodeName(entry), stem))
            QFile::remove(dir.filePath(entry));
    }
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason, AtomicWriteFailure* failure)
{
    AtomicWriteFailure stage = AtomicWriteFailure::Create;
    if (failure)
        *failure = AtomicWriteFailure::None;
    int fd = -1;
    QByteArray temporary;
    const auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        if (failure)
            *failure = stage;
        if (fd >= 0)
            ::close(fd);
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("the file has no name"));
    const QFileInfo target(ResolveLinks(path));
    if (target.isDir())
        return fail(QStringLiteral("Filename refers to a directory"));
    if (target.exists() && !target.isWritable())
        return fail(QStringLiteral("Existing file %1 is not writable").arg(path));
    struct stat existing {};
    const bool replaces = ::stat(QFile::encodeName(target.filePath()).constData(), &existing) == 0;

    const QString directory = target.absolutePath();
    const QByteArray stem = TemporaryStem(target.fileName());
    const QByteArray directoryBytes = QFile::encodeName(directory);
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QByteArray candidate = directoryBytes + '/' + stem + RandomPart();
        fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            temporary = candidate;
        else if (errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(qt_error_string(errno));
    stage = AtomicWriteFailure::Write;
    // The new file keeps the permissions of the one it replaces.
    if (replaces)
        ::fchmod(fd, existing.st_mode & 07777);
    // Every write goes straight to the file, so a failure is its own; a short write is tried again
    // for the rest, and the second attempt gives the reason.
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? qt_error_string(errno) : QStringLiteral("not every byte could be written"));
        written += n;
    }
    if (::fsync(fd) != 0)
        return fail(qt_error_string(errno));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(qt_error_string(errno));
    if (::rename(temporary.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(qt_error_string(errno));
    temporary.clear();
    SyncDirectory(directoryBytes);
    RemoveStaleSaveFiles(directory, stem);
    return true;
}
