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
