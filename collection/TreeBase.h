#pragma once
// The clip collection bar's first pane, the source browser: a tab control with the tabs "Tree" and
// "List" (at the bottom) over the directory tree and the favourite directories.
//
// Both children are still empty; they are filled with the source browser.
#include <QWidget>

class CDirTree;
class CFvrDirList;
class QTabWidget;

class CTreeBase : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTabControlId = 117;

    explicit CTreeBase(QWidget* parent = nullptr);

    CDirTree* DirTree() const { return m_pTree; }
    CFvrDirList* FavouritesList() const { return m_pFavourites; }
    QTabWidget* Tabs() const { return m_pTabs; }

private:
    QTabWidget* m_pTabs = nullptr;
    CDirTree* m_pTree = nullptr;
    CFvrDirList* m_pFavourites = nullptr;
};
