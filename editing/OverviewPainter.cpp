#include "editing/OverviewPainter.h"

#include "model/project/ProjectState.h"
#include "model/project/Track.h"

#include <QImage>
#include <QPainter>

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Whether the painter draws a line of its pen, upright or level between whole pixels, as the fill
// of the pixels from one end to the other, both included: a solid square-capped pen of at most a
// pixel in an opaque colour, without antialiasing, on a device at most moved by whole pixels.
// The raster engine strokes such a line pixel by pixel, at many times the cost of the fill.
bool LinesAreFills(const QPainter& painter)
{
    const QPen& pen = painter.pen();
    const QTransform& transform = painter.deviceTransform();
    return pen.style() == Qt::SolidLine && pen.capStyle() == Qt::SquareCap && pen.widthF() <= 1.0
        && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255
        && !painter.testRenderHint(QPainter::Antialiasing)
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0
        && transform.type() <= QTransform::TxTranslate && transform.dx() == std::trunc(transform.dx())
        && transform.dy() == std::trunc(transform.dy());
}

} // namespace

COverviewPainter::COverviewPainter(const CDrawingResources& resources)
    : m_res(resources), m_darkShade(DarkShade(resources.menuColor)), m_lightBrush(LightShade(resources.menuColor))
{
}

QColor COverviewPainter::DarkShade(const QColor& menu)
{
    return QColor(menu.red() * 2 / 3, menu.green() * 2 / 3, menu.blue() * 2 / 3);
}

QColor COverviewPainter::LightShade(const QColor& menu)
{
    // In whole numbers: 100 x 1.15 in doubles is a hair below 115.
    const auto part = [](int c) { return std::min(c * 115 / 100, 255); };
    return QColor(part(menu.red()), part(menu.green()), part(menu.blue()));
}

void COverviewPainter::DrawStraightLine(QPainter& painter, int x1, int y1, int x2, int y2) const
{
    if (m_linesAsFills && (x1 == x2 || y1 == y2) && LinesAreFills(painter)) {
        painter.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
                         painter.pen().color());
        return;
    }
    painter.drawLine(x1, y1, x2, y2);
}

void COverviewPainter::Paint(QPainter& painter, const OverviewPaintInput& input) const
{
    if (!input.geometry)
        return;
    const COverviewGeometry& g = *input.geometry;
    const int w = g.ClientWidth();
    const int h = g.ClientHeight();
    painter.fillRect(QRect(0, 0, w, h), m_res.menuColor);
    painter.setPen(m_res.blackPen);
    // Line ends are not drawn: the borders run from y 2 to h - 3.
    DrawStraightLine(painter, 0, COverviewGeometry::kTop, 0, h - 3);
    DrawStraightLine(painter, w - 1, COverviewGeometry::kTop, w - 1, h - 3);
    const int trackCount = input.state ? input.state->GetTrackCount() : 0;
    if (!g.HasScale()) {
        DrawTrackLines(painter, g, trackCount);
        return;
    }
    DrawBox(painter, g);
    DrawTrackLines(painter, g, trackCount);
    DrawBoxEdges(painter, g);
    DrawSelectionRange(painter, input);
    DrawClipBars(painter, input);
    const int x = g.TimeToX(input.timeMark);
    painter.setPen(m_res.redPen);
    DrawStraightLine(painter, x, COverviewGeometry::kTop, x, h - 3);
}

void COverviewPainter::DrawTrackLines(QPainter& painter, const COverviewGeometry& geometry, int trackCount) const
{
    painter.setPen(m_res.blackPen);
    const int right = geometry.ClientWidth() - 2;
    for (int i = 0; i <= trackCount + 1; ++i) {
        const int y = COverviewGeometry::kTop + COverviewGeometry::kRowPitch * i;
        DrawStraightLine(painter, 1, y, right, y);
    }
}

void COverviewPainter::DrawBox(QPainter& painter, const COverviewGeometry& g) const
{
    const int h = g.ClientHeight();
    const int left = g.BoxLeftX();
    const int right = g.BoxRightX();
    // The box from box left + 1 to box right, y 2 to h - 2 (right and bottom excluded).
    if (right - left >= 2 && h - 2 > COverviewGeometry::kTop) {
        painter.setPen(m_res.blackPen);
        painter.setBrush(m_lightBrush);
        painter.drawRect(QRect(QPoint(left + 1, COverviewGeometry::kTop), QPoint(right - 1, h - 3)).adjusted(0, 0, -1, -1));
        painter.setBrush(Qt::NoBrush);
    }
}

void COverviewPainter::DrawBoxEdges(QPainter& painter, const COverviewGeometry& g) const
{
    const int h = g.ClientHeight();
    const int left = g.BoxLeftX();
    const int right = g.BoxRightX();
    if (h < 5)
        return;
    // Two-pixel lines, each covering the pixel before its x and its own: dark on the left and along
    // the top, white on the right; two white rows along the bottom.
    painter.fillRect(QRect(QPoint(left, 1), QPoint(left + 1, h - 3)), m_darkShade);
    if (right - 1 > left)
        painter.fillRect(QRect(QPoint(left, 1), QPoint(right - 2, 2)), m_darkShade);
    painter.fillRect(QRect(QPoint(right - 1, 1), QPoint(right, h - 3)), m_res.whiteColor);
    if (right > left + 2)
        painter.fillRect(QRect(QPoint(left + 2, h - 3), QPoint(right - 1, h - 2)), m_res.whiteColor);
}

void COverviewPainter::DrawSelectionRange(QPainter& painter, const OverviewPaintInput& input) const
{
    if (!(input.rangeStop - input.rangeStart >= COverviewGeometry::kMinimumRangeMs))
        return;
    const COverviewGeometry& g = *input.geometry;
    const COverviewGeometry::FrameColors colours = COverviewGeometry::MakeFrameColors(m_res.visibleRangeColor);
    const auto rects = g.ComputeFrameRects(g.TimeToX(input.rangeStart), g.TimeToX(input.rangeStop),
                                           COverviewGeometry::kRangeBarY);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (!rects[i].isEmpty())
            painter.fillRect(rects[i], colours[i]);
    }
}

void COverviewPainter::DrawClipBars(QPainter& painter, const OverviewPaintInput& input) const
{
    if (!input.state)
        return;
    const COverviewGeometry& g = *input.geometry;
    const auto& tracks = input.state->GetTracks();
    const int w = g.ClientWidth();
    const int rows = COverviewGeometry::kRowPitch * static_cast<int>(tracks.size());
    if (w <= 0 || rows <= 0)
        return;
    // The bars go into one transparent strip, pixel row by pixel row, and onto the window at once:
    // a busy project leaves a few thousand runs, each far cheaper written than filled one by one.
    // Kept from paint to paint: a new one each time costs more in fresh pages than in drawing.
    QImage& strip = m_strip;
    if (strip.width() != w || strip.height() != rows)
        strip = QImage(w, rows, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    // The pixels are taken once: each scanLine() call would check whether the image is shared.
    uchar* const bits = strip.bits();
    const qsizetype rowBytes = strip.bytesPerLine();
    const auto fill = [bits, rowBytes, w](int row, int left, int right, QRgb pixel) {
        const int from = std::max(left, 0);
        const int to = std::min(right, w);
        if (to <= from)
            return;
        for (int r = row; r < row + COverviewGeometry::kBarHeight; ++r) {
            auto* line = reinterpret_cast<QRgb*>(bits + r * rowBytes);
            std::fill(line + from, line + to, pixel);
        }
    };
    const COverviewGeometry::FrameColors plain = COverviewGeometry::GetFrameColors();
    // The pixels of a run: [selected][inside], each colour's taken once a track, not once a run.
    QRgb pixels[2][2] = {{plain[1].rgba(), plain[0].rgba()}, {0, 0}};
    std::vector<COverviewGeometry::BarRun>& runs = m_runs;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const CTrack& track = *tracks[i];
        bool meetsBox = false;
        g.TrackBarRuns(track, runs, meetsBox);
        if (runs.empty())
            continue;
        const COverviewGeometry::FrameColors selected = COverviewGeometry::MakeFrameColors(track.GetPenColor());
        pixels[1][0] = selected[1].rgba();
        pixels[1][1] = selected[0].rgba();
        const int row = COverviewGeometry::kRowPitch * static_cast<int>(i);
        for (const COverviewGeometry::BarRun& run : runs)
            fill(row, run.left, run.right, pixels[run.selected][run.inside]);
        // The box's edges stay visible across a bar that reaches into the box.
        if (meetsBox) {
            fill(row, g.BoxLeftX(), g.BoxLeftX() + 2, plain[3].rgba());
            fill(row, g.BoxRightX() - 1, g.BoxRightX() + 1, plain[4].rgba());
        }
    }
    painter.drawImage(0, COverviewGeometry::kFirstClipBarY, strip);
}
