/*
 * Handles two ways sources reach the tracks view: placing a new source file with a click, and
 * drag-and-drop of dragged source blocks. Placing is held by m_placing: AddSourceFileAt starts it
 * and grabs the mouse, pointer moves update the outlines, the cursor and an edge auto-scroll
 * timer, and a click places the file and releases the mouse. Drag events go to m_drop with the
 * current pointer and view size, after the lanes are laid out. SetDocument gives both helpers the
 * document, and CancelPlacingAndDrop ends both modes.
 */
#include "editing/TracksDrops.h"

#include "editing/TracksView.h"
#include "editing/rules/AutoScrollRules.h"
#include "model/panes/ScrollHelpers.h"
#include "model/project/DrawingResources.h"
#include "model/sources/DragBlock.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <chrono>

CTracksDrops::CTracksDrops(CTracksView& view) : m_view(view)
{
    // The timer repeats while the pointer stays in an edge zone; OnPlacingTick stops it once
    // placing has ended or the document is gone.
    m_placingTimer.setSingleShot(false);
    QObject::connect(&m_placingTimer, &QTimer::timeout, &m_view, [this] { OnPlacingTick(); });
}

void CTracksDrops::SetDocument(CStrovanderDoc* doc)
{
    m_drop.SetDocument(doc);
    m_drop.SetScrollMargin(CClipDropTarget::kDefaultScrollMargin);
    m_placing.SetDocument(doc);
}

// ---- placing new clips

bool CTracksDrops::AddSourceFileAt(QPoint point)
{
    if (!m_view.Doc() || m_view.IsDragInProgress() || m_placing.IsPlacing())
        return false;
    m_view.LayoutLanes();
    if (!m_placing.AddSourceFileAt(point, m_view.size()))
        return false;
    // The mouse is grabbed so the following moves and the placing click reach this view even when
    // the pointer is outside it.
    m_view.grabMouse();
    return true;
}

void CTracksDrops::ShowPlacementCursor()
{
    const CDrawingResources& res = SharedGdiResources();
    m_view.setCursor(m_placing.IsPlacementValid() ? res.placeCursor : res.noCursor);
}

void CTracksDrops::PlacingMouseMove(QPoint point)
{
    m_view.update();
    // The placement feedback returns the edge timer the pointer calls for, or kNoTimer away from
    // the edges.
    const int timerId = m_placing.DragPlacementFeedback(point, m_view.size());
    if (timerId != AutoScroll::kNoTimer)
        StartPlacingTimer(timerId);
    else
        StopPlacingTimer();
    ShowPlacementCursor();
}

void CTracksDrops::PlaceAtClick(QPoint point)
{
    StopPlacingTimer();
    m_placing.PlaceAt(point, m_view.size());
    m_view.setCursor(SharedGdiResources().arrowCursor);
    m_view.releaseMouse();
    m_view.LayoutLanes();
    m_view.update();
}

void CTracksDrops::StartPlacingTimer(int timerId)
{
    const int period = CPlacingMode::TimerPeriod(timerId);
    // A timer id with no period stops scrolling instead of starting a timer with a zero interval.
    if (period <= 0) {
        StopPlacingTimer();
        return;
    }
    // Restarting would reset the countdown, so a pointer moving steadily within one edge zone
    // would never get a tick; the running timer is kept instead.
    if (m_nPlacingTimer == timerId && m_placingTimer.isActive())
        return;
    m_nPlacingTimer = timerId;
    m_placingTimer.start(period);
}

void CTracksDrops::StopPlacingTimer()
{
    m_placingTimer.stop();
    m_nPlacingTimer = AutoScroll::kNoTimer;
}

void CTracksDrops::OnPlacingTick()
{
    const int id = m_nPlacingTimer;
    if (!m_placing.IsPlacing() || !m_view.Doc()) {
        StopPlacingTimer();
        return;
    }
    switch (id) {
    case CPlacingMode::kTimerLeft: SendHScrollToNavigationView(AutoScroll::kLineBack); break;
    case CPlacingMode::kTimerRight: SendHScrollToNavigationView(AutoScroll::kLineForward); break;
    case CPlacingMode::kTimerUp: SendVScrollToTrackHeaders(AutoScroll::kLineBack); break;
    case CPlacingMode::kTimerDown: SendVScrollToTrackHeaders(AutoScroll::kLineForward); break;
    // An unknown timer id stops the timer without scrolling.
    default: StopPlacingTimer(); return;
    }
    m_view.LayoutLanes();
    // The outlines were worked out for the range before the scroll: again for the range now, so the
    // click places nothing where overlap was not checked.
    m_placing.ComputePlacement(m_view.m_lastPointer, m_view.size());
    ShowPlacementCursor();
    m_view.update();
}

void CTracksDrops::CancelPlacingAndDrop()
{
    StopPlacingTimer();
    // Only what this view started: the dragged items are shared with the clip list's drags.
    if (m_bDragOver) {
        m_bDragOver = false;
        m_drop.OnTracksDragLeave();
    }
    if (m_placing.IsPlacing()) {
        m_placing.Cancel();
        m_view.setCursor(SharedGdiResources().arrowCursor);
        // Released only when this view holds the grab, so another widget's grab is left alone.
        if (QWidget::mouseGrabber() == &m_view)
            m_view.releaseMouse();
        m_view.update();
    }
}

// ---- drops of sources

void CTracksDrops::DragEnter(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!CDragBlock::HasBlock(data) || !m_view.Doc()) {
        event->ignore();
        return;
    }
    m_view.LayoutLanes();
    m_bDragOver = true;
    m_drop.OnTracksDragEnter(data, event->position().toPoint(), m_view.size());
    // Accepted so that the moves keep coming; each move says whether the drop may land there.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CTracksDrops::DragMove(QDragMoveEvent* event)
{
    // A monotonic time in milliseconds is passed to the drop target with each move.
    const qint64 steadyMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
    m_view.LayoutLanes();
    if (m_drop.OnTracksDragOver(event->mimeData(), event->position().toPoint(), m_view.size(), steadyMs) ==
        CClipDropTarget::kEffectCopy) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    m_view.update();
}

void CTracksDrops::DragLeave(QDragLeaveEvent* event)
{
    m_bDragOver = false;
    m_drop.OnTracksDragLeave();
    event->accept();
    m_view.update();
}

void CTracksDrops::Drop(QDropEvent* event)
{
    // The flag is cleared before the drop, so a later cancel sends no leave for this finished
    // drag.
    m_bDragOver = false;
    m_view.LayoutLanes();
    if (m_drop.OnTracksDrop(event->mimeData(), event->position().toPoint(), m_view.size())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    // Lanes are laid out again after the drop, so the repaint follows the project as the drop left
    // it.
    m_view.LayoutLanes();
    m_view.update();
}
