/*
 * Paints the title-track records as half-scale rectangles on a framed canvas and turns mouse, key
 * and menu input into region edits or signals. The widget holds only the records pointer and the
 * two fills; selection, dragging and the choice of cursor live in CTitleRegionRules, so every
 * mouse handler first maps the widget point to canvas coordinates and then asks the rules. A left
 * press selects through ButtonDown and emits regionClicked, each drag step that changes something
 * emits regionMoving, and the release emits regionChanged. Deleting, adding and opening settings
 * are only emitted, for the dialog to carry out. Until SetRecords is called, only the background
 * is painted.
 */
#include "editing/TitleRegionWnd.h"

#include "editing/TitleTrackMenu.h"

#include "model/project/DrawingResources.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

CTitleRegionWnd::CTitleRegionWnd(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Gives the widget its fixed size from the rules' own screen size, before any dialog sets one.
    SetScreenSize(m_rules.ScreenWidth(), m_rules.ScreenHeight());
}

CTitleRegionWnd::~CTitleRegionWnd() = default;

void CTitleRegionWnd::SetRecords(const TitleTrackRecords* records)
{
    m_pRecords = records;
    m_rules.SetRecords(records);
    update();
}

void CTitleRegionWnd::SetScreenSize(int width, int height)
{
    m_rules.SetScreenSize(width, height);
    // frameWidth counts one side only, so it is doubled; a frame width of 1 makes the widget 2
    // pixels wider and taller than the canvas.
    const int border = 2 * frameWidth();
    setFixedSize(m_rules.CanvasSize() + QSize(border, border));
    update();
}

void CTitleRegionWnd::SetBrushes(const QBrush& movingTitle, const QBrush& slideShow)
{
    m_movingBrush = movingTitle;
    m_slideBrush = slideShow;
    update();
}

void CTitleRegionWnd::SetSelected(CTitleTrackInfo* record)
{
    m_rules.SetSelected(record);
    update();
}

// Without records the count is zero, so the menu and the add limit work before SetRecords.
int CTitleRegionWnd::RecordCount() const { return m_pRecords ? int(m_pRecords->size()) : 0; }

// ---- painting

void CTitleRegionWnd::DrawRegion(QPainter& painter, const CTitleTrackInfo& record, bool selected) const
{
    const QRect rect = CTitleRegionRules::HalfScaleRect(record);
    painter.fillRect(rect, record.IsSlideShow() ? m_slideBrush : m_movingBrush);
    if (selected) {
        painter.setPen(SharedGdiResources().redPen);
        painter.setBrush(Qt::NoBrush);
        // Shrinking by one on the right and bottom keeps the outline on the filled pixels, because
        // drawRect strokes along the rect's far edges.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void CTitleRegionWnd::paintEvent(QPaintEvent* event)
{
    // The frame paints its border first; the clip then keeps regions from painting over it.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect canvas = contentsRect();
    painter.setClipRect(canvas);
    // After this, painter coordinates are canvas coordinates, the same ones ToCanvas produces for
    // the mouse.
    painter.translate(canvas.topLeft());
    painter.fillRect(QRect(QPoint(0, 0), canvas.size()), SharedGdiResources().menuBrush);
    if (!m_pRecords)
        return;
    const CTitleTrackInfo* selected = m_rules.Selected();
    // The selected record is skipped here and drawn last, so its red outline stays on top where
    // regions overlap.
    for (const auto& record : *m_pRecords) {
        if (record.get() != selected)
            DrawRegion(painter, *record, false);
    }
    if (selected)
        DrawRegion(painter, *selected, true);
}

// ---- the mouse

void CTitleRegionWnd::mousePressEvent(QMouseEvent* event)
{
    // Any press takes focus, so Delete and Insert then reach keyPressEvent.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    const QPoint point = ToCanvas(event->position().toPoint());
    // ButtonDown returns the record under the point, or null on empty canvas; the repaint covers a
    // changed selection.
    CTitleTrackInfo* record = m_rules.ButtonDown(point);
    update();
    UpdateCursor(point);
    if (record)
        emit regionClicked(record);
}

void CTitleRegionWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = ToCanvas(event->position().toPoint());
    // The left button must still be held; a move without it only updates the hover cursor.
    if (m_rules.IsDragging() && (event->buttons() & Qt::LeftButton)) {
        // DragTo reports whether the region changed; only then is there a repaint and a signal.
        if (m_rules.DragTo(point)) {
            update();
            emit regionMoving();
        }
        return;
    }
    UpdateCursor(point);
}

void CTitleRegionWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_rules.IsDragging()) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    // ButtonUp ends the drag and returns the changed record, or null when nothing changed.
    CTitleTrackInfo* record = m_rules.ButtonUp();
    UpdateCursor(ToCanvas(event->position().toPoint()));
    if (record)
        emit regionChanged(record);
}

void CTitleRegionWnd::UpdateCursor(QPoint canvasPoint)
{
    ApplyCursor(m_rules.IsDragging() ? m_rules.DragCursor() : m_rules.HoverCursor(canvasPoint));
}

void CTitleRegionWnd::ApplyCursor(CTitleRegionRules::Cursor cursor)
{
    const CDrawingResources& shared = SharedGdiResources();
    switch (cursor) {
    case CTitleRegionRules::Cursor::Arrow:
        setCursor(shared.arrowCursor);
        break;
    case CTitleRegionRules::Cursor::Cross:
        setCursor(shared.crossCursor);
        break;
    case CTitleRegionRules::Cursor::SizeAll:
        setCursor(shared.sizeAllCursor);
        break;
    case CTitleRegionRules::Cursor::SizeUpDown:
        setCursor(shared.sizeUpDownCursor);
        break;
    case CTitleRegionRules::Cursor::SizeLeftRight:
        setCursor(shared.sizeLeftRightCursor);
        break;
    case CTitleRegionRules::Cursor::SizeDiagUpLeft:
        setCursor(shared.sizeDiagUpLeftCursor);
        break;
    case CTitleRegionRules::Cursor::SizeDiagUpRight:
        setCursor(shared.sizeDiagUpRightCursor);
        break;
    case CTitleRegionRules::Cursor::Unchanged:
        break;
    }
}

// ---- keys and the context menu

bool CTitleRegionWnd::DeleteSelected()
{
    CTitleTrackInfo* record = m_rules.Selected();
    if (!record)
        return false;
    emit deleteRequested(record);
    // The dialog may have removed the record by now, so the cursor is worked out again at the
    // pointer's current position.
    UpdateCursor(ToCanvas(mapFromGlobal(QCursor::pos())));
    return true;
}

void CTitleRegionWnd::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        emit addRequested();
        return;
    case Qt::Key_Delete:
        DeleteSelected();
        return;
    default:
        QFrame::keyPressEvent(event);
        return;
    }
}

std::unique_ptr<QMenu> CTitleRegionWnd::MakeContextMenu()
{
    return TitleTrackMenu::Make(this, RecordCount(), m_rules.Selected() != nullptr);
}

void CTitleRegionWnd::OnCommand(int command)
{
    switch (command) {
    case kCommandDelete:
        DeleteSelected();
        break;
    case kCommandAdd:
        // OnCommand is public and can be called without the menu, so the track limit that greys
        // the menu item is checked again.
        if (RecordCount() < CTitleTrackInfo::kMaxTitleTracks)
            emit addRequested();
        break;
    case kCommandSettings:
        if (CTitleTrackInfo* record = m_rules.Selected())
            emit settingsRequested(record);
        break;
    default:
        break;
    }
}

void CTitleRegionWnd::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = MakeContextMenu();
    // exec returns null when the menu is dismissed; otherwise the chosen action's data holds its
    // command.
    if (QAction* chosen = menu->exec(event->globalPos()))
        OnCommand(chosen->data().toInt());
}
