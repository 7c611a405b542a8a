#pragma once
// The source browser's directory tree (child id 115 of CTreeBase): the file-system roots (the root
// directory, the home directory, the mount points of local file systems) and their directories,
// read from the disk only when an item expands.
//
// Every item carries a favourite mark in front of it (1 plain, 2 favourite); a click on the mark
// adds the directory to the document's favourites or removes it. The marks follow the favourites
// (a directory is marked while some favourite has its path).
//
// The document keeps one record per listed directory (CTreeNodeInfoArray): its path, its mark and
// whether it is expanded. Records name directories by path and never hold an item, so an item that
// has gone is never reached through one; the tree looks its items up by path. A listed item's
// record starts collapsed; expanding sets it; collapsing clears it and every record below it and
// drops the records of the children that go with the items (so a folder that is gone leaves with
// its item). The settings and the project file carry the records, and the expanded ones are
// opened again with SelectPath.
//
// Paths are exact (case-sensitive) absolute paths in their clean form. The tree never includes a
// pane of its neighbours: a selected directory goes out as directorySelected, a change of the
// favourites as favouritesChanged.
//
// The folders stored as expanded are reopened with ReopenPaths over the event loop: a folder of more
// than kFillSlice entries is read kEntriesReadATurn entries a turn of the loop, its records are
// registered in the next, then it is filled a slice at each turn (with its progress when it takes
// long) and expanded once filled, so the window answers meanwhile. Whatever
// asks the tree for a folder or changes it before that is done (SelectPath, FillTree, RefreshTree,
// a click or a key) finishes the reopening first, so it sees the tree reopened; a change of the
// favourites marks the folders still to come as well.
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <optional>

class CBusyProgress;
class CDirTreeItem;
class CStrovanderDoc;
class CSubdirectoryReader;

class CDirTree : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int kControlId = 115;
    // A listing looks into this many of its folders at once to give them their expand buttons (more
    // than a screen holds); the buttons of the others are decided as they come into view, or when
    // they expand, so that opening a folder of thousands costs no more than reading it.
    static constexpr int kButtonsDecidedAtOnce = 256;
    // A reopened folder of more entries than this is read and filled over several turns of the
    // loop, a slice of this many folders a turn.
    static constexpr int kFillSlice = 1024;
    // A folder read over the loop is read this many entries a turn.
    static constexpr int kEntriesReadATurn = 4096;
    static QColor BackgroundColour(); // RGB(200, 200, 255)

    // Filled with the file-system roots. Records and favourites are the document's (the active one
    // when none is given).
    explicit CDirTree(CStrovanderDoc* doc = nullptr, QWidget* parent = nullptr);
    ~CDirTree() override;

    // Empties the tree; with a path, that directory becomes the only root item and is expanded,
    // otherwise one root item per file-system root. Records stay.
    void FillTree(const QString& rootPath = QString());
    // The path FillTree was given last ("" for the file-system roots).
    const QString& RootPath() const { return m_strRootPath; }
    // Filled again as it is, then every record that is to be reopened (CTreeNodeInfoArray::
    // PathsToReopen) is selected again, which expands it.
    void RefreshTree();
    // Each path is selected again as SelectPath would (the last one stays selected and in view),
    // starting once the events now queued are done; a big folder on the way is filled a slice at a
    // time. Paths still to reopen from an earlier call come first.
    void ReopenPaths(const QStringList& paths);
    // Whether ReopenPaths has work left.
    bool IsReopening() const { return m_reopenAt < m_reopenPaths.size() || m_fill.parent; }

    // Expands the tree along an existing, listable directory below one of the roots and selects it
    // (every directory on the way and the directory itself end up expanded). False, with the tree
    // drawn again as it was, when the path is not there or cannot be followed.
    bool SelectPath(const QString& path);
    // Whether the path is a listable directory under one of the root items.
    bool PathExists(const QString& path) const;
    // The full path of an item ("" for none).
    QString GetItemPath(const QTreeWidgetItem* item) const;
    // The selected directory ("" for none).
    const QString& GetSelectedPath() const { return m_strSelectedPath; }
    // The first item (in tree order) that shows the path; nullptr when none does.
    QTreeWidgetItem* FindItem(const QString& path) const;

    // ---- favourite marks
    int GetStateImage(const QTreeWidgetItem* item) const;
    // Where the mark of an item lies, in viewport coordinates.
    QRect GetStateImageRect(const QTreeWidgetItem* item) const;
    // Every item's mark from the document's favourites (the records take the same marks).
    void ApplyFavouriteStates();
    // A favourite becomes a plain directory (every favourite of its path goes), a plain directory a
    // favourite named by its last path component.
    void ToggleFavourite(QTreeWidgetItem* item);

    static QString GetLastPathComponent(const QString& path);

signals:
    void directorySelected(const QString& path);
    void favouritesChanged();
    void focusReceived();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTreeWidgetItem* InsertDirItem(QTreeWidgetItem* parent, const QString& path);
    // A new item of the directory, in no tree yet, its button decided now or later.
    CDirTreeItem* MakeDirItem(const QString& path, bool child, bool decideButton);
    void DecideButton(QTreeWidgetItem* item);
    void DecideButtonsInView();
    void InitItemState(QTreeWidgetItem* item, const QString& path);
    void InsertSubdirectories(QTreeWidgetItem* parent, const QString& path);
    // The listed directories' records, and the state every new item of them shares.
    void BeginFill(QTreeWidgetItem* parent, const QString& path, QStringList directories);
    // The next count items of the fill under way; true once all of them are in.
    bool FillSlice(int count);
    void EndFill();
    // The walk of SelectPath; with incremental, it stops at a big folder to fill (false, pending).
    enum class Walk { Selected, Failed, Pending };
    Walk WalkTo(const QString& path, bool incremental);
    // One step of ReopenPaths: a slice of the fill under way, or the walk to the next path.
    void ReopenStep();
    // The fill done: its item expands over the children it has.
    void AdoptFill();
    // What ReopenPaths has left, done now.
    void FinishReopen();
    // FinishReopen, unless the reopening is what calls.
    void SettleReopen();
    // The item's children go, with their records.
    void RemoveChildren(QTreeWidgetItem* item);
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    void OnCurrentItemChanged(QTreeWidgetItem* current);
    bool ToggleAt(const QPoint& point);
    QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const QString& name) const;
    QStringList RootItemPaths() const;
    bool IsFavourite(const QString& path) const;
    QSet<QString> FavouritePaths() const;
    void SetItemIcon(QTreeWidgetItem* item, bool open);

    QPointer<CStrovanderDoc> m_pDoc;
    QString m_strRootPath;
    QString m_strSelectedPath;
    bool m_bFilling = false;
    // The directories a fill adds to its item, still collapsed, and how far it has come.
    struct Fill
    {
        QTreeWidgetItem* parent = nullptr;
        QStringList directories;
        QSet<QString> favourites; // the paths the new items mark as favourites
        int icon = -1;
        int done = 0;
        std::unique_ptr<CSubdirectoryReader> reader; // while the folder is still being read
        std::unique_ptr<CBusyProgress> progress; // made once its records are registered
    };
    Fill m_fill;
    bool m_bAdopting = false; // the item expanding is the one a fill has filled
    bool m_bReopenWorking = false;
    std::optional<QStringList> m_prelisted; // the listing the walk made of the item it expands
    QStringList m_reopenPaths;
    qsizetype m_reopenAt = 0;
    QTimer m_reopenTimer;
    QTimer m_buttonTimer; // the buttons of the folders in view, once the events of a change are done
};
