/*
 * Both functions act on the document GetActiveDoc returns, and do nothing, or answer false, while
 * none is active.
 */
#include "model/panes/ActiveSelection.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ViewRegistry.h"

bool IsAnyClipSelected()
{
    const CStrovanderDoc* doc = GetActiveDoc();
    return doc && doc->m_state.IsAnyClipSelected();
}

void DeselectAllClipsAndRepaint()
{
    CStrovanderDoc* doc = GetActiveDoc();
    if (!doc)
        return;
    doc->m_state.DeselectAllClips();
    InvalidateViews(kPaneTracksView | kPaneOverview);
}
