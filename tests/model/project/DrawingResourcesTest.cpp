/*
 * Checks the shared drawing resources: that they are made once and handed out by reference, the
 * colour of each pen, brush and colour value, and which colour and brush a mark kind picks. It
 * also checks how the menu shade is lightened, the hatch bitmap, and the drawn and standard
 * cursors. Every test reads one shared object through a const reference.
 */
#include "model/project/DrawingResources.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <vector>

namespace {

TEST(DrawingResources, MadeOnceAndShared)
{
    // A second call returns the same object rather than a new one, and SharedGdiResources returns
    // it too.
    const CDrawingResources& first = CreateSharedGdiResources();
    const CDrawingResources& again = CreateSharedGdiResources();
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(&SharedGdiResources(), &first);
}

TEST(DrawingResources, ColourValuesAreStoredAsBlueGreenRed)
{
    const CDrawingResources& r = SharedGdiResources();
    // Each value must equal the plain red, green and blue given here. The brushes built from a
    // colour value must carry that same colour.
    const struct { QColor actual; QColor expected; const char* name; } cases[] = {
        {r.whiteColor, QColor(255, 255, 255), "white"},
        {r.redPen.color(), QColor(255, 0, 0), "red pen"},
        {r.generalMarkColor, QColor(0, 128, 128), "general mark"},
        {r.exportMarkColor, QColor(128, 0, 128), "export separator mark"},
        {r.stopMarkColor, QColor(255, 0, 0), "stop playback mark"},
        {r.visibleRangeColor, QColor(0, 200, 255), "visible range"},
        {r.paleColor, QColor(0xCF, 0xFD, 0xF7), "pale"},
        {r.lightGreyColor, QColor(192, 192, 192), "light grey"},
        {r.orangeColor, QColor(255, 128, 64), "orange"},
        {r.pinkColor, QColor(255, 0, 128), "pink"},
        {r.greyColor, QColor(140, 140, 140), "grey"},
        {r.blackPen.color(), QColor(0, 0, 0), "black pen"},
        {r.generalMarkBrush.color(), r.generalMarkColor, "general mark brush"},
        {r.menuBrush.color(), r.menuColor, "menu brush"},
        {r.lightMenuBrush.color(), CDrawingResources::LightenMenuColor(r.menuColor), "light menu brush"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(r.hollowBrush.style(), Qt::NoBrush);
    EXPECT_EQ(r.dashedBlackPen.style(), Qt::DashLine);
}

TEST(DrawingResources, MarkKindChoosesItsPair)
{
    const CDrawingResources& r = SharedGdiResources();
    // Only kinds 12 and 13 have their own pair. Every other kind, including 0, -1 and the kinds on
    // either side of the two, falls back to the general mark's pair. Colour and brush are compared
    // by address, so the members themselves must be returned.
    const struct { int kind; const QColor* colour; const QBrush* brush; } cases[] = {
        {12, &r.exportMarkColor, &r.exportMarkBrush},
        {13, &r.stopMarkColor, &r.stopMarkBrush},
        {1, &r.generalMarkColor, &r.generalMarkBrush},
        {0, &r.generalMarkColor, &r.generalMarkBrush},
        {11, &r.generalMarkColor, &r.generalMarkBrush},
        {14, &r.generalMarkColor, &r.generalMarkBrush},
        {-1, &r.generalMarkColor, &r.generalMarkBrush},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(&r.MarkColor(c.kind), c.colour) << c.kind;
        EXPECT_EQ(&r.MarkBrush(c.kind), c.brush) << c.kind;
    }
}

TEST(DrawingResources, LightMenuShadeStaysInRange)
{
    // Each channel is multiplied by 1.05, truncated, and held at 255. For example, 240 gives 252,
    // 255 gives 255, and 39 gives 40.95, which is kept as 40.
    const struct { QColor menu; QColor light; } cases[] = {
        {QColor(240, 240, 240), QColor(252, 252, 252)},
        {QColor(0, 100, 200), QColor(0, 105, 210)},
        {QColor(242, 243, 255), QColor(254, 255, 255)}, // 243 * 1.05 exceeds 255
        {QColor(20, 21, 39), QColor(21, 22, 40)},       // truncated, not rounded
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDrawingResources::LightenMenuColor(c.menu), c.light) << c.menu.name().toStdString();
}

TEST(DrawingResources, HatchPatternIsTheDiagonalRows)
{
    const CDrawingResources& r = SharedGdiResources();
    const QImage pattern = r.hatchPattern.toImage();
    ASSERT_EQ(pattern.size(), QSize(8, 8));
    // Each byte is one row of eight pixels, with its highest bit as the leftmost pixel. A set bit
    // must be black, and a clear bit any other colour.
    const unsigned rows[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool set = (rows[y] >> (7 - x)) & 1u;
            EXPECT_EQ(pattern.pixelColor(x, y) == QColor(Qt::black), set) << x << "," << y;
        }
    EXPECT_EQ(r.hatchBrush.style(), Qt::TexturePattern);
}

TEST(DrawingResources, DrawnCursorsHaveTheirHotSpotOnThePicture)
{
    const CDrawingResources& r = SharedGdiResources();
    const struct { const QCursor* cursor; const char* name; } cursors[] = {
        {&r.rangeDragCursor, "range drag"}, {&r.pendingCursor, "pending"},     {&r.grabCursor, "grab"},
        {&r.leftEdgeCursor, "left edge"},   {&r.rightEdgeCursor, "right edge"}, {&r.bodyCursor, "body"},
        {&r.levelCursor, "level"},          {&r.fadeCursor, "fade"},            {&r.placeCursor, "place"},
        {&r.timeLineCursor, "time line"},
    };
    std::vector<QImage> pictures;
    // Each bitmap cursor must be 32 by 32, with its hot spot on a pixel that is not fully
    // transparent. Its picture must also differ from every cursor checked before it, so no two
    // drawn cursors are alike.
    for (const auto& c : cursors) {
        ASSERT_EQ(c.cursor->shape(), Qt::BitmapCursor) << c.name;
        const QImage picture = c.cursor->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), QSize(32, 32)) << c.name;
        const QPoint hot = c.cursor->hotSpot();
        ASSERT_TRUE(picture.rect().contains(hot)) << c.name;
        EXPECT_GT(qAlpha(picture.pixel(hot)), 0) << c.name;
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << c.name;
        pictures.push_back(picture);
    }
    // These three use Qt's standard shapes rather than pictures.
    EXPECT_EQ(r.arrowCursor.shape(), Qt::ArrowCursor);
    EXPECT_EQ(r.noCursor.shape(), Qt::ForbiddenCursor);
    EXPECT_EQ(r.sizeDiagUpRightCursor.shape(), Qt::SizeBDiagCursor);
}

} // namespace
