/*
 * Answers the directory tree's questions about the disk through static helpers that keep no state
 * between calls. Cleaning, joining and splitting paths work on the text alone. Listability comes
 * from QFileInfo, the expand-button test from a raw readdir loop, and the sub-directory list from
 * a CSubdirectoryReader driven until it is done.
 */
#include "model/panes/DirectoryListing.h"

#include "model/panes/SubdirectoryReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

QString CDirectoryListing::NormalisePath(const QString& path)
{
    // An empty or relative path gives "" instead of a cleaned relative form, so callers can reject
    // it by testing for empty.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    return QDir::cleanPath(path);
}

bool CDirectoryListing::IsListableDirectory(const QString& path)
{
    const QFileInfo info(path);
    // A directory's entries can be opened only with both read and search (execute) permission, so
    // both are required.
    return !path.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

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
        if (CSubdirectoryReader::IsDotOrDotDot(entry->d_name))
            continue;
        // A name that does not start with '.' ends the search at once, whatever its kind; a hidden
        // name counts only when it is a directory. Example: a directory holding only ".cache" (a
        // directory) gives true; one holding only ".bashrc" (a file) gives false.
        if (entry->d_name[0] != '.' || CSubdirectoryReader::IsDirectoryEntry(descriptor, *entry)) {
            found = true;
            break;
        }
    }
    ::closedir(directory);
    return found;
}

QStringList CDirectoryListing::ListSubdirectories(const QString& path)
{
    CSubdirectoryReader reader(path);
    // The loop ends only when Read returns true, with the largest possible budget given to each
    // call.
    while (!reader.Read(std::numeric_limits<int>::max())) {
    }
    return reader.Take();
}

QString CDirectoryListing::JoinPath(const QString& directory, const QString& name)
{
    // Example: "/" and "usr" give "/usr", and "/home" and "ann" give "/home/ann"; an empty
    // directory gives "/" + name.
    return directory.endsWith(u'/') ? directory + name : directory + u'/' + name;
}

QStringView CDirectoryListing::LastPathComponent(QStringView path)
{
    QStringView text = path;
    // Trailing slashes go, but one character always stays, so "/" survives and "/a//" becomes
    // "/a".
    while (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    if (text == u"/")
        return text;
    const qsizetype slash = text.lastIndexOf(u'/');
    // Example: "/home/ann/" is chopped to "/home/ann", whose last slash is at 5, giving "ann";
    // "file" has no slash and comes back whole.
    return slash < 0 ? text : text.mid(slash + 1);
}

QString CDirectoryListing::GetLastPathComponent(const QString& path)
{
    return LastPathComponent(path).toString();
}
