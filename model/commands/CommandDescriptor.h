#pragma once
// One row of the command catalogue: a command that can take keyboard shortcuts, with its texts.
#include "model/commands/CommandIds.h"

#include <QString>
#include <QStringList>

class CCommandDescriptor
{
public:
    CCommandDescriptor(const QString& listName, Cmd::Id commandId, int scope, const QString& category,
                       const QString& description, const QString& shortName);

    // The description's lines, always at least three (padded with empty lines). Every piece that
    // ends at a line feed is a line, empty pieces included; the rest after the last line feed is a
    // line only when it is not empty.
    QStringList SplitDescription() const;

    QString listName;    // the name in the Customize Keyboard list and in menus
    QString category;    // the dialog's group; local commands use "(Local) " + pane name
    QString description; // one or two lines separated by '\n'; the status prompt
    QString shortName;   // the tooltip name; empty for local commands
    Cmd::Id commandId = 0;
    int scope = 1;       // the shortcut scope the command belongs to (see ShortCutScope)
};
