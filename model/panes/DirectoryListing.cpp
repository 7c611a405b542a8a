#include "model/panes/DirectoryListing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

QString CDirectoryListing::NormalisePath(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    return QDir::cleanPath(path);
}

bool CDirectoryListing::IsListableDirectory(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

namespace {

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Whether an entry is a directory, from its kind when the entry gives it, else by following it.
bool IsDirectoryEntry(int descriptor, const dirent& entry)
{
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat facts;
    return ::fstatat(descriptor, entry.d_name, &facts, 0) == 0 && S_ISDIR(facts.st_mode);
}

bool IsAscii(const char* name, std::size_t& length)
{
    bool ascii = true;
    length = 0;
    for (const char* at = name; *at; ++at, ++length)
        ascii = ascii && static_cast<unsigned char>(*at) < 0x80;
    return ascii;
}

} // namespace

bool CDirectoryListing::HasSubdirectories(const QString& path)
{
    // Read from the entries themselves, which give their kinds: only a hidden name needs a look at
    // what it is, and then only when the entry does not say.
    DIR* directory = path.isEmpty() ? nullptr : ::opendir(QFile::encodeName(path).constData());
    if (!directory)
        return false;
    const int descriptor = ::dirfd(directory);
    bool found = false;
    while (const dirent* entry = ::readdir(directory)) {
        if (IsDotOrDotDot(entry->d_name))
            continue;
        if (entry->d_name[0] != '.' || IsDirectoryEntry(descriptor, *entry)) {
            found = true;
            break;
        }
    }
    ::closedir(directory);
    return found;
}

QStringList CDirectoryListing::ListSubdirectories(const QString& path)
{
    // Straight from the directory's entries, whose kinds come with them: a folder of thousands is
    // read without looking at each entry again. Only links and entries of a file system that gives
    // no kind are looked up. Each entry becomes its full path at once, one text an entry.
    QStringList paths;
    if (path.isEmpty())
        return paths;
    DIR* directory = ::opendir(QFile::encodeName(path).constData());
    if (!directory)
        return paths;
    const QString prefix = path.endsWith(u'/') ? path : path + u'/';
    const qsizetype prefixLength = prefix.size();
    const int descriptor = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        const char* name = entry->d_name;
        if (IsDotOrDotDot(name) || !IsDirectoryEntry(descriptor, *entry))
            continue;
        std::size_t length = 0;
        if (IsAscii(name, length)) {
            // Plain ASCII comes back to its bytes through any file names' encoding.
            QString full(prefixLength + qsizetype(length), Qt::Uninitialized);
            QChar* out = full.data();
            std::copy(prefix.constBegin(), prefix.constEnd(), out);
            for (std::size_t i = 0; i < length; ++i)
                out[prefixLength + qsizetype(i)] = QLatin1Char(name[i]);
            paths.append(std::move(full));
            continue;
        }
        // A name whose bytes do not survive the way through a text (not valid in the file names'
        // encoding) would be shown and kept under a path that names nothing: it is left out.
        const QString decoded = QFile::decodeName(name);
        if (QFile::encodeName(decoded) == QByteArrayView(name))
            paths.append(prefix + decoded);
    }
    ::closedir(directory);
    // By the names alone, which follow the shared folder part.
    std::sort(paths.begin(), paths.end(), [prefixLength](const QString& a, const QString& b) {
        const QStringView x = QStringView(a).mid(prefixLength);
        const QStringView y = QStringView(b).mid(prefixLength);
        const int folded = x.compare(y, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : x.compare(y, Qt::CaseSensitive) < 0;
    });
    return paths;
}

QString CDirectoryListing::JoinPath(const QString& directory, const QString& name)
{
    return directory.endsWith(u'/') ? directory + name : directory + u'/' + name;
}

QStringView CDirectoryListing::LastPathComponent(QStringView path)
{
    QStringView text = path;
    while (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    if (text == u"/")
        return text;
    const qsizetype slash = text.lastIndexOf(u'/');
    return slash < 0 ? text : text.mid(slash + 1);
}

QString CDirectoryListing::GetLastPathComponent(const QString& path)
{
    return LastPathComponent(path).toString();
}
