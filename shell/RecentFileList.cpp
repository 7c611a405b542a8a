/*
 * Holds at most kSize paths in m_paths, loaded from and saved to the settings store, and every
 * change through Add or Remove is saved before it returns.
 */
#include "shell/RecentFileList.h"

#include "model/settings/SettingsSections.h"

#include <QDir>
#include <QFileInfo>

QString CRecentFileList::NormalisePath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // A relative path is resolved against the current directory, then "." and ".." parts and
    // doubled separators are removed.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void CRecentFileList::Load()
{
    m_paths.clear();
    // Stored entries are only cleaned, never made absolute. Relative ones are dropped, and any
    // entry past kSize is ignored.
    for (const QString& stored : LoadRecentFileList()) {
        if (!QDir::isAbsolutePath(stored))
            continue;
        const QString path = QDir::cleanPath(stored);
        if (!m_paths.contains(path) && m_paths.size() < kSize)
            m_paths.append(path);
    }
}

void CRecentFileList::Save() const
{
    SaveRecentFileList(m_paths);
}

void CRecentFileList::Add(const QString& path)
{
    const QString clean = NormalisePath(path);
    if (clean.isEmpty())
        return;
    // Comparison is by exact string, so the same file spelt with different case stays as two
    // entries.
    m_paths.removeAll(clean);
    m_paths.prepend(clean);
    while (m_paths.size() > kSize)
        m_paths.removeLast();
    Save();
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_paths.size())
        return;
    m_paths.removeAt(index);
    Save();
}

QString CRecentFileList::Path(int index) const
{
    return index >= 0 && index < m_paths.size() ? m_paths[index] : QString();
}
