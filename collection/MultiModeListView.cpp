/*
 * Shows one item model either in a QListView, for the large-icon, small-icon and list modes, or in
 * a QTreeView, for details, and switches between them with a stacked layout. Both views share the
 * tree's selection model, so the current and selected rows are the same in every mode;
 * SetItemModel rebuilds that sharing when the model changes. An event filter on both viewports
 * tracks the pointed row, turns a left-button drag past the start distance into
 * dragStartRequested, and sends drag-and-drop events to the List* handlers. Clicks, double clicks
 * and context menus are passed on as row-based signals.
 */
#include "collection/MultiModeListView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace {

// Gives both views single whole-row selection, no editing and no built-in dragging. The viewport
// still accepts drops so drag events reach the event filter.
void SetUpView(QAbstractItemView& view)
{
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setDragEnabled(false);
    view.setDragDropMode(QAbstractItemView::NoDragDrop);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    view.viewport()->setAcceptDrops(true);
}

} // namespace

CMultiModeListView::CMultiModeListView(QWidget* parent) : QWidget(parent)
{
    m_pModel = new QStandardItemModel(this);
    // m_pItems starts as the view's own standard model; comparing it with m_pModel later tells
    // whether the owner has given a model of its own.
    m_pItems = m_pModel;
    m_pList = new QListView(this);
    m_pTree = new QTreeView(this);
    m_pList->setModel(m_pModel);
    m_pTree->setModel(m_pModel);
    // One selection for every view.
    m_pList->setSelectionModel(m_pTree->selectionModel());
    SetUpView(*m_pList);
    SetUpView(*m_pTree);
    // Without root decoration or expansion, the tree looks like a flat table.
    m_pTree->setRootIsDecorated(false);
    m_pTree->setItemsExpandable(false);
    m_pTree->setUniformRowHeights(true);
    // With sorting off, header clicks only emit headerClicked and leave the row order to the
    // owner.
    m_pTree->setSortingEnabled(false);
    QHeaderView* header = m_pTree->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    header->setSortIndicatorShown(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pList->setMovement(QListView::Static);
    // Adjust lays the items out again whenever the list is resized.
    m_pList->setResizeMode(QListView::Adjust);

    m_pStack = new QStackedLayout(this);
    m_pStack->setContentsMargins(0, 0, 0, 0);
    m_pStack->addWidget(m_pList);
    m_pStack->addWidget(m_pTree);

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_pList), static_cast<QAbstractItemView*>(m_pTree)}) {
        // The filter goes on the viewports because mouse and drag events are delivered to them,
        // not to the views.
        view->viewport()->installEventFilter(this);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& pos) { emit itemContextMenuRequested(view->viewport()->mapToGlobal(pos)); });
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { emit rowActivated(index.row()); });
        connect(view, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { emit rowClicked(index.row()); });
    }
    connect(header, &QHeaderView::sectionClicked, this, &CMultiModeListView::headerClicked);
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, header](const QPoint& pos) { emit headerContextMenuRequested(header->mapToGlobal(pos)); });
    SetViewStyle(ViewMode::LargeIcons);
}

CMultiModeListView::~CMultiModeListView() = default;

QHeaderView* CMultiModeListView::Header() const
{
    return m_pTree->header();
}

QAbstractItemView* CMultiModeListView::CurrentView() const
{
    if (m_mode == ViewMode::Details)
        return m_pTree;
    return m_pList;
}

void CMultiModeListView::SetViewStyle(ViewMode mode)
{
    m_mode = mode;
    switch (mode) {
    case ViewMode::LargeIcons:
        m_pList->setViewMode(QListView::IconMode);
        m_pList->setFlow(QListView::LeftToRight);
        m_pList->setWrapping(true);
        m_pList->setIconSize(QSize(kLargeIconSize, kLargeIconSize));
        break;
    case ViewMode::SmallIcons:
        m_pList->setViewMode(QListView::ListMode);
        m_pList->setFlow(QListView::LeftToRight);
        m_pList->setWrapping(true);
        m_pList->setIconSize(QSize(kSmallIconSize, kSmallIconSize));
        break;
    case ViewMode::List:
        m_pList->setViewMode(QListView::ListMode);
        m_pList->setFlow(QListView::TopToBottom);
        m_pList->setWrapping(true);
        m_pList->setIconSize(QSize(kSmallIconSize, kSmallIconSize));
        break;
    case ViewMode::Details:
        m_pTree->setIconSize(QSize(kSmallIconSize, kSmallIconSize));
        break;
    }
    // setViewMode(IconMode) switches movement to Free; resetting it keeps items from being moved
    // by hand in every mode.
    m_pList->setMovement(QListView::Static);
    m_pStack->setCurrentWidget(CurrentView());
}

void CMultiModeListView::ApplyPalette(QAbstractItemView* view)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, m_background);
    palette.setColor(QPalette::Window, m_background);
    view->setPalette(palette);
    // Without auto-fill, the viewport would not paint the Base colour behind the items.
    view->viewport()->setAutoFillBackground(true);
}

void CMultiModeListView::SetBackgroundColour(const QColor& colour)
{
    m_background = colour;
    ApplyPalette(m_pList);
    ApplyPalette(m_pTree);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
    setAutoFillBackground(true);
}

void CMultiModeListView::SetItemModel(QAbstractItemModel* model)
{
    if (!model || model == m_pItems)
        return;
    // The noted drop row belongs to the old model, so it is forgotten.
    m_nDropRow = -1;
    // The old shared selection model is taken before any setModel call. The list's setModel then
    // gives it a fresh one (oldList), and the tree's setModel gives the tree another. After the
    // list takes the tree's, neither old one is in use.
    QItemSelectionModel* oldTree = m_pTree->selectionModel();
    m_pItems = model;
    m_pList->setModel(model);
    QItemSelectionModel* oldList = m_pList->selectionModel();
    m_pTree->setModel(model);
    // One selection for every view.
    m_pList->setSelectionModel(m_pTree->selectionModel());
    // The views leave the selections they made for themselves to their owner.
    delete oldTree;
    delete oldList;
}

int CMultiModeListView::RowCount() const
{
    return m_pItems->rowCount();
}

int CMultiModeListView::CurrentRow() const
{
    // The selection model is shared, so this gives the same row in either mode.
    const QModelIndex index = m_pTree->selectionModel()->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void CMultiModeListView::SetCurrentRow(int row)
{
    QItemSelectionModel* selection = m_pTree->selectionModel();
    if (row < 0 || row >= RowCount()) {
        selection->clear();
        return;
    }
    // Column 0 with Rows selects the whole row and makes it current, replacing any earlier
    // selection.
    selection->setCurrentIndex(m_pItems->index(row, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> CMultiModeListView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_pTree->selectionModel()->selectedRows(0))
        rows.push_back(index.row());
    // Rows come back in ascending order whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CMultiModeListView::RowAt(QPoint viewportPoint) const
{
    const QModelIndex index = CurrentView()->indexAt(viewportPoint);
    return index.isValid() ? index.row() : -1;
}

QRect CMultiModeListView::RowRect(int row) const
{
    if (row < 0 || row >= RowCount())
        return QRect();
    // In the list modes the item's own rectangle is returned. In details it is widened to the
    // viewport so it spans every column.
    if (m_mode != ViewMode::Details)
        return m_pList->visualRect(m_pItems->index(row, 0));
    QRect rect = m_pTree->visualRect(m_pItems->index(row, 0));
    rect.setLeft(0);
    rect.setRight(m_pTree->viewport()->width() - 1);
    return rect;
}

int CMultiModeListView::TopRow() const
{
    // A point just inside the viewport's top-left corner finds the first visible row; empty space
    // there gives row 0.
    const int row = RowAt(QPoint(1, 1));
    return row >= 0 ? row : 0;
}

int CMultiModeListView::RowsPerPage() const
{
    if (RowCount() == 0)
        return 1;
    // The row height is kept at least 1 so the division cannot be by zero. Example: a 200-pixel
    // viewport with 18-pixel rows gives 11 rows per page.
    const int height = std::max(1, RowRect(TopRow()).height());
    return std::max(1, CurrentView()->viewport()->height() / height);
}

void CMultiModeListView::SetDropHighlight(int row)
{
    // A model from the owner is painted through setData. The standard model is painted through its
    // items, skipping cells that have none. Rows out of range are ignored.
    auto paint = [this](int r, bool on) {
        if (r < 0 || r >= RowCount())
            return;
        // An empty QVariant clears the background role, so the row returns to its normal colours.
        const QVariant background = on ? QVariant(palette().brush(QPalette::Highlight)) : QVariant();
        for (int column = 0; column < m_pItems->columnCount(); ++column) {
            if (m_pItems != m_pModel)
                m_pItems->setData(m_pItems->index(r, column), background, Qt::BackgroundRole);
            else if (QStandardItem* item = m_pModel->item(r, column))
                item->setData(background, Qt::BackgroundRole);
        }
    };
    if (row < 0) {
        // A model given by its owner is highlighted only through here, so only the row noted can
        // be lit; the standard model's items may have been lit by hand.
        if (m_pItems != m_pModel) {
            paint(m_nDropRow, false);
        } else {
            for (int r = 0; r < RowCount(); ++r)
                paint(r, false);
        }
        m_nDropRow = -1;
    } else {
        // The old row is unlit before the new one is lit. A row past the end lights nothing and
        // leaves no row noted.
        paint(m_nDropRow, false);
        paint(row, true);
        m_nDropRow = row < RowCount() ? row : -1;
    }
    // repaint paints at once instead of waiting for the event loop.
    CurrentView()->viewport()->repaint();
}

void CMultiModeListView::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_pItems->columnCount())
        return;
    // A width of 0 or less hides the column, and GetColumnWidth reports 0 for it, so a saved width
    // of 0 restores a hidden column.
    if (width <= 0) {
        m_pTree->setColumnHidden(column, true);
        return;
    }
    m_pTree->setColumnHidden(column, false);
    m_pTree->setColumnWidth(column, width);
}

int CMultiModeListView::GetColumnWidth(int column) const
{
    if (column < 0 || column >= m_pItems->columnCount() || m_pTree->isColumnHidden(column))
        return 0;
    return m_pTree->columnWidth(column);
}

int CMultiModeListView::TextWidth(const QString& text) const
{
    return m_pTree->fontMetrics().horizontalAdvance(text);
}

void CMultiModeListView::SetRowPointing(bool on)
{
    m_bRowPointing = on;
    // The pointed row is reset so the next mouse move reports a row again.
    m_nPointedRow = -1;
    // Mouse tracking is needed for MouseMove events to arrive while no button is held.
    m_pList->viewport()->setMouseTracking(on);
    m_pTree->viewport()->setMouseTracking(on);
}

void CMultiModeListView::ListDragEnter(QDragEnterEvent* event)
{
    event->ignore();
}

void CMultiModeListView::ListDragMove(QDragMoveEvent* event)
{
    event->ignore();
}

void CMultiModeListView::ListDragLeave(QDragLeaveEvent* event)
{
    event->accept();
}

void CMultiModeListView::ListDrop(QDropEvent* event)
{
    event->ignore();
}

bool CMultiModeListView::eventFilter(QObject* watched, QEvent* event)
{
    // Objects other than the two viewports are left to the base class.
    if (watched != m_pList->viewport() && watched != m_pTree->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Only a left press records where a drag may start. Returning false lets the view
            // still handle the press and change the selection.
            m_pressPoint = mouse->position().toPoint();
            m_nPressRow = RowAt(m_pressPoint);
            m_bDragStarted = false;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_bRowPointing) {
            const int row = RowAt(mouse->position().toPoint());
            // rowPointed is emitted only when the row changes, and with -1 over empty space.
            if (row != m_nPointedRow) {
                m_nPointedRow = row;
                emit rowPointed(row);
            }
        }
        // A drag needs the left button held and a press on a row, and it starts at most once per
        // press.
        if (!(mouse->buttons() & Qt::LeftButton) || m_nPressRow < 0 || m_bDragStarted)
            return false;
        // With a start distance of 10, a move of 3 across and 4 down gives 7, so no drag starts
        // yet.
        if ((mouse->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_bDragStarted = true;
        const int row = m_nPressRow;
        m_nPressRow = -1;
        emit dragStartRequested(row);
        // The move is consumed so the view does not also act on it.
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_nPressRow = -1;
        m_bDragStarted = false;
        return false;
    case QEvent::Leave:
        // Leaving the viewport reports -1 only if a row was pointed.
        if (m_bRowPointing && m_nPointedRow >= 0) {
            m_nPointedRow = -1;
            emit rowPointed(-1);
        }
        return false;
    case QEvent::DragEnter:
        // Drag events return true, so the viewport's own drag handling never runs.
        ListDragEnter(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        ListDragMove(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        ListDragLeave(static_cast<QDragLeaveEvent*>(event));
        return true;
    case QEvent::Drop:
        ListDrop(static_cast<QDropEvent*>(event));
        return true;
    default:
        return false;
    }
}

QAction* CMultiModeListView::AddCommandItem(QMenu& menu, quint32 commandId, const QString& text, bool enabled,
                                            bool checked)
{
    QAction* action = menu.addAction(text);
    // The command id rides on the action so whoever handles the triggered action can tell which
    // command it is.
    action->setData(commandId);
    action->setEnabled(enabled);
    // Only a checked item is made checkable; an unchecked one shows no check mark at all.
    if (checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    return action;
}
