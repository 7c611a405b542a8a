#pragma once
// A docking bar's state as the settings and the project file keep it: 0 floating, 1 docked,
// 2 hidden (BarDockState in model/ProjectLayout.h), and how a stored state is put back.
#include "model/panes/ProjectLayout.h"

#include <QPoint>
#include <QRect>
#include <Qt>

class QDockWidget;
class QMainWindow;

// 2 when the bar is hidden, else 0 when it floats, 1 when it is docked. A bar waiting to float until
// its frame is on screen counts as floating.
int GetBarDockState(const QDockWidget& bar);
// The bar's rectangle in screen coordinates: a floating bar's window without the frame the window
// system draws around it (for a bar waiting for its frame, where it will come up), or the docked bar.
QRect BarScreenRect(const QDockWidget& bar);
// 2 hides the bar; 0 floats it with its top-left corner (as BarScreenRect gives it) at position and
// raises it; 1 docks it at its default place (the area given; added there when the frame does not
// hold it yet). Any other state does nothing. A floating position that would put the bar off every
// screen keeps the bar where the window system puts it.
// While the frame is not on screen yet, a floating bar floats at once but stays hidden until
// ShowBarsWaitingForFrame: a window put up before its frame may end up under the frame or, now and
// then, not be put up at all.
void ApplyBarDockState(QMainWindow& frame, QDockWidget& bar, Qt::DockWidgetArea defaultArea, int state,
                       QPoint position);
// Shows and raises the frame's floating bars that wait for it; the frame calls it once it is on
// screen. Nothing while the frame is not shown.
void ShowBarsWaitingForFrame(QMainWindow& frame);
// Whether the user sees the bar: docked, not hidden, in a frame that is shown; or floating in a
// window that the window system has put up (Qt counts a floating bar as shown as soon as it asks
// for it, and keeps doing so when the window system never puts it up).
bool IsBarOnScreen(const QDockWidget& bar);
// The bar's menu command: hides a bar that is on screen, else shows it (anew when Qt counts it as
// shown already) and raises it when it floats.
void ToggleBarOnScreen(QDockWidget& bar);
