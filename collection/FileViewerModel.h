#pragma once
// The rows of the file viewer as an item model over its list of files: row i is entry i, in three
// columns (name with the file's icon and its path as tooltip, size, date). Nothing is kept per row;
// each text is made when a view asks for it, so a listing costs what the list itself holds.
//
// The list changes between BeginChange and EndChange (the views see one reset). One row at a time
// may carry a background (the drop highlight of the list views).
#include <QAbstractTableModel>
#include <QVariant>

class CFileInfoList;

class CFileViewerModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kColumnCount = 3;

    CFileViewerModel(const CFileInfoList& files, QObject* parent = nullptr);

    void BeginChange();
    void EndChange();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const CFileInfoList& m_files;
    int m_nBackgroundRow = -1;
    QVariant m_background;
};
