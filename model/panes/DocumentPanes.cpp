/*
 * Wires a document's signals to lambdas that look up the panes and frame services in CViewRegistry
 * each time a signal fires, so only what is registered then is reached. It also carries out the
 * frame's response to a newly built default project. A dynamic property on the document marks it
 * as wired, so the connections are made only once.
 */
#include "model/panes/DocumentPanes.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ClipListRefresh.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/ViewRegistry.h"

#include <QVariant>

namespace {
constexpr char kConnectedProperty[] = "strovanderPanesConnected";
}

void ConnectDocumentToPanes(CStrovanderDoc& doc)
{
    // The flag is kept on the document itself, so each new document starts unwired.
    if (doc.property(kConnectedProperty).toBool())
        return;
    doc.setProperty(kConnectedProperty, true);

    // Every connection has the document as its context: it ends with the document.
    QObject::connect(&doc, &CStrovanderDoc::repaintRequested, &doc, [](int code) { InvalidateViews(code); });
    QObject::connect(&doc, &CStrovanderDoc::sourcesChanged, &doc, [] { RefreshClipList(); });
    QObject::connect(&doc, &CStrovanderDoc::projectClearing, &doc, [] {
        if (IFrameServices* frame = CViewRegistry::Instance().frame)
            frame->ClearPlayMap();
    });
    QObject::connect(&doc, &CStrovanderDoc::projectCleared, &doc, [] {
        if (IFrameServices* frame = CViewRegistry::Instance().frame)
            frame->ClearFrameImages();
    });
    // Capturing doc by reference is bounded by the document as context: the connection goes when
    // the document is destroyed.
    QObject::connect(&doc, &CStrovanderDoc::defaultProjectBuilt, &doc, [&doc] { ShowDefaultProject(doc); });
}

void ShowDefaultProject(CStrovanderDoc& doc)
{
    CViewRegistry& registry = CViewRegistry::Instance();
    if (registry.frame) {
        registry.frame->ApplyDefaultFrameGeometry();
        // Tracks are laid out only with a frame, because the tracks view's height comes from it.
        doc.m_state.LayoutTracks(doc.m_nFirstVisibleTrack, registry.frame->TracksViewClientHeight());
    }
    if (registry.projectViewer)
        registry.projectViewer->SetBarHeight(3 * (doc.m_state.GetTrackCount() + 8));

    ShowVisibleRange(doc);
    RefreshClipList();
    if (registry.frame)
        registry.frame->RebuildTitleTasks(doc.m_dTimeMark);
    // The full repaint comes last, after the range, list and title tasks above have their new
    // values.
    InvalidateViews(kRepaintAllPanes);
}
