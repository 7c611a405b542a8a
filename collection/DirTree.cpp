#include "collection/DirTree.h"

CDirTree::CDirTree(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("dirTree"));
    setHeaderHidden(true);
}

bool CDirTree::SelectPath(const QString& path)
{
    // Nothing is listed yet, so no directory can be found.
    (void)path;
    return false;
}
