/*
 * Turns the active document's open-file filter patterns into lists of extensions for matching
 * files, and adds strings to a list without duplicates.
 */
#include "model/panes/FilterExtensions.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ViewRegistry.h"

QStringList SplitFilterPattern(const QString& pattern)
{
    QStringList extensions;
    if (pattern.isEmpty())
        return extensions;
    if (pattern == QLatin1String("*.*")) {
        extensions.append(QStringLiteral("*"));
        return extensions;
    }
    QString text = pattern;
    // The added ';' lets the last piece split like the others; the empty piece after it fails the
    // length test.
    if (!text.endsWith(u';'))
        text.append(u';');
    const QStringList pieces = text.split(u';');
    for (const QString& piece : pieces) {
        // Example: "*.avi;*.wav" gives "avi" and "wav", while "*." and "" are too short and
        // dropped. The first two characters go whatever they are.
        if (piece.size() > 2)
            extensions.append(piece.mid(2));
    }
    return extensions;
}

void GetFilterExtensions(int filterIndex, QStringList& extensions)
{
    // Cleared first, so the list is left empty when there is no document.
    extensions.clear();
    const CStrovanderDoc* doc = GetActiveDoc();
    if (!doc)
        return;
    extensions = SplitFilterPattern(doc->GetOpenFilterPattern(filterIndex));
}

void AddUniqueString(QStringList& list, const QString& text)
{
    if (!list.contains(text, Qt::CaseSensitive))
        list.append(text);
}
