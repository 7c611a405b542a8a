#include "model/ZoomHistory.h"

#include "model/StrovanderDoc.h"
#include "model/ViewRegistry.h"

// Until the zoom steps around the range are built, the history holds the visible range alone, so
// zooming stays where it is.
void RebuildZoomHistory(CStrovanderDoc& doc)
{
    doc.m_zoomHistory.clear();
    doc.m_zoomHistory.emplace_back(doc.m_state.GetVisibleStart(), doc.m_state.GetVisibleStop());
    doc.m_nZoomIndex = 0;
}

void RebuildZoomHistory()
{
    if (CStrovanderDoc* doc = GetActiveDoc())
        RebuildZoomHistory(*doc);
}
