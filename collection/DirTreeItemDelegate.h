#pragma once
// Draws the directory tree's items with their favourite mark in front: the state image in the first
// kMarkWidth pixels of the item, then the icon and the name as usual.
#include <QStyledItemDelegate>

class CDirTreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The item data role that holds the state image (1 plain, 2 favourite).
    static constexpr int kStateImageRole = Qt::UserRole + 2;
    static constexpr int kMarkWidth = 16;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the state image of an item drawn in itemRect lies.
    static QRect StateImageRect(const QRect& itemRect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
