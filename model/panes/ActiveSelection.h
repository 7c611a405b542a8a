#pragma once
// The active document's clip selection, as the panes and commands ask for it.

// Whether some clip of some track (shown or hidden) of the active document is selected.
bool IsAnyClipSelected();
// Deselects every clip of the active document and repaints the tracks view and the overview.
void DeselectAllClipsAndRepaint();
