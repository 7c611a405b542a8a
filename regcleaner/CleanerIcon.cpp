/*
 * Draws the cleaner's icon with QPainter on a transparent pixmap and bundles several sizes into
 * one QIcon.
 */
#include "regcleaner/CleanerIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A drawer cabinet (the settings) with a broom across it.
QPixmap DrawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture is laid out on a 32-unit grid, so at size 16 every coordinate and pen width is
    // halved.
    painter.scale(size / 32.0, size / 32.0);

    painter.setPen(QPen(QColor(40, 60, 110), 1.5));
    painter.setBrush(QColor(90, 130, 200));
    painter.drawRoundedRect(QRectF(4, 3, 20, 26), 2, 2);
    painter.setBrush(QColor(225, 235, 250));
    // Three drawer fronts, 7.5 units apart, inside the cabinet body.
    for (int i = 0; i < 3; ++i)
        painter.drawRect(QRectF(7, 6 + i * 7.5, 14, 5.5));

    painter.setPen(QPen(QColor(120, 70, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(29, 4), QPointF(17, 22));
    QPainterPath bristles;
    bristles.moveTo(15, 19);
    bristles.lineTo(21, 23);
    bristles.lineTo(16, 30);
    bristles.lineTo(9, 27);
    bristles.closeSubpath();
    painter.setPen(QPen(QColor(150, 110, 0), 1));
    painter.setBrush(QColor(240, 200, 40));
    painter.drawPath(bristles);
    return pixmap;
}

} // namespace

QIcon MakeCleanerIcon()
{
    QIcon icon;
    // Each size is drawn separately rather than scaled from one pixmap, so small icons stay sharp.
    for (int size : {16, 32, 48})
        icon.addPixmap(DrawIcon(size));
    return icon;
}
