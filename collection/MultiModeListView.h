#pragma once
// A list of rows shown in one of four views, as the desktop's file lists are: large icons, small
// icons, a list, or details with a column header. The clip list, the file viewer and the favourite
// list are all made of it.
//
// The rows live in one item model that every view shows (the icon and list views column 0 only)
// with one selection. The class turns the views' raw events into what its users need: a drag start
// on a row (dragStartRequested; the user runs the drag itself), drag-and-drop over the rows in
// viewport coordinates (the List* hooks), header clicks, and context-menu requests on the rows and
// on the header. A drop-highlighted row is painted with the highlight colour.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QAction;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QHeaderView;
class QListView;
class QMenu;
class QStackedLayout;
class QStandardItemModel;
class QTreeView;

class CMultiModeListView : public QWidget
{
    Q_OBJECT

public:
    enum class ViewMode { LargeIcons, SmallIcons, List, Details };
    static constexpr int kLargeIconSize = 32;
    static constexpr int kSmallIconSize = 16;

    explicit CMultiModeListView(QWidget* parent = nullptr);
    ~CMultiModeListView() override;

    // The rows' own model, until SetItemModel gives the views another one.
    QStandardItemModel* Model() const { return m_pModel; }
    // The model every view shows.
    QAbstractItemModel* ItemModel() const { return m_pItems; }
    // The views show another model (owned by the caller, outliving the views' use of it) with one
    // selection again. A row's background is then set through its data (Qt::BackgroundRole).
    void SetItemModel(QAbstractItemModel* model);
    QListView* IconView() const { return m_pList; }
    QTreeView* DetailsView() const { return m_pTree; }
    QHeaderView* Header() const;
    // The view of the current mode.
    QAbstractItemView* CurrentView() const;

    void SetViewStyle(ViewMode mode);
    ViewMode GetViewStyle() const { return m_mode; }
    // Background of every view and of the rows' text.
    void SetBackgroundColour(const QColor& colour);
    QColor GetBackgroundColour() const { return m_background; }

    // ---- rows
    int RowCount() const;
    // The focused row, -1 for none.
    int CurrentRow() const;
    // Focuses and selects a row (-1 clears).
    void SetCurrentRow(int row);
    // Selected rows, ascending.
    std::vector<int> SelectedRows() const;
    // The row at a point of the current view's viewport, -1 for none.
    int RowAt(QPoint viewportPoint) const;
    // The row's rectangle in the current view's viewport (empty for none).
    QRect RowRect(int row) const;
    // The first row shown at the top and how many fit the viewport (at least 1).
    int TopRow() const;
    int RowsPerPage() const;

    // ---- drop highlight
    // Highlights one row (clearing the previous one) and repaints at once; row < 0 clears every row.
    void SetDropHighlight(int row);
    void ClearDropHighlight() { SetDropHighlight(-1); }
    int GetDropHighlight() const { return m_nDropRow; }

    // ---- columns (details view)
    // A width of 0 (or less) hides the column; a column is visible while its width is above 0.
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    bool IsColumnVisible(int column) const { return GetColumnWidth(column) > 0; }
    // Width of a text in the list's font.
    int TextWidth(const QString& text) const;

    // ---- pointing
    // Whether moving the pointer over the rows reports the row under it (rowPointed).
    void SetRowPointing(bool on);

signals:
    void dragStartRequested(int row);
    void headerClicked(int column);
    void itemContextMenuRequested(QPoint globalPos);
    void headerContextMenuRequested(QPoint globalPos);
    void rowActivated(int row);
    void rowClicked(int row);
    // The pointer moved onto another row, or off the rows (-1); only with SetRowPointing.
    void rowPointed(int row);

protected:
    // Drag-and-drop over the rows; points are in CurrentView()->viewport() coordinates. The defaults
    // refuse everything.
    virtual void ListDragEnter(QDragEnterEvent* event);
    virtual void ListDragMove(QDragMoveEvent* event);
    virtual void ListDragLeave(QDragLeaveEvent* event);
    virtual void ListDrop(QDropEvent* event);

    // A command item of the lists' menus: enabled and checked as given, run when chosen, its
    // hovered() telling the prompt.
    static QAction* AddCommandItem(QMenu& menu, quint32 commandId, const QString& text, bool enabled, bool checked);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyPalette(QAbstractItemView* view);

    QStandardItemModel* m_pModel = nullptr;
    QAbstractItemModel* m_pItems = nullptr;
    QListView* m_pList = nullptr;
    QTreeView* m_pTree = nullptr;
    QStackedLayout* m_pStack = nullptr;
    ViewMode m_mode = ViewMode::LargeIcons;
    QColor m_background;
    int m_nDropRow = -1;
    QPoint m_pressPoint;
    int m_nPressRow = -1;
    bool m_bDragStarted = false;
    bool m_bRowPointing = false;
    int m_nPointedRow = -1;
};
