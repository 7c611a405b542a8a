#pragma once
// Placing new clips with "Add source file...": the user picks a file, then clicks on a lane; one clip
// per stream kind of the source lands there and on tracks that accept the other kinds, all at the
// clicked time, linked to one another. Between the choice and the click the would-be clips show as
// outlines on their tracks.
//
// The tracks view drives it: AddSourceFileAt from its command (it then captures the mouse while
// IsPlacing), DragPlacementFeedback on every mouse move (it starts the returned auto-scroll timer),
// ComputePlacement again after each auto-scroll step, PlaceAt on the left button, Cancel when the
// project state is replaced or the view goes away. Points are client coordinates of the view,
// client its size.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class CSrc;
class CStrovanderDoc;
class CTrack;

class CPlacingMode
{
public:
    // Auto-scroll timers of the placing mode and their periods (ms).
    static constexpr int kTimerLeft = 13;
    static constexpr int kTimerRight = 14;
    static constexpr int kTimerUp = 15;
    static constexpr int kTimerDown = 16;
    static int TimerPeriod(int timerId); // 100, 100, 300, 300; 0 for another id

    explicit CPlacingMode(CStrovanderDoc* doc = nullptr) : m_pDoc(doc) {}
    CPlacingMode(const CPlacingMode&) = delete;
    CPlacingMode& operator=(const CPlacingMode&) = delete;

    // The document (observed); the active document while none is set.
    void SetDocument(CStrovanderDoc* doc) { m_pDoc = doc; }
    CStrovanderDoc* GetDocument() const;

    // The command at a point: ChooseSourceFile, then the dragged items of the source pruned to the
    // shown tracks. True when placing has begun.
    bool AddSourceFileAt(QPoint point, QSize client);
    // The "Open Clip" dialog (filter index and directory of the lane under the point, or the
    // document's "Load Clip Dialog Filter Index" outside the lanes); a file of the collection is
    // taken as it is when its frame size suits the project, another is probed and added to the
    // collection. True when there is a source to place.
    bool ChooseSourceFile(QPoint point, QSize client);

    bool IsPlacing() const { return m_bPlacing; }
    bool IsPlacementValid() const { return m_bValid; }
    // The source being placed, found again in the document (nullptr when it has gone).
    CSrc* GetSource() const;

    // A mouse move while placing: the auto-scroll timer the pointer asks for (0 for none; left,
    // right, up, down in this order, each only while there is room to scroll), then ComputePlacement.
    int DragPlacementFeedback(QPoint point, QSize client);
    // The outlines and the validity for the pointer at point: the lane under it, the time under it
    // snapped to the frame and held within the visible range.
    bool ComputePlacement(QPoint point, QSize client);
    // The click: the placement is worked out for the click point itself and, when valid, its clips
    // are made (one undo step, code 1). The mode ends in every case. True when clips were made.
    bool PlaceAt(QPoint point, QSize client);
    // Ends the mode without clips.
    void Cancel();

    // The outlines shown now (client rectangles).
    std::vector<QRect> GetOutlineRects() const;

private:
    // What the file dialog remembers per lane: its filter index and the last directory used.
    struct LaneDialogMemory
    {
        quint32 kind = 0;
        int filterIndex = 1;
        QString directory;
    };

    CTrack* LaneAt(CStrovanderDoc& doc, QPoint point, QSize client) const;
    double ClickTime(const CStrovanderDoc& doc, int x, QSize client) const;
    LaneDialogMemory* MemoryFor(const CStrovanderDoc& doc, const CTrack* track);
    void EndMode(CStrovanderDoc* doc);

    CStrovanderDoc* m_pDoc = nullptr;
    bool m_bPlacing = false;
    bool m_bValid = false;
    QString m_strSourcePath;
    // Kept by the lane's position among the project's tracks, so that it survives undo and redo.
    std::vector<LaneDialogMemory> m_laneMemory;
};
