#pragma once
// New clips coming into the tracks view: "Add source file..." and its placing mode (the outlines
// follow the pointer with the mouse grabbed, the next left click places them), and drops of sources
// dragged from the clip list.
//
// Owned by the tracks view, which forwards its drag events, its button press and pointer moves
// while placing, and its cancellations (state replaced, pane hidden, document gone, view destroyed).
// It holds the placing mode, the drop target and the placing timer (one QTimer; the placing mode's
// ids say which way its ticks scroll). It reaches the view only for the document, the lane layout,
// the pointer, the cursor, repaints and the mouse grab; it never touches a drag of the view's own.
#include "model/sources/ClipDropTarget.h"
#include "model/sources/PlacingMode.h"

#include <QPoint>
#include <QTimer>

class CStrovanderDoc;
class CTracksView;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;

class CTracksDrops
{
public:
    explicit CTracksDrops(CTracksView& view);
    CTracksDrops(const CTracksDrops&) = delete;
    CTracksDrops& operator=(const CTracksDrops&) = delete;

    // The document placing and drops work on (nullptr: none, or the active one while unset).
    void SetDocument(CStrovanderDoc* doc);

    // ---- placing: the command at a client point (the file dialog, then placing while the pointer
    // moves). True when placing has begun (the mouse is grabbed); refused while the view drags.
    bool AddSourceFileAt(QPoint point);
    bool IsPlacing() const { return m_placing.IsPlacing(); }
    void PlacingMouseMove(QPoint point);
    void PlaceAtClick(QPoint point);
    // Placing and drops end without clips.
    void CancelPlacingAndDrop();

    // ---- drops of sources
    void DragEnter(QDragEnterEvent* event);
    void DragMove(QDragMoveEvent* event);
    void DragLeave(QDragLeaveEvent* event);
    void Drop(QDropEvent* event);

    const CPlacingMode& GetPlacingMode() const { return m_placing; }
    const CClipDropTarget& GetDropTarget() const { return m_drop; }
    int GetPlacingTimer() const { return m_nPlacingTimer; }

private:
    void StartPlacingTimer(int timerId);
    void StopPlacingTimer();
    void OnPlacingTick();
    void ShowPlacementCursor();

    CTracksView& m_view;
    CClipDropTarget m_drop;
    CPlacingMode m_placing;
    QTimer m_placingTimer;
    int m_nPlacingTimer = 0;  // the placing mode's id of the running timer, 0 when none
    bool m_bDragOver = false; // a drag of ours entered and has not left or dropped
};
