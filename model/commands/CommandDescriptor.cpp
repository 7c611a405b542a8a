/*
 * Builds the rows of the command catalogue and splits a description into its lines, padded to
 * three.
 */
#include "model/commands/CommandDescriptor.h"

CCommandDescriptor::CCommandDescriptor(const QString& listName_, Cmd::Id commandId_, int scope_,
                                       const QString& category_, const QString& description_,
                                       const QString& shortName_)
    : listName(listName_), category(category_), description(description_), shortName(shortName_),
      commandId(commandId_), scope(scope_)
{
}

QStringList CCommandDescriptor::SplitDescription() const
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype lf = description.indexOf(QLatin1Char('\n')); lf >= 0;
         lf = description.indexOf(QLatin1Char('\n'), start)) {
        lines.append(description.mid(start, lf - start));
        start = lf + 1;
    }
    if (start < description.size())
        lines.append(description.mid(start));
    // For example, "a\nb" gives "a", "b" and one empty line, "a\n" gives "a" and two empty lines,
    // and an empty description gives three empty lines.
    while (lines.size() < 3)
        lines.append(QString());
    return lines;
}
