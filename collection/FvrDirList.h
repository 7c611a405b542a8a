#pragma once
// The favourite directories on the source browser's "List" tab (child id 116 of CTreeBase): one
// row per favourite of the document, in its order, with the columns "Name", "Path" and
// "File Filter".
//
// Choosing a row lists its directory in the file viewer with the favourite's own filter; pointing
// at a row sends its path to infoPathChanged. A row's name is edited in place; a double click opens
// "Favourite Directory Properties". The commands (favourites scope, 1160 to 1170) come in through
// OnCommand, from the list's context menu or from the shell's router for shortcuts; IsCommandEnabled
// and IsCommandChecked are their rules and GetStatusPrompt their prompts (sent as
// statusTextChanged while the menu is open).
#include "collection/DirTree.h"
#include "collection/FileViewer.h"
#include "collection/MultiModeListView.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <memory>

class CFvrDirObject;
class CStrovanderDoc;
class QMenu;

class CFvrDirList : public CMultiModeListView
{
    Q_OBJECT

public:
    static constexpr int kControlId = 116;
    enum Column : int { ColumnName = 0, ColumnPath = 1, ColumnFilter = 2 };
    static constexpr int kRowIconSize = 16;

    // The document whose favourites it shows; the active document when none is given.
    explicit CFvrDirList(CStrovanderDoc* doc = nullptr, QWidget* parent = nullptr);
    ~CFvrDirList() override;

    // Its neighbours (observed): the tree it refreshes and whose marks follow the favourites, and
    // the file viewer it lists directories in.
    void SetDirTree(CDirTree* tree) { m_pTree = tree; }
    void SetFileViewer(CFileViewer* viewer) { m_pFileViewer = viewer; }

    // Every row again from the document's favourites.
    void FillList();
    // The "List" tab is chosen: with rows, the list takes the focus, row 0 is selected and its
    // directory listed.
    void ShowSelectedInFileViewer();
    // The tree filled again, its expanded records reopened.
    void RefreshTree();
    // The favourite of a row while it is still one of the document's; nullptr otherwise.
    CFvrDirObject* GetFavouriteOfRow(int row) const;
    // Lists a row's directory with its filter and shows the filter in the bar.
    void ShowFavourite(int row);

    // ---- commands
    bool OnCommand(quint32 commandId);
    bool IsCommandEnabled(quint32 commandId) const;
    bool IsCommandChecked(quint32 commandId) const;
    QString GetStatusPrompt(quint32 commandId) const;
    // The context menu as it would open now (items carry their command ids as data): nullptr
    // without favourites, and with favourites but no selected row, after "There's no selected
    // items.".
    std::unique_ptr<QMenu> BuildContextMenu();

    void DeleteSelected();
    void DuplicateSelected();
    // The properties dialog for the selected favourite.
    void EditProperties();
    // What OK of the properties dialog does to a favourite: it takes the name (an empty one keeps
    // the old), the path (in its stored form) and the filter; the file viewer lists it, the filter
    // label follows, the rows are filled again, and a changed path (compared with case) refreshes
    // the tree.
    void ApplyProperties(CFvrDirObject& favourite, const QString& name, const QString& path, int filterIndex);

signals:
    void infoPathChanged(const QString& path);
    void statusTextChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnContextMenu(QPoint globalPos);
    void OnItemChanged(int row, int column);
    void AddCommand(QMenu& menu, quint32 commandId, const QString& text);
    int SelectedRow() const;
    void SelectFavourite(const CFvrDirObject* favourite);

    QPointer<CStrovanderDoc> m_pDoc;
    QPointer<CDirTree> m_pTree;
    QPointer<CFileViewer> m_pFileViewer;
    bool m_bColumnsSized = false;
    bool m_bFilling = false;
};
