#include "model/file/RegularFiles.h"

#include "components/LocalMediaFile.h"
#include "model/panes/FileTexts.h"
#include "platform/MemoryPages.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace {

bool StatPath(const QString& path, struct stat& st)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    if (name.contains('\0'))
        return false;
    return ::stat(name.constData(), &st) == 0;
}

} // namespace

bool IsRegularFile(const QString& path)
{
    struct stat st {};
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool IsRegularFile(const QString& path, QString& modifiedText)
{
    struct stat st {};
    if (!StatPath(path, st) || !S_ISREG(st.st_mode))
        return false;
    modifiedText = FormatFileWriteTime(st.st_mtim);
    return true;
}

bool IsExistingDirectory(const QString& path)
{
    struct stat st {};
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool PathExists(const QString& path)
{
    struct stat st {};
    return StatPath(path, st);
}

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& content)
{
    // The media file opener refuses anything but a regular file before and after opening it, and
    // opens without waiting should a FIFO have taken the file's place in between.
    CLocalMediaFile file;
    if (file.Open(path) != S_OK)
        return false;
    if (file.Size() < 0 || file.Size() > maxBytes)
        return false;
    QByteArray data;
    data.resize(qsizetype(file.Size()));
    // A file of megabytes read into pages made one by one spends much of its time in their first
    // touch: they are made at once instead.
    CMemoryPages::PrepareForWriting(data.data(), std::size_t(file.Size()));
    qint64 done = 0;
    while (done < file.Size()) {
        const qint64 chunk = std::min<qint64>(file.Size() - done, 1 << 20);
        const int read = file.Read(reinterpret_cast<std::uint8_t*>(data.data() + done), int(chunk));
        if (read < 0)
            return false;
        if (read == 0)
            break; // the file shrank while it was read
        done += read;
    }
    // A file that grew meanwhile is read as it was when opened.
    data.resize(qsizetype(done));
    content = std::move(data);
    return true;
}
