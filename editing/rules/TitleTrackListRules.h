#pragma once
// The rules of the title-track list of the Title Track Settings dialog: the text of a row, which row
// a key or a click selects, which move a dragged row makes, and renaming in place. The list widget
// turns its events into these calls.
#include "playback/TitleTrackInfo.h"

#include <QString>
#include <QStringList>

namespace TitleTrackListRules {

// Column 1 of a row: a moving title "Move: '%s' with max speed = %5.2f, width: %d, height: %d" (the
// direction's name, "" for a direction without one), a slide show "Width: %d, height: %d", anything
// else "".
QString FormatTitleTrackInfo(const CTitleTrackInfo& record, const QStringList& directionNames);

// The row a navigation key selects from the selected one (-1: none) among count rows: Page Up the
// first, Page Down the last, Up the one above (the first stays), Down the one below (the last
// stays); -1 for any other key or an empty list.
int RowForKey(int key, int selected, int count);
// The selected row, or the last row when none is selected and the list is not empty.
int EnsureSelection(int selected, int count);

// A drag of row dragged released over the list with the drop row dropRow (the row under the pointer
// 10 pixels lower, or count below the last row): true when it moves a row. A drop that did not land
// on the list (dropRow -1) or leaves the order as it is moves nothing.
bool IsMove(int dragged, int dropRow, int count);
// The row the dragged record ends on after the dialog inserts it before the drop row.
int RowAfterMove(int dragged, int dropRow);

// Renaming in place: a text that is not empty becomes the record's name (true); an empty one keeps
// the old name.
bool Rename(CTitleTrackInfo& record, const QString& text);

} // namespace TitleTrackListRules
