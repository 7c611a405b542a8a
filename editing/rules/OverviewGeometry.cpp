#include "editing/rules/OverviewGeometry.h"

#include "model/project/Film.h"
#include "model/project/Track.h"

#include <algorithm>
#include <cmath>

namespace {

// A rectangle by its edges, right and bottom excluded; empty when it has no width.
QRect EdgeRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return QRect();
    return QRect(left, top, right - left, bottom - top);
}

QColor Scaled(const QColor& colour, double factor)
{
    const auto part = [factor](int c) { return std::clamp(static_cast<int>(c * factor), 0, 255); };
    return QColor(part(colour.red()), part(colour.green()), part(colour.blue()));
}

} // namespace

COverviewGeometry::FrameColors COverviewGeometry::MakeFrameColors(const QColor& base)
{
    const QColor dark = Scaled(base, 0.625);
    return {base, dark, dark, QColor(0x8C, 0x8C, 0x8C), QColor(0xFF, 0xFF, 0xFF)};
}

COverviewGeometry::FrameColors COverviewGeometry::GetFrameColors()
{
    return {QColor(0xB4, 0xB4, 0xB4), QColor(0x55, 0x55, 0x55), QColor(0x55, 0x55, 0x55), QColor(0x8C, 0x8C, 0x8C),
            QColor(0xFF, 0xFF, 0xFF)};
}

COverviewGeometry::COverviewGeometry(int clientWidth, int clientHeight, double projectSize, double shownStart,
                                     double shownEnd)
    : m_nWidth(clientWidth), m_nHeight(clientHeight), m_dProjectSize(projectSize)
{
    // A project of no size (or none a number) has nothing to scale by: the window shows its lines only.
    m_bScale = std::isfinite(projectSize) && projectSize > 0.0 && clientWidth >= 3;
    if (!m_bScale)
        return;
    m_dScale = (clientWidth - 2) / projectSize;
    m_nBoxLeft = ToPixel(std::isfinite(shownStart) ? m_dScale * shownStart : 0.0);
    m_nBoxRight = ToPixel(std::isfinite(shownEnd) ? shownEnd * m_dScale : 0.0);
}

QRect COverviewGeometry::LeftZone() const
{
    if (!m_bScale)
        return QRect();
    return EdgeRect(m_nBoxLeft - kZoneHalfWidth, kTop, m_nBoxLeft + kZoneHalfWidth, m_nHeight - 2);
}

QRect COverviewGeometry::RightZone() const
{
    if (!m_bScale)
        return QRect();
    return EdgeRect(m_nBoxRight - kZoneHalfWidth, kTop, m_nBoxRight + kZoneHalfWidth, m_nHeight - 2);
}

QRect COverviewGeometry::MiddleZone() const
{
    if (!m_bScale)
        return QRect();
    return EdgeRect(m_nBoxLeft + kZoneHalfWidth, kTop, m_nBoxRight - kZoneHalfWidth, m_nHeight - 2);
}

int COverviewGeometry::ZoneAt(QPoint point) const
{
    if (LeftZone().contains(point))
        return kLeftEdge;
    if (RightZone().contains(point))
        return kRightEdge;
    if (MiddleZone().contains(point))
        return kMiddle;
    return kNoZone;
}

std::array<QRect, 5> COverviewGeometry::ComputeFrameRects(int xa, int xb, int y) const
{
    if (xa == xb)
        xb = xa + 1;
    const int bottom = y + kBarHeight;
    const int x1 = m_nBoxLeft;
    const int x2 = m_nBoxRight;
    std::array<QRect, 5> rects;
    if (xb > x1 && xa < x2 + 1) {
        rects[0] = EdgeRect(xa, y, xb, bottom);
        rects[1] = xa > x1 ? QRect() : EdgeRect(xa, y, x1, bottom);
        rects[2] = xb < x2 + 1 ? QRect() : EdgeRect(x2 + 1, y, xb, bottom);
        rects[3] = EdgeRect(x1, y, x1 + 2, bottom);
        rects[4] = EdgeRect(x2 - 1, y, x2 + 1, bottom);
    } else {
        rects[1] = EdgeRect(xa, y, xb, bottom);
    }
    return rects;
}

void COverviewGeometry::AddRun(std::vector<BarRun>& runs, int left, int right, bool selected) const
{
    const int boxFrom = m_nBoxLeft;
    const int boxTo = m_nBoxRight + 1; // the box's columns are [box left, box right]
    const auto append = [&](int from, int to, bool inside) {
        if (to <= from)
            return;
        if (!runs.empty() && runs.back().right == from && runs.back().selected == selected
            && runs.back().inside == inside)
            runs.back().right = to;
        else
            runs.push_back({from, to, selected, inside});
    };
    // Most stretches lie wholly on one side of a box edge: one piece.
    if (boxFrom < boxTo) {
        if (right <= boxFrom || left >= boxTo) {
            append(left, right, false);
            return;
        }
        if (left >= boxFrom && right <= boxTo) {
            append(left, right, true);
            return;
        }
    }
    append(left, std::min(right, boxFrom), false);
    append(std::max(left, boxFrom), std::min(right, boxTo), true);
    append(std::max(left, boxTo), right, false);
}

std::size_t COverviewGeometry::LongerClipOfItsStart(const std::unique_ptr<CFilm>* clips, std::size_t k, int column,
                                                    int& end) const
{
    const double start = clips[k]->m_dStart;
    const int a = TimeToX(start);
    for (std::size_t j = k; j-- > 0 && clips[j]->m_dStart == start;) {
        const int b = TimeToX(clips[j]->GetEnd());
        const int reach = b == a ? a + 1 : b;
        if (reach > column) {
            end = reach;
            return j;
        }
    }
    return k;
}

void COverviewGeometry::TrackBarRuns(const CTrack& track, std::vector<BarRun>& runs, bool& meetsBox) const
{
    runs.clear();
    meetsBox = false;
    const auto& clips = track.GetClips();
    const std::size_t n = clips.size();
    if (!m_bScale || n == 0)
        return;
    const auto left = [&](std::size_t k) { return TimeToX(clips[k]->m_dStart); };

    // Clips are sorted by start and never overlap, so both ends of their pieces grow with the index
    // (but for clips of no length, below):
    // the last clip whose piece starts at or before a column is the one drawn last over it, if any
    // clip is. Each step finishes that clip's stretch or jumps to the next clip's start.
    // A clip's left pixel, once worked out, is kept for the steps that ask again (each costs a
    // division): the search's bounds hold theirs, and the next step starts from one of them.
    std::size_t from = 0;
    int fromX = left(0);
    std::size_t advance = 1; // how many clips the last column took: the next one likely takes as many
    int column = fromX;
    while (column < m_nWidth) {
        // The last clip starting at or before the column. Each probe may be a cache miss, so the
        // first one goes where the last advance points, then gallops on or halves back.
        std::size_t lo = from;
        int loX = fromX;
        std::size_t hi = n;
        int hiX = 0; // hi's left pixel, when hi < n
        const std::size_t guess = std::min(from + advance, n - 1);
        if (guess > lo) {
            if (const int x = left(guess); x <= column) {
                lo = guess;
                loX = x;
            } else {
                hi = guess;
                hiX = x;
            }
        }
        if (hi == n) {
            std::size_t next = lo + 1;
            for (std::size_t stride = 1; next < n; stride *= 2) {
                const int x = left(next);
                if (x > column) {
                    hiX = x;
                    break;
                }
                lo = next;
                loX = x;
                next = lo + stride * 2;
            }
            hi = std::min(next, n);
        }
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (const int x = left(mid); x <= column) {
                lo = mid;
                loX = x;
            } else {
                hi = mid;
                hiX = x;
            }
        }
        // Now hi is k + 1, and hiX its left pixel unless k is the last clip.
        const std::size_t k = lo;
        advance = std::max<std::size_t>(k - from, 1);
        const int b = TimeToX(clips[k]->GetEnd());
        int end = b == loX ? loX + 1 : b;
        std::size_t shown = k; // the clip drawn on the column
        // The one exception to the order of the ends: a clip of no length may share its start with
        // a longer clip before it (the two do not overlap, as it covers no time). Its piece is one
        // column wide; past that column the longer clip shows again.
        if (end <= column && !(clips[k]->GetEnd() > clips[k]->m_dStart)) [[unlikely]]
            shown = LongerClipOfItsStart(clips.data(), k, column, end);
        if (end > column) {
            const int stop = k + 1 < n ? std::min(end, hiX) : end;
            AddRun(runs, column, stop, clips[shown]->m_bSelected);
            column = stop;
            from = k;
            fromX = loX;
        } else {
            if (k + 1 >= n)
                break;
            column = hiX;
            from = k + 1;
            fromX = hiX;
        }
    }
    meetsBox = std::any_of(runs.begin(), runs.end(), [](const BarRun& run) { return run.inside; });
}
