#pragma once
// What a left click on the lanes does to the selection of clips, before any drag it starts. Ctrl
// adds the clips under the pointer; any other click (Shift+click too) is a plain click, which makes
// the clicked clip and its linked partners the selection, or clears the selection on an empty place
// of a lane where a band begins.
//
// The tracks view calls it from its button press with the lanes laid out and the hover test of the
// press point; it takes the project and the pane's geometry as values. It never starts a drag,
// repaints or sets a cursor: the view does that from what it returns.
#include "editing/rules/HitZones.h"
#include "model/project/TimeBase.h"

#include <QPoint>
#include <Qt>

class CFilm;
class CProjectState;
class CStrovanderDoc;

class CClickSelection
{
public:
    // Whether the click's keys add to the selection (Ctrl) rather than make a plain click.
    static bool AddsToSelection(Qt::KeyboardModifiers modifiers);

    // Ctrl+click: on the track whose row holds the point, every clip strictly across the pointer time
    // (a click on a clip's first pixel does not take it) is selected with its partners. Nothing is
    // deselected and no undo entry is made. False when no shown track's row holds the point.
    static bool AddClipsAt(CProjectState& state, int firstVisible, QPoint point, const TimeLineWindow& window);

    // What a plain click did to the selection.
    enum class Effect {
        Unchanged,   // a selected clip (the selection stays for the drag), the current-time line, or no lane
        ClipTaken,   // the clicked clip and its partners are the selection now
        Cleared,     // an empty place on a lane: nothing is selected
    };
    // A plain click, given the hover test at the point (hit.track: the shown track whose row holds
    // it, nullptr below the lanes). Taking a clip pushes undo code 18, clearing code 19 when the
    // project holds a clip.
    static Effect PlainClick(CStrovanderDoc& doc, const HitTestResult& hit);
};
