/*
 * Draws the program's icon with QPainter and gathers it into a QIcon in six sizes.
 */
#include "shell/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

QPixmap DrawApplicationIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Coordinates are on a 64-unit grid; at size 32 everything is drawn at half scale.
    painter.scale(size / 64.0, size / 64.0);
    // Rounded dark-blue tile.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x3a, 0x6e));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // A strip of film across it, with its sprocket holes.
    painter.setBrush(QColor(0xf2, 0xf2, 0xf2));
    painter.drawRect(QRectF(6, 14, 52, 36));
    painter.setBrush(QColor(0x1f, 0x3a, 0x6e));
    // Six holes 8.5 units apart along the top and bottom edges of the strip, in the tile colour so
    // they read as cut out.
    for (int i = 0; i < 6; ++i) {
        painter.drawRect(QRectF(9 + i * 8.5, 17, 5, 4));
        painter.drawRect(QRectF(9 + i * 8.5, 43, 5, 4));
    }
    // The play mark.
    QPainterPath play;
    play.moveTo(26, 24);
    play.lineTo(42, 32);
    play.lineTo(26, 40);
    play.closeSubpath();
    painter.setBrush(QColor(0xd9, 0x30, 0x25));
    painter.drawPath(play);
    return pixmap;
}

QIcon ApplicationIcon()
{
    QIcon icon;
    // Each size gets its own drawing; the icon chooses the closest size for each use.
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(DrawApplicationIcon(size));
    return icon;
}
