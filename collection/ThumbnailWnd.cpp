/*
 * A child widget that keeps one QImage and paints it smoothly scaled to fill its whole rectangle,
 * whatever the image's aspect ratio. With a null image it fills the window with the palette's
 * window colour. SetImage stores the image and schedules a repaint.
 */
#include "collection/ThumbnailWnd.h"

#include <QPainter>

CThumbnailWnd::CThumbnailWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("thumbnailWnd"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

CThumbnailWnd* CThumbnailWnd::CreatePreview(QWidget* owner, int x, int y, int width, int height)
{
    auto* preview = new CThumbnailWnd(owner);
    preview->setGeometry(x, y, width, height);
    return preview;
}

void CThumbnailWnd::SetImage(const QImage& image)
{
    m_image = image;
    update();
}

void CThumbnailWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rect(), m_image);
}
