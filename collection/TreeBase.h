#pragma once
// The clip collection bar's first pane, the source browser: a tab control with the tabs "Tree" and
// "List" (at the bottom, never focused) over the directory tree and the favourite directories.
//
// It joins its two children with the file viewer beside it (the bar hands it over): the directory
// selected in the tree, while the "Tree" tab is shown, is listed with the document's file-viewer
// filter; a favourite chosen on the "List" tab with its own filter. The path under the pointer goes
// out as infoPathChanged for the bar's info label ("" empties it); the filter label is written
// through ShowFileFilterLabel.
#include <QPointer>
#include <QWidget>

class CDirTree;
class CFileViewer;
class CFvrDirList;
class CStrovanderDoc;
class QTabWidget;

class CTreeBase : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTabControlId = 117;
    static constexpr int kTreeTab = 0;
    static constexpr int kListTab = 1;

    // The document whose records and favourites it shows; the active document when none is given.
    explicit CTreeBase(CStrovanderDoc* doc = nullptr, QWidget* parent = nullptr);
    ~CTreeBase() override;

    CDirTree* DirTree() const { return m_pTree; }
    CFvrDirList* FavouritesList() const { return m_pFavourites; }
    QTabWidget* Tabs() const { return m_pTabs; }

    // The file viewer the browser lists its directories in (observed).
    void SetFileViewer(CFileViewer* viewer);
    // The file viewer while its pane is shown; nullptr otherwise.
    CFileViewer* ShownFileViewer() const;

    // The file-viewer filter has changed (the preferences): on the "Tree" tab the selected
    // directory is listed again with the document's filter, and the filter label follows.
    void RefreshFileViewer();
    // What a change of tab does, also when the tab is chosen from code.
    void OnTabSelChange(int tab);

signals:
    void infoPathChanged(const QString& path);

private:
    void OnDirectorySelected(const QString& path);
    void OnTreeFocus();
    int DirViewFilterIndex() const;

    QPointer<CStrovanderDoc> m_pDoc;
    QTabWidget* m_pTabs = nullptr;
    CDirTree* m_pTree = nullptr;
    CFvrDirList* m_pFavourites = nullptr;
    QPointer<CFileViewer> m_pFileViewer;
};
