/*
 * Paints the favourite mark in a kMarkWidth-pixel strip at the left of each row, then the usual
 * icon and name in the rest of the row. The size hint is widened by that strip and kept at least
 * two pixels taller than the mark.
 */
#include "collection/DirTreeItemDelegate.h"

#include "collection/FavouriteMarkImages.h"

#include <QPainter>

QRect CDirTreeItemDelegate::StateImageRect(const QRect& itemRect)
{
    const int size = CFavouriteMarkImages::kStateImageSize;
    // The mark is centred horizontally in the strip and vertically in the row.
    return QRect(itemRect.left() + (kMarkWidth - size) / 2, itemRect.top() + (itemRect.height() - size) / 2, size, size);
}

void CDirTreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CFavouriteMarkImages::Paint(*painter, StateImageRect(option.rect), index.data(kStateImageRole).toInt());
    // A copy of the option is needed because the base painter must not draw over the mark's strip.
    QStyleOptionViewItem rest(option);
    rest.rect.setLeft(option.rect.left() + kMarkWidth);
    QStyledItemDelegate::paint(painter, rest, index);
}

QSize CDirTreeItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(size.width() + kMarkWidth);
    size.setHeight(std::max(size.height(), CFavouriteMarkImages::kStateImageSize + 2));
    return size;
}
