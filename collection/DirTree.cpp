#include "collection/DirTree.h"

#include "collection/BusyProgress.h"
#include "collection/DirTreeItem.h"
#include "collection/DirTreeItemDelegate.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/DirectoryListing.h"
#include "model/panes/FileSystemRoots.h"
#include "model/panes/ShellIcons.h"
#include "model/panes/SubdirectoryReader.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/FvrDirArray.h"
#include "model/project/TreeNodeInfoArray.h"
#include "platform/UiServices.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Set while an item's expand button is still to be decided (see CDirTree::kButtonsDecidedAtOnce).
constexpr int kButtonUndecidedRole = CDirTreeItem::kButtonUndecidedRole;

} // namespace

QColor CDirTree::BackgroundColour()
{
    return QColor(200, 200, 255);
}

CDirTree::CDirTree(CStrovanderDoc* doc, QWidget* parent) : QTreeWidget(parent), m_pDoc(doc ? doc : GetActiveDoc())
{
    setObjectName(QStringLiteral("dirTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CDirTreeItemDelegate(this));
    // Deep paths scroll sideways rather than being cut short.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, BackgroundColour());
    colours.setColor(QPalette::Window, BackgroundColour());
    setPalette(colours);
    connect(this, &QTreeWidget::itemExpanded, this, &CDirTree::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CDirTree::OnItemCollapsed);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentItemChanged(current); });
    // The folders that come into view get their buttons once the view has settled.
    m_buttonTimer.setSingleShot(true);
    m_buttonTimer.setInterval(0);
    connect(&m_buttonTimer, &QTimer::timeout, this, &CDirTree::DecideButtonsInView);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_buttonTimer.start(); });
    m_reopenTimer.setSingleShot(true);
    m_reopenTimer.setInterval(0);
    connect(&m_reopenTimer, &QTimer::timeout, this, &CDirTree::ReopenStep);
    FillTree();
}

CDirTree::~CDirTree()
{
    // The items go with the base class, after this part of the object: nothing may call back here.
    disconnect(this, nullptr, this, nullptr);
}

QString CDirTree::GetLastPathComponent(const QString& path)
{
    return CDirectoryListing::GetLastPathComponent(path);
}

// ---- filling

void CDirTree::FillTree(const QString& rootPath)
{
    SettleReopen();
    {
        m_bFilling = true;
        const auto filled = qScopeGuard([this] { m_bFilling = false; });
        clear();
        m_strSelectedPath.clear();
        m_strRootPath = CDirectoryListing::NormalisePath(rootPath);
        const QStringList roots = m_strRootPath.isEmpty() ? CFileSystemRoots::List() : QStringList{m_strRootPath};
        for (const QString& root : roots)
            InsertDirItem(nullptr, root);
    }
    if (!m_strRootPath.isEmpty() && topLevelItemCount() > 0)
        topLevelItem(0)->setExpanded(true);
}

void CDirTree::RefreshTree()
{
    SettleReopen();
    // Expanding adds records: the paths to reopen are taken before anything is listed.
    const QStringList reopen =
        m_pDoc ? CTreeNodeInfoArray(m_pDoc->m_treeDirs).PathsToReopen() : QStringList();
    FillTree(m_strRootPath);
    for (const QString& path : reopen)
        SelectPath(path);
}

QTreeWidgetItem* CDirTree::InsertDirItem(QTreeWidgetItem* parent, const QString& path)
{
    QTreeWidgetItem* item = MakeDirItem(path, parent != nullptr, true);
    SetItemIcon(item, false);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    InitItemState(item, path);
    return item;
}

CDirTreeItem* CDirTree::MakeDirItem(const QString& path, bool child, bool decideButton)
{
    // The item keeps the path itself; its name, tooltip and icon are made as they are drawn.
    auto* item = new CDirTreeItem(path, !child);
    if (decideButton)
        DecideButton(item);
    else {
        // Until it is decided (when it comes into view or expands) every folder offers a button.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        item->setData(0, kButtonUndecidedRole, true);
    }
    return item;
}

void CDirTree::DecideButton(QTreeWidgetItem* item)
{
    item->setData(0, kButtonUndecidedRole, QVariant());
    item->setChildIndicatorPolicy(CDirectoryListing::HasSubdirectories(GetItemPath(item))
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicator);
}

void CDirTree::DecideButtonsInView()
{
    const int bottom = viewport()->height();
    for (QTreeWidgetItem* item = itemAt(QPoint(0, 0)); item; item = itemBelow(item)) {
        if (visualItemRect(item).top() >= bottom)
            break;
        if (item->data(0, kButtonUndecidedRole).toBool())
            DecideButton(item);
    }
}

void CDirTree::SetItemIcon(QTreeWidgetItem* item, bool open)
{
    const int index = GetShellIconIndex(GetItemPath(item), kShellIconSmall | (open ? kShellIconOpen : 0));
    static_cast<CDirTreeItem*>(item)->SetIconIndex(index);
}

void CDirTree::InitItemState(QTreeWidgetItem* item, const QString& path)
{
    const int image = IsFavourite(path) ? CTreeNodeInfo::kFavouriteImage : CTreeNodeInfo::kPlainImage;
    item->setData(0, CDirTreeItemDelegate::kStateImageRole, image);
    if (!m_pDoc)
        return;
    // The new item is collapsed: so is its directory's record, whatever an earlier listing left.
    if (CTreeNodeInfo* record = CTreeNodeInfoArray(m_pDoc->m_treeDirs).AddUnique(path, image, 0)) {
        record->m_nStateImage = image;
        record->m_nExpanded = 0;
    }
}

void CDirTree::InsertSubdirectories(QTreeWidgetItem* parent, const QString& path)
{
    CWaitCursor wait;
    const bool drawing = updatesEnabled();
    setUpdatesEnabled(false);
    const auto restore = qScopeGuard([this, drawing] { setUpdatesEnabled(drawing); });
    QStringList directories = m_prelisted ? *std::exchange(m_prelisted, std::nullopt)
                                          : CDirectoryListing::ListSubdirectories(path);
    BeginFill(parent, path, std::move(directories));
    FillSlice(std::numeric_limits<int>::max());
    EndFill();
}

void CDirTree::BeginFill(QTreeWidgetItem* parent, const QString& path, QStringList directories)
{
    const QSet<QString> favourites = FavouritePaths();
    std::vector<int> images;
    images.reserve(std::size_t(directories.size()));
    for (const QString& directory : directories)
        images.push_back(favourites.contains(directory) ? CTreeNodeInfo::kFavouriteImage : CTreeNodeInfo::kPlainImage);
    // One pass over the records for the whole folder, before its items are made.
    if (m_pDoc)
        CTreeNodeInfoArray(m_pDoc->m_treeDirs).RegisterListed(directories, images);
    m_fill.parent = parent;
    // Icons follow the kind of a path, and every one listed here is a folder below another.
    m_fill.icon = directories.isEmpty() ? -1 : GetShellIconIndex(directories.front(), kShellIconSmall);
    m_fill.favourites = favourites;
    m_fill.directories = std::move(directories);
    m_fill.done = 0;
    m_fill.progress = std::make_unique<CBusyProgress>(this, QStringLiteral("Reading %1...").arg(path),
                                                      int(m_fill.directories.size()));
}

bool CDirTree::FillSlice(int count)
{
    const int total = int(m_fill.directories.size());
    const int end = total - m_fill.done > count ? m_fill.done + count : total;
    QList<QTreeWidgetItem*> items;
    items.reserve(end - m_fill.done);
    for (int i = m_fill.done; i < end; ++i) {
        m_fill.progress->Step(i);
        // A huge folder opens at once: only the first screens of its folders are looked into now.
        CDirTreeItem* item = MakeDirItem(m_fill.directories[i], true, i < kButtonsDecidedAtOnce);
        const int image = m_fill.favourites.contains(m_fill.directories[i]) ? CTreeNodeInfo::kFavouriteImage
                                                                            : CTreeNodeInfo::kPlainImage;
        item->setData(0, CDirTreeItemDelegate::kStateImageRole, image);
        item->SetIconIndex(m_fill.icon);
        items.append(item);
    }
    // One insertion for the view a slice.
    m_fill.parent->addChildren(items);
    m_fill.done = end;
    return end == total;
}

void CDirTree::EndFill()
{
    if (m_fill.directories.size() > kButtonsDecidedAtOnce)
        m_buttonTimer.start();
    m_fill = Fill();
}

void CDirTree::RemoveChildren(QTreeWidgetItem* item)
{
    if (item->childCount() == 0)
        return;
    // The selection does not go down with the items: it moves up to the item that keeps its place.
    for (QTreeWidgetItem* at = currentItem(); at; at = at->parent()) {
        if (at->parent() == item) {
            setCurrentItem(item);
            break;
        }
    }
    const QList<QTreeWidgetItem*> children = item->takeChildren();
    if (m_pDoc) {
        QSet<QString> paths;
        paths.reserve(children.size());
        for (const QTreeWidgetItem* child : children)
            paths.insert(GetItemPath(child));
        CTreeNodeInfoArray(m_pDoc->m_treeDirs).RemoveByPaths(paths);
    }
    qDeleteAll(children);
}

// ---- expanding, collapsing, selecting

void CDirTree::OnItemExpanded(QTreeWidgetItem* item)
{
    const QString path = GetItemPath(item);
    if (m_pDoc)
        CTreeNodeInfoArray(m_pDoc->m_treeDirs).SetExpandedByPath(path, 1);
    if (!m_bAdopting) {
        if (item == m_fill.parent) {
            // Opened while its fill goes on: the fill ends now, and the reopening with it.
            FinishReopen();
            return;
        }
        SettleReopen();
        RemoveChildren(item);
        InsertSubdirectories(item, path);
    }
    // Listed: a directory without sub-directories loses its button.
    item->setData(0, kButtonUndecidedRole, QVariant());
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    SetItemIcon(item, true);
}

void CDirTree::OnItemCollapsed(QTreeWidgetItem* item)
{
    // Closing a folder ends a fill under way in it or below it where it is, and the folders still to
    // be reopened in it stay closed.
    const QString path = GetItemPath(item);
    for (QTreeWidgetItem* at = m_fill.parent; at; at = at->parent()) {
        if (at == item) {
            // The records of its folders not made yet go as those of its items do.
            if (m_pDoc && item == m_fill.parent) {
                const QStringList rest = m_fill.directories.mid(m_fill.done);
                CTreeNodeInfoArray(m_pDoc->m_treeDirs).RemoveByPaths(QSet<QString>(rest.begin(), rest.end()));
            }
            m_fill = Fill();
            break;
        }
    }
    if (m_reopenAt < m_reopenPaths.size()) {
        const QString below = path.endsWith(u'/') ? path : path + u'/';
        const auto inside = [&](const QString& reopen) { return reopen == path || reopen.startsWith(below); };
        m_reopenPaths.erase(std::remove_if(m_reopenPaths.begin() + m_reopenAt, m_reopenPaths.end(), inside),
                            m_reopenPaths.end());
    }
    if (m_pDoc) {
        CTreeNodeInfoArray records(m_pDoc->m_treeDirs);
        records.SetExpandedByPath(path, 0);
        records.CollapseBelow(path, RootItemPaths());
    }
    RemoveChildren(item);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    SetItemIcon(item, false);
    // Folders below it move up into view.
    m_buttonTimer.start();
}

void CDirTree::OnCurrentItemChanged(QTreeWidgetItem* current)
{
    if (m_bFilling)
        return;
    m_strSelectedPath = GetItemPath(current);
    if (!m_strSelectedPath.isEmpty())
        emit directorySelected(m_strSelectedPath);
}

QString CDirTree::GetItemPath(const QTreeWidgetItem* item) const
{
    // Every item of the tree is made by MakeDirItem.
    return item ? static_cast<const CDirTreeItem*>(item)->Path() : QString();
}

QStringList CDirTree::RootItemPaths() const
{
    QStringList paths;
    for (int i = 0; i < topLevelItemCount(); ++i)
        paths.append(GetItemPath(topLevelItem(i)));
    return paths;
}

bool CDirTree::PathExists(const QString& path) const
{
    const QString clean = CDirectoryListing::NormalisePath(path);
    return !clean.isEmpty() && !CFileSystemRoots::RootOf(clean, RootItemPaths()).isEmpty()
           && CDirectoryListing::IsListableDirectory(clean);
}

QTreeWidgetItem* CDirTree::FindChild(QTreeWidgetItem* parent, const QString& name) const
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (static_cast<CDirTreeItem*>(child)->Name() == name)
            return child;
    }
    return nullptr;
}

QTreeWidgetItem* CDirTree::FindItem(const QString& path) const
{
    QTreeWidgetItemIterator it(const_cast<CDirTree*>(this));
    for (; *it; ++it) {
        if (GetItemPath(*it) == path)
            return *it;
    }
    return nullptr;
}

bool CDirTree::SelectPath(const QString& path)
{
    SettleReopen();
    return WalkTo(path, false) == Walk::Selected;
}

CDirTree::Walk CDirTree::WalkTo(const QString& path, bool incremental)
{
    const QString target = CDirectoryListing::NormalisePath(path);
    if (target.isEmpty() || !PathExists(target))
        return Walk::Failed;
    // Drawing is off while the walk expands item after item, and comes back on however it ends.
    const bool drawing = updatesEnabled();
    setUpdatesEnabled(false);
    const auto restore = qScopeGuard([this, drawing] { setUpdatesEnabled(drawing); });
    // Expands the item; false when it is a big folder whose fill has begun instead.
    auto expand = [&](QTreeWidgetItem* item) {
        if (item->isExpanded())
            return true;
        if (incremental) {
            auto reader = std::make_unique<CSubdirectoryReader>(GetItemPath(item));
            if (!reader->Read(kFillSlice)) {
                // A big folder: read, registered and filled over the turns of the loop that follow.
                RemoveChildren(item);
                m_fill.parent = item;
                m_fill.reader = std::move(reader);
                return false;
            }
            m_prelisted = reader->Take();
        }
        item->setExpanded(true);
        m_prelisted.reset();
        return true;
    };

    const QStringList roots = RootItemPaths();
    const QString root = CFileSystemRoots::RootOf(target, roots);
    QTreeWidgetItem* item = topLevelItem(int(roots.indexOf(root)));
    if (!item)
        return Walk::Failed;
    if (!expand(item))
        return Walk::Pending;
    const QStringList components = target.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& component : components) {
        QTreeWidgetItem* child = FindChild(item, component);
        if (!child) {
            // A directory made since the item was listed: list it afresh once.
            OnItemExpanded(item);
            child = FindChild(item, component);
        }
        if (!child)
            return Walk::Failed;
        item = child;
        if (!expand(item))
            return Walk::Pending;
    }
    setCurrentItem(item);
    scrollToItem(item);
    return Walk::Selected;
}

// ---- reopening over the event loop

void CDirTree::ReopenPaths(const QStringList& paths)
{
    m_reopenPaths.append(paths);
    if (IsReopening())
        m_reopenTimer.start();
}

void CDirTree::SettleReopen()
{
    if (!m_bReopenWorking && IsReopening())
        FinishReopen();
}

void CDirTree::ReopenStep()
{
    m_bReopenWorking = true;
    const auto done = qScopeGuard([this] { m_bReopenWorking = false; });
    if (m_fill.reader) {
        if (m_fill.reader->Read(kEntriesReadATurn))
            m_fill.directories = std::exchange(m_fill.reader, nullptr)->Take();
        m_reopenTimer.start();
        return;
    }
    if (m_fill.parent && !m_fill.progress) {
        BeginFill(m_fill.parent, GetItemPath(m_fill.parent), std::move(m_fill.directories));
        m_reopenTimer.start();
        return;
    }
    if (m_fill.parent) {
        if (!FillSlice(kFillSlice)) {
            m_reopenTimer.start();
            return;
        }
        AdoptFill();
    }
    while (m_reopenAt < m_reopenPaths.size()) {
        if (WalkTo(m_reopenPaths[m_reopenAt], true) == Walk::Pending) {
            m_reopenTimer.start();
            return;
        }
        ++m_reopenAt;
    }
    m_reopenPaths.clear();
    m_reopenAt = 0;
}

void CDirTree::FinishReopen()
{
    m_reopenTimer.stop();
    m_bReopenWorking = true;
    const auto done = qScopeGuard([this] { m_bReopenWorking = false; });
    if (m_fill.parent) {
        if (m_fill.reader) {
            while (!m_fill.reader->Read(std::numeric_limits<int>::max())) {
            }
            m_fill.directories = std::exchange(m_fill.reader, nullptr)->Take();
        }
        if (!m_fill.progress)
            BeginFill(m_fill.parent, GetItemPath(m_fill.parent), std::move(m_fill.directories));
        FillSlice(std::numeric_limits<int>::max());
        AdoptFill();
    }
    for (; m_reopenAt < m_reopenPaths.size(); ++m_reopenAt)
        WalkTo(m_reopenPaths[m_reopenAt], false);
    m_reopenPaths.clear();
    m_reopenAt = 0;
}

void CDirTree::AdoptFill()
{
    QTreeWidgetItem* item = m_fill.parent;
    EndFill();
    // Filled while collapsed, so that no slice lays the view out again: it opens as it is.
    m_bAdopting = true;
    const auto adopted = qScopeGuard([this] { m_bAdopting = false; });
    if (item->isExpanded())
        OnItemExpanded(item);
    else
        item->setExpanded(true);
}

// ---- favourite marks

bool CDirTree::IsFavourite(const QString& path) const
{
    return m_pDoc && CFvrDirArray(m_pDoc->m_favourites).HasPath(path);
}

QSet<QString> CDirTree::FavouritePaths() const
{
    QSet<QString> paths;
    if (m_pDoc) {
        for (const auto& favourite : m_pDoc->m_favourites) {
            if (favourite)
                paths.insert(favourite->m_strPath);
        }
    }
    return paths;
}

int CDirTree::GetStateImage(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, CDirTreeItemDelegate::kStateImageRole).toInt() : 0;
}

QRect CDirTree::GetStateImageRect(const QTreeWidgetItem* item) const
{
    if (!item)
        return QRect();
    return CDirTreeItemDelegate::StateImageRect(visualItemRect(item));
}

void CDirTree::ApplyFavouriteStates()
{
    // A fill under way marks the items it has still to make, and their records, by the new ones.
    const QSet<QString> favourites = FavouritePaths();
    if (m_fill.parent)
        m_fill.favourites = favourites;
    const QHash<QString, CTreeNodeInfo*> records =
        m_pDoc ? CTreeNodeInfoArray(m_pDoc->m_treeDirs).IndexByPath() : QHash<QString, CTreeNodeInfo*>();
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        const QString path = GetItemPath(*it);
        const int image = favourites.contains(path) ? CTreeNodeInfo::kFavouriteImage : CTreeNodeInfo::kPlainImage;
        if (GetStateImage(*it) != image)
            (*it)->setData(0, CDirTreeItemDelegate::kStateImageRole, image);
        if (CTreeNodeInfo* record = records.value(path))
            record->m_nStateImage = image;
    }
    for (qsizetype i = m_fill.done; m_fill.parent && i < m_fill.directories.size(); ++i) {
        if (CTreeNodeInfo* record = records.value(m_fill.directories[i]))
            record->m_nStateImage = favourites.contains(m_fill.directories[i]) ? CTreeNodeInfo::kFavouriteImage
                                                                               : CTreeNodeInfo::kPlainImage;
    }
}

void CDirTree::ToggleFavourite(QTreeWidgetItem* item)
{
    if (!item || !m_pDoc)
        return;
    const QString path = GetItemPath(item);
    CFvrDirArray favourites(m_pDoc->m_favourites);
    if (GetStateImage(item) == CTreeNodeInfo::kFavouriteImage)
        favourites.RemoveByPath(path);
    else
        favourites.AddSorted(path, GetLastPathComponent(path));
    ApplyFavouriteStates();
    emit favouritesChanged();
}

bool CDirTree::ToggleAt(const QPoint& point)
{
    QTreeWidgetItem* item = itemAt(point);
    if (!item || !GetStateImageRect(item).contains(point))
        return false;
    ToggleFavourite(item);
    return true;
}

void CDirTree::mousePressEvent(QMouseEvent* event)
{
    SettleReopen();
    if (event->button() == Qt::LeftButton && ToggleAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CDirTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    SettleReopen();
    if (event->button() == Qt::LeftButton && ToggleAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CDirTree::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    // A directory selected before the tree had its size (at start) is brought into view now.
    if (QTreeWidgetItem* current = currentItem())
        scrollToItem(current);
    m_buttonTimer.start();
}

void CDirTree::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    m_buttonTimer.start();
}

void CDirTree::keyPressEvent(QKeyEvent* event)
{
    SettleReopen();
    QTreeWidget::keyPressEvent(event);
}

void CDirTree::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    emit focusReceived();
}
