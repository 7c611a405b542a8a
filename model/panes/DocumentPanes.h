#pragma once
// Carries what a document signals out to the panes and the main frame's services that exist.
//
// The document knows no pane: it emits repaintRequested, sourcesChanged, projectClearing,
// projectCleared and defaultProjectBuilt. Whoever makes a document that panes show (the document
// controller, test fixtures of panes) connects it once here; every reaction goes through the view
// registry, so it reaches the panes that are registered at that moment and nothing else.
class CStrovanderDoc;

// Connects the document's signals to the panes; a second call for the same document does nothing.
void ConnectDocumentToPanes(CStrovanderDoc& doc);

// What the frame does once a default project has been built: the main window sized and centred,
// the tracks laid out in the tracks view, the Project Viewer bar sized for the tracks, the scroll
// bar, clip list, work-area labels and title tasks brought in line, every pane
// repainted.
void ShowDefaultProject(CStrovanderDoc& doc);
