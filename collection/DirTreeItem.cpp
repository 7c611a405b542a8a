/*
 * Keeps a directory's display data in small fields and answers the column-0 roles from them when a
 * view asks. The name and tooltip come from the path, the decoration from the shell icon index,
 * and the mark and the undecided-button flag from their own fields. An icon set through the plain
 * setData wins until SetIconIndex is called again. Other columns and roles use QTreeWidgetItem's
 * own storage.
 */
#include "collection/DirTreeItem.h"

#include "collection/DirTreeItemDelegate.h"
#include "model/panes/DirectoryListing.h"
#include "model/panes/ShellIcons.h"
#include "model/panes/ViewRegistry.h"

#include <QIcon>

#include <algorithm>
#include <limits>

CDirTreeItem::CDirTreeItem(const QString& path, bool root) : QTreeWidgetItem(kType), m_bRoot(root), m_strPath(path) {}

QStringView CDirTreeItem::Name() const
{
    // A root shows its whole path; any other item shows a view of its last path component, built
    // without copying the path.
    return m_bRoot ? QStringView(m_strPath) : CDirectoryListing::LastPathComponent(m_strPath);
}

void CDirTreeItem::SetIconIndex(int index)
{
    // The shell's icons are a few kinds, never near the field's limit.
    index = std::clamp(index, -1, int(std::numeric_limits<qint16>::max()));
    // If the index is unchanged and no stored icon overrides it, nothing would look different, so
    // views are not told.
    if (index == m_nIcon && !m_bIconStored)
        return;
    // While a stored icon exists, data() returns it instead of the index, so it is cleared first.
    if (m_bIconStored) {
        m_bIconStored = false;
        QTreeWidgetItem::setData(0, Qt::DecorationRole, QVariant());
    }
    m_nIcon = qint16(index);
    emitDataChanged();
}

QVariant CDirTreeItem::data(int column, int role) const
{
    if (column != 0)
        return QTreeWidgetItem::data(column, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Name().toString();
    case Qt::ToolTipRole:
        return m_strPath;
    case Qt::DecorationRole:
        // An index of -1 or missing shell icons gives an empty variant; a stored icon falls
        // through to the base storage.
        if (!m_bIconStored) {
            IShellIcons* icons = CViewRegistry::Instance().shellIcons;
            return icons && m_nIcon >= 0 ? QVariant(icons->Icon(m_nIcon)) : QVariant();
        }
        break;
    case CDirTreeItemDelegate::kStateImageRole:
        return int(m_nStateImage);
    case kButtonUndecidedRole:
        // An invalid variant, not false, once decided: readers can test validity alone.
        return m_bButtonUndecided ? QVariant(true) : QVariant();
    default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
}

void CDirTreeItem::setData(int column, int role, const QVariant& value)
{
    if (column == 0) {
        switch (role) {
        case CDirTreeItemDelegate::kStateImageRole:
            // Views are notified only on a real change; the value is narrowed to qint8, so 1 or 2
            // fit.
            if (m_nStateImage != qint8(value.toInt())) {
                m_nStateImage = qint8(value.toInt());
                emitDataChanged();
            }
            return;
        case kButtonUndecidedRole:
            m_bButtonUndecided = value.toBool();
            return;
        case Qt::DecorationRole:
            // The flag makes data() read the base storage instead of the icon index.
            m_bIconStored = true;
            break;
        default:
            break;
        }
    }
    QTreeWidgetItem::setData(column, role, value);
}
