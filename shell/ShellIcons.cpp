#include "shell/ShellIcons.h"

#include <QFileInfo>

#include <sys/stat.h>

CShellIcons::CShellIcons()
{
    m_icons.append(m_provider.icon(QFileIconProvider::File));
}

int CShellIcons::IconIndex(const QFileInfo& info, int flags)
{
    return IndexOf(info, flags, [&info] { return info.isExecutable(); });
}

int CShellIcons::IconIndex(const QFileInfo& info, mode_t mode, int flags)
{
    // Without an execute bit for anyone nobody may run the file (not even root), so there is no
    // need to ask the system; with one, whether this user may is its answer, as for any path.
    return IndexOf(info, flags, [&info, mode] { return (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 && info.isExecutable(); });
}

template <typename Executable>
int CShellIcons::IndexOf(const QFileInfo& info, int flags, Executable executable)
{
    if (!info.exists())
        return 0;
    // Icons follow the kind of a path (directory, drive root, file type), not the path itself.
    QString key;
    if (info.isRoot())
        key = QStringLiteral("root");
    else if (info.isDir())
        key = (flags & kShellIconOpen) != 0 ? QStringLiteral("dir-open") : QStringLiteral("dir");
    else
        key = QStringLiteral("file.") + info.suffix().toLower()
              + (executable() ? QStringLiteral("+x") : QString());
    const auto found = m_byKind.constFind(key);
    if (found != m_byKind.constEnd())
        return found.value();

    QIcon icon;
    if (info.isRoot())
        icon = m_provider.icon(QFileIconProvider::Drive);
    else if (info.isDir())
        icon = m_provider.icon(QFileIconProvider::Folder);
    else
        icon = m_provider.icon(info);
    int index = 0;
    if (!icon.isNull()) {
        index = static_cast<int>(m_icons.size());
        m_icons.append(icon);
    }
    m_byKind.insert(key, index);
    return index;
}

QIcon CShellIcons::Icon(int index) const
{
    return index >= 0 && index < m_icons.size() ? m_icons[index] : QIcon();
}
