#pragma once
// One listed directory of the clip collection bar's tree that is not a favourite.
#include <QString>
#include <QtGlobal>

class CTreeNodeInfo
{
public:
    static constexpr int kPlainImage = 1;
    static constexpr int kFavouriteImage = 2;

    CTreeNodeInfo() = default;
    CTreeNodeInfo(quintptr item, const QString& path, int stateImage, int expanded)
        : m_item(item), m_strPath(path), m_nStateImage(stateImage), m_nExpanded(expanded) {}

    quintptr m_item = 0;            // the tree's key of the item (opaque to the model)
    QString m_strPath;              // full path, no trailing separator
    int m_nStateImage = kPlainImage; // 1 plain, 2 favourite
    int m_nExpanded = 0;            // the item is expanded
};
