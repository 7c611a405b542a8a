#include "collection/BarDockState.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QVariant>
#include <QWindow>

namespace {

// The position of a floating bar that waits for its frame to come on screen.
constexpr char kWaitingPosition[] = "floatsWhenFrameShown";

bool IsOnSomeScreen(QPoint position)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(position))
            return true;
    }
    return false;
}

void EnsureInFrame(QMainWindow& frame, QDockWidget& bar, Qt::DockWidgetArea area)
{
    if (frame.dockWidgetArea(&bar) == Qt::NoDockWidgetArea || bar.parentWidget() != &frame)
        frame.addDockWidget(area, &bar);
}

bool WaitsForFrame(const QDockWidget& bar)
{
    return bar.property(kWaitingPosition).isValid();
}

void StopWaiting(QDockWidget& bar)
{
    bar.setProperty(kWaitingPosition, QVariant());
}

void PlaceFloating(QDockWidget& bar, QPoint position)
{
    // By its client area's corner, as BarScreenRect gives it: the same whether or not the
    // window system has told the size of its frame yet.
    if (IsOnSomeScreen(position))
        bar.setGeometry(QRect(position, bar.size()));
}

void ShowFloating(QDockWidget& bar, QPoint position)
{
    bar.setFloating(true);
    bar.show();
    PlaceFloating(bar, position);
    // Above the frame, whatever came up last.
    bar.raise();
}

} // namespace

int GetBarDockState(const QDockWidget& bar)
{
    if (bar.isHidden() && !WaitsForFrame(bar))
        return kBarHidden;
    return bar.isFloating() ? kBarFloating : kBarDocked;
}

QRect BarScreenRect(const QDockWidget& bar)
{
    if (const QVariant waiting = bar.property(kWaitingPosition); waiting.isValid())
        return QRect(waiting.toPoint(), bar.size());
    if (bar.isFloating())
        return bar.geometry();
    const QWidget* parent = bar.parentWidget();
    const QPoint topLeft = parent ? parent->mapToGlobal(bar.pos()) : bar.pos();
    return QRect(topLeft, bar.size());
}

void ApplyBarDockState(QMainWindow& frame, QDockWidget& bar, Qt::DockWidgetArea defaultArea, int state,
                       QPoint position)
{
    switch (state) {
    case kBarHidden:
        StopWaiting(bar);
        bar.hide();
        break;
    case kBarFloating:
        StopWaiting(bar);
        EnsureInFrame(frame, bar, defaultArea);
        if (frame.isVisible()) {
            ShowFloating(bar, position);
            break;
        }
        // Placed when it is put up: a place given to a window not yet up is not always kept.
        bar.hide();
        bar.setFloating(true);
        bar.setProperty(kWaitingPosition, position);
        break;
    case kBarDocked:
        StopWaiting(bar);
        bar.setFloating(false);
        if (frame.dockWidgetArea(&bar) != defaultArea)
            frame.addDockWidget(defaultArea, &bar);
        bar.show();
        break;
    default:
        break;
    }
}

void ShowBarsWaitingForFrame(QMainWindow& frame)
{
    if (!frame.isVisible())
        return;
    for (QDockWidget* bar : frame.findChildren<QDockWidget*>()) {
        const QVariant waiting = bar->property(kWaitingPosition);
        if (!waiting.isValid())
            continue;
        StopWaiting(*bar);
        ShowFloating(*bar, waiting.toPoint());
    }
}

bool IsBarOnScreen(const QDockWidget& bar)
{
    if (!bar.isVisible())
        return false;
    if (!bar.isFloating())
        return true;
    const QWindow* window = bar.windowHandle();
    return window && window->isExposed();
}

void ToggleBarOnScreen(QDockWidget& bar)
{
    if (IsBarOnScreen(bar)) {
        bar.hide();
        return;
    }
    StopWaiting(bar);
    // Shown as far as Qt knows, yet not up: asked for anew, the window system puts it up.
    if (bar.isFloating() && !bar.isHidden())
        bar.hide();
    bar.show();
    if (bar.isFloating())
        bar.raise();
}
