/*
 * Paint fills the client area white, then draws in a fixed order (scale, range band, mark flags,
 * current-time line), so each later layer lies over the earlier ones. Every step takes its pixel
 * positions from the scale and the input as the ruler computed them; the marks' x values are
 * worked out here from their times with TimeToPixel. Font and background-mode changes sit inside
 * save/restore pairs, so they do not carry into the layers drawn after them.
 */
#include "editing/RulerPainter.h"

#include "editing/rules/RulerHitTests.h"
#include "model/project/UMark.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Flags further off than this cannot reach into the ruler (the name is drawn right of its flag).
constexpr int kFlagReachLeft = 2000;
constexpr int kFlagReachRight = 10;

} // namespace

void CRulerPainter::Paint(QPainter& painter, const RulerPaintInput& input) const
{
    const int w = input.clientWidth;
    const int h = input.clientHeight;
    // The white ground covers the whole client rectangle, so nothing from an earlier paint shows
    // through.
    painter.fillRect(QRect(0, 0, w, h), m_res.whiteBrush);
    DrawScale(painter, input);
    DrawRangeSelection(painter, input);
    DrawMarks(painter, input);
    // The current-time line is drawn last, so it stays visible over the band and any flag at the
    // same x.
    DrawTimeMarkLine(painter, input.timeMark, input.window.visibleStart, input.window.visibleStop, h, input.window);
}

void CRulerPainter::DrawScale(QPainter& painter, const RulerPaintInput& input) const
{
    const int y = CRulerScale::kBaselineY;
    painter.setPen(m_res.blackPen);
    painter.drawLine(0, y, input.clientWidth - 1, y);
    const CRulerScale* scale = input.scale;
    // The baseline is drawn even without a scale or ticks, so an empty ruler still shows its line.
    if (!scale || !scale->HasTicks())
        return;

    painter.save();
    painter.setFont(input.font);
    // In opaque mode each label is drawn on a white box; the restore below puts the mode and font
    // back before the ticks are drawn.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(m_res.whiteBrush);
    const int ascent = QFontMetrics(input.font).ascent();
    for (const RulerLabel& label : scale->Labels())
        painter.drawText(QPoint(label.x, scale->LabelTop() + ascent), label.text);
    painter.restore();

    painter.setPen(m_res.blackPen);
    // A tick's far end is not drawn: majors reach up to y 20, minors to y 23.
    for (int x : scale->MajorTickXs())
        painter.drawLine(x, y, x, CRulerScale::kMajorTickTop + 1);
    for (int x : scale->MinorTickXs())
        painter.drawLine(x, y, x, CRulerScale::kMinorTickTop + 1);
}

void CRulerPainter::DrawRangeSelection(QPainter& painter, const RulerPaintInput& input) const
{
    const QRect band = RulerHitTests::RangeBandRect(input.clientWidth);
    painter.setPen(m_res.blackPen);
    painter.setBrush(m_res.hollowBrush);
    // The outline covers the band's pixels, the right and bottom edges excluded.
    painter.drawRect(band.adjusted(0, 0, -1, -1));
    if (!input.rangeSet)
        return;
    painter.fillRect(RulerHitTests::InnerBandRect(input.clientWidth), m_res.paleColor);
    // A QRect built from two points includes both corners, so the right and bottom are reduced by
    // one: a range from x 10 to 20 fills columns 10 to 19. An empty or inverted span leaves only
    // the pale fill.
    if (input.rangeRightX > input.rangeLeftX)
        painter.fillRect(QRect(QPoint(input.rangeLeftX, RulerHitTests::kInnerTop),
                               QPoint(input.rangeRightX - 1, RulerHitTests::kInnerBottom - 1)),
                         m_res.visibleRangeColor);
}

void CRulerPainter::DrawMarks(QPainter& painter, const RulerPaintInput& input) const
{
    if (!input.marks)
        return;
    painter.save();
    // Flag names can run past the ruler's edges, so drawing is clipped to the client area.
    painter.setClipRect(QRect(0, 0, input.clientWidth, input.clientHeight));
    painter.setFont(input.font);
    for (const auto& mark : *input.marks) {
        const int x = TimeToPixel(mark->m_dPosition, input.window);
        // With a client width of 800, a flag is drawn when its x lies in [-2000, 810].
        if (x < -kFlagReachLeft || x > input.clientWidth + kFlagReachRight)
            continue;
        // Every flag stands on the scale's baseline.
        DrawUserMarkFlag(painter, mark->m_strName, mark->m_color, x, CRulerScale::kBaselineY);
    }
    painter.restore();
}
