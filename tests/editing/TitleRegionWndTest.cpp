// The title region canvas on the offscreen platform: what it paints, what the mouse does to the
// regions and tells the dialog, the cursors, and the keys and context menu.
#include "editing/TitleRegionWnd.h"
#include "model/project/DrawingResources.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each kind gets its own brush colour, so reading a pixel tells which kind painted it.
const QColor kMoving(200, 30, 30);
const QColor kSlide(30, 30, 200);

// Builds a record of the given kind whose region is r in screen coordinates; every other
// constructor argument is fixed.
std::unique_ptr<CTitleTrackInfo> Record(quint32 kind, const QRect& r)
{
    return std::make_unique<CTitleTrackInfo>(kind, nullptr, QStringLiteral("r"), 0, 0, r.x(), r.y(), r.width(),
                                             r.height(), 1.0, 0.0, 0.0);
}

class TitleRegionWndTest : public ::testing::Test
{
protected:
    // The 720×576 screen is drawn at half scale. Region 0, at 100,100 and 80×80, covers canvas 50
    // to 90 on both axes. Region 1 covers x 200 to 300 and y 150 to 200. The canvas is shown and
    // exposed so that grab, cursors and key events work on a real window.
    void SetUp() override
    {
        records.push_back(Record(CTitleTrackInfo::kMovingTitle, {100, 100, 80, 80})); // canvas 50..90
        records.push_back(Record(CTitleTrackInfo::kSlideShow, {400, 300, 200, 100}));  // canvas 200..300, 150..200
        canvas.SetScreenSize(720, 576);
        canvas.SetBrushes(QBrush(kMoving), QBrush(kSlide));
        canvas.SetRecords(&records);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    }
    // Canvas points go through FromCanvas to widget coordinates, so each event lands inside the
    // border.
    void Send(QEvent::Type type, QPoint canvasPoint, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPoint point = canvas.FromCanvas(canvasPoint);
        QMouseEvent event(type, point, canvas.mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &event);
    }
    // Pixels are read through the same mapping as the mouse events.
    QColor At(const QImage& image, QPoint canvasPoint) const
    {
        return image.pixelColor(canvas.FromCanvas(canvasPoint));
    }

    TitleTrackRecords records;
    CTitleRegionWnd canvas;
};

} // namespace

// Halving 720×576 gives 360×288, and ToCanvas undoes FromCanvas.
TEST_F(TitleRegionWndTest, TheCanvasIsHalfTheScreenInsideItsBorder)
{
    EXPECT_EQ(canvas.contentsRect().size(), QSize(360, 288));
    EXPECT_EQ(canvas.ToCanvas(canvas.FromCanvas({7, 9})), QPoint(7, 9));
}

// Canvas 70,70 lies inside region 0 and 250,175 inside region 1. Point 200,150 is region 1's
// top-left corner and carries the outline, while 50,50, region 0's corner, keeps its fill. Point
// 10,250 lies outside both regions.
TEST_F(TitleRegionWndTest, RegionsArePaintedInTheColourOfTheirKindTheSelectedOneOutlined)
{
    canvas.SetSelected(records[1].get());
    const QImage image = canvas.grab().toImage();
    EXPECT_EQ(At(image, {70, 70}), kMoving);
    EXPECT_EQ(At(image, {250, 175}), kSlide);
    EXPECT_EQ(At(image, {200, 150}), SharedGdiResources().redPen.color()) << "the selected region's outline";
    EXPECT_EQ(At(image, {50, 50}), kMoving) << "an unselected region has none";
    EXPECT_EQ(At(image, {10, 250}), SharedGdiResources().menuBrush.color()) << "the screen around the regions";
}

// The two moves add 20,10 canvas pixels, which is 40,20 on the screen, so region 0 goes from
// 100,100 to 140,120. regionMoving fires on each move and regionChanged once on release, and
// region 1 does not move.
TEST_F(TitleRegionWndTest, DraggingARegionMovesItAndTellsTheDialog)
{
    QSignalSpy clicked(&canvas, &CTitleRegionWnd::regionClicked);
    QSignalSpy moving(&canvas, &CTitleRegionWnd::regionMoving);
    QSignalSpy changed(&canvas, &CTitleRegionWnd::regionChanged);
    Send(QEvent::MouseButtonPress, {70, 70}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<CTitleTrackInfo*>(), records[0].get());
    EXPECT_EQ(canvas.Selected(), records[0].get());
    EXPECT_EQ(canvas.cursor().shape(), Qt::SizeAllCursor);
    Send(QEvent::MouseMove, {80, 75}, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, {90, 80}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(moving.count(), 2);
    EXPECT_EQ(changed.count(), 0) << "only the end of the drag";
    Send(QEvent::MouseButtonRelease, {90, 80}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<CTitleTrackInfo*>(), records[0].get());
    EXPECT_EQ(records[0]->GetRegion(), QRect(140, 120, 80, 80));
    EXPECT_EQ(records[1]->GetRegion(), QRect(400, 300, 200, 100));
}

// 20,250 lies outside both regions. The press clears the selection, and the later drag across
// region 0 moves nothing and emits nothing.
TEST_F(TitleRegionWndTest, AClickBesideTheRegionsClearsTheSelection)
{
    canvas.SetSelected(records[0].get());
    QSignalSpy clicked(&canvas, &CTitleRegionWnd::regionClicked);
    QSignalSpy changed(&canvas, &CTitleRegionWnd::regionChanged);
    Send(QEvent::MouseButtonPress, {20, 250}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(canvas.Selected(), nullptr);
    Send(QEvent::MouseMove, {70, 70}, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, {70, 70}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(records[0]->GetRegion(), QRect(100, 100, 80, 80));
}

// The points lie on region 0, which spans canvas 50 to 90. The interior gives a cross, the top
// edge a vertical cursor, the right edge a horizontal one, the bottom-right corner FDiag, the
// bottom-left corner BDiag, and a point outside the arrow.
TEST_F(TitleRegionWndTest, HoveringShowsTheCursorOfTheZone)
{
    struct Case
    {
        QPoint point;
        Qt::CursorShape shape;
    } const cases[] = {
        {{70, 70}, Qt::CrossCursor},      {{70, 50}, Qt::SizeVerCursor},   {{90, 70}, Qt::SizeHorCursor},
        {{90, 90}, Qt::SizeFDiagCursor}, {{50, 90}, Qt::SizeBDiagCursor}, {{20, 250}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        Send(QEvent::MouseMove, c.point, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(canvas.cursor().shape(), c.shape);
    }
}

// Delete with nothing selected emits nothing, and DeleteSelected returns false. With region 1
// selected, the signal carries that record. Insert only asks for an add, and the size of records
// stays 2.
TEST_F(TitleRegionWndTest, KeysAskTheDialogToDeleteOrAdd)
{
    QSignalSpy deleted(&canvas, &CTitleRegionWnd::deleteRequested);
    QSignalSpy added(&canvas, &CTitleRegionWnd::addRequested);
    QTest::keyClick(&canvas, Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 0) << "nothing selected";
    EXPECT_FALSE(canvas.DeleteSelected());
    canvas.SetSelected(records[1].get());
    QTest::keyClick(&canvas, Qt::Key_Delete);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).value<CTitleTrackInfo*>(), records[1].get());
    QTest::keyClick(&canvas, Qt::Key_Insert);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(records.size(), 2u) << "the canvas deletes and adds nothing itself";
}

// With two records and none selected, the delete item is enabled and settings is greyed; the
// settings command emits only once a region is selected. With eight records the add item is greyed
// and emits nothing. With one record there is no delete item.
TEST_F(TitleRegionWndTest, TheContextMenuOffersWhatTheCountAllows)
{
    auto texts = [](QMenu& menu) {
        std::vector<std::string> items;
        for (QAction* action : menu.actions())
            items.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (greyed)"));
        return items;
    };
    std::unique_ptr<QMenu> menu = canvas.MakeContextMenu();
    EXPECT_EQ(texts(*menu), (std::vector<std::string>{"Delete selected track", "Selected track settings... (greyed)",
                                                      "Add new track"}));
    QSignalSpy settings(&canvas, &CTitleRegionWnd::settingsRequested);
    canvas.OnCommand(CTitleRegionWnd::kCommandSettings);
    EXPECT_EQ(settings.count(), 0) << "no selected region";
    canvas.SetSelected(records[0].get());
    canvas.OnCommand(CTitleRegionWnd::kCommandSettings);
    ASSERT_EQ(settings.count(), 1);

    // Padding records at screen 0,500, 16 pixels square, bring the count to eight.
    while (records.size() < 8)
        records.push_back(Record(CTitleTrackInfo::kSlideShow, {0, 500, 16, 16}));
    menu = canvas.MakeContextMenu();
    EXPECT_EQ(texts(*menu).back(), "Add new track (greyed)");
    QSignalSpy added(&canvas, &CTitleRegionWnd::addRequested);
    canvas.OnCommand(CTitleRegionWnd::kCommandAdd);
    EXPECT_EQ(added.count(), 0) << "no ninth track";

    // resize(1) destroys every record but the first, and region 0 is selected again for the last
    // menu.
    records.resize(1);
    canvas.SetSelected(records[0].get());
    menu = canvas.MakeContextMenu();
    EXPECT_EQ(texts(*menu), (std::vector<std::string>{"Selected track settings...", "Add new track"}));
}
