#include "model/panes/DirectoryListing.h"

#include <QDir>
#include <QDirIterator>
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

bool CDirectoryListing::HasSubdirectories(const QString& path)
{
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (entry.isDir() || !entry.fileName().startsWith(u'.'))
            return true;
    }
    return false;
}

QStringList CDirectoryListing::ListSubdirectories(const QString& path)
{
    // Straight from the directory's entries, whose kinds come with them: a folder of thousands is
    // read without looking at each entry again. Only links and entries of a file system that gives
    // no kind are looked up.
    QStringList names;
    if (path.isEmpty())
        return names;
    DIR* directory = ::opendir(QFile::encodeName(path).constData());
    if (!directory)
        return names;
    const int descriptor = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat facts;
            isDirectory = ::fstatat(descriptor, name, &facts, 0) == 0 && S_ISDIR(facts.st_mode);
        }
        if (!isDirectory)
            continue;
        // A name whose bytes do not survive the way through a text (not valid in the file names'
        // encoding) would be shown and kept under a path that names nothing: it is left out.
        QString decoded = QFile::decodeName(name);
        if (QFile::encodeName(decoded) == QByteArrayView(name))
            names.append(std::move(decoded));
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    // Each name becomes its path in its place, once sorted (the sort then compares the names alone):
    // a big folder never holds both lists at once.
    for (QString& name : names)
        name = JoinPath(path, name);
    return names;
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
