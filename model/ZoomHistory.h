#pragma once
// The zoom history: the visible ranges that zoom in and zoom out step through, kept by the document.
class CStrovanderDoc;

// Rebuilds the document's list around its visible range and points the zoom index at that range.
void RebuildZoomHistory(CStrovanderDoc& doc);
// The same for the active document; nothing without one.
void RebuildZoomHistory();
