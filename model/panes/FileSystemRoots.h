#pragma once
// The tops of the directory tree: the root directory, the home directory and the mount points of
// the local file systems, in that order, each once (mount points by path).
//
// A file system counts as local when a block device holds it (its device is a /dev path) or it is
// one that keeps its own pool of disks (zfs); network shares, memory and kernel file systems, the
// read-only images of installed packages (squashfs) and files mounted over other files are left out.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class CFileSystemRoots
{
public:
    struct Mount
    {
        QString rootPath;
        QByteArray device;
        QByteArray fileSystemType;
        bool isDirectory = true;
    };

    // The roots of this machine as it is now.
    static QStringList List();
    // The roots from given facts: "/", home (when it is not "/"), then the local mounts in ascending
    // path order.
    static QStringList Build(const QString& home, const std::vector<Mount>& mounts);
    static bool IsLocalFileSystem(const QByteArray& device, const QByteArray& fileSystemType);

    // Whether path is root itself or lies below it, by whole components (/media is not below /med).
    static bool Contains(const QString& root, const QString& path);
    // The root of the list that holds path most closely (the longest); "" when none does.
    static QString RootOf(const QString& path, const QStringList& roots);
};
