/*
 * Keeps one process-wide registry of observing pointers to the panes, services and active
 * document, created on the first call to Instance. PaneSlot maps a single pane bit to the address
 * of the matching pointer field. InvalidateViews accepts only a fixed set of codes, then repaints
 * each registered pane whose bit is set. GetActiveDoc reads the document pointer, which is null
 * once the document is destroyed.
 */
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
    // The codes the panes ever ask for; any other sum is a caller's slip and is ignored.
    case kPaneTracksView:
    case kPaneOverview:
    case kPaneTracksView | kPaneOverview:
    case kPaneOverview | kPaneRuler:
    case kPaneTracksView | kPaneOverview | kPaneRuler:
    case kPaneTracksView | kPaneTrackHeaders:
    case kRepaintAllPanes: break;
    default: return;
    }
    CViewRegistry& registry = CViewRegistry::Instance();
    for (int bit : {kPaneRuler, kPaneOverview, kPaneTracksView, kPaneTrackHeaders}) {
        if ((code & bit) == 0)
            continue;
        // PaneSlot returns a slot for each of the four looped bits, so only an unregistered pane
        // is skipped here; with kPaneOverview | kPaneRuler the ruler repaints first, then the
        // overview.
        if (IRepaintable* pane = *registry.PaneSlot(bit))
            pane->InvalidateWhole();
    }
}
