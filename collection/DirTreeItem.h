#pragma once
// One directory of the directory tree. It holds what the tree needs to keep of it: its path (the
// same text as its record's, shared), its favourite mark, the shell icon it shows and whether its
// expand button is still to be decided. Its name, tooltip and icon are made when a view asks for
// them, so that a folder of thousands of folders costs little more than their paths.
//
// The tree's roles read and write these fields; any other role is kept as a plain item keeps it.
#include <QString>
#include <QStringView>
#include <QTreeWidgetItem>

class CDirTreeItem : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;
    // True while the expand button is still to be decided; nothing once it is.
    static constexpr int kButtonUndecidedRole = Qt::UserRole + 3;

    // A root item shows its whole path, any other its last path component.
    CDirTreeItem(const QString& path, bool root);

    const QString& Path() const { return m_strPath; }
    // The text the item shows, without making a string of it.
    QStringView Name() const;
    // The shell's icon index the item shows (see IShellIcons); below 0 for none.
    void SetIconIndex(int index);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

private:
    // The small fields first: they fit in the room the base class leaves at its end, so that a
    // folder's item takes one allocation size less.
    qint16 m_nIcon = -1;
    qint8 m_nStateImage = 0;
    quint8 m_bRoot : 1 = 0;
    quint8 m_bButtonUndecided : 1 = 0;
    quint8 m_bIconStored : 1 = 0; // an icon was set as a plain item sets one
    QString m_strPath;
};
