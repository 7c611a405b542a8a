/*
 * Keeps the scroll bars of the navigation strip and the track headers, the Project Viewer bar and
 * the time panes in step with the document. ShowVisibleRange is the shared route for visible-range
 * changes. Millisecond doubles become scroll values through TruncateToInt, and every step skips a
 * pane that is not registered.
 */
#include "model/panes/ScrollHelpers.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/Readouts.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/ZoomHistory.h"

#include <cmath>
#include <limits>

int TruncateToInt(double value)
{
    // NaN gives 0 and values outside the int range clamp to its ends, because converting them
    // directly is undefined. Other values truncate toward zero, so 1234.9 gives 1234 and -0.5
    // gives 0.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void SetNavigationScrollRange(double lengthMs)
{
    if (IScrollBarPane* bar = CViewRegistry::Instance().navigationScrollBar)
        bar->SetScrollRange(0, TruncateToInt(lengthMs));
}

void ExtendProjectLengthToClips()
{
    CStrovanderDoc* doc = GetActiveDoc();
    if (!doc)
        return;
    double size = doc->m_dProjectSize;
    // The current project size goes in by reference as the starting value, and the result replaces
    // m_dProjectSize before the scroll range follows it.
    doc->m_state.GetMaxClipEnd(size);
    doc->m_dProjectSize = size;
    SetNavigationScrollRange(size);
}

void ShowVisibleRange(CStrovanderDoc& doc, ZoomHistoryUse history)
{
    const CProjectState& state = doc.m_state;
    if (IScrollBarPane* bar = CViewRegistry::Instance().navigationScrollBar) {
        bar->SetScrollRange(0, TruncateToInt(doc.m_dProjectSize));
        bar->SetScrollPage(TruncateToInt(state.GetVisibleLength()));
        bar->SetScrollPosition(TruncateToInt(state.GetVisibleStart()));
    }
    SetProjectViewerRange(state.GetVisibleStart(), state.GetVisibleStop());
    ShowWorkAreaLabels(state.GetVisibleStart(), state.GetVisibleStop());
    // The history is rebuilt only after the scroll bar and the Project Viewer show the new range;
    // Keep leaves it untouched.
    if (history == ZoomHistoryUse::Rebuild)
        doc.RebuildZoomHistory();
    InvalidateViews(kPaneTracksView | kPaneOverview | kPaneRuler);
}

void UpdateTrackScrollBar()
{
    CStrovanderDoc* doc = GetActiveDoc();
    IScrollBarPane* bar = CViewRegistry::Instance().trackHeadersScrollBar;
    if (!doc || !bar)
        return;
    std::vector<CTrack*> shown;
    doc->m_state.GetShownTracks(shown);
    // The range counts one step per shown track, so five shown tracks give 0 to 4 with a page of
    // one track, and no shown tracks give 0 to -1.
    bar->SetScrollRange(0, static_cast<int>(shown.size()) - 1);
    bar->SetScrollPage(1);
    bar->SetScrollPosition(doc->m_nFirstVisibleTrack);
}

void SendHScrollToNavigationView(int scrollCode)
{
    if (IScrollBarPane* bar = CViewRegistry::Instance().navigationScrollBar)
        bar->Scroll(scrollCode);
}

void SendDragHScrollToNavigationView(int scrollCode, qint64 stampMs)
{
    if (IScrollBarPane* bar = CViewRegistry::Instance().navigationScrollBar)
        bar->DragScroll(scrollCode, stampMs);
}

void EndNavigationDragScroll()
{
    if (IScrollBarPane* bar = CViewRegistry::Instance().navigationScrollBar)
        bar->EndDragScroll();
}

void SendVScrollToTrackHeaders(int scrollCode)
{
    if (IScrollBarPane* bar = CViewRegistry::Instance().trackHeadersScrollBar)
        bar->Scroll(scrollCode);
}
