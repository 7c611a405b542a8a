#pragma once
// The scroll bars of the navigation strip and the track headers, and the displays that follow the
// visible range.
#include <QtGlobal>

class CStrovanderDoc;

// A time in ms as a scroll-bar value: truncated, and held within the int range (0 for NaN).
int TruncateToInt(double value);

// The navigation strip's scroll range: 0 to the length truncated.
void SetNavigationScrollRange(double lengthMs);
// Project size = the larger of it and the latest clip end; then the navigation range follows it.
void ExtendProjectLengthToClips();
// What a change of the visible range does to the zoom history: a step along it keeps it, so that
// repeated zooming walks along it; every other change rebuilds it around the new range.
enum class ZoomHistoryUse { Rebuild, Keep };
// The one way every pane comes to show the document's visible range, whatever changed it (a scroll,
// a zoom, the overview's drag, undo and redo, opening a project, a settings page, playback): the
// navigation strip's scroll bar (range 0 to the project size, page the visible length, position
// the visible start), the Project Viewer's box and labels, the zoom history (unless kept), and the
// ruler, the overview and the tracks view repainted (the tracks view's thumbnail spacing follows
// at its repaint).
void ShowVisibleRange(CStrovanderDoc& doc, ZoomHistoryUse history = ZoomHistoryUse::Rebuild);
// The track headers' scroll bar: range 0 to the shown tracks - 1, page 1, position the first
// visible track.
void UpdateTrackScrollBar();
// A scroll request as if it came from the navigation strip's (or the track headers') own bar.
void SendHScrollToNavigationView(int scrollCode);
// A drag's own scroll request to the navigation strip, stamped with the drag's clock (ms); the strip
// takes at most one such line every 200 ms. EndNavigationDragScroll: the drag left or dropped.
void SendDragHScrollToNavigationView(int scrollCode, qint64 stampMs);
void EndNavigationDragScroll();
void SendVScrollToTrackHeaders(int scrollCode);
