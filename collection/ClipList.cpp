/*
 * Shows the document's sources as rows of a standard item model and keeps them in step with it:
 * FillList rebuilds every row from m_sources on construction, on stateReplaced and after an add,
 * delete or drop, while sorting reorders a local copy of the pointers before the same rebuild.
 * Each row's first item keeps its source pointer under kSourceRole, which GetSourceOfRow resolves
 * only against the document's current sources. Commands pass by id through IsCommandEnabled,
 * IsCommandChecked and OnCommand. Drops go through m_drop, with m_notes describing a drag that
 * began in this list.
 */
#include "collection/ClipList.h"

#include "collection/SrcFilePropertiesDlg.h"
#include "model/commands/CommandIds.h"
#include "model/commands/ShortCutManager.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/CommandMenuText.h"
#include "model/panes/ShellIcons.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Src.h"
#include "model/sources/DragBlock.h"
#include "model/sources/DraggedItems.h"
#include "model/sources/SourceAdding.h"
#include "model/sources/SourceDeletion.h"
#include "model/sources/SourceListOrder.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// The role under which the first item of each row keeps its CSrc pointer as an integer;
// GetSourceOfRow and RowOfSource read it back.
constexpr int kSourceRole = Qt::UserRole + 1;

// Both ends count: with first 10 and last 12, ids 10, 11 and 12 are all in range.
bool InRange(quint32 id, quint32 first, quint32 last)
{
    return id >= first && id <= last;
}

// The command's own menu text when it has one, otherwise the given Latin-1 text.
QString MenuTextOr(quint32 id, const char* fallback)
{
    const QString text = GetCommandMenuText(id);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

// A fixed colour, applied to the list by InsertColumns.
QColor CClipList::ListBackgroundColour()
{
    return QColor(200, 200, 255);
}

// Without a document the list takes the active one, which may still be null; later methods check
// m_pDoc before using it.
CClipList::CClipList(CStrovanderDoc* doc, QWidget* parent)
    : CMultiModeListView(parent), m_pDoc(doc ? doc : GetActiveDoc())
{
    setObjectName(QStringLiteral("clipList"));
    // The drop target works on the same document the rows come from.
    m_drop.SetDocument(m_pDoc);
    SetViewStyle(ViewMode::LargeIcons);
    InsertColumns();
    connect(this, &CMultiModeListView::headerClicked, this, &CClipList::OnColumnClick);
    connect(this, &CMultiModeListView::itemContextMenuRequested, this, &CClipList::OnItemMenu);
    connect(this, &CMultiModeListView::headerContextMenuRequested, this, &CClipList::OnHeaderMenu);
    connect(this, &CMultiModeListView::dragStartRequested, this, &CClipList::StartDrag);
    // m_nColumn0Width keeps the last positive width of column 0; a resize down to 0 puts that
    // width back, so 120 dragged to 0 becomes 120 again.
    connect(Header(), &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
        if (column != 0)
            return;
        // Column 0 never disappears under the user's drag.
        if (newSize <= 0 && m_nColumn0Width > 0)
            SetColumnWidth(0, m_nColumn0Width);
        else if (newSize > 0)
            m_nColumn0Width = newSize;
    });
    // A replaced document state rebuilds the rows, so they follow the document's new sources.
    if (m_pDoc)
        connect(m_pDoc, &CStrovanderDoc::stateReplaced, this, &CClipList::FillList);
    // Rows come only after InsertColumns, since FillRows makes one item per model column.
    FillList();
}

CClipList::~CClipList() = default;

// ---- rows and columns

int CClipList::GetColumnCount() const
{
    return Model()->columnCount();
}

QString CClipList::GetColumnTitle(int column) const
{
    const QStandardItem* item = Model()->horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

// The columns are named by the document's m_sourceListColumns, each as wide as its title plus
// kColumnPadding, and every column starts unsorted. Model()->clear() drops the rows with the
// headers, so a FillList must follow; the constructor calls it next.
void CClipList::InsertColumns()
{
    SetBackgroundColour(ListBackgroundColour());
    const QStringList titles = m_pDoc ? m_pDoc->m_sourceListColumns : QStringList();
    Model()->clear();
    Model()->setColumnCount(int(titles.size()));
    Model()->setHorizontalHeaderLabels(titles);
    for (int column = 0; column < int(titles.size()); ++column)
        SetColumnWidth(column, TextWidth(titles[column]) + kColumnPadding);
    m_nColumn0Width = GetColumnWidth(0);
    m_sortStates.assign(titles.size(), kSortNone);
    ShowSortState();
}

// The stored integer is compared with each of the document's current sources before it is
// returned, so a row whose source has left the document, or a row of -1, yields nullptr rather
// than a dangling pointer.
CSrc* CClipList::GetSourceOfRow(int row) const
{
    if (!m_pDoc || row < 0 || row >= RowCount())
        return nullptr;
    const QStandardItem* item = Model()->item(row, 0);
    if (!item)
        return nullptr;
    const auto* stored = reinterpret_cast<const CSrc*>(item->data(kSourceRole).value<quintptr>());
    for (const auto& source : m_pDoc->m_sources) {
        if (source.get() == stored)
            return source.get();
    }
    return nullptr;
}

int CClipList::RowOfSource(const CSrc* source) const
{
    for (int row = 0; row < RowCount(); ++row) {
        const QStandardItem* item = Model()->item(row, 0);
        if (item && item->data(kSourceRole).value<quintptr>() == reinterpret_cast<quintptr>(source))
            return row;
    }
    return -1;
}

QString CClipList::GetCellText(int row, int column) const
{
    const QStandardItem* item = Model()->item(row, column);
    return item ? item->text() : QString();
}

// A column outside the list counts as unsorted.
int CClipList::GetSortState(int column) const
{
    if (column < 0 || column >= int(m_sortStates.size()))
        return kSortNone;
    return m_sortStates[std::size_t(column)];
}

// Rebuilds the model from the given pointers in their order, one item per model column.
void CClipList::FillRows(const std::vector<CSrc*>& sources)
{
    // Taken before the rows go, so the same source is selected again after the rebuild, wherever
    // it lands.
    const CSrc* selected = GetSourceOfRow(SelectedRow());
    ClearDropHighlight();
    Model()->removeRows(0, Model()->rowCount());
    const int columns = GetColumnCount();
    IShellIcons* icons = CViewRegistry::Instance().shellIcons;
    for (const CSrc* source : sources) {
        // Text by column: name, path, duration, usage, size, modified, kind. A model with more
        // than seven columns gets empty text in the rest; one with fewer drops the trailing texts.
        const QString texts[] = {source->m_strName,    source->m_strPath,     source->GetDurationText(),
                                 source->GetUsageText(), source->GetSizeText(), source->m_strModified,
                                 source->GetKindText()};
        const QString tip = source->m_strName.left(kTipMaxChars);
        QList<QStandardItem*> row;
        for (int column = 0; column < columns; ++column) {
            auto* item = new QStandardItem(column < int(std::size(texts)) ? texts[column] : QString());
            item->setToolTip(tip);
            item->setEditable(false);
            row.append(item);
        }
        // With no columns a row has no items, so no rows are added at all.
        if (!row.isEmpty()) {
            row.first()->setData(QVariant::fromValue(reinterpret_cast<quintptr>(source)), kSourceRole);
            if (icons && source->m_nIcon >= 0)
                row.first()->setIcon(icons->Icon(source->m_nIcon));
            Model()->appendRow(row);
        }
    }
    // RowOfSource gives -1 when the selected source is no longer among the rows.
    if (selected)
        SetCurrentRow(RowOfSource(selected));
}

void CClipList::FillList()
{
    std::vector<CSrc*> sources;
    if (m_pDoc) {
        for (const auto& source : m_pDoc->m_sources)
            sources.push_back(source.get());
    }
    FillRows(sources);
}

// Only the local vector of pointers is sorted; the document's m_sources keeps its order, so the
// next FillList lists them in document order again.
void CClipList::SortRows(int column, bool ascending)
{
    std::vector<CSrc*> sources;
    if (m_pDoc) {
        for (const auto& source : m_pDoc->m_sources)
            sources.push_back(source.get());
    }
    CSourceListOrder::Sort(sources, column, ascending);
    FillRows(sources);
}

// The arrow goes to the first column whose state is not kSortNone: states {none, ascending, none}
// show an ascending arrow on column 1. With none set, the indicator is hidden and moved to -1.
void CClipList::ShowSortState()
{
    QHeaderView* header = Header();
    const auto sorted = std::find_if(m_sortStates.begin(), m_sortStates.end(), [](int s) { return s != kSortNone; });
    if (sorted == m_sortStates.end()) {
        header->setSortIndicatorShown(false);
        header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    header->setSortIndicatorShown(true);
    header->setSortIndicator(int(sorted - m_sortStates.begin()),
                             *sorted == kSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CClipList::ClearSortStates()
{
    std::fill(m_sortStates.begin(), m_sortStates.end(), kSortNone);
    ShowSortState();
}

// Fewer than two rows never sort. Otherwise the other columns are cleared and this one turns
// ascending unless it already was, so three clicks on column 2 give ascending, descending,
// ascending.
void CClipList::OnColumnClick(int column)
{
    if (RowCount() < 2 || column < 0 || column >= int(m_sortStates.size())) {
        // The header may have flipped its own arrow: it shows the states as they are.
        ShowSortState();
        return;
    }
    const int state = m_sortStates[std::size_t(column)];
    std::fill(m_sortStates.begin(), m_sortStates.end(), kSortNone);
    const bool ascending = state != kSortAscending;
    m_sortStates[std::size_t(column)] = ascending ? kSortAscending : kSortDescending;
    ShowSortState();
    SortRows(column, ascending);
}

// Always ascending, whatever the column's state was, unlike a header click.
void CClipList::ArrangeByColumn(int column)
{
    if (column < 0 || column >= int(m_sortStates.size()))
        return;
    std::fill(m_sortStates.begin(), m_sortStates.end(), kSortNone);
    m_sortStates[std::size_t(column)] = kSortAscending;
    ShowSortState();
    SortRows(column, true);
}

// A hidden column is one of width 0; showing it again gives its title width plus padding, not the
// width it had before.
void CClipList::ShowColumn(int column, bool show)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    SetColumnWidth(column, show ? TextWidth(GetColumnTitle(column)) + kColumnPadding : 0);
}

// The first of the selected rows, or -1 when nothing is selected.
int CClipList::SelectedRow() const
{
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

// ---- adding

CSrc* CClipList::AddSourceFile(const QString& path)
{
    if (!m_pDoc)
        return nullptr;
    // The rows are rebuilt only when the document took the file; nullptr leaves the list as it
    // was.
    CSrc* added = ::AddSourceFile(*m_pDoc, path);
    if (added)
        FillList();
    return added;
}

void CClipList::OnAddSourceFile()
{
    if (m_pDoc && ChooseAndAddSourceFile(*m_pDoc))
        FillList();
}

// ---- commands

bool CClipList::IsCommandEnabled(quint32 id) const
{
    // Sort ids map to columns by offset from ClipListSortFirst and need rows and a visible column.
    // Column ids need a column after the first, so column 0 can never be hidden from the menu.
    // Unknown ids are disabled.
    const bool anyRow = RowCount() > 0;
    if (InRange(id, Cmd::ClipListSortFirst, Cmd::ClipListSortLast)) {
        const int column = int(id - Cmd::ClipListSortFirst);
        return anyRow && column < GetColumnCount() && IsColumnVisible(column);
    }
    if (InRange(id, Cmd::ClipListColumnFirst, Cmd::ClipListColumnLast)) {
        const int column = int(id - Cmd::ClipListColumnFirst);
        return column > 0 && column < GetColumnCount();
    }
    switch (id) {
    case Cmd::SourceDelete:
        return anyRow && SelectedRow() >= 0;
    case Cmd::SourceSelectInProject:
        // Needs clips in the project to select and a selected row to take the source from.
        return m_pDoc && m_pDoc->m_state.GetClipCount() > 0 && SelectedRow() >= 0;
    case Cmd::ClipListAddSourceFile:
    case Cmd::ClipListLargeIcons:
    case Cmd::ClipListSmallIcons:
    case Cmd::ClipListList:
    case Cmd::ClipListDetails:
    case Cmd::SourceProperties:
    case Cmd::ClipListNoAction:
        return true;
    default:
        return false;
    }
}

bool CClipList::IsCommandChecked(quint32 id) const
{
    // A sort entry is checked while its column has an arrow; column 0's entry is always checked,
    // as it cannot be hidden.
    if (InRange(id, Cmd::ClipListSortFirst, Cmd::ClipListSortLast))
        return GetSortState(int(id - Cmd::ClipListSortFirst)) != kSortNone;
    if (InRange(id, Cmd::ClipListColumnFirst, Cmd::ClipListColumnLast)) {
        const int column = int(id - Cmd::ClipListColumnFirst);
        return column == 0 || IsColumnVisible(column);
    }
    switch (id) {
    case Cmd::ClipListLargeIcons:
        return GetViewStyle() == ViewMode::LargeIcons;
    case Cmd::ClipListSmallIcons:
        return GetViewStyle() == ViewMode::SmallIcons;
    case Cmd::ClipListList:
        return GetViewStyle() == ViewMode::List;
    case Cmd::ClipListDetails:
        return GetViewStyle() == ViewMode::Details;
    default:
        return false;
    }
}

bool CClipList::OnCommand(quint32 id)
{
    // Every path in goes through the enable rules, so a command from a menu built earlier cannot
    // run once it is disabled; false then, and for unknown ids.
    if (!IsCommandEnabled(id))
        return false;
    if (InRange(id, Cmd::ClipListSortFirst, Cmd::ClipListSortLast)) {
        ArrangeByColumn(int(id - Cmd::ClipListSortFirst));
        return true;
    }
    if (InRange(id, Cmd::ClipListColumnFirst, Cmd::ClipListColumnLast)) {
        const int column = int(id - Cmd::ClipListColumnFirst);
        ShowColumn(column, !IsColumnVisible(column));
        return true;
    }
    switch (id) {
    case Cmd::ClipListAddSourceFile:
        OnAddSourceFile();
        return true;
    case Cmd::ClipListLargeIcons:
        SetViewStyle(ViewMode::LargeIcons);
        return true;
    case Cmd::ClipListSmallIcons:
        SetViewStyle(ViewMode::SmallIcons);
        return true;
    case Cmd::ClipListList:
        SetViewStyle(ViewMode::List);
        return true;
    case Cmd::ClipListDetails:
        SetViewStyle(ViewMode::Details);
        return true;
    case Cmd::SourceDelete:
        DeleteSelectedSource();
        return true;
    case Cmd::SourceProperties:
        ShowProperties();
        return true;
    case Cmd::SourceSelectInProject:
        SelectSourceInProject();
        return true;
    case Cmd::ClipListNoAction:
        return true;
    default:
        return false;
    }
}

void CClipList::DeleteSelectedSource()
{
    if (!m_pDoc)
        return;
    CSrc* source = GetSourceOfRow(SelectedRow());
    if (!DeleteSourceFromCollection(*m_pDoc, source))
        return;
    // Rows are rebuilt only after the document has actually lost the source.
    FillList();
    // An emptied list keeps no sort arrow.
    if (RowCount() == 0)
        ClearSortStates();
}

void CClipList::SelectSourceInProject()
{
    if (!m_pDoc)
        return;
    // All clips are deselected first, so with no current source the project ends with nothing
    // selected; the track and overview panes are redrawn either way.
    m_pDoc->m_state.DeselectAllClips();
    if (const CSrc* source = GetSourceOfRow(CurrentRow()))
        m_pDoc->m_state.SelectClipsOfSource(source);
    InvalidateViews(kPaneTracksView | kPaneOverview);
}

void CClipList::ShowProperties()
{
    CSrc* source = GetSourceOfRow(CurrentRow());
    if (!source)
        return;
    // A set handler replaces the properties dialog entirely.
    if (m_propertiesHandler) {
        m_propertiesHandler(*source);
        return;
    }
    CSrcFilePropertiesDlg dialog(this);
    dialog.SetSource(source);
    dialog.exec();
}

QString CClipList::GetStatusPrompt(quint32 id) const
{
    // The shortcut manager's status text, when it has one for the id, wins over the texts built
    // below.
    const CShortCutManager* manager = m_pDoc ? m_pDoc->GetShortCutManager() : nullptr;
    QString text;
    if (manager && manager->GetStatusText(id, text))
        return text;
    if (InRange(id, Cmd::ClipListColumnFirst, Cmd::ClipListColumnLast)) {
        const int column = int(id - Cmd::ClipListColumnFirst);
        return (IsColumnVisible(column) ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + GetColumnTitle(column)
            + QStringLiteral(" columnn");
    }
    if (InRange(id, Cmd::ClipListSortFirst, Cmd::ClipListSortLast))
        return QStringLiteral("Sort items by ") + GetColumnTitle(int(id - Cmd::ClipListSortFirst));
    switch (id) {
    case Cmd::ClipListLargeIcons:
        return QStringLiteral("Dysplays items by using large icons");
    case Cmd::ClipListSmallIcons:
        return QStringLiteral("Dysplays items by using small icons");
    case Cmd::ClipListList:
        return QStringLiteral("Dysplays items in a list");
    case Cmd::ClipListDetails:
        return QStringLiteral("Dysplays information about each item in the window");
    default:
        return QStringLiteral("Ready");
    }
}

void CClipList::AddCommand(QMenu& menu, quint32 id, const QString& text)
{
    // Enabled and checked states are fixed when the menu is built; a trigger still runs through
    // OnCommand, which checks enablement again.
    QAction* action = AddCommandItem(menu, id, text, IsCommandEnabled(id), IsCommandChecked(id));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    connect(action, &QAction::hovered, this, [this, id] { emit statusTextChanged(GetStatusPrompt(id)); });
}

std::unique_ptr<QMenu> CClipList::BuildItemMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    AddCommand(*menu, Cmd::ClipListAddSourceFile, MenuTextOr(Cmd::ClipListAddSourceFile, "Add source file..."));
    menu->addSeparator();
    AddCommand(*menu, Cmd::ClipListDetails, QStringLiteral("Details"));
    AddCommand(*menu, Cmd::ClipListLargeIcons, QStringLiteral("Large Icons"));
    AddCommand(*menu, Cmd::ClipListSmallIcons, QStringLiteral("Small Icons"));
    AddCommand(*menu, Cmd::ClipListList, QStringLiteral("List"));
    menu->addSeparator();
    QMenu* arrange = menu->addMenu(QStringLiteral("Arrange"));
    // The Arrange submenu gets one entry per column, and the whole submenu is disabled on an empty
    // list.
    arrange->setEnabled(RowCount() > 0);
    for (int column = 0; column < GetColumnCount(); ++column) {
        AddCommand(*arrange, Cmd::ClipListSortFirst + quint32(column),
                   QStringLiteral("by %1").arg(GetColumnTitle(column)));
    }
    menu->addSeparator();
    AddCommand(*menu, Cmd::SourceDelete, MenuTextOr(Cmd::SourceDelete, "Delete"));
    AddCommand(*menu, Cmd::SourceSelectInProject,
               MenuTextOr(Cmd::SourceSelectInProject, "Select source file in project"));
    menu->addSeparator();
    AddCommand(*menu, Cmd::SourceProperties, MenuTextOr(Cmd::SourceProperties, "Properties..."));
    // The status line goes back to its idle text when the menu closes.
    connect(menu.get(), &QMenu::aboutToHide, this, [this] { emit statusTextChanged(QStringLiteral("Ready")); });
    return menu;
}

std::unique_ptr<QMenu> CClipList::BuildColumnMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    for (int column = 0; column < GetColumnCount(); ++column)
        AddCommand(*menu, Cmd::ClipListColumnFirst + quint32(column), GetColumnTitle(column));
    connect(menu.get(), &QMenu::aboutToHide, this, [this] { emit statusTextChanged(QStringLiteral("Ready")); });
    return menu;
}

void CClipList::OnItemMenu(QPoint globalPos)
{
    std::unique_ptr<QMenu> menu = BuildItemMenu();
    menu->exec(globalPos);
}

void CClipList::OnHeaderMenu(QPoint globalPos)
{
    // Columns can only be shown or hidden from the header in Details view.
    if (GetViewStyle() != ViewMode::Details)
        return;
    std::unique_ptr<QMenu> menu = BuildColumnMenu();
    menu->exec(globalPos);
}

// ---- dragging out

std::unique_ptr<QMimeData> CClipList::PrepareDrag(int row)
{
    CSrc* source = GetSourceOfRow(row);
    if (!m_pDoc || !source)
        return nullptr;
    if (!CDraggedItems::Instance().PrepareClipListDrag(*m_pDoc, *source))
        return nullptr;
    // A drag from inside the selection carries the whole selection; from outside it carries only
    // that row. With rows 2, 3 and 5 selected, dragging row 3 carries all three, and dragging row
    // 7 carries row 7 alone.
    std::vector<int> rows = SelectedRows();
    if (std::find(rows.begin(), rows.end(), row) == rows.end())
        rows = {row};
    QStringList paths;
    for (int r : rows) {
        if (const CSrc* s = GetSourceOfRow(r))
            paths.append(s->m_strPath);
    }
    const QByteArray block = CDragBlock::BuildClipListBlock(paths);
    if (block.isEmpty())
        return nullptr;
    // Tells the drop target that the drag began in this list, with the first and last dragged
    // rows; ListDrop later sets droppedOnList.
    m_notes = CClipDropTarget::ListDragNotes{true, false, rows.front(), rows.back()};
    ClearDropHighlight();
    return std::unique_ptr<QMimeData>(CDragBlock::MakeMimeData(block));
}

void CClipList::StartDrag(int row)
{
    std::unique_ptr<QMimeData> data = PrepareDrag(row);
    if (!data)
        return;
    // The list's place on screen when the drag starts; InsideSavedRect tests drop points against
    // it.
    m_savedRect = QRect(mapToGlobal(QPoint(0, 0)), size());
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    // Nothing leaves the collection whatever effect the drop answers.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // exec returns only when the drag is over, so the notes are reset for the next one here.
    ResetDragNotes();
}

void CClipList::ResetDragNotes()
{
    m_notes = CClipDropTarget::ListDragNotes();
    ClearDropHighlight();
}

// ---- dropping in

bool CClipList::InsideSavedRect(QPoint viewportPoint) const
{
    // Points are compared in global coordinates; with no drag started here the rectangle is empty
    // and nothing is inside it.
    return m_savedRect.contains(CurrentView()->viewport()->mapToGlobal(viewportPoint));
}

// The point is nudged 5 pixels down before the row lookup. Off any row: an empty list gives 0, a
// point above the first visible row's bottom gives 0, and one below the last visible row gives the
// count, so with 10 rows it lands after row 9; anything else gives -1.
int CClipList::DropRowAt(QPoint point) const
{
    const int count = RowCount();
    if (count == 0)
        return 0;
    const int row = RowAt(point + QPoint(0, 5));
    if (row >= 0)
        return row;
    const int top = TopRow();
    const int last = std::min(top + RowsPerPage() - 1, count - 1);
    if (point.y() <= RowRect(top).bottom())
        return 0;
    if (point.y() > RowRect(last).bottom())
        return count;
    return -1;
}

void CClipList::ListDragEnter(QDragEnterEvent* event)
{
    if (!CDragBlock::HasBlock(event->mimeData())) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    // The drop target decides from the data, the notes and whether the pointer is over the list
    // the drag began in.
    const int effect = m_drop.OnListDragEnter(event->mimeData(), m_notes, InsideSavedRect(point));
    // The enter is taken either way, so that the moves that follow can still allow the drop.
    event->setDropAction(effect == CClipDropTarget::kEffectCopy ? Qt::CopyAction : Qt::IgnoreAction);
    event->accept();
}

void CClipList::ListDragMove(QDragMoveEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int effect = m_drop.OnListDragOver(event->mimeData(), m_notes, InsideSavedRect(point));
    if (effect != CClipDropTarget::kEffectCopy) {
        event->ignore();
        return;
    }
    // The highlight follows the row under the pointer, without the nudge DropRowAt uses.
    SetDropHighlight(RowAt(point));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CClipList::ListDragLeave(QDragLeaveEvent* event)
{
    ClearDropHighlight();
    event->accept();
}

void CClipList::ListDrop(QDropEvent* event)
{
    if (!CDragBlock::HasBlock(event->mimeData())) {
        event->ignore();
        return;
    }
    // Set before OnListDrop reads the notes.
    m_notes.droppedOnList = true;
    const int row = DropRowAt(event->position().toPoint());
    const CClipDropTarget::ListDropResult result = m_drop.OnListDrop(event->mimeData(), row, m_notes);
    ClearDropHighlight();
    // Only an added drop rebuilds the rows; the highlight is cleared either way.
    if (result == CClipDropTarget::ListDropResult::Added) {
        FillList();
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
