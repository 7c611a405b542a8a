#pragma once
// What the directory tree reads of the disk: whether a directory can be listed, whether it has
// anything to expand, its sub-directories, and the path forms the tree uses.
//
// Paths are absolute, in their clean form (no "." or ".." parts, no doubled or trailing "/" except
// the root "/" itself) and compared exactly, with case.
#include <QString>
#include <QStringList>

class CDirectoryListing
{
public:
    // The clean form of an absolute path; "" for an empty or relative one.
    static QString NormalisePath(const QString& path);
    // A directory that exists and whose entries can be read.
    static bool IsListableDirectory(const QString& path);
    // Whether the directory holds a directory, or a file that is not hidden (a name that starts
    // with "."): then the tree gives it an expand button. It stops at the first such entry.
    static bool HasSubdirectories(const QString& path);
    // The full paths of the directory's sub-directories (hidden ones too; links to directories
    // count), by name without regard to case, names equal but for case in byte order. A name that
    // does not come back to the same bytes through the file names' encoding is left out.
    static QStringList ListSubdirectories(const QString& path);
    // path + "/" + name, without doubling the separator of the root.
    static QString JoinPath(const QString& directory, const QString& name);
    // The text after the last "/" (a trailing "/" dropped first); the root is "/" itself; the whole
    // text when there is no "/".
    static QString GetLastPathComponent(const QString& path);
    // The same, as a view into path (nothing copied).
    static QStringView LastPathComponent(QStringView path);
};
