#pragma once
// An item of a pane's context menu that stands for a command: the command's id travels in the
// item's data, which is how the pane's menu handler tells the items apart.
#include "model/commands/CommandIds.h"

#include <QString>

class QAction;
class QMenu;

QAction* AddCommandItem(QMenu* menu, Cmd::Id id, const QString& text, bool enabled = true);
