#pragma once
// One file listed by the file viewer: its icon, name and full path, with the size and date its
// details view shows.
#include <QString>
#include <QtGlobal>

class CFileInfo
{
public:
    CFileInfo() = default;
    CFileInfo(int icon, const QString& name, const QString& path) : m_nIcon(icon), m_strName(name), m_strPath(path) {}

    // "%d Kb" above 1023 bytes, else "%d Bytes", as the clip list shows a source's size.
    QString GetSizeText() const;

    int m_nIcon = 0;        // the shell's small-icon index
    QString m_strName;      // file name
    QString m_strPath;      // full path
    qint64 m_nSize = 0;     // bytes
    QString m_strModified;  // dd/mm/YYYY HH:MM:SS
};
