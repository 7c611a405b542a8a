/*
 * Shows the title-track records as a two-column list, name and info text, keeps one row selected
 * and reports selection, renames, moves, deletions and additions to the dialog as signals. m_rows
 * runs parallel to the top-level items, so a row index maps directly to its record; Fill rebuilds
 * both together. m_bFilling marks changes made by the code itself, so the selection and
 * item-changed slots ignore them and the caller decides whether to notify. Rows are reordered by
 * the list's own left-button drag: the press remembers the row, a move past the start-drag
 * distance begins the drag and draws a drop line, and the release emits trackMoved when
 * TitleTrackListRules calls it a move.
 */
#include "editing/TitleTrackListCtrl.h"

#include "editing/TitleTrackMenu.h"

#include "editing/rules/TitleTrackListRules.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

CTitleTrackListCtrl::CTitleTrackListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    // Rows are dragged by the list's own mouse handling, never by Qt's drag and drop.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAutoScroll(false);
    // Editing starts only by clicking a row that is already selected or by the edit key; edit
    // below sends every column to the name.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    InsertColumns();
    connect(this, &QTreeWidget::itemChanged, this, &CTitleTrackListCtrl::OnItemChanged);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CTitleTrackListCtrl::OnSelectionChanged);
}

CTitleTrackListCtrl::~CTitleTrackListCtrl() = default;

void CTitleTrackListCtrl::InsertColumns()
{
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Track name"), QStringLiteral("Track Info")});
    // The name column gets one and a half times its header text's width; a header 60 pixels wide
    // gives 90.
    const int nameWidth = fontMetrics().horizontalAdvance(QStringLiteral("Track name")) * 3 / 2;
    setColumnWidth(0, nameWidth);
    // The info column takes the rest of the viewport, held at zero when the viewport is narrower
    // than the name column.
    setColumnWidth(1, std::max(viewport()->width() - nameWidth, 0));
}

void CTitleTrackListCtrl::Fill(const TitleTrackRecords& records, const QStringList& directionNames)
{
    m_bFilling = true;
    {
        const QSignalBlocker blocker(this);
        clear();
        // m_rows is cleared together with the items so that row indices keep matching records.
        m_rows.clear();
        m_directionNames = directionNames;
        for (const auto& record : records) {
            auto* item = new QTreeWidgetItem(this);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
            item->setText(0, record->m_strName);
            item->setText(1, TitleTrackListRules::FormatTitleTrackInfo(*record, directionNames));
            // The list keeps raw pointers into the dialog's records; they stay valid only while
            // those records live.
            m_rows.push_back(record.get());
        }
    }
    m_bFilling = false;
    viewport()->update();
}

void CTitleTrackListCtrl::UpdateRow(const CTitleTrackInfo* record)
{
    // An unknown record gives -1, topLevelItem returns null, and nothing changes.
    const int row = RowOf(record);
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    // setText emits itemChanged; the flag keeps OnItemChanged from taking this for a user rename.
    m_bFilling = true;
    item->setText(0, record->m_strName);
    item->setText(1, TitleTrackListRules::FormatTitleTrackInfo(*record, m_directionNames));
    m_bFilling = false;
}

CTitleTrackInfo* CTitleTrackListCtrl::RecordAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)] : nullptr;
}

int CTitleTrackListCtrl::RowOf(const CTitleTrackInfo* record) const
{
    if (!record)
        return -1;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[std::size_t(i)] == record)
            return i;
    }
    return -1;
}

int CTitleTrackListCtrl::SelectedRow() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    // Single selection, so the first selected item is the only one.
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.front());
}

void CTitleTrackListCtrl::SelectRow(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    // setCurrentItem emits itemSelectionChanged; with the flag set OnSelectionChanged returns at
    // once, so the caller chooses whether to notify.
    m_bFilling = true;
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item);
    m_bFilling = false;
}

void CTitleTrackListCtrl::NotifySelection(int row)
{
    // EnsureSelection gives -1 for an empty list; the range check means no signal is emitted then.
    if (row >= 0 && row < topLevelItemCount())
        emit trackSelected(row);
}

int CTitleTrackListCtrl::EnsureSelection()
{
    const int selected = SelectedRow();
    // The rules choose the row to keep selected; the selection is set only when it differs from
    // the current one.
    const int row = TitleTrackListRules::EnsureSelection(selected, topLevelItemCount());
    if (row != selected)
        SelectRow(row);
    return row;
}

bool CTitleTrackListCtrl::DeleteSelected()
{
    CTitleTrackInfo* record = RecordAt(SelectedRow());
    if (!record)
        return false;
    // The record is not removed here; the dialog does that and refills the list.
    emit deleteRequested(record);
    return true;
}

void CTitleTrackListCtrl::OnSelectionChanged()
{
    if (m_bFilling)
        return;
    // The list keeps one row selected; whatever the user selects, the dialog follows.
    const int row = EnsureSelection();
    NotifySelection(row);
}

void CTitleTrackListCtrl::OnItemChanged(QTreeWidgetItem* item, int column)
{
    // Only the name column is renamed; a change to the info column is ignored.
    if (m_bFilling || column != 0)
        return;
    CTitleTrackInfo* record = RecordAt(indexOfTopLevelItem(item));
    if (!record)
        return;
    // When Rename rejects the text, the item shows the record's name again.
    if (TitleTrackListRules::Rename(*record, item->text(0))) {
        emit trackRenamed(record);
        return;
    }
    m_bFilling = true;
    item->setText(0, record->m_strName);
    m_bFilling = false;
}

bool CTitleTrackListCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Any column's edit trigger opens the editor on the name column of the same row.
    if (index.isValid() && index.column() != 0)
        return QTreeWidget::edit(index.siblingAtColumn(0), trigger, event);
    return QTreeWidget::edit(index, trigger, event);
}

// ---- keys

void CTitleTrackListCtrl::keyPressEvent(QKeyEvent* event)
{
    // While the editor is open every key goes to it, so Insert, Delete and the arrows edit text
    // instead.
    if (state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Insert:
        emit addRequested();
        return;
    case Qt::Key_Delete:
        DeleteSelected();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Only unmodified keys are handled; with a modifier they fall through to the base class.
        // RowForKey gives a negative row when there is nowhere to move.
        if (event->modifiers() == Qt::NoModifier) {
            const int row = TitleTrackListRules::RowForKey(event->key(), SelectedRow(), topLevelItemCount());
            if (row >= 0) {
                SelectRow(row);
                NotifySelection(row);
            }
            return;
        }
        break;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(event);
}

// ---- mouse: selection and the row drag

void CTitleTrackListCtrl::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(point);
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    if (!item) {
        // Beside every row: the last row is taken.
        const int last = topLevelItemCount() - 1;
        SelectRow(last);
        NotifySelection(last);
        return;
    }
    m_nDragRow = indexOfTopLevelItem(item);
    m_pressPoint = point;
    m_bDragging = false;
    // The base handler selects the pressed row, and OnSelectionChanged then notifies.
    QTreeWidget::mousePressEvent(event);
}

void CTitleTrackListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // With no pressed row or no left button, the move is ordinary view handling.
    if (m_nDragRow < 0 || !(event->buttons() & Qt::LeftButton)) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    if (!m_bDragging) {
        // Below the start-drag distance nothing happens; a move 3 right and 4 down has length 7.
        if ((point - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        m_bDragging = true;
        viewport()->setCursor(Qt::DragMoveCursor);
    }
    AutoScrollAt(point);
    // Outside the viewport the drop row is -1, which hides the drop line.
    const int drop = viewport()->rect().contains(point) ? DropRowAt(point) : -1;
    if (drop != m_nDropRow) {
        m_nDropRow = drop;
        viewport()->update();
    }
}

void CTitleTrackListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // A plain click: the pressed row is forgotten and the base class finishes the selection.
    if (!m_bDragging) {
        m_nDragRow = -1;
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // Kept before EndRowDrag resets the dragged row to -1.
    const int dragged = m_nDragRow;
    EndRowDrag();
    // Released outside the list, the drag moves nothing.
    if (viewport()->rect().contains(point)) {
        const int drop = DropRowAt(point);
        // IsMove decides whether the drop row differs from where the dragged row already stands.
        if (TitleTrackListRules::IsMove(dragged, drop, topLevelItemCount()))
            emit trackMoved(dragged, drop);
    }
    // The drag may have left the list without a selected row, so one is ensured and reported.
    NotifySelection(EnsureSelection());
}

void CTitleTrackListCtrl::EndRowDrag()
{
    m_nDragRow = -1;
    m_bDragging = false;
    m_nDropRow = -1;
    // The press began a selection the view never saw end.
    setState(QAbstractItemView::NoState);
    viewport()->unsetCursor();
    viewport()->update();
}

int CTitleTrackListCtrl::DropRowAt(QPoint viewportPoint) const
{
    // The hit test looks kDropLookAhead pixels below the point; below the last row the drop row is
    // the row count, meaning after every row.
    QTreeWidgetItem* item = itemAt(viewportPoint + QPoint(0, kDropLookAhead));
    return item ? indexOfTopLevelItem(item) : topLevelItemCount();
}

void CTitleTrackListCtrl::AutoScrollAt(QPoint viewportPoint)
{
    QTreeWidgetItem* item = itemAt(viewportPoint);
    if (!item)
        return;
    const int row = indexOfTopLevelItem(item);
    const QRect rect = visualItemRect(item);
    const QRect view = viewport()->rect();
    // A row touching the top or bottom of the viewport scrolls one row further that way, at most
    // one row per move event.
    if (rect.top() <= view.top() && row > 0)
        scrollToItem(topLevelItem(row - 1));
    else if (rect.bottom() >= view.bottom() && row < topLevelItemCount() - 1)
        scrollToItem(topLevelItem(row + 1));
}

void CTitleTrackListCtrl::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (!m_bDragging || m_nDropRow < 0)
        return;
    // Where the dragged row would go.
    int y = 0;
    // A drop row equal to the row count draws the line just under the last row.
    if (QTreeWidgetItem* item = topLevelItem(m_nDropRow))
        y = visualItemRect(item).top();
    else if (QTreeWidgetItem* last = topLevelItem(topLevelItemCount() - 1))
        y = visualItemRect(last).bottom() + 1;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}

// ---- the context menu

std::unique_ptr<QMenu> CTitleTrackListCtrl::MakeContextMenu()
{
    // The menu enables its items from the row count and whether a row is selected.
    return TitleTrackMenu::Make(this, topLevelItemCount(), SelectedRow() >= 0);
}

void CTitleTrackListCtrl::OnCommand(int command)
{
    switch (command) {
    case kCommandDelete:
        DeleteSelected();
        break;
    case kCommandAdd:
        // OnCommand is public, so the track limit that greys the menu item is checked again here.
        if (topLevelItemCount() < CTitleTrackInfo::kMaxTitleTracks)
            emit addRequested();
        break;
    case kCommandSettings:
        if (CTitleTrackInfo* record = RecordAt(SelectedRow()))
            emit settingsRequested(record);
        break;
    default:
        break;
    }
}

void CTitleTrackListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // Ensures and reports a selected row before the menu is built, so the selected-track items
    // apply to a row the dialog already shows.
    NotifySelection(EnsureSelection());
    std::unique_ptr<QMenu> menu = MakeContextMenu();
    if (QAction* chosen = menu->exec(event->globalPos()))
        OnCommand(chosen->data().toInt());
}
