/*
 * Brings the registered panes up to date after Settings pages are applied. For the project page,
 * the visible range is shown first. Then the Project Viewer bar is resized when the track count
 * changed, the track scroll bar is updated, and the lanes are laid out from the first visible
 * track.
 */
#include "model/panes/SettingsPanes.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/ViewRegistry.h"

void ShowAppliedProjectPage(CStrovanderDoc& doc, bool trackCountChanged)
{
    CViewRegistry& registry = CViewRegistry::Instance();
    const CProjectState& state = doc.m_state;
    ShowVisibleRange(doc);
    if (trackCountChanged && registry.frame)
        registry.frame->ResizeProjectViewerBar(state.GetTrackCount());
    UpdateTrackScrollBar();
    if (registry.frame)
        doc.m_state.LayoutTracks(doc.m_nFirstVisibleTrack, registry.frame->TracksViewClientHeight());
}

void ShowAppliedGeneralPage()
{
    if (IClipCollectionPane* bar = CViewRegistry::Instance().clipCollection)
        bar->RefreshFileViewer();
}
