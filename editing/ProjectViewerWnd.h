#pragma once
// The overview window of the Project Viewer bar: the whole project in miniature (one thin row per
// track with its clips as short bars, the selection range, the red current time) and the visible
// range as a box. Dragging the box by an edge or as a whole changes the shown range as the pointer
// moves (the work-area labels follow); the release makes it the visible range, which the strip,
// the other panes and the zoom history then follow. The status line tells the visible start and
// length while the pointer is over the window.
//
// The geometry and the drag are rule classes (COverviewGeometry, COverviewDrag); the window turns
// events into their calls and paints with COverviewPainter. Without a project size to scale by,
// presses and moves do nothing and only the lines are drawn.
#include "editing/OverviewPainter.h"
#include "editing/rules/OverviewDrag.h"
#include "editing/rules/OverviewGeometry.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class CStrovanderDoc;

class CProjectViewerWnd : public QWidget, public IRepaintable
{
    Q_OBJECT

public:
    static constexpr int kControlId = 107;

    explicit CProjectViewerWnd(QWidget* parent = nullptr);
    ~CProjectViewerWnd() override;

    // The document shown (nullptr: the active one).
    void SetDocument(CStrovanderDoc* doc);
    // The visible range as shown: set from outside between drags, edited during one.
    void SetShownRange(double startMs, double endMs);
    double ShownStart() const { return m_drag.ShownStart(); }
    double ShownEnd() const { return m_drag.ShownEnd(); }
    const COverviewDrag& Drag() const { return m_drag; }
    // The geometry of the window now.
    COverviewGeometry Geometry() const;

    // "Start: " + compact visible start + "ms, size: " + compact visible length + "ms".
    static QString RangeStatusText(double visibleStart, double visibleLength);

    // IRepaintable
    void InvalidateWhole() override;

    // The parts of the mouse handlers (client coordinates).
    void PressAt(QPoint point);
    void MoveTo(QPoint point);
    void Release();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CStrovanderDoc* Doc() const;
    void ShowRangeInStatus();
    void SyncStripScrollBar();

    QPointer<CStrovanderDoc> m_pDoc;
    COverviewDrag m_drag;
    COverviewPainter m_painter;
    CScopedRegistration<IRepaintable> m_registration;
};
