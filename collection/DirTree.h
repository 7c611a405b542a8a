#pragma once
// The source browser's drive and directory tree (child id 115 of CTreeBase).
//
// Still an empty tree: listing drives and directories, the favourite state icons and the
// document's tree records come with the browser itself. Until then no path is ever found.
#include <QString>
#include <QTreeView>

class CDirTree : public QTreeView
{
    Q_OBJECT

public:
    static constexpr int kControlId = 115;

    explicit CDirTree(QWidget* parent = nullptr);

    // Expands the tree along an existing directory and selects it; false when it is not listed.
    bool SelectPath(const QString& path);
};
