#pragma once
// The rules of the title region canvas: the output screen at half scale with one rectangle per title
// track record, which regions and which of their parts lie under the pointer, and how a drag moves
// or resizes the selected region. The canvas widget turns its mouse events into these calls and
// paints; everything here takes the points in canvas pixels (half scale) as values.
//
// The records are the dialog's (observed, never owned); the dialog decides which one is selected.
// Values stay in output pixels: a drag keeps the selected region on the screen, at least
// kMinRegionSize in each direction, and off every other region. A region that overlaps another
// where it stands (a damaged project) moves and resizes freely, so that the user can part them.
#include "playback/TitleTrackInfo.h"

#include <QPoint>
#include <QRect>

// Zones of a region, as the hit test numbers them.
namespace TitleZone {
inline constexpr int None = -1;
inline constexpr int Move = 1;
inline constexpr int Bottom = 2;
inline constexpr int Top = 3;
inline constexpr int Right = 4;
inline constexpr int Left = 5;
inline constexpr int BottomRight = 6;
inline constexpr int TopRight = 7;
inline constexpr int TopLeft = 8;
inline constexpr int BottomLeft = 9;
} // namespace TitleZone

class CTitleRegionRules
{
public:
    // The cursor a point asks for; Unchanged: a region is hit but none of its zones.
    enum class Cursor { Arrow, Cross, SizeAll, SizeUpDown, SizeLeftRight, SizeDiagUpLeft, SizeDiagUpRight, Unchanged };

    // Half of a region's edge strips and corner squares, canvas pixels.
    static constexpr int kGrip = 4;
    // A region less than this wide or high on the canvas can only be moved.
    static constexpr int kMinResizableHalfSize = 17;
    // A region is drawn at least this large on the canvas.
    static constexpr int kMinDrawnSize = 2;

    CTitleRegionRules() = default;

    void SetRecords(const TitleTrackRecords* records) { m_pRecords = records; }
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return m_nScreenWidth; }
    int ScreenHeight() const { return m_nScreenHeight; }
    // The canvas: half the screen.
    QSize CanvasSize() const { return QSize(m_nScreenWidth / 2, m_nScreenHeight / 2); }

    CTitleTrackInfo* Selected() const { return m_pSelected; }
    // Set by the dialog; a drag of another record ends.
    void SetSelected(CTitleTrackInfo* record);

    // (left / 2, top / 2) with width / 2 and height / 2, each at least 2.
    static QRect HalfScaleRect(const CTitleTrackInfo& record);
    // The record whose canvas rectangle, grown by 4 pixels on every side, holds the point: the
    // selected one when it is hit, else the last hit in record order; none when nothing is hit.
    CTitleTrackInfo* HitTestRegion(QPoint point) const;
    // The zone of the record under the point (see TitleZone); a region less than 17 canvas pixels
    // wide or high answers Move everywhere.
    static int HitTestZone(const CTitleTrackInfo& record, QPoint point);
    // The cursor while hovering at the point (no drag).
    Cursor HoverCursor(QPoint point) const;
    // The cursor of the zone being dragged.
    Cursor DragCursor() const;
    static Cursor CursorOfZone(int zone, bool dragging);

    // Button down: the record hit becomes the selected one and its zone is grabbed (the record is
    // returned); without a hit the selection is cleared (nullptr). The drag lasts until ButtonUp.
    CTitleTrackInfo* ButtonDown(QPoint point);
    // A pointer move while the button is down: the zone's step on the selected region. True when
    // the region changed.
    bool DragTo(QPoint point);
    // Button up: the drag ends; the selected record (whose drag ended), or none.
    CTitleTrackInfo* ButtonUp();
    bool IsDragging() const { return m_bDragging; }
    int Zone() const { return m_nZone; }

    // Whether the rectangle (output pixels) overlaps the region of any record but the selected one.
    bool OverlapsOtherRegion(const QRect& rect) const;

    // The single steps of a drag, on the selected region, for the pointer at point.
    void DragRegion(QPoint point);
    void DragTopEdge(QPoint point);
    void DragBottomEdge(QPoint point);
    void DragLeftEdge(QPoint point);
    void DragRightEdge(QPoint point);

private:
    // Takes the rectangle when it lies on the screen, is large enough and overlaps no other region;
    // always when the region overlaps another where it stands.
    bool TakeIfFree(const QRect& rect);
    bool StandsOnAnother() const;

    const TitleTrackRecords* m_pRecords = nullptr;
    CTitleTrackInfo* m_pSelected = nullptr;
    int m_nScreenWidth = 720;
    int m_nScreenHeight = 576;
    int m_nZone = TitleZone::None;
    bool m_bDragging = false;
    // Pointer - (left / 2, top / 2) at button down, canvas pixels. (Resizing needs no anchors: the
    // edges that stay are the region's own.)
    QPoint m_grab;
};
