/*
 * Fills a QStandardItemModel with the document's favourite directories and links each row to its
 * favourite by storing the object's address in the name item. GetFavouriteOfRow looks that address
 * up among the document's current favourites before returning it, so a row whose favourite has
 * gone yields nullptr. The m_bFilling flag mutes the model's signals while FillList rebuilds the
 * rows or a name is put back, so a rebuild neither lists a directory nor renames a favourite.
 * Commands pass through OnCommand, which checks IsCommandEnabled first. The work functions change
 * the document's favourites, then refill the rows, update the file viewer and refresh the tree as
 * each requires.
 */
#include "collection/FvrDirList.h"

#include "collection/ClipList.h"
#include "collection/DirTree.h"
#include "collection/FavouriteMarkImages.h"
#include "collection/FileViewer.h"
#include "collection/FvrDirPropertiesDlg.h"
#include "model/commands/CommandIds.h"
#include "model/commands/ShortCutManager.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/CommandMenuText.h"
#include "model/panes/FilterExtensions.h"
#include "model/panes/Readouts.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/FvrDirArray.h"
#include "model/project/TreeNodeInfoArray.h"
#include "model/sources/SourceAdding.h"
#include "platform/UiServices.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// The role under which each name item keeps its favourite's address as a quintptr.
constexpr int kFavouriteRole = Qt::UserRole + 1;

// The command table's menu text, or the given fallback when that text is empty.
QString MenuTextOr(quint32 id, const char* fallback)
{
    const QString text = GetCommandMenuText(id);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

CFvrDirList::CFvrDirList(CStrovanderDoc* doc, QWidget* parent)
    : CMultiModeListView(parent), m_pDoc(doc ? doc : GetActiveDoc())
{
    setObjectName(QStringLiteral("fvrDirList"));
    SetBackgroundColour(CClipList::ListBackgroundColour());
    Model()->setColumnCount(3);
    Model()->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path"), QStringLiteral("File Filter")});
    SetViewStyle(ViewMode::List);
    SetRowPointing(true);
    // Names are edited in place: F2, or a click on the selected row's name.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(IconView()), static_cast<QAbstractItemView*>(DetailsView())})
        view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);

    connect(this, &CMultiModeListView::rowPointed, this, [this](int row) {
        const CFvrDirObject* favourite = GetFavouriteOfRow(row);
        emit infoPathChanged(favourite ? favourite->m_strPath : QString());
    });
    connect(this, &CMultiModeListView::rowClicked, this, &CFvrDirList::ShowFavourite);
    // Keyboard moves change the current row without a click, so they list the favourite here.
    // During FillList, SelectFavourite also sets the current row, and m_bFilling keeps that from
    // listing anything.
    connect(DetailsView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (!m_bFilling && current.isValid())
                    ShowFavourite(current.row());
            });
    // The row is made current first because EditProperties works on the selected row, not on the
    // row passed here.
    connect(this, &CMultiModeListView::rowActivated, this, [this](int row) {
        SetCurrentRow(row);
        EditProperties();
    });
    connect(this, &CMultiModeListView::itemContextMenuRequested, this, &CFvrDirList::OnContextMenu);
    // itemChanged fires for rows appended by FillList and for names put back by OnItemChanged too;
    // OnItemChanged filters these out.
    connect(Model(), &QStandardItemModel::itemChanged, this,
            [this](QStandardItem* item) { OnItemChanged(item->row(), item->column()); });
}

CFvrDirList::~CFvrDirList()
{
    // The rows and views go with the base class, after this part of the object.
    disconnect(Model(), nullptr, this, nullptr);
    disconnect(DetailsView()->selectionModel(), nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
}

// ---- rows

void CFvrDirList::FillList()
{
    // The selection is remembered by favourite, not by row, because the rows are about to be
    // rebuilt.
    const CFvrDirObject* selected = GetFavouriteOfRow(SelectedRow());
    m_bFilling = true;
    ClearDropHighlight();
    Model()->removeRows(0, Model()->rowCount());
    if (m_pDoc) {
        // One icon pixmap is made and shared by every row.
        const QPixmap icon = CFavouriteMarkImages::Image(CTreeNodeInfo::kFavouriteImage, kRowIconSize);
        for (const auto& favourite : m_pDoc->m_favourites) {
            // Null entries get no row, so row numbers can differ from indexes in the document's
            // list.
            if (!favourite)
                continue;
            auto* name = new QStandardItem(favourite->m_strName);
            name->setIcon(QIcon(icon));
            name->setEditable(true);
            // Only the address is stored; GetFavouriteOfRow checks it against the document before
            // use.
            name->setData(QVariant::fromValue(reinterpret_cast<quintptr>(favourite.get())), kFavouriteRole);
            name->setToolTip(favourite->m_strPath);
            auto* path = new QStandardItem(favourite->m_strPath);
            auto* filter = new QStandardItem(m_pDoc->GetOpenFilterDescription(favourite->m_nFilterIndex));
            // Only the name column can be edited.
            path->setEditable(false);
            filter->setEditable(false);
            Model()->appendRow({name, path, filter});
        }
    }
    // If the remembered favourite is no longer there, no row is selected afterwards.
    SelectFavourite(selected);
    m_bFilling = false;
}

void CFvrDirList::SelectFavourite(const CFvrDirObject* favourite)
{
    if (!favourite)
        return;
    for (int row = 0; row < RowCount(); ++row) {
        if (GetFavouriteOfRow(row) == favourite) {
            SetCurrentRow(row);
            return;
        }
    }
}

CFvrDirObject* CFvrDirList::GetFavouriteOfRow(int row) const
{
    // An out-of-range row, including -1 from SelectedRow, gives nullptr.
    if (!m_pDoc || row < 0 || row >= RowCount())
        return nullptr;
    const QStandardItem* item = Model()->item(row, ColumnName);
    if (!item)
        return nullptr;
    const auto* stored = reinterpret_cast<const CFvrDirObject*>(item->data(kFavouriteRole).value<quintptr>());
    CFvrDirArray favourites(m_pDoc->m_favourites);
    // The stored address is resolved through IndexOf and At over the document's current
    // favourites, not used directly.
    return favourites.At(favourites.IndexOf(stored));
}

int CFvrDirList::SelectedRow() const
{
    // The first selected row, or -1 when none is selected.
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void CFvrDirList::ShowFavourite(int row)
{
    const CFvrDirObject* favourite = GetFavouriteOfRow(row);
    if (!favourite)
        return;
    QStringList extensions;
    GetFilterExtensions(favourite->m_nFilterIndex, extensions);
    // The press that makes a row current also ends in a click: one listing is enough.
    if (m_pFileViewer
        && !(m_pFileViewer->GetDirectory() == favourite->m_strPath && m_pFileViewer->GetExtensions() == extensions))
        m_pFileViewer->ShowDirectory(favourite->m_strPath, extensions);
    // The filter label is updated even when the listing is skipped.
    ShowFileFilterLabel(favourite->m_nFilterIndex);
}

void CFvrDirList::ShowSelectedInFileViewer()
{
    // With rows, row 0 is always chosen, whatever was selected before.
    if (RowCount() == 0)
        return;
    CurrentView()->setFocus();
    SetCurrentRow(0);
    ShowFavourite(0);
}

void CFvrDirList::RefreshTree()
{
    if (m_pTree)
        m_pTree->RefreshTree();
}

void CFvrDirList::OnItemChanged(int row, int column)
{
    // Only edits to the name column count, and not the list's own writes while m_bFilling is set.
    if (m_bFilling || column != ColumnName)
        return;
    CFvrDirObject* favourite = GetFavouriteOfRow(row);
    QStandardItem* item = Model()->item(row, column);
    if (!favourite || !item)
        return;
    const QString text = item->text();
    if (text.isEmpty()) {
        // An empty name is no name: the row shows the one it had.
        m_bFilling = true;
        // setText raises itemChanged again; m_bFilling makes that pass return at once.
        item->setText(favourite->m_strName);
        m_bFilling = false;
        return;
    }
    // Any non-empty text is taken as the new name, as typed.
    favourite->m_strName = text;
}

void CFvrDirList::resizeEvent(QResizeEvent* event)
{
    CMultiModeListView::resizeEvent(event);
    const int width = event->size().width();
    // Columns are sized once, at the first resize with a positive width; later resizes keep the
    // user's widths. For a width of 700 the columns get 233, 233 and 234.
    if (m_bColumnsSized || width <= 0)
        return;
    m_bColumnsSized = true;
    SetColumnWidth(ColumnName, width / 3);
    SetColumnWidth(ColumnPath, width / 3);
    SetColumnWidth(ColumnFilter, width - 2 * (width / 3));
}

// ---- commands

bool CFvrDirList::IsCommandEnabled(quint32 id) const
{
    switch (id) {
    case Cmd::FavouriteDelete:
    case Cmd::FavouriteDuplicate:
    case Cmd::FavouriteProperties:
        // These three need a selected favourite that is still in the document.
        return GetFavouriteOfRow(SelectedRow()) != nullptr;
    default:
        // Every other id in the favourites range is enabled, including the view commands; ids
        // outside it are disabled.
        return id >= Cmd::FavouriteRangeFirst && id <= Cmd::FavouriteRangeLast;
    }
}

bool CFvrDirList::IsCommandChecked(quint32 id) const
{
    switch (id) {
    case Cmd::FavouriteIcons:
        // The "Icons" command stands for the small-icon view.
        return GetViewStyle() == ViewMode::SmallIcons;
    case Cmd::FavouriteList:
        return GetViewStyle() == ViewMode::List;
    case Cmd::FavouriteDetails:
        return GetViewStyle() == ViewMode::Details;
    default:
        return false;
    }
}

bool CFvrDirList::OnCommand(quint32 id)
{
    // A disabled id returns false without acting; any enabled id returns true, even one that does
    // nothing.
    if (!IsCommandEnabled(id))
        return false;
    switch (id) {
    case Cmd::FavouriteDelete:
        DeleteSelected();
        break;
    case Cmd::FavouriteDuplicate:
        DuplicateSelected();
        break;
    case Cmd::FavouriteProperties:
        EditProperties();
        break;
    case Cmd::FavouriteIcons:
        SetViewStyle(ViewMode::SmallIcons);
        break;
    case Cmd::FavouriteList:
        SetViewStyle(ViewMode::List);
        break;
    case Cmd::FavouriteDetails:
        SetViewStyle(ViewMode::Details);
        break;
    default:
        break; // the rest of the range does nothing
    }
    return true;
}

QString CFvrDirList::GetStatusPrompt(quint32 id) const
{
    // The shortcut manager's status text comes first; the fixed prompts below are used only when
    // it gives none.
    const CShortCutManager* manager = m_pDoc ? m_pDoc->GetShortCutManager() : nullptr;
    QString text;
    if (manager && manager->GetStatusText(id, text))
        return text;
    switch (id) {
    case Cmd::FavouriteIcons:
        return QStringLiteral("Dysplays items by using small icons");
    case Cmd::FavouriteList:
        return QStringLiteral("Dysplays items in a list");
    case Cmd::FavouriteDetails:
        return QStringLiteral("Dysplays information about each item in the window");
    default:
        return QStringLiteral("Ready");
    }
}

void CFvrDirList::AddCommand(QMenu& menu, quint32 id, const QString& text)
{
    // Enabled and checked states are fixed when the menu is built.
    QAction* action = AddCommandItem(menu, id, text, IsCommandEnabled(id), IsCommandChecked(id));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    connect(action, &QAction::hovered, this, [this, id] { emit statusTextChanged(GetStatusPrompt(id)); });
}

std::unique_ptr<QMenu> CFvrDirList::BuildContextMenu()
{
    // Without favourites there is no menu and no message.
    if (!m_pDoc || m_pDoc->m_favourites.empty())
        return nullptr;
    if (!GetFavouriteOfRow(SelectedRow())) {
        UiServices().MessageBox(QStringLiteral("There's no selected items."), ApplicationTitle(), MsgIcon::None,
                                MsgButtons::Ok);
        return nullptr;
    }
    auto menu = std::make_unique<QMenu>(this);
    AddCommand(*menu, Cmd::FavouriteDelete, MenuTextOr(Cmd::FavouriteDelete, "Delete"));
    AddCommand(*menu, Cmd::FavouriteDuplicate, MenuTextOr(Cmd::FavouriteDuplicate, "Duplicate"));
    QMenu* arrange = menu->addMenu(QStringLiteral("Arrange"));
    // A selected favourite has already been checked at this point, so there is at least one row.
    arrange->setEnabled(RowCount() > 0);
    AddCommand(*arrange, Cmd::FavouriteDetails, QStringLiteral("Details"));
    AddCommand(*arrange, Cmd::FavouriteIcons, QStringLiteral("Icons"));
    AddCommand(*arrange, Cmd::FavouriteList, QStringLiteral("List"));
    menu->addSeparator();
    AddCommand(*menu, Cmd::FavouriteProperties, MenuTextOr(Cmd::FavouriteProperties, "Properties..."));
    // The status line goes back to "Ready" when the menu closes.
    connect(menu.get(), &QMenu::aboutToHide, this, [this] { emit statusTextChanged(QStringLiteral("Ready")); });
    return menu;
}

void CFvrDirList::OnContextMenu(QPoint globalPos)
{
    // The menu is destroyed when exec returns.
    if (std::unique_ptr<QMenu> menu = BuildContextMenu())
        menu->exec(globalPos);
}

// ---- the commands' work

void CFvrDirList::DeleteSelected()
{
    CFvrDirObject* favourite = GetFavouriteOfRow(SelectedRow());
    if (!favourite || !m_pDoc)
        return;
    CFvrDirArray favourites(m_pDoc->m_favourites);
    // The path is copied before Remove, so the later steps do not read the favourite again.
    const QString path = favourite->m_strPath;
    // HasPath runs before the favourite is removed. The tree's record for the path is reset only
    // when HasPath returns false.
    if (!favourites.HasPath(path, favourite))
        CTreeNodeInfoArray(m_pDoc->m_treeDirs).ResetStateByPath(path);
    favourites.Remove(favourite);
    FillList();
    // The viewer may be listing the removed favourite's directory, so it is emptied.
    if (m_pFileViewer)
        m_pFileViewer->Clear();
    // The tree is refreshed so its favourite marks follow the change.
    RefreshTree();
}

void CFvrDirList::DuplicateSelected()
{
    if (!m_pDoc)
        return;
    CFvrDirArray favourites(m_pDoc->m_favourites);
    // The rows are rebuilt only when Duplicate returns an index of 0 or more.
    if (favourites.Duplicate(favourites.IndexOf(GetFavouriteOfRow(SelectedRow()))) >= 0)
        FillList();
}

void CFvrDirList::EditProperties()
{
    CFvrDirObject* favourite = GetFavouriteOfRow(SelectedRow());
    if (!favourite || !m_pDoc)
        return;
    QStringList descriptions;
    // Descriptions are listed in filter-index order, so the dialog's choice is the filter index.
    for (int i = 0; i < m_pDoc->GetOpenFilterCount(); ++i)
        descriptions.append(m_pDoc->GetOpenFilterDescription(i));
    CFvrDirPropertiesDlg dialog(this);
    dialog.SetValues(descriptions, favourite->m_strName, favourite->m_strPath, favourite->m_nFilterIndex);
    // The QPointer shows whether the list was destroyed while the modal dialog was running.
    const QPointer<CFvrDirList> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    // The favourite may have gone while the dialog was open (a project was opened).
    if (CFvrDirObject* still = GetFavouriteOfRow(SelectedRow()); still == favourite)
        ApplyProperties(*favourite, dialog.GetName(), dialog.GetPath(), dialog.GetFilterIndex());
}

void CFvrDirList::ApplyProperties(CFvrDirObject& favourite, const QString& name, const QString& path, int filterIndex)
{
    const QString oldPath = favourite.m_strPath;
    // An empty name from the dialog keeps the old name.
    if (!name.isEmpty())
        favourite.m_strName = name;
    const QString stored = CFvrDirArray::StoredPath(path);
    // An empty stored form keeps the old path.
    if (!stored.isEmpty())
        favourite.m_strPath = stored;
    // A filter index outside the document's open filters keeps the old index.
    if (m_pDoc && filterIndex >= 0 && filterIndex < m_pDoc->GetOpenFilterCount())
        favourite.m_nFilterIndex = filterIndex;

    if (m_pFileViewer) {
        QStringList extensions;
        GetFilterExtensions(favourite.m_nFilterIndex, extensions);
        // The viewer lists the favourite again even when nothing changed.
        m_pFileViewer->ShowDirectory(favourite.m_strPath, extensions);
    }
    ShowFileFilterLabel(favourite.m_nFilterIndex);
    FillList();
    // FillList reselects what was selected before; this makes sure the edited favourite's row ends
    // up current.
    SelectFavourite(&favourite);
    // QString comparison is case-sensitive, so a change of case alone refreshes the tree.
    if (favourite.m_strPath != oldPath)
        RefreshTree();
}
