/*
 * Serves the file viewer's rows straight from a CFileInfoList held by reference. That list must
 * outlive the model, and it may change only between BeginChange and EndChange. data builds each
 * value on request. setData accepts only the background role and keeps at most one highlighted
 * row, repainting both the row the highlight leaves and the row it reaches. EndChange forgets the
 * highlighted row, because after a reset its number may belong to another file.
 */
#include "collection/FileViewerModel.h"

#include "model/panes/FileInfoList.h"
#include "model/panes/ShellIcons.h"
#include "model/panes/ViewRegistry.h"

#include <QIcon>

// The list is referenced, not copied; rowCount and data always read its current state.
CFileViewerModel::CFileViewerModel(const CFileInfoList& files, QObject* parent)
    : QAbstractTableModel(parent), m_files(files)
{
}

void CFileViewerModel::BeginChange()
{
    beginResetModel();
}

void CFileViewerModel::EndChange()
{
    // Dropping the highlight here keeps it from landing on whatever file takes that row number
    // after the change.
    m_nBackgroundRow = -1;
    m_background = QVariant();
    endResetModel();
}

int CFileViewerModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the root has rows.
    return parent.isValid() ? 0 : m_files.Count();
}

int CFileViewerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CFileViewerModel::data(const QModelIndex& index, int role) const
{
    // An invalid index, or a row past the list, gives no data in any role.
    const CFileInfo* file = index.isValid() ? m_files.At(index.row()) : nullptr;
    if (!file)
        return QVariant();
    // The background applies to every column of the highlighted row.
    if (role == Qt::BackgroundRole)
        return index.row() == m_nBackgroundRow ? m_background : QVariant();
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return file->m_strName;
        if (role == Qt::ToolTipRole)
            return file->m_strPath;
        if (role == Qt::DecorationRole) {
            // Without registered shell icons the name shows no icon.
            IShellIcons* icons = CViewRegistry::Instance().shellIcons;
            return icons ? QVariant(icons->Icon(file->m_nIcon)) : QVariant();
        }
        break;
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return file->GetSizeText();
        break;
    case 2:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return file->m_strModified;
        break;
    default:
        break;
    }
    return QVariant();
}

bool CFileViewerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the background role is stored; a row past the list is rejected.
    if (role != Qt::BackgroundRole || !index.isValid() || index.row() >= m_files.Count())
        return false;
    const int before = m_nBackgroundRow;
    // A valid value moves the highlight to this row. An invalid value clears it only if this row
    // holds it. For example, with the highlight on row 3, setting a colour on row 5 makes before 3
    // and repaints both rows 3 and 5.
    if (value.isValid()) {
        m_nBackgroundRow = index.row();
        m_background = value;
    } else if (index.row() == m_nBackgroundRow) {
        m_nBackgroundRow = -1;
        m_background = QVariant();
    } else {
        // Clearing a row that has no highlight signals nothing but still reports success.
        return true; // nothing to clear
    }
    // The old row is repainted only when the highlight has left it.
    if (before >= 0 && before != m_nBackgroundRow)
        emit dataChanged(this->index(before, 0), this->index(before, kColumnCount - 1), {Qt::BackgroundRole});
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1), {Qt::BackgroundRole});
    return true;
}

QVariant CFileViewerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles keep Qt's default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return QStringLiteral("Name");
    case 1:
        return QStringLiteral("Size");
    case 2:
        return QStringLiteral("Modified");
    default:
        return QVariant();
    }
}

Qt::ItemFlags CFileViewerModel::flags(const QModelIndex& index) const
{
    // The empty area under the rows accepts drops.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Rows have no ItemIsEditable flag, so none can be edited in place.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}
