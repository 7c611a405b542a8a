/*
 * Pure string work on stored source paths, with no file-system access: telling absolute from
 * relative by this system's or Windows rules, joining a path to a project directory or stripping
 * it off, and splitting off the last part or the directory.
 */
#include "model/file/ProjectPaths.h"

#include <algorithm>

bool IsWindowsAbsolutePath(const QString& path)
{
    if (path.startsWith(QLatin1String("\\\\")))
        return true;
    if (path.size() < 2 || path[1] != u':')
        return false;
    const QChar drive = path[0];
    const bool letter = (drive >= u'a' && drive <= u'z') || (drive >= u'A' && drive <= u'Z');
    // "a:b.avi" and "c:/x.avi" are plain relative names here (Windows writes "\"); only "X:" alone
    // or followed by "\" is a drive.
    return letter && (path.size() == 2 || path[2] == u'\\');
}

bool IsAbsoluteStoredPath(const QString& path)
{
    return path.startsWith(u'/') || IsWindowsAbsolutePath(path);
}

QString MakeRelativePath(const QString& path, const QString& directory)
{
    const QString prefix = directory + u'/';
    // The strict size test leaves a path that equals the prefix unchanged; "/p/media/a.avi"
    // against "/p" gives "media/a.avi".
    if (path.size() > prefix.size() && path.startsWith(prefix, Qt::CaseSensitive))
        return path.mid(prefix.size());
    return path;
}

QString MakeAbsolutePath(const QString& storedPath, const QString& directory)
{
    if (IsAbsoluteStoredPath(storedPath))
        return storedPath;
    return directory + u'/' + storedPath;
}

QString ToSlashSeparators(const QString& path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

QString LastPathComponent(const QString& path)
{
    // With neither separator, lastIndexOf gives -1, so mid(0) returns the whole path.
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(separator + 1);
}

QString DirectoryWithSeparator(const QString& path)
{
    const qsizetype separator = path.lastIndexOf(u'/');
    return separator < 0 ? QString() : path.left(separator + 1);
}
