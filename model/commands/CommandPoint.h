#pragma once
// The pointer position, in screen coordinates, of the last key press the shortcut dispatch looked
// at. A pane's context commands act at this point, so a local command given by key acts on the
// clip or track under the pointer; a pane's context menu sets it to the point where it opened.
#include <QPoint>

extern QPoint g_ptCommandPoint;
