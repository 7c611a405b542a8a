#pragma once
// The bar between two panes of a CFixedSplitterWnd: it takes the mouse and does nothing with it,
// so the bar neither moves nor splits.
#include <QSplitterHandle>

class CFixedSplitterHandle : public QSplitterHandle
{
    Q_OBJECT

public:
    CFixedSplitterHandle(Qt::Orientation orientation, QSplitter* parent);

protected:
    // A gap, not a grip: nothing is drawn on it.
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
