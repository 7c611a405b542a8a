#pragma once
// The project overview's geometry: a miniature of the whole project, one row per track, with the
// shown part of it (the visible range) as a box. Where the box and its three grab zones lie, where a
// time falls, the pieces a bar is drawn in, and for a track the runs of colour its clips leave.
//
// Worked out from the client size, the project size and the shown range. Without a project size
// that is a positive number (or in a window too narrow for a scale) there is no scale: the box has
// no zones and nothing is placed in time.
//
// A track's bar costs what the window shows, not what the track holds: the clips that fall on one
// pixel column are passed over by binary search, and only the clip drawn last on each column (the
// one whose colour shows) is looked at.
#include <QColor>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class CFilm;
class CTrack;

class COverviewGeometry
{
public:
    static constexpr int kTop = 2;             // box and border lines from y 2 to h - 2
    static constexpr int kZoneHalfWidth = 5;   // the edge zones reach 5 pixels either side of an edge
    static constexpr int kRangeBarY = 3;       // the selection range's bar
    static constexpr int kFirstClipBarY = 6;   // the bar of track i at 6 + 3 i
    static constexpr int kRowPitch = 3;
    static constexpr int kBarHeight = 2;
    static constexpr double kMinimumRangeMs = 0.01; // a shorter selection range is not drawn

    enum Zone : int { kNoZone = 0, kLeftEdge = 1, kRightEdge = 2, kMiddle = 3 };

    // The five colours of a bar: the part in the box, the parts left and right of it, the box's left
    // and right edges across the bar.
    using FrameColors = std::array<QColor, 5>;
    // [base, base x 0.625, base x 0.625, 0x8C8C8C, 0xFFFFFF] (components truncated).
    static FrameColors MakeFrameColors(const QColor& base);
    // The colours of clips that are not selected: 0xB4B4B4, 0x555555, 0x555555, 0x8C8C8C, 0xFFFFFF.
    static FrameColors GetFrameColors();

    COverviewGeometry(int clientWidth, int clientHeight, double projectSize, double shownStart, double shownEnd);

    int ClientWidth() const { return m_nWidth; }
    int ClientHeight() const { return m_nHeight; }
    // A project size to scale by: positive and finite, in a window at least 3 pixels wide.
    bool HasScale() const { return m_bScale; }
    // Pixels per ms of the box: (w - 2) / project size; 0 without a scale.
    double Scale() const { return m_dScale; }
    int BoxLeftX() const { return m_nBoxLeft; }
    int BoxRightX() const { return m_nBoxRight; }
    // The zones {box left - 5, 2, box left + 5, h - 2}, {box right - 5, ..}, {box left + 5, 2,
    // box right - 5, h - 2}; empty without a scale.
    QRect LeftZone() const;
    QRect RightZone() const;
    QRect MiddleZone() const;
    // The first zone that holds the point (left, right, middle).
    int ZoneAt(QPoint point) const;

    // trunc((w - 3) x t / project size + 1); 1 without a scale. Pixels are held within 20 pixels
    // either side of the window.
    int TimeToX(double ms) const
    {
        if (!m_bScale)
            return 1;
        return ToPixel((m_nWidth - 3) * ms / m_dProjectSize + 1.0);
    }

    // The five rectangles of a bar piece from xa to xb at y (each 2 pixels high; xb = xa + 1 when
    // they are equal): the piece, its part left of the box, its part right of the box and the box's
    // two edges when the piece meets the box; else only the second, the whole piece.
    std::array<QRect, 5> ComputeFrameRects(int xa, int xb, int y) const;

    // One stretch of a track's bar in one colour: the columns [left, right), of selected clips or
    // not, inside the box (colour 0 of its set) or outside it (colour 1).
    struct BarRun
    {
        int left = 0;
        int right = 0;
        bool selected = false;
        bool inside = false;
        bool operator==(const BarRun&) const = default;
    };
    // The runs of a track's clips (sorted by start, as tracks keep them), left to right, adjacent
    // runs of one colour joined; meetsBox tells whether some clip reaches into the box (then the
    // box's edges are drawn across the bar). The picture is the one drawing every clip's pieces in
    // order would give: each column shows the last clip that covers it.
    void TrackBarRuns(const CTrack& track, std::vector<BarRun>& runs, bool& meetsBox) const;

    // The y of track i's bar.
    static int ClipBarY(int trackIndex) { return kFirstClipBarY + kRowPitch * trackIndex; }

private:
    static constexpr int kPixelMargin = 4 * kZoneHalfWidth;
    // Truncated, and held within kPixelMargin either side of the window (NaN to its left): times
    // outside the project land just outside, never at the int limits, where the rectangles built
    // on them would overflow. Inline: a bar's runs take a few of these per pixel column.
    int ToPixel(double x) const
    {
        const double low = -kPixelMargin;
        const double high = m_nWidth + kPixelMargin;
        if (!(x > low))
            return -kPixelMargin;
        if (x >= high)
            return m_nWidth + kPixelMargin;
        return static_cast<int>(x);
    }
    void AddRun(std::vector<BarRun>& runs, int left, int right, bool selected) const;
    // Clip k has no length and does not cover the column: the clip of its start before it that
    // does (its end into end), else k. Kept out of the walk's loop, which seldom needs it.
    [[gnu::noinline]] std::size_t LongerClipOfItsStart(const std::unique_ptr<CFilm>* clips, std::size_t k, int column,
                                                       int& end) const;

    int m_nWidth = 0;
    int m_nHeight = 0;
    double m_dProjectSize = 0.0;
    bool m_bScale = false;
    double m_dScale = 0.0;
    int m_nBoxLeft = 0;
    int m_nBoxRight = 0;
};
