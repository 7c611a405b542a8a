#pragma once
// Draws the time ruler from its computed scale: the white ground, the baseline, the labels and the
// ticks, the selection-range band (filled while a range is set), the user marks' flags and the red
// current-time line. It reads the scale and the range's pixels as the ruler laid them out and works
// nothing out itself; it draws with any QPainter (the widget, or a QImage in tests and benchmarks).
#include "editing/rules/RulerScale.h"
#include "model/project/DrawingResources.h"
#include "model/project/TimeBase.h"

#include <QFont>

#include <memory>
#include <vector>

class CUMark;
class QPainter;

// One paint's values besides the scale.
struct RulerPaintInput
{
    const CRulerScale* scale = nullptr;
    int clientWidth = 0;
    int clientHeight = 0;
    QFont font;                 // the labels' font, the one the scale was measured with
    bool rangeSet = false;
    int rangeLeftX = 0;         // the range's pixels, from the layout
    int rangeRightX = 0;
    const std::vector<std::unique_ptr<CUMark>>* marks = nullptr;
    TimeLineWindow window;      // the ruler's width and the visible range
    double timeMark = 0.0;
};

class CRulerPainter
{
public:
    explicit CRulerPainter(const CDrawingResources& resources) : m_res(resources) {}

    void Paint(QPainter& painter, const RulerPaintInput& input) const;

private:
    void DrawScale(QPainter& painter, const RulerPaintInput& input) const;
    void DrawRangeSelection(QPainter& painter, const RulerPaintInput& input) const;
    void DrawMarks(QPainter& painter, const RulerPaintInput& input) const;

    const CDrawingResources& m_res;
};
