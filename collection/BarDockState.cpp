#include "collection/BarDockState.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace {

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

} // namespace

int GetBarDockState(const QDockWidget& bar)
{
    if (bar.isHidden())
        return kBarHidden;
    return bar.isFloating() ? kBarFloating : kBarDocked;
}

QRect BarScreenRect(const QDockWidget& bar)
{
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
        bar.hide();
        break;
    case kBarFloating:
        EnsureInFrame(frame, bar, defaultArea);
        bar.setFloating(true);
        bar.show();
        // By its client area's corner, as BarScreenRect gives it: the same whether or not the
        // window system has told the size of its frame yet.
        if (IsOnSomeScreen(position))
            bar.setGeometry(QRect(position, bar.size()));
        break;
    case kBarDocked:
        bar.setFloating(false);
        if (frame.dockWidgetArea(&bar) != defaultArea)
            frame.addDockWidget(defaultArea, &bar);
        bar.show();
        break;
    default:
        break;
    }
}
