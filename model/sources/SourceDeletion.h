#pragma once
// Deleting a source from the clip collection (the clip list's "Delete").
//
// Nothing may point at the source once it is destroyed. So, after the user's Yes: the clips that use
// it go from the tracks (unlinked first) and from the internal clipboard, which is emptied in any
// case; the undo history is cleared when the source is in use or when any snapshot still holds a
// clip of it (undo could otherwise bring back a clip of a freed source); the frame-image cache, the
// pending placement and the dragged items let go of it; then it leaves the document's sources. When
// clips went, the document announces a replaced state so that every view drops its clip pointers.
// The source's play-map entry stays. Nothing here waits for the thumbnail worker or the board.
class CSrc;
class CStrovanderDoc;

// Whether any clip of the tracks or the clipboard of a snapshot in the undo history uses the source.
bool UndoHistoryUsesSource(const CStrovanderDoc& doc, const CSrc* source);

// Asks "Delete File From Clip Collection" (the "changes current project" text for a source in use),
// then deletes as above. Refused silently for no source, a source not in the document, or a live
// source (kind 0x20000). True when the source was deleted.
bool DeleteSourceFromCollection(CStrovanderDoc& doc, CSrc* source);
