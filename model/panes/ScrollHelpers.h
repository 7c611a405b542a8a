#pragma once
// The scroll bars of the navigation strip and the track headers, and the displays that follow the
// visible range.

class CStrovanderDoc;

// A time in ms as a scroll-bar value: truncated, and held within the int range (0 for NaN).
int TruncateToInt(double value);

// The navigation strip's scroll range: 0 to the length truncated.
void SetNavigationScrollRange(double lengthMs);
// Project size = the larger of it and the latest clip end; then the navigation range follows it.
void ExtendProjectLengthToClips();
// The navigation strip's page (the visible length) and position (timeMs), the Project Viewer's range
// and labels, and the zoom history rebuilt around the visible range.
void UpdateVisibleRangeDisplays(double timeMs);
// The navigation strip's scroll bar from the document: range 0 to the project size, page the
// visible length, position the visible start.
void UpdateTimeScrollBar(const CStrovanderDoc& doc);
// The track headers' scroll bar: range 0 to the shown tracks - 1, page 1, position the first
// visible track.
void UpdateTrackScrollBar();
// A scroll request as if it came from the navigation strip's (or the track headers') own bar.
void SendHScrollToNavigationView(int scrollCode);
void SendVScrollToTrackHeaders(int scrollCode);
