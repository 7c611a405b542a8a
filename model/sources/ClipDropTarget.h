#pragma once
// The drop target of the clip list and the tracks view: it reads the drag block of sources, shows
// over the tracks view where the dragged source's clips would land, places them on the drop, and
// over the clip list adds a file dragged from the file viewer.
//
// Each window hands its drag events over as values: the data, the pointer in client coordinates and
// the client size (the tracks view), or the list's drag notes and drop row (the clip list). Only data
// under the drag block's own MIME type is taken; anything else (a text or a file from another
// program) gives no drop. Everything the target works out comes from the data of the drag at hand:
// a source left pending by an earlier, cancelled or foreign drag is never placed, registered or
// destroyed by this one, and the placement is computed again at the drop point itself.
#include <QPoint>
#include <QSize>
#include <QString>
#include <QtGlobal>

class CSrc;
class CStrovanderDoc;
class QMimeData;

class CClipDropTarget
{
public:
    enum Effect : int { kEffectNone = 0, kEffectCopy = 1 };
    enum class ScrollStep { None, Left, Right, Up, Down };
    enum class ListDropResult {
        Refused,         // not taken, nothing shown (no block of ours, no usable drop row)
        Added,           // a file-viewer file went to AddSourceFile
        DroppedOnItself, // "An item can't be dropped onto itself"
        NotDefined,      // "List -- Source control not defined"
    };
    // What the clip list knows of the drag at hand.
    struct ListDragNotes
    {
        bool fromList = false;       // the list started this drag
        bool droppedOnList = false;  // the drag has already dropped on the list
        int firstDraggedRow = -1;    // rows the list's drag carries (ascending)
        int lastDraggedRow = -1;
    };

    static constexpr int kDefaultScrollMargin = 10;
    // Drag scrolling goes at most one line per this many ms in each direction.
    static constexpr qint64 kScrollThrottleMs = 200;

    CClipDropTarget() = default;
    CClipDropTarget(const CClipDropTarget&) = delete;
    CClipDropTarget& operator=(const CClipDropTarget&) = delete;

    // The document (observed); the active document while none is set.
    void SetDocument(CStrovanderDoc* doc) { m_pDoc = doc; }
    CStrovanderDoc* GetDocument() const;
    void SetScrollMargin(int margin) { m_nScrollMargin = margin; }
    int GetScrollMargin() const { return m_nScrollMargin; }
    // The path of the drag over the tracks view; "" between drags.
    const QString& GetDraggedPath() const { return m_strDraggedPath; }

    // ---- over the tracks view
    // Enter starts a new drag: copy when some dragged item fits the track under the pointer.
    int OnTracksDragEnter(const QMimeData* data, QPoint point, QSize client);
    // Over: auto-scroll near the edges (throttled by nowMs, a steady clock in ms), then the outlines
    // where the clips would land; copy when they can land there.
    int OnTracksDragOver(const QMimeData* data, QPoint point, QSize client, qint64 nowMs);
    void OnTracksDragLeave();
    // The drop: a file not yet in the collection joins it, then the clips are made (undo code 2) at
    // the dropped time: FloorToFrame of the time under x, one frame later when that lies before the
    // visible start. True when clips were made.
    bool OnTracksDrop(const QMimeData* data, QPoint point, QSize client);

    // ---- auto-scroll over the tracks view
    // Within the margin of the left or right edge a line left or right; else of the top or bottom
    // edge a line up or down.
    ScrollStep AutoScrollStep(QPoint point, QSize client) const;
    // Sends that step to the navigation strip or the track headers, unless the last step of that
    // direction was less than kScrollThrottleMs ago. True when one was sent.
    bool AutoScroll(QPoint point, QSize client, qint64 nowMs);

    // ---- over the clip list
    // Copy, except for the list's own drag before it has dropped while the pointer is inside the
    // list's rectangle saved at the drag start. None for data that is not ours.
    int OnListDragEnter(const QMimeData* data, const ListDragNotes& notes, bool insideSavedRect) const;
    int OnListDragOver(const QMimeData* data, const ListDragNotes& notes, bool insideSavedRect) const;
    // The drop at a row (the list works it out; dropRow < 0 means no row): the list's own rows on
    // their own range give "An item can't be dropped onto itself"; a file-viewer block adds its file
    // (AddSourceFile) and then drops the pending drag source made for that file; any other block of
    // ours gives "List -- Source control not defined". Messages are shown here.
    ListDropResult OnListDrop(const QMimeData* data, int dropRow, const ListDragNotes& notes);

private:
    // The source of the drag at hand: the collection's source of the dragged path, else the pending
    // drag source made for that path; nullptr when neither, or when its frame size does not suit.
    CSrc* ResolveSource(CStrovanderDoc& doc, const QMimeData* data);
    // Lays the lanes out, finds the track under the point and assigns the items; true when valid.
    bool ComputeAt(CStrovanderDoc& doc, CSrc& source, QPoint point, QSize client, double& startMs);
    void EndDrag(CStrovanderDoc* doc);

    CStrovanderDoc* m_pDoc = nullptr;
    int m_nScrollMargin = kDefaultScrollMargin;
    QString m_strDraggedPath;
    qint64 m_lastHorizontalScroll = 0;
    qint64 m_lastVerticalScroll = 0;
    bool m_bScrolledHorizontally = false;
    bool m_bScrolledVertically = false;
};
