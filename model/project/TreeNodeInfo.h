#pragma once
// One listed directory of the clip collection bar's tree: its path, its favourite mark and whether
// it is expanded.
//
// A record names its directory by path only, never by a tree item: the tree's items come and go
// with every listing, and a record outlives them (the settings and the project file carry it).
#include <QString>

class CTreeNodeInfo
{
public:
    static constexpr int kPlainImage = 1;
    static constexpr int kFavouriteImage = 2;

    CTreeNodeInfo() = default;
    CTreeNodeInfo(const QString& path, int stateImage, int expanded)
        : m_strPath(path), m_nStateImage(stateImage), m_nExpanded(expanded) {}

    QString m_strPath;               // full path, no trailing separator; "" for an empty record
    int m_nStateImage = kPlainImage; // 1 plain, 2 favourite
    int m_nExpanded = 0;             // the directory is expanded in the tree
};
