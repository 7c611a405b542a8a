/*
 * Menu texts come from the active document's shortcut manager; MenuTextOf falls back to the
 * caller's Latin-1 text.
 */
#include "model/panes/CommandMenuText.h"

#include "model/commands/ShortCutManager.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/ViewRegistry.h"

QString GetCommandMenuText(quint32 commandId)
{
    const CStrovanderDoc* doc = GetActiveDoc();
    const CShortCutManager* manager = doc ? doc->GetShortCutManager() : nullptr;
    return manager ? manager->GetMenuText(commandId) : QString();
}

QString MenuTextOf(quint32 commandId, const char* fallback)
{
    const QString text = GetCommandMenuText(commandId);
    // Any empty result picks the fallback: no active document, no shortcut manager or no text for
    // the command.
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}
