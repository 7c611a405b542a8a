#pragma once
// Draws the project overview from its geometry: the menu-coloured ground with its border lines, the
// visible range as a lighter box with a dark top and left edge and a white right and bottom edge,
// one black line between track rows, the selection range's bar, one bar per track with the clips
// (darker outside the box, the track's selection colour for selected clips) and the red
// current-time line. Without a scale only the ground, the borders and the track lines are drawn.
//
// A track's bar is drawn run by run (COverviewGeometry::TrackBarRuns), so the cost follows the
// window's width, not the number of clips; the bars are written into one strip of pixels drawn at
// once, and upright and level lines are filled where the painter gives the pixels of stroking them.
// It draws with any QPainter.
#include "editing/rules/OverviewGeometry.h"
#include "model/project/DrawingResources.h"

#include <QBrush>
#include <QColor>
#include <QImage>

#include <vector>

class CProjectState;
class QPainter;

struct OverviewPaintInput
{
    const COverviewGeometry* geometry = nullptr;
    const CProjectState* state = nullptr;
    double rangeStart = 0.0;
    double rangeStop = 0.0;
    double timeMark = 0.0;
};

class COverviewPainter
{
public:
    explicit COverviewPainter(const CDrawingResources& resources);

    // The menu colour with each component x 2/3 (the box's dark edges) and x 1.15 (its fill), both
    // truncated; the fill is held at 255 rather than wrapping round for light menu colours.
    static QColor DarkShade(const QColor& menu);
    static QColor LightShade(const QColor& menu);

    void Paint(QPainter& painter, const OverviewPaintInput& input) const;

    // Whether the upright and level lines (borders, track lines, the current time) are filled as the
    // runs of pixels their pen covers where the painter allows (the default), or stroked; both give
    // the same pixels.
    void SetLinesAsFills(bool fills) { m_linesAsFills = fills; }

private:
    void DrawStraightLine(QPainter& painter, int x1, int y1, int x2, int y2) const;
    void DrawTrackLines(QPainter& painter, const COverviewGeometry& geometry, int trackCount) const;
    void DrawBox(QPainter& painter, const COverviewGeometry& geometry) const;
    void DrawBoxEdges(QPainter& painter, const COverviewGeometry& geometry) const;
    void DrawSelectionRange(QPainter& painter, const OverviewPaintInput& input) const;
    void DrawClipBars(QPainter& painter, const OverviewPaintInput& input) const;

    const CDrawingResources& m_res;
    QColor m_darkShade;
    QBrush m_lightBrush;
    mutable QImage m_strip; // the clip bars' strip, scratch kept between paints
    mutable std::vector<COverviewGeometry::BarRun> m_runs; // a track's runs, scratch likewise
    bool m_linesAsFills = true;
};
