/*
 * Handles pointer work on title regions that are shown at half scale and stored at full scale. It
 * finds which region and which edge, corner or interior lies under the pointer, picks the cursor
 * to show, and drags an edge, a corner or the whole region. ButtonDown picks the record and zone
 * and records the grab offset, DragTo applies the zone's edge or move functions to the selected
 * record, and ButtonUp ends the drag. SetSelected cancels a drag in progress when a different
 * record is chosen. Every change passes through TakeIfFree, which keeps the region on the screen,
 * at least kMin in each direction, and off other regions unless the selected region already
 * overlaps one.
 */
#include "editing/rules/TitleRegionRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMin = CTitleTrackInfo::kMinRegionSize;

// Down to a multiple of step (toward minus infinity).
int FloorTo(int value, int step)
{
    // C++ remainder truncates toward zero, so negative values need one more step: -5 with step 4
    // gives rest -1, then -5 + 1 - 4 = -8; 7 gives 4.
    const int rest = value % step;
    return rest < 0 ? value - rest - step : value - rest;
}

// Toward zero to a multiple of step.
int TruncTo(int value, int step) { return value - value % step; }

bool InRange(int v, int low, int high) { return v >= low && v < high; }

bool InBox(QPoint p, int left, int top, int right, int bottom)
{
    return InRange(p.x(), left, right) && InRange(p.y(), top, bottom);
}

int Sign(int v) { return v < 0 ? -1 : 1; }

} // namespace

void CTitleRegionRules::SetScreenSize(int width, int height)
{
    // Screen sizes below the minimum region size are raised to it, so a region of minimum size
    // always fits.
    m_nScreenWidth = std::max(width, kMin);
    m_nScreenHeight = std::max(height, kMin);
}

void CTitleRegionRules::SetSelected(CTitleTrackInfo* record)
{
    // A drag that is in progress cannot continue on a record other than the one it started on.
    if (record != m_pSelected && m_bDragging) {
        m_nZone = TitleZone::None;
        m_bDragging = false;
    }
    m_pSelected = record;
}

QRect CTitleRegionRules::HalfScaleRect(const CTitleTrackInfo& record)
{
    // Halved to the preview scale; each size is at least kMinDrawnSize, so a tiny region can still
    // be seen and hit.
    return QRect(record.m_nLeft / 2, record.m_nTop / 2, std::max(record.m_nWidth / 2, kMinDrawnSize),
                 std::max(record.m_nHeight / 2, kMinDrawnSize));
}

CTitleTrackInfo* CTitleRegionRules::HitTestRegion(QPoint point) const
{
    if (!m_pRecords)
        return nullptr;
    CTitleTrackInfo* hit = nullptr;
    // Among the regions that hold the point, the selected one wins at once; otherwise the last one
    // in list order is returned.
    for (const auto& record : *m_pRecords) {
        // Grown by kGrip on each side, so a point just outside an edge still grabs it.
        const QRect grown = HalfScaleRect(*record).adjusted(-kGrip, -kGrip, kGrip, kGrip);
        if (!grown.contains(point))
            continue;
        if (record.get() == m_pSelected)
            return record.get();
        hit = record.get();
    }
    return hit;
}

int CTitleRegionRules::HitTestZone(const CTitleTrackInfo& record, QPoint p)
{
    const int l = record.m_nLeft / 2;
    const int t = record.m_nTop / 2;
    // Right and bottom are halved from the full-scale sums, so they can differ by one from l + w:
    // left 3 and width 5 give l 1 and w 2, yet r 4.
    const int r = (record.m_nLeft + record.m_nWidth) / 2;
    const int b = (record.m_nTop + record.m_nHeight) / 2;
    const int w = record.m_nWidth / 2;
    const int h = record.m_nHeight / 2;
    // Regions too small at half scale to hold grips can only be moved.
    if (w < kMinResizableHalfSize || h < kMinResizableHalfSize)
        return TitleZone::Move;
    const int g = kGrip;
    // The boxes are tested in this order: edges, then the interior, then the corners. Each edge
    // box stops kGrip short of its corners.
    if (InBox(p, l + g, t - g, l + w - g, t + g))
        return TitleZone::Top;
    if (InBox(p, l + g, b - g, l + w - g, b + g))
        return TitleZone::Bottom;
    if (InBox(p, l - g, t + g, l + g, t + h - g))
        return TitleZone::Left;
    if (InBox(p, r - g, t + g, r + g, t + h - g))
        return TitleZone::Right;
    if (InBox(p, l + g, t + g, l + w - g, t + h - g))
        return TitleZone::Move;
    if (InBox(p, l - g, b - g, l + g, b + g))
        return TitleZone::BottomLeft;
    if (InBox(p, l - g, t - g, l + g, t + g))
        return TitleZone::TopLeft;
    if (InBox(p, r - g, t - g, r + g, t + g))
        return TitleZone::TopRight;
    if (InBox(p, r - g, b - g, r + g, b + g))
        return TitleZone::BottomRight;
    return TitleZone::None;
}

CTitleRegionRules::Cursor CTitleRegionRules::CursorOfZone(int zone, bool dragging)
{
    switch (zone) {
    case TitleZone::Move:
        // Hovering over the inside shows a cross; only an active drag shows the move cursor.
        return dragging ? Cursor::SizeAll : Cursor::Cross;
    case TitleZone::Bottom:
    case TitleZone::Top:
        return Cursor::SizeUpDown;
    case TitleZone::Right:
    case TitleZone::Left:
        return Cursor::SizeLeftRight;
    case TitleZone::BottomRight:
    case TitleZone::TopLeft:
        return Cursor::SizeDiagUpLeft;
    case TitleZone::TopRight:
    case TitleZone::BottomLeft:
        return Cursor::SizeDiagUpRight;
    default:
        return Cursor::Unchanged;
    }
}

CTitleRegionRules::Cursor CTitleRegionRules::HoverCursor(QPoint point) const
{
    const CTitleTrackInfo* record = HitTestRegion(point);
    // Outside every region the arrow is shown.
    if (!record)
        return Cursor::Arrow;
    return CursorOfZone(HitTestZone(*record, point), false);
}

CTitleRegionRules::Cursor CTitleRegionRules::DragCursor() const
{
    if (!m_bDragging || !m_pSelected)
        return Cursor::Arrow;
    return CursorOfZone(m_nZone, true);
}

CTitleTrackInfo* CTitleRegionRules::ButtonDown(QPoint point)
{
    // A press marks a drag even on empty space; the selection then becomes null, so DragTo does
    // nothing until the next press.
    m_bDragging = true;
    CTitleTrackInfo* record = HitTestRegion(point);
    m_pSelected = record;
    if (!record) {
        m_nZone = TitleZone::None;
        return nullptr;
    }
    m_nZone = HitTestZone(*record, point);
    // The grab offset is in half-scale pixels from the region's top-left corner, so DragRegion
    // keeps the same point of the region under the pointer.
    m_grab = point - QPoint(record->m_nLeft / 2, record->m_nTop / 2);
    return record;
}

bool CTitleRegionRules::DragTo(QPoint point)
{
    if (!m_bDragging || !m_pSelected || m_nZone == TitleZone::None)
        return false;
    const QRect before = m_pSelected->GetRegion();
    switch (m_nZone) {
    case TitleZone::Bottom:
        DragBottomEdge(point);
        break;
    case TitleZone::Top:
        DragTopEdge(point);
        break;
    case TitleZone::Right:
        DragRightEdge(point);
        break;
    case TitleZone::Left:
        DragLeftEdge(point);
        break;
    case TitleZone::BottomRight:
        // A corner applies two edge drags in turn; the second reads the record as the first left
        // it.
        DragBottomEdge(point);
        DragRightEdge(point);
        break;
    case TitleZone::TopRight:
        DragTopEdge(point);
        DragRightEdge(point);
        break;
    case TitleZone::TopLeft:
        DragLeftEdge(point);
        DragTopEdge(point);
        break;
    case TitleZone::BottomLeft:
        DragBottomEdge(point);
        DragLeftEdge(point);
        break;
    case TitleZone::Move:
        DragRegion(point);
        break;
    default:
        break;
    }
    // Reports a change only when the stored region actually differs, including when every attempt
    // was refused.
    return m_pSelected->GetRegion() != before;
}

CTitleTrackInfo* CTitleRegionRules::ButtonUp()
{
    m_nZone = TitleZone::None;
    m_bDragging = false;
    // May return null when the press hit no region.
    return m_pSelected;
}

bool CTitleRegionRules::OverlapsOtherRegion(const QRect& rect) const
{
    if (!m_pRecords)
        return false;
    return std::any_of(m_pRecords->begin(), m_pRecords->end(), [&](const std::unique_ptr<CTitleTrackInfo>& r) {
        return r.get() != m_pSelected && CTitleTrackInfo::RegionsOverlap(rect, r->GetRegion());
    });
}

bool CTitleRegionRules::StandsOnAnother() const
{
    return m_pSelected && OverlapsOtherRegion(m_pSelected->GetRegion());
}

bool CTitleRegionRules::TakeIfFree(const QRect& rect)
{
    if (!m_pSelected)
        return false;
    // The region must lie wholly on the screen; its right and bottom may equal the screen size.
    const bool onScreen = rect.left() >= 0 && rect.top() >= 0 && rect.left() + rect.width() <= m_nScreenWidth
        && rect.top() + rect.height() <= m_nScreenHeight;
    if (!onScreen || rect.width() < kMin || rect.height() < kMin)
        return false;
    // A region that already overlaps another may go anywhere on the screen; otherwise any overlap
    // refuses the rectangle and the record keeps its region.
    if (!StandsOnAnother() && OverlapsOtherRegion(rect))
        return false;
    m_pSelected->SetRegion(rect);
    return true;
}

// ---- resizing: the moving edge follows the pointer, within the screen and the minimum size, and
// stops at the nearest edge of a region it would run into.

void CTitleRegionRules::DragBottomEdge(QPoint point)
{
    if (!m_pSelected)
        return;
    const CTitleTrackInfo& r = *m_pSelected;
    // The pointer is doubled to full scale: top 100 and pointer y 120 give height 140, capped by
    // the screen, raised to kMin and floored to an even number.
    int height = point.y() * 2 - r.m_nTop;
    height = std::min(height, m_nScreenHeight - r.m_nTop);
    height = FloorTo(std::max(height, kMin), 2);
    QRect rect(r.m_nLeft, r.m_nTop, r.m_nWidth, height);
    // On a collision the bottom stops at the nearest top of the regions it would overlap; a height
    // that falls below kMin is then refused by TakeIfFree.
    if (!StandsOnAnother() && OverlapsOtherRegion(rect)) {
        int bottom = r.m_nTop + height;
        for (const auto& other : *m_pRecords) {
            if (other.get() != m_pSelected && CTitleTrackInfo::RegionsOverlap(rect, other->GetRegion()))
                bottom = std::min(bottom, other->m_nTop);
        }
        rect.setHeight(bottom - r.m_nTop);
    }
    TakeIfFree(rect);
}

void CTitleRegionRules::DragTopEdge(QPoint point)
{
    if (!m_pSelected)
        return;
    const CTitleTrackInfo& r = *m_pSelected;
    const int bottom = r.m_nTop + r.m_nHeight;
    // A pointer above the preview pins the top at 0; the top stays at least kMin above the bottom
    // and is floored to an even number.
    int top = point.y() < 0 ? 0 : point.y() * 2;
    top = FloorTo(std::min(top, bottom - kMin), 2);
    QRect rect(r.m_nLeft, top, r.m_nWidth, bottom - top);
    if (!StandsOnAnother() && OverlapsOtherRegion(rect)) {
        for (const auto& other : *m_pRecords) {
            if (other.get() != m_pSelected && CTitleTrackInfo::RegionsOverlap(rect, other->GetRegion()))
                top = std::max(top, other->m_nTop + other->m_nHeight);
        }
        rect = QRect(r.m_nLeft, top, r.m_nWidth, bottom - top);
    }
    TakeIfFree(rect);
}

void CTitleRegionRules::DragRightEdge(QPoint point)
{
    if (!m_pSelected)
        return;
    const CTitleTrackInfo& r = *m_pSelected;
    int width = point.x() * 2 - r.m_nLeft;
    width = std::min(width, m_nScreenWidth - r.m_nLeft);
    // Widths are floored to multiples of 4.
    width = FloorTo(std::max(width, kMin), 4);
    QRect rect(r.m_nLeft, r.m_nTop, width, r.m_nHeight);
    if (!StandsOnAnother() && OverlapsOtherRegion(rect)) {
        int right = r.m_nLeft + width;
        for (const auto& other : *m_pRecords) {
            if (other.get() != m_pSelected && CTitleTrackInfo::RegionsOverlap(rect, other->GetRegion()))
                right = std::min(right, other->m_nLeft);
        }
        rect.setWidth(right - r.m_nLeft);
    }
    TakeIfFree(rect);
}

void CTitleRegionRules::DragLeftEdge(QPoint point)
{
    if (!m_pSelected)
        return;
    const CTitleTrackInfo& r = *m_pSelected;
    const int right = r.m_nLeft + r.m_nWidth;
    int left = point.x() < 0 ? 0 : point.x() * 2;
    // The left edge stays at least kMin left of the right edge and is floored to a multiple of 4.
    left = FloorTo(std::min(left, right - kMin), 4);
    QRect rect(left, r.m_nTop, right - left, r.m_nHeight);
    if (!StandsOnAnother() && OverlapsOtherRegion(rect)) {
        for (const auto& other : *m_pRecords) {
            if (other.get() != m_pSelected && CTitleTrackInfo::RegionsOverlap(rect, other->GetRegion()))
                left = std::max(left, other->m_nLeft + other->m_nWidth);
        }
        rect = QRect(left, r.m_nTop, right - left, r.m_nHeight);
    }
    TakeIfFree(rect);
}

// ---- moving: the region follows the pointer; where it would run into another region it goes as far
// as it can on the line toward the pointer, and stays where it is when it can go nowhere.

void CTitleRegionRules::DragRegion(QPoint point)
{
    if (!m_pSelected)
        return;
    const CTitleTrackInfo& r = *m_pSelected;
    // Both coordinates are doubled from half scale; only the left edge is truncated to a multiple
    // of 4.
    int left = TruncTo((point.x() - m_grab.x()) * 2, 4);
    int top = (point.y() - m_grab.y()) * 2;
    // max with 0 keeps clamp's upper bound no lower than 0 when the region is as large as the
    // screen.
    left = std::clamp(left, 0, std::max(m_nScreenWidth - r.m_nWidth, 0));
    top = std::clamp(top, 0, std::max(m_nScreenHeight - r.m_nHeight, 0));
    const QRect wanted(left, top, r.m_nWidth, r.m_nHeight);
    // The region goes straight to the wanted place when that place is free, or when the region
    // already overlaps another.
    if (StandsOnAnother() || !OverlapsOtherRegion(wanted)) {
        TakeIfFree(wanted);
        return;
    }
    // Otherwise positions are tried from the wanted one back toward the current one, and the first
    // free one is taken.
    const int dx = left - r.m_nLeft;
    const int dy = top - r.m_nTop;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    auto tryAt = [&](int l, int t) { return TakeIfFree(QRect(l, t, r.m_nWidth, r.m_nHeight)); };
    if (dx == 0) {
        // A purely vertical move tries distances ay, ay - 2 and so on, down to 2.
        for (int d = ay; d > 0; d -= 2) {
            if (tryAt(r.m_nLeft, r.m_nTop + Sign(dy) * d))
                return;
        }
    } else {
        for (int d = ax; d > 0; d -= 4) {
            // y follows the line of the move: dx 20 and dy 10 try offsets (20, 10), (16, 8), (12,
            // 6) and so on.
            const int t = dy == 0 ? 0 : Sign(dy) * static_cast<int>(std::trunc(double(d) * ay / ax));
            if (tryAt(r.m_nLeft + Sign(dx) * d, r.m_nTop + t))
                return;
        }
    }
    // Nowhere free on the way: the region stays where it was.
}
