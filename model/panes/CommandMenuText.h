#pragma once
// The menu texts of commands, as the active document's shortcut manager gives them.
#include <QString>
#include <QtGlobal>

// The menu text of a command from the active document's shortcut manager; "" without one.
QString GetCommandMenuText(quint32 commandId);
// The same, or the item's own text (Latin-1) while there is no catalogue to give one.
QString MenuTextOf(quint32 commandId, const char* fallback);
