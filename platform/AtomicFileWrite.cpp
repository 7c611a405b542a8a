#include "platform/AtomicFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString ErrorText(const QFileDevice& file, const QString& fallback)
{
    return file.error() != QFileDevice::NoError ? file.errorString() : fallback;
}

// The rename is only durable once the directory's entry is on the disk; the new file is in place
// already, so a failure here is not the save's.
void SyncDirectory(const QString& directory)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A save killed before its rename leaves its temporary file ("<name>.XXXXXX", QSaveFile's form)
// beside the target; it is never read, and the next write that completes clears it away.
void RemoveStaleSaveFiles(const QString& path)
{
    const QFileInfo target(path);
    static const QRegularExpression kTemporary(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QDir dir = target.absoluteDir();
    const QString prefix = target.fileName();
    for (const QFileInfo& entry : dir.entryInfoList({prefix + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden)) {
        if (entry.fileName().size() == prefix.size() + 7 && kTemporary.match(entry.fileName().mid(prefix.size())).hasMatch())
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason, AtomicWriteFailure* failure)
{
    QSaveFile file(path);
    AtomicWriteFailure stage = AtomicWriteFailure::Write;
    if (failure)
        *failure = AtomicWriteFailure::None;
    const auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        if (failure)
            *failure = stage;
        file.cancelWriting(); // the destructor removes the temporary file
        return false;
    };
    // Unbuffered, so that every write reaches the file at once and a failure is its own.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        stage = AtomicWriteFailure::Create;
        return fail(ErrorText(file, QStringLiteral("the file cannot be created")));
    }
    // A short write is tried again for the rest: the second attempt gives the reason.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written != bytes.size() || !file.flush())
        return fail(ErrorText(file, QStringLiteral("not every byte could be written")));
    if (::fsync(file.handle()) != 0)
        return fail(qt_error_string(errno));
    if (!file.commit())
        return fail(ErrorText(file, QStringLiteral("the file could not be put in place")));
    SyncDirectory(QFileInfo(path).absolutePath());
    RemoveStaleSaveFiles(path);
    return true;
}
