#include "model/panes/ViewRegistry.h"

CViewRegistry& CViewRegistry::Instance()
{
    static CViewRegistry registry;
    return registry;
}

IRepaintable** CViewRegistry::PaneSlot(int paneBit)
{
    switch (paneBit) {
    case kPaneTracksView: return &tracksView;
    case kPaneOverview: return &overview;
    case kPaneRuler: return &ruler;
    case kPaneTrackHeaders: return &trackHeaders;
    default: return nullptr;
    }
}

CStrovanderDoc* GetActiveDoc() { return CViewRegistry::Instance().activeDoc; }

void InvalidateViews(int code)
{
    switch (code) {
    case 2: case 4: case 6: case 12: case 14: case 18: case 30: break;
    default: return;
    }
    CViewRegistry& registry = CViewRegistry::Instance();
    for (int bit : {kPaneRuler, kPaneOverview, kPaneTracksView, kPaneTrackHeaders}) {
        if ((code & bit) == 0)
            continue;
        if (IRepaintable* pane = *registry.PaneSlot(bit))
            pane->InvalidateWhole();
    }
}
