#pragma once
// One favourite directory of the clip collection bar.
#include <QString>

class CFvrDirObject
{
public:
    CFvrDirObject() = default;
    CFvrDirObject(const QString& path, const QString& name, int filterIndex)
        : m_strPath(path), m_strName(name), m_nFilterIndex(filterIndex) {}

    QString m_strPath;      // full path of the directory
    QString m_strName;      // the name shown in the favourites list
    int m_nFilterIndex = 0; // index of an open-file filter of the document
};
