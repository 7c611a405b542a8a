/*
 * Builds the one shared set of pens, brushes, colours, font and cursors. CreateSharedGdiResources
 * makes a CDrawingResources on its first call, keeps it in a file-local owner and registers a post
 * routine that frees it when the application object is destroyed. The constructor reads the
 * palette and system font once. It takes stock cursors from Qt shapes and paints the custom ones
 * into 32 x 32 pixmaps through MakeCursor and the outline helpers. Colours given as 0x00BBGGRR
 * references go through ColorFromRef, and MarkColor and MarkBrush pick a mark's colour by its
 * kind.
 */
#include "model/project/DrawingResources.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPolygon>

#include <algorithm>
#include <memory>

namespace {

// Empty until the first CreateSharedGdiResources call, and again after ReleaseSharedGdiResources
// has run.
std::unique_ptr<CDrawingResources> g_sharedResources;

// Run by Qt while the application object is being destroyed, so the pixmaps and cursors are freed
// before the GUI goes away.
void ReleaseSharedGdiResources()
{
    g_sharedResources.reset();
}

// Cursor pictures are 32 x 32: black shapes with a white rim, so they show on light and dark lanes.
constexpr int kCursorSize = 32;

// The white pass uses a 3-pixel round-joined pen and reaches past the edge. The black 1-pixel pass
// on top then leaves a white rim around the shape.
void Outline(QPainter& p, const QPolygon& shape, const QColor& fill = Qt::black)
{
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(shape);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawPolygon(shape);
}

// The 4-pixel white stroke under the 2-pixel coloured one leaves a 1-pixel white border on each
// side.
void Line(QPainter& p, QPoint from, QPoint to, const QColor& colour = Qt::black)
{
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(from, to);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(from, to);
}

// The tips lie at cx - half and cx + half, each head 4 pixels long and 4 pixels tall on either
// side of cy, and the shaft spans cy - 1 to cy + 1. With cx 15 and half 10, the tips sit at x 5
// and 25 and the shaft runs from 9 to 21.
QPolygon HorizontalArrows(int cx, int cy, int half)
{
    return QPolygon({QPoint(cx - half, cy), QPoint(cx - half + 4, cy - 4), QPoint(cx - half + 4, cy - 1),
                     QPoint(cx + half - 4, cy - 1), QPoint(cx + half - 4, cy - 4), QPoint(cx + half, cy),
                     QPoint(cx + half - 4, cy + 4), QPoint(cx + half - 4, cy + 1), QPoint(cx - half + 4, cy + 1),
                     QPoint(cx - half + 4, cy + 4)});
}

// cx and cy are passed swapped and each point is then mirrored across the diagonal, so the result
// is centred on (cx, cy) and points up and down.
QPolygon VerticalArrows(int cx, int cy, int half)
{
    QPolygon shape = HorizontalArrows(cy, cx, half);
    for (QPoint& pt : shape)
        pt = QPoint(pt.y(), pt.x());
    return shape;
}

// The tip sits at (1, 1), the hot spot that the cursors drawing this pointer give.
QPolygon Pointer()
{
    return QPolygon({QPoint(1, 1), QPoint(1, 17), QPoint(5, 13), QPoint(8, 20), QPoint(10, 19), QPoint(7, 12),
                     QPoint(12, 12)});
}

// The painter lives in its own block so that it finishes before the pixmap goes to QCursor. The
// hot spot is in pixmap coordinates.
template <typename Draw>
QCursor MakeCursor(int hotX, int hotY, Draw draw)
{
    QPixmap picture(kCursorSize, kCursorSize);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        draw(p);
    }
    return QCursor(picture, hotX, hotY);
}

QCursor MakeRangeDragCursor()
{
    return MakeCursor(15, 15, [](QPainter& p) {
        Line(p, QPoint(3, 10), QPoint(3, 21));
        Line(p, QPoint(28, 10), QPoint(28, 21));
        Outline(p, HorizontalArrows(15, 15, 10));
    });
}

QCursor MakePendingCursor()
{
    return MakeCursor(1, 1, [](QPainter& p) {
        Outline(p, Pointer());
        Line(p, QPoint(20, 14), QPoint(20, 29));
        Outline(p, QPolygon({QPoint(21, 14), QPoint(29, 17), QPoint(21, 20)}));
    });
}

QCursor MakeGrabCursor()
{
    return MakeCursor(15, 15, [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        for (int finger = 0; finger < 4; ++finger)
            p.drawRoundedRect(QRect(8 + 4 * finger, 8, 4, 7), 2, 2);
        p.drawRoundedRect(QRect(4, 13, 6, 6), 2, 2); // thumb
        p.drawRoundedRect(QRect(8, 12, 16, 12), 3, 3);
        // These lines mark the gaps between the fingers where they meet the palm.
        for (int finger = 1; finger < 4; ++finger)
            p.drawLine(8 + 4 * finger, 12, 8 + 4 * finger, 15);
    });
}

QCursor MakeEdgeCursor(bool left)
{
    return MakeCursor(15, 15, [left](QPainter& p) {
        // A left-edge cursor's ticks run right from the bar (x 15 to 20), and a right-edge
        // cursor's ticks run left.
        const int tick = left ? 5 : -5;
        Line(p, QPoint(15, 4), QPoint(15, 27));
        Line(p, QPoint(15, 4), QPoint(15 + tick, 4));
        Line(p, QPoint(15, 27), QPoint(15 + tick, 27));
        Outline(p, HorizontalArrows(15, 15, 12));
    });
}

QCursor MakeBodyCursor()
{
    return MakeCursor(15, 15, [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRect(9, 9, 13, 13));
        Outline(p, HorizontalArrows(15, 15, 14));
    });
}

QCursor MakeLevelCursor()
{
    return MakeCursor(15, 15, [](QPainter& p) {
        Line(p, QPoint(3, 15), QPoint(28, 15));
        Outline(p, VerticalArrows(15, 15, 12));
    });
}

QCursor MakeFadeCursor()
{
    return MakeCursor(15, 15, [](QPainter& p) {
        Line(p, QPoint(2, 28), QPoint(15, 15));
        Line(p, QPoint(15, 15), QPoint(29, 15));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRect(13, 13, 4, 4));
        // The arrows sit at y 7, above the corner where the two lines meet.
        Outline(p, HorizontalArrows(15, 7, 10));
    });
}

QCursor MakePlaceCursor()
{
    return MakeCursor(1, 1, [](QPainter& p) {
        Outline(p, Pointer());
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRect(17, 17, 12, 12));
        // Together with the next line this draws a plus sign centred at (23, 23) inside the box.
        p.drawLine(19, 23, 27, 23);
        p.drawLine(23, 19, 23, 27);
    });
}

QCursor MakeTimeLineCursor()
{
    return MakeCursor(15, 15, [](QPainter& p) {
        Line(p, QPoint(15, 1), QPoint(15, 30), Qt::red);
        Outline(p, QPolygon({QPoint(4, 15), QPoint(10, 10), QPoint(10, 20)}));
        Outline(p, QPolygon({QPoint(27, 15), QPoint(21, 10), QPoint(21, 20)}));
    });
}

QBitmap MakeHatchPattern()
{
    static constexpr unsigned char kRows[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    // In a mono image setPixel takes a colour-table index: here 0 is white and 1 is black.
    QImage image(8, 8, QImage::Format_MonoLSB);
    image.setColor(0, QColor(Qt::white).rgba());
    image.setColor(1, QColor(Qt::black).rgba());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (kRows[y] >> (7 - x)) & 1u); // the leftmost pixel is the high bit
    return QBitmap::fromImage(image);
}

} // namespace

QColor CDrawingResources::ColorFromRef(unsigned int colorRef)
{
    // For 0x123456 this gives red 0x56, green 0x34 and blue 0x12.
    return QColor(colorRef & 0xFFu, (colorRef >> 8) & 0xFFu, (colorRef >> 16) & 0xFFu);
}

QColor CDrawingResources::LightenMenuColor(const QColor& menu)
{
    // A component of 200 becomes 210. A component of 250 becomes 262 after truncation and is then
    // capped at 255.
    const auto lighten = [](int component) { return std::min(255, static_cast<int>(component * 1.05)); };
    return QColor(lighten(menu.red()), lighten(menu.green()), lighten(menu.blue()));
}

CDrawingResources::CDrawingResources()
{
    // The palette is read here only, so the menu and shadow colours stay as they were at start-up.
    const QPalette palette = QGuiApplication::palette();

    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);

    arrowCursor = QCursor(Qt::ArrowCursor);
    rangeDragCursor = MakeRangeDragCursor();
    pendingCursor = MakePendingCursor();
    grabCursor = MakeGrabCursor();
    leftEdgeCursor = MakeEdgeCursor(true);
    rightEdgeCursor = MakeEdgeCursor(false);
    bodyCursor = MakeBodyCursor();
    levelCursor = MakeLevelCursor();
    fadeCursor = MakeFadeCursor();
    placeCursor = MakePlaceCursor();
    noCursor = QCursor(Qt::ForbiddenCursor);
    timeLineCursor = MakeTimeLineCursor();
    sizeAllCursor = QCursor(Qt::SizeAllCursor);
    sizeLeftRightCursor = QCursor(Qt::SizeHorCursor);
    sizeUpDownCursor = QCursor(Qt::SizeVerCursor);
    sizeDiagUpRightCursor = QCursor(Qt::SizeBDiagCursor);
    sizeDiagUpLeftCursor = QCursor(Qt::SizeFDiagCursor);
    crossCursor = QCursor(Qt::CrossCursor);

    whiteColor = ColorFromRef(0xFFFFFF);
    whiteBrush = QBrush(whiteColor);
    whitePen = QPen(whiteColor, 1);
    hollowBrush = QBrush(Qt::NoBrush);
    redPen = QPen(ColorFromRef(0x0000FF), 1);
    generalMarkColor = ColorFromRef(0x808000);
    generalMarkBrush = QBrush(generalMarkColor);
    exportMarkColor = ColorFromRef(0x800080);
    exportMarkBrush = QBrush(exportMarkColor);
    stopMarkColor = ColorFromRef(0x0000FF);
    stopMarkBrush = QBrush(stopMarkColor);
    visibleRangeColor = ColorFromRef(0xFFC800);
    paleColor = ColorFromRef(0xF7FDCF);
    menuColor = palette.color(QPalette::Active, QPalette::Window);
    menuBrush = QBrush(menuColor);
    menuPen = QPen(menuColor, 1);
    lightMenuBrush = QBrush(LightenMenuColor(menuColor));
    lightGreyColor = ColorFromRef(0xC0C0C0);
    blackBrush = QBrush(Qt::black);
    blackPen = QPen(Qt::black, 1);
    shadowPen = QPen(palette.color(QPalette::Active, QPalette::Dark), 1);
    orangeColor = ColorFromRef(0x4080FF);
    pinkColor = ColorFromRef(0x8000FF);
    hatchPattern = MakeHatchPattern();
    hatchBrush = QBrush(Qt::black, hatchPattern);
    greyColor = ColorFromRef(0x8C8C8C);
    dashedBlackPen = QPen(Qt::black, 1, Qt::DashLine);
}

// Kinds other than the two named constants, negative ones included, get the general mark colour.
const QColor& CDrawingResources::MarkColor(int markKind) const
{
    switch (markKind) {
    case kExportSeparatorMarkKind:
        return exportMarkColor;
    case kStopPlaybackMarkKind:
        return stopMarkColor;
    default:
        return generalMarkColor;
    }
}

const QBrush& CDrawingResources::MarkBrush(int markKind) const
{
    switch (markKind) {
    case kExportSeparatorMarkKind:
        return exportMarkBrush;
    case kStopPlaybackMarkKind:
        return stopMarkBrush;
    default:
        return generalMarkBrush;
    }
}

const CDrawingResources& CreateSharedGdiResources()
{
    // Q_ASSERT checks this in debug builds only; the cursors and pixmaps need a GUI application.
    Q_ASSERT(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
    // The post routine is registered only together with a creation, so it is not registered on
    // later calls that return the existing set.
    if (!g_sharedResources) {
        g_sharedResources = std::make_unique<CDrawingResources>();
        // Pixmaps and cursors must go while the application object still exists.
        qAddPostRoutine(ReleaseSharedGdiResources);
    }
    // The reference stays valid until the post routine resets the owner.
    return *g_sharedResources;
}
