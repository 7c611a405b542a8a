/*
 * Adds a menu action carrying the command id, as a quint32, in its data.
 */
#include "editing/CommandMenuItem.h"

#include <QMenu>

QAction* AddCommandItem(QMenu* menu, Cmd::Id id, const QString& text, bool enabled)
{
    QAction* action = menu->addAction(text);
    action->setData(QVariant::fromValue(quint32(id)));
    action->setEnabled(enabled);
    return action;
}
