#pragma once
// A docking bar's state as the settings and the project file keep it: 0 floating, 1 docked,
// 2 hidden (BarDockState in model/ProjectLayout.h), and how a stored state is put back.
#include "model/panes/ProjectLayout.h"

#include <QPoint>
#include <QRect>
#include <Qt>

class QDockWidget;
class QMainWindow;

// 2 when the bar is hidden, else 0 when it floats, 1 when it is docked.
int GetBarDockState(const QDockWidget& bar);
// The bar's rectangle in screen coordinates: a floating bar's window without the frame the window
// system draws around it, or the docked bar.
QRect BarScreenRect(const QDockWidget& bar);
// 2 hides the bar; 0 floats it with its top-left corner (as BarScreenRect gives it) at position; 1 docks it at its
// default place (the area given; added there when the frame does not hold it yet). Any other state
// does nothing. A floating position that would put the bar off every screen keeps the bar where the
// window system puts it.
void ApplyBarDockState(QMainWindow& frame, QDockWidget& bar, Qt::DockWidgetArea defaultArea, int state,
                       QPoint position);
