/*
 * A title bar for a docked QDockWidget: two raised lines along it and a hide button at its start.
 * Attach makes it a child of the bar and ties Update to the bar's floating and dock-area signals,
 * so the bar wears the gripper only while docked in a QMainWindow and gets its default title bar
 * back while floating. m_pressedOnButton, m_pushed and m_raised track a press on the button. A
 * left release over the button emits hideRequested, which hides the bar. Other presses and moves
 * are ignored, so they pass on to the bar and drag it.
 */
#include "collection/BarGripper.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

CBarGripper::CBarGripper(QDockWidget* bar) : QWidget(bar), m_bar(bar)
{
    // Move events without a button held are needed to raise the button on hover.
    setMouseTracking(true);
    setObjectName(QStringLiteral("barGripper"));
}

CBarGripper* CBarGripper::Attach(QDockWidget& bar)
{
    auto* gripper = new CBarGripper(&bar);
    connect(gripper, &CBarGripper::hideRequested, &bar, &QWidget::hide);
    // The gripper is the connections' context, so they end when it is destroyed; as the bar's
    // child it never outlives the bar.
    connect(&bar, &QDockWidget::topLevelChanged, gripper, [&bar, gripper] { Update(bar, gripper); });
    connect(&bar, &QDockWidget::dockLocationChanged, gripper, [&bar, gripper] { Update(bar, gripper); });
    // Applied at once, for a bar that is already docked.
    Update(bar, gripper);
    return gripper;
}

void CBarGripper::Update(QDockWidget& bar, CBarGripper* gripper)
{
    // Only a QMainWindow parent gives a dock area; under any other parent the bar counts as
    // undocked.
    const auto* frame = qobject_cast<const QMainWindow*>(bar.parentWidget());
    const Qt::DockWidgetArea area = frame ? frame->dockWidgetArea(&bar) : Qt::NoDockWidgetArea;
    if (bar.isFloating() || area == Qt::NoDockWidgetArea) {
        // Another widget set as the title bar is left in place.
        if (bar.titleBarWidget() == gripper)
            bar.setTitleBarWidget(nullptr);
        return;
    }
    QDockWidget::DockWidgetFeatures wanted = bar.features();
    // Docked at the top or bottom, the title runs down the bar's side, so the gripper stands
    // vertical.
    wanted.setFlag(QDockWidget::DockWidgetVerticalTitleBar,
                   area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea);
    if (wanted != bar.features())
        bar.setFeatures(wanted);
    if (bar.titleBarWidget() != gripper)
        bar.setTitleBarWidget(gripper);
    // The size hint follows IsVertical, so the layout must ask for it again.
    gripper->updateGeometry();
    gripper->update();
}

bool CBarGripper::IsVertical() const
{
    return m_bar->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar);
}

QSize CBarGripper::sizeHint() const
{
    // The short side is kGripperSize; the long side fits the button with 2 pixels on each end.
    return IsVertical() ? QSize(kGripperSize, kButtonSize + 4) : QSize(kButtonSize + 4, kGripperSize);
}

QSize CBarGripper::minimumSizeHint() const { return sizeHint(); }

QRect CBarGripper::HideButtonRect() const
{
    // At the start of the gripper: the top of a vertical one, the right end of a horizontal one.
    if (IsVertical())
        return QRect((width() - kButtonSize) / 2, 1, kButtonSize, kButtonSize);
    return QRect(width() - kButtonSize - 1, (height() - kButtonSize) / 2, kButtonSize, kButtonSize);
}

void CBarGripper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    const QRect button = HideButtonRect();
    // Two raised lines along the gripper, clear of the button.
    for (int line = 0; line < 2; ++line) {
        if (IsVertical()) {
            // The lines sit at width()/2 - 3 and width()/2 + 1, each a light pixel beside a dark
            // one.
            const int x = width() / 2 - 3 + line * 4;
            const int top = button.bottom() + 4;
            const int bottom = height() - 4;
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(x, top, x, bottom);
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawLine(x + 1, top, x + 1, bottom);
        } else {
            const int y = height() / 2 - 3 + line * 4;
            const int left = 4;
            const int right = button.left() - 4;
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(left, y, right, y);
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawLine(left, y + 1, right, y + 1);
        }
    }
    // The hide button: sunken while pushed, raised while the pointer is over it.
    if (m_pushed || m_raised) {
        const QColor topLeft = pal.color(m_pushed ? QPalette::Dark : QPalette::Light);
        const QColor bottomRight = pal.color(m_pushed ? QPalette::Light : QPalette::Dark);
        painter.setPen(topLeft);
        painter.drawLine(button.topLeft(), button.topRight());
        painter.drawLine(button.topLeft(), button.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(button.bottomLeft(), button.bottomRight());
        painter.drawLine(button.topRight(), button.bottomRight());
    }
    painter.setPen(QPen(pal.color(QPalette::ButtonText), 1.5));
    // While pushed, the cross moves one pixel down and right, so it looks pressed in.
    const QRect glyph = button.adjusted(3, 3, -3, -3).translated(m_pushed ? 1 : 0, m_pushed ? 1 : 0);
    painter.drawLine(glyph.topLeft(), glyph.bottomRight());
    painter.drawLine(glyph.topRight(), glyph.bottomLeft());
}

void CBarGripper::SetButtonLook(bool pushed, bool raised)
{
    // Nothing changed, so no repaint.
    if (pushed == m_pushed && raised == m_raised)
        return;
    m_pushed = pushed;
    m_raised = raised;
    update();
}

void CBarGripper::mousePressEvent(QMouseEvent* event)
{
    // Accepted so that a press on the button does not start a drag of the bar.
    if (event->button() == Qt::LeftButton && HideButtonRect().contains(event->position().toPoint())) {
        m_pressedOnButton = true;
        SetButtonLook(true, false);
        event->accept();
        return;
    }
    // Everything else drags the bar.
    event->ignore();
}

void CBarGripper::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = HideButtonRect().contains(event->position().toPoint());
    if (m_pressedOnButton) {
        // Dragging off the button after a press makes it look unpushed; releasing there does not
        // hide.
        SetButtonLook(over, false);
        event->accept();
        return;
    }
    SetButtonLook(false, over);
    // Ignored so that hover moves still reach the bar.
    event->ignore();
}

void CBarGripper::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressedOnButton) {
        event->ignore();
        return;
    }
    m_pressedOnButton = false;
    const bool over = HideButtonRect().contains(event->position().toPoint());
    SetButtonLook(false, over);
    event->accept();
    // The bar hides only if the release is over the button.
    if (over && event->button() == Qt::LeftButton)
        emit hideRequested();
}

void CBarGripper::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on the button stops here and does not reach the bar.
    if (HideButtonRect().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    event->ignore();
}

void CBarGripper::leaveEvent(QEvent* event)
{
    // During a press the look follows the pointer until the release.
    if (!m_pressedOnButton)
        SetButtonLook(false, false);
    QWidget::leaveEvent(event);
}
