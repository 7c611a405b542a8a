/*
 * Turns the overview window's paint and mouse events into calls on the painter, the drag and the
 * geometry. A fresh COverviewGeometry is built wherever one is needed, from the current width and
 * height, the project size and the drag's shown range, so a resize or a new range needs no
 * bookkeeping here. A left press starts the drag. Moves feed it the pointer's x, update the
 * work-area labels and repaint the overview. The release writes the shown range into the
 * document's visible range and brings every pane to it. The document is the one set or, failing
 * that, the active one.
 */
#include "editing/ProjectViewerWnd.h"

#include "editing/FrameStatusText.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/Readouts.h"
#include "model/panes/ScrollHelpers.h"
#include "model/project/DrawingResources.h"
#include "model/project/TimeBase.h"

#include <QMouseEvent>
#include <QPainter>

CProjectViewerWnd::CProjectViewerWnd(QWidget* parent)
    : QWidget(parent), m_painter(SharedGdiResources()), m_registration(CViewRegistry::Instance().overview, this)
{
    setObjectName(QStringLiteral("projectViewerWnd"));
    // Moves without a button must arrive too, so the cursor can show the edge or body zone under
    // it.
    setMouseTracking(true);
    // Qt skips erasing the background, since the painter fills the ground itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(SharedGdiResources().arrowCursor);
}

CProjectViewerWnd::~CProjectViewerWnd() = default;

void CProjectViewerWnd::SetDocument(CStrovanderDoc* doc)
{
    m_pDoc = doc;
    update();
}

CStrovanderDoc* CProjectViewerWnd::Doc() const
{
    // The QPointer turns null once the set document is deleted, and the active document takes its
    // place.
    return m_pDoc ? m_pDoc.data() : GetActiveDoc();
}

void CProjectViewerWnd::SetShownRange(double startMs, double endMs) { m_drag.SetShown(startMs, endMs); }

COverviewGeometry CProjectViewerWnd::Geometry() const
{
    const CStrovanderDoc* doc = Doc();
    // Without a document the project size is 0, which leaves the geometry without a scale, so only
    // the ground and lines are drawn.
    return COverviewGeometry(width(), height(), doc ? doc->m_dProjectSize : 0.0, m_drag.ShownStart(),
                             m_drag.ShownEnd());
}

QString CProjectViewerWnd::RangeStatusText(double visibleStart, double visibleLength)
{
    return QStringLiteral("Start: ") + FormatTimeTextCompact(visibleStart) + QStringLiteral("ms, size: ")
        + FormatTimeTextCompact(visibleLength) + QStringLiteral("ms");
}

void CProjectViewerWnd::InvalidateWhole() { update(); }

void CProjectViewerWnd::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const CStrovanderDoc* doc = Doc();
    const COverviewGeometry geometry = Geometry();
    OverviewPaintInput input;
    input.geometry = &geometry;
    // Without a document the state stays null and the range and time mark stay 0.
    if (doc) {
        input.state = &doc->m_state;
        input.rangeStart = doc->m_dRangeStart;
        input.rangeStop = doc->m_dRangeStop;
        input.timeMark = doc->m_dTimeMark;
    }
    m_painter.Paint(painter, input);
}

// ---- mouse

void CProjectViewerWnd::PressAt(QPoint point)
{
    const CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    // The drag starts from the document's visible range, not the shown one; only a press in the
    // box's middle takes the grab cursor, while an edge keeps the cursor the hover set.
    m_drag.Press(point, Geometry(), doc->m_state.GetVisibleStart(), doc->m_state.GetVisibleStop());
    if (m_drag.Zone() == COverviewGeometry::kMiddle)
        setCursor(SharedGdiResources().grabCursor);
}

void CProjectViewerWnd::MoveTo(QPoint point)
{
    const CStrovanderDoc* doc = Doc();
    if (!doc || !CViewRegistry::Instance().navigationScrollBar)
        return;
    const CDrawingResources& res = SharedGdiResources();
    if (m_drag.IsButtonDown()) {
        const COverviewGeometry geometry = Geometry();
        // The document is not touched here: the drag moves its shown range by the pointer's x
        // within the scale, frame step, project size and visible length, and the labels and
        // overview show the result.
        m_drag.Move(point.x(), geometry.Scale(), g_dFrameDelta, doc->m_dProjectSize, doc->m_state.GetVisibleLength());
        ShowWorkAreaLabels(m_drag.ShownStart(), m_drag.ShownEnd());
        InvalidateViews(kPaneOverview);
    } else {
        // Hovering picks the cursor by the zone under the pointer.
        switch (Geometry().ZoneAt(point)) {
        case COverviewGeometry::kLeftEdge: setCursor(res.leftEdgeCursor); break;
        case COverviewGeometry::kRightEdge: setCursor(res.rightEdgeCursor); break;
        case COverviewGeometry::kMiddle: setCursor(res.bodyCursor); break;
        default: setCursor(res.arrowCursor); break;
        }
    }
    // The status shows the document's visible range, which during a drag is still the range from
    // before the press.
    ShowRangeInStatus();
}

void CProjectViewerWnd::Release()
{
    CStrovanderDoc* doc = Doc();
    // A release with no drag under way does nothing, so a repeated release is harmless.
    if (!m_drag.IsButtonDown())
        return;
    const int zone = m_drag.Release();
    // A press outside the box leaves no zone, and the document's range is not set; the panes are
    // brought back to it either way.
    if (doc && zone != COverviewGeometry::kNoZone)
        doc->m_state.SetVisibleRange(m_drag.ShownStart(), m_drag.ShownEnd());
    SyncStripScrollBar();
    setCursor(SharedGdiResources().arrowCursor);
}

void CProjectViewerWnd::SyncStripScrollBar()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    // Every pane follows the visible range (a press outside the box only resynchronises them).
    ShowVisibleRange(*doc);
}

void CProjectViewerWnd::ShowRangeInStatus()
{
    const CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    ShowFrameStatusText(this, RangeStatusText(doc->m_state.GetVisibleStart(), doc->m_state.GetVisibleLength()));
}

void CProjectViewerWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    PressAt(event->position().toPoint());
}

void CProjectViewerWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag.IsButtonDown() && !(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere: end the drag as the release would have.
        Release();
        return;
    }
    MoveTo(event->position().toPoint());
}

void CProjectViewerWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    Release();
}

void CProjectViewerWnd::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Leaving the window puts the status line back to "Ready".
    ShowFrameStatusText(this, QStringLiteral("Ready"));
}
