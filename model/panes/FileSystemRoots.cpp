/*
 * Lists the directory tree's top-level entries. List gathers the valid, ready mounts from
 * QStorageInfo and hands them, with the home path, to Build. Build filters and orders from those
 * facts alone, so it runs without the machine's real mounts. Contains and RootOf then match a path
 * to the closest of those roots.
 */
#include "model/panes/FileSystemRoots.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

QStringList CFileSystemRoots::List()
{
    std::vector<Mount> mounts;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady())
            continue;
        mounts.push_back({storage.rootPath(), storage.device(), storage.fileSystemType(),
                          QFileInfo(storage.rootPath()).isDir()});
    }
    return Build(QDir::homePath(), mounts);
}

QStringList CFileSystemRoots::Build(const QString& home, const std::vector<Mount>& mounts)
{
    const QString root = QDir::rootPath();
    QStringList roots{root};
    // Cleaning makes a home of "/home/ann/" compare equal to "/home/ann" in the duplicate checks
    // below.
    const QString cleanHome = home.isEmpty() ? QString() : QDir::cleanPath(home);
    // A relative home, or one that is the root itself, is not added.
    if (!cleanHome.isEmpty() && QDir::isAbsolutePath(cleanHome) && cleanHome != root)
        roots.append(cleanHome);
    QStringList local;
    for (const Mount& mount : mounts) {
        if (mount.rootPath.isEmpty() || !QDir::isAbsolutePath(mount.rootPath) || !mount.isDirectory
            || !IsLocalFileSystem(mount.device, mount.fileSystemType))
            continue;
        const QString path = QDir::cleanPath(mount.rootPath);
        // A mount at "/" or at home is not listed twice, and two mounts at one path give one
        // entry.
        if (!roots.contains(path) && !local.contains(path))
            local.append(path);
    }
    // Only the mounts are sorted; "/" and home keep the front.
    std::sort(local.begin(), local.end());
    roots.append(local);
    return roots;
}

bool CFileSystemRoots::IsLocalFileSystem(const QByteArray& device, const QByteArray& fileSystemType)
{
    // The order of tests matters: squashfs is refused even on a /dev device, and zfs is admitted
    // without one.
    if (fileSystemType == "squashfs")
        return false;
    if (fileSystemType == "zfs")
        return true;
    return device.startsWith("/dev/");
}

bool CFileSystemRoots::Contains(const QString& root, const QString& path)
{
    if (root.isEmpty() || path.isEmpty())
        return false;
    if (path == root)
        return true;
    // A root ending in "/" (the root itself) holds every path that starts with it, so "/" contains
    // "/usr".
    if (root.endsWith(u'/'))
        return path.startsWith(root);
    // Example: root "/med" and path "/media" share the prefix, but the next character is 'i', not
    // '/', so the result is false.
    return path.startsWith(root) && path.size() > root.size() && path[root.size()] == u'/';
}

QString CFileSystemRoots::RootOf(const QString& path, const QStringList& roots)
{
    QString best;
    for (const QString& root : roots) {
        // Only a strictly longer root replaces the current best, so of two equal-length matches
        // the first in the list stays.
        if (Contains(root, path) && root.size() > best.size())
            best = root;
    }
    return best;
}
