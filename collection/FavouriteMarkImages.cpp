/*
 * Draws the favourite mark as a five-pointed star: filled gold with a dark outline for a
 * favourite, a grey outline only for a plain directory. Any other state value draws nothing. Image
 * renders the same star onto a transparent square pixmap of the requested size.
 */
#include "collection/FavouriteMarkImages.h"

#include "model/project/TreeNodeInfo.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>

#include <cmath>

namespace {

QPainterPath Star(const QRectF& box)
{
    const QPointF centre = box.center();
    const double outer = std::min(box.width(), box.height()) / 2.0;
    // The inner vertices sit at 0.45 of the outer radius, which gives the star its thin points.
    const double inner = outer * 0.45;
    QPainterPath path;
    // Ten vertices alternate between outer and inner radius, 36 degrees apart, starting at -90
    // degrees, straight up because y grows downward; i = 1 lies at -54 degrees on the inner
    // radius.
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0) ? outer : inner;
        const double angle = -M_PI / 2.0 + i * M_PI / 5.0;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

} // namespace

void CFavouriteMarkImages::Paint(QPainter& painter, const QRect& rect, int stateImage)
{
    // Any other value, 0 for example, leaves the rect unpainted.
    if (stateImage != CTreeNodeInfo::kPlainImage && stateImage != CTreeNodeInfo::kFavouriteImage)
        return;
    // The save and restore keep the pen, brush and antialiasing from leaking into the painting
    // that follows.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset keeps the one-pixel outline inside the rect.
    const QPainterPath star = Star(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    if (stateImage == CTreeNodeInfo::kFavouriteImage) {
        painter.setPen(QPen(QColor(160, 100, 0), 1.0));
        painter.setBrush(QColor(255, 200, 0));
    } else {
        painter.setPen(QPen(QColor(110, 110, 140), 1.0));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(star);
    painter.restore();
}

QPixmap CFavouriteMarkImages::Image(int stateImage, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined, so it is cleared to transparent before the star is
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Paint(painter, QRect(0, 0, size, size), stateImage);
    return pixmap;
}
