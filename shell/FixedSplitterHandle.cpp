/*
 * A splitter bar that draws nothing and accepts every mouse event itself, so QSplitter never
 * starts a drag and its panes keep the sizes the layout gives them.
 */
#include "shell/FixedSplitterHandle.h"

#include <QMouseEvent>

CFixedSplitterHandle::CFixedSplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent)
{
    // The arrow cursor rather than a resize cursor, so the bar does not look draggable.
    setCursor(Qt::ArrowCursor);
}

void CFixedSplitterHandle::paintEvent(QPaintEvent*) {}
void CFixedSplitterHandle::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CFixedSplitterHandle::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void CFixedSplitterHandle::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CFixedSplitterHandle::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
