#include "platform/AtomicFileWrite.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
// As many symbolic links as the kernel follows in one path: a longer chain is refused as the
// kernel refuses it, and a loop ends here.
constexpr int kMaxLinkHops = 40;

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// What every temporary name of the target starts with. A target name too long to take the mark is
// shortened (at a character's boundary) so that the temporary name still fits.
QByteArray TemporaryStem(QByteArray name)
{
    const qsizetype room = kMaxNameBytes - 1 - qsizetype(sizeof(kTemporaryMark) - 1) - kRandomLength;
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

// The folder part of a path, as the kernel reads it ("." for a bare name).
QByteArray DirectoryOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The file a path finally names, following its symbolic links one by one, so that a link stays a
// link and the file it points to is the one replaced. A link to nothing names the file it would
// make. The path is kept in bytes throughout: a link may point to a name that is no UTF-8 text.
// False with errno set when the path cannot be followed (a loop, a chain longer than the kernel
// follows, a folder on the way that cannot be searched).
bool ResolveLinks(QByteArray& path, struct stat& found, bool& exists)
{
    for (int hops = 0;; ++hops) {
        if (::lstat(path.constData(), &found) != 0) {
            if (errno != ENOENT)
                return false;
            exists = false;
            return true;
        }
        if (!S_ISLNK(found.st_mode)) {
            exists = true;
            return true;
        }
        if (hops == kMaxLinkHops) {
            errno = ELOOP;
            return false;
        }
        QByteArray target(qsizetype(found.st_size > 0 ? found.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
            if (n < 0)
                return false;
            if (n < target.size()) {
                target.truncate(n);
                break;
            }
            target.resize(target.size() * 2); // the link changed meanwhile
        }
        if (target.isEmpty()) {
            errno = ENOENT;
            return false;
        }
        path = target.startsWith('/') ? target : DirectoryOf(path) + '/' + target;
    }
}

// The text a caller gives stands for the bytes it came from only when it encodes back to them: a
// name read from bytes that are no UTF-8 holds U+FFFD (or a lone surrogate) where they were, and
// writing it would make another file under another name while the named one stays as it was. A
// NUL would end the name early.
bool NamesItsOwnBytes(const QString& path, const QByteArray& bytes)
{
    return !bytes.contains('\0') && !path.contains(QChar::ReplacementCharacter) && QFile::decodeName(bytes) == path;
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

int LockRetryingInterrupts(int fd, int operation)
{
    int result = 0;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// A save killed before its rename leaves its temporary file beside the target; it is never read,
// and the next write that completes clears it away. A live writer holds a lock on its temporary
// file from just after making it until it is renamed, so a temporary file that takes the lock at
// once is one that nobody writes any more; one that a writer holds is left to it.
void RemoveStaleSaveFiles(const QByteArray& directory, const QByteArray& stem)
{
    DIR* listing = ::opendir(directory.constData());
    if (!listing)
        return;
    const int dirFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (!IsTemporaryName(name, stem))
            continue;
        // Only a regular file is ever opened, and never so that it could wait: whatever else took
        // such a name (a device, a FIFO, a link) is not this program's and stays.
        struct stat named {};
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The name must still be the file that was locked when it goes.
        struct stat held {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && LockRetryingInterrupts(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0); // while the lock is held, so no writer takes it up meanwhile
        ::close(fd);
    }
    ::closedir(listing);
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason, AtomicWriteFailure* failure)
{
    AtomicWriteFailure stage = AtomicWriteFailure::Create;
    if (failure)
        *failure = AtomicWriteFailure::None;
    int fd = -1;
    int lockFd = -1; // the temporary file's lock, held through the rename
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
        if (lockFd >= 0)
            ::close(lockFd);
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("the file has no name"));
    QByteArray target = QFile::encodeName(path);
    if (!NamesItsOwnBytes(path, target))
        return fail(QStringLiteral("the name %1 is not valid UTF-8 text, so no file can be written under it").arg(path));
    struct stat existing {};
    bool replaces = false;
    if (!ResolveLinks(target, existing, replaces))
        return fail(qt_error_string(errno));
    if (replaces && S_ISDIR(existing.st_mode))
        return fail(QStringLiteral("Filename refers to a directory"));
    // A FIFO, socket or device is not replaced by a regular file, nor written into.
    if (replaces && !S_ISREG(existing.st_mode))
        return fail(QStringLiteral("%1 is not a regular file").arg(path));
    if (replaces && ::access(target.constData(), W_OK) != 0)
        return fail(QStringLiteral("Existing file %1 is not writable").arg(path));

    const QByteArray directory = DirectoryOf(target);
    const QByteArray stem = TemporaryStem(NameOf(target));
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QByteArray candidate = directory + '/' + stem + RandomPart();
        fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                break;
            continue;
        }
        // Held before anything is written; another writer's clean-up may have taken the file in the
        // moment before, and then it is gone and another name is tried.
        struct stat made {};
        if (LockRetryingInterrupts(fd, LOCK_EX) != 0 || ::fstat(fd, &made) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(candidate.constData());
            fd = -1;
            errno = error;
            break;
        }
        if (made.st_nlink == 0) {
            ::close(fd);
            fd = -1;
            continue;
        }
        temporary = candidate;
    }
    if (fd < 0)
        return fail(qt_error_string(errno));
    stage = AtomicWriteFailure::Write;
    // The lock lives on in a second descriptor of the same open file, so that closing the first
    // still reports the last write's failure before the rename.
    lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lockFd < 0)
        return fail(qt_error_string(errno));
    // The new file keeps the owner, group and permissions of the one it replaces, where the process
    // may give them (the owner only by root; a group the user belongs to). The owner is set first, as
    // a change of owner clears the set-user and set-group bits.
    if (replaces) {
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), existing.st_gid);
        ::fchmod(fd, existing.st_mode & 07777);
    }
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
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(qt_error_string(errno));
    temporary.clear();
    ::close(lockFd);
    lockFd = -1;
    SyncDirectory(directory);
    RemoveStaleSaveFiles(directory, stem);
    return true;
}
