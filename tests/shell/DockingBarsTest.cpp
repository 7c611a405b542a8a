// The docking bars and the splitter whose columns hide: sizes per situation, minimum sizes, the
// gripper and its hide button, the dock state record, and the columns' map.
#include "collection/BarDockState.h"
#include "collection/BarGripper.h"
#include "collection/HideColumnSplitterWnd.h"
#include "collection/SCBarEx.h"
#include "collection/SCBarG.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each case builds a fresh three-column splitter, runs its hide and show calls in order, then
// checks every call's return value and the column map they leave behind.
struct ColumnCase
{
    const char* what;
    // A negative entry is decoded by the call on the line marked for it below: -2 shows column 1,
    // and -4 asks for column 3, which does not exist.
    std::vector<int> hide; // columns hidden in order (a negative n shows column -n - 1)
    // The expected ColumnMap for columns 0 to 2. A visible column maps to its position among the
    // visible columns, and a hidden one maps to -1. In "middle hidden", column 2 maps to 1.
    std::vector<int> map;
    // One expected return value for each entry in hide, matched by index.
    std::vector<bool> results;
};

TEST(HideColumnSplitterTest, ColumnsKeepTheirOrderAndTheLastOneStays)
{
    // In "the last visible column stays", columns 2 and 0 are hidden first, which leaves only
    // column 1. Hiding it then returns false and the map stays {-1, 0, -1}. "hidden twice" and
    // "shown while shown" show that repeating a call, or making one with no effect, returns false.
    const ColumnCase cases[] = {
        {"middle hidden", {1}, {0, -1, 1}, {true}},
        {"column 2, then 0", {2, 0}, {-1, 0, -1}, {true, true}},
        {"the last visible column stays", {2, 0, 1}, {-1, 0, -1}, {true, true, false}},
        {"hidden twice", {1, 1}, {0, -1, 1}, {true, false}},
        {"hidden and shown again", {1, -2}, {0, 1, 2}, {true, true}},
        {"shown while shown", {-1}, {0, 1, 2}, {false}},
        {"no such column", {3, -4}, {0, 1, 2}, {false, false}},
    };
    for (const ColumnCase& c : cases) {
        // A new splitter is built for each case, so no hidden column carries over into the next
        // case.
        CHideColumnSplitterWnd splitter(3);
        QWidget* panes[3];
        for (int i = 0; i < 3; ++i) {
            panes[i] = new QLabel(QString::number(i));
            splitter.addWidget(panes[i]);
        }
        // CapturePanes is called only after all three panes are added.
        // MissingPaneLeavesAPlainSplitter shows that capturing with fewer panes than columns turns
        // hiding off.
        splitter.CapturePanes();
        splitter.resize(600, 100);
        // The splitter must be shown, because a child of a hidden widget never reports
        // isVisible(). Without it, the pane checks below could not tell hidden columns from shown
        // ones.
        splitter.show();
        ASSERT_TRUE(splitter.CanHideColumns());
        for (size_t step = 0; step < c.hide.size(); ++step) {
            const int n = c.hide[step];
            // The decoding promised above happens here: -n - 1 turns -2 into column 1 and -4 into
            // column 3, which is out of range.
            const bool done = n >= 0 ? splitter.HideColumn(n) : splitter.ShowColumn(-n - 1);
            EXPECT_EQ(done, c.results[step]) << c.what << " step " << step;
        }
        int visible = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(splitter.ColumnMap(i), c.map[size_t(i)]) << c.what << " column " << i;
            const bool shown = c.map[size_t(i)] >= 0;
            EXPECT_EQ(panes[i]->isVisible(), shown) << c.what;
            // A visible column expects 0xE900 plus its mapped position, and every hidden column
            // expects 0xE904. In "middle hidden", column 2 maps to 1, so it expects 0xE901.
            EXPECT_EQ(splitter.PaneControlId(i), shown ? 0xE900 + c.map[size_t(i)] : 0xE904) << c.what;
            // Pane(i) is indexed by column, not by visible position, so it returns the original
            // widget whether or not its column is hidden.
            EXPECT_EQ(splitter.Pane(i), panes[i]);
            visible += shown ? 1 : 0;
        }
        EXPECT_EQ(splitter.VisibleColumnCount(), visible) << c.what;
        // No sequence, including the attempt to hide the last column, may leave the splitter with
        // zero visible columns.
        EXPECT_GE(visible, 1) << c.what;
    }
}

TEST(HideColumnSplitterTest, MissingPaneLeavesAPlainSplitter)
{
    // Only two panes are added for three columns. Hiding is then refused, and the map stays the
    // identity.
    CHideColumnSplitterWnd splitter(3);
    splitter.addWidget(new QLabel);
    splitter.addWidget(new QLabel);
    splitter.CapturePanes();
    EXPECT_FALSE(splitter.CanHideColumns());
    EXPECT_FALSE(splitter.HideColumn(0));
    EXPECT_EQ(splitter.ColumnMap(0), 0);
}

class BarFrame : public ::testing::Test
{
protected:
    // The central widget's minimum of 200x150 is what the dock-resize test relies on, because the
    // docks cannot squeeze the panes below it.
    void SetUp() override
    {
        auto* central = new QLabel(QStringLiteral("panes"));
        central->setMinimumSize(200, 150);
        frame.setCentralWidget(central);
        frame.resize(800, 600);
        frame.show();
        QApplication::processEvents();
    }
    // Floating, docking and resizing a dock widget take effect through queued events, so each
    // change is followed by Settle before its result is read.
    void Settle() { QApplication::processEvents(); }

    QMainWindow frame;
};

TEST_F(BarFrame, SizesAreKeptPerSituation)
{
    auto* bar = new CSCBarEx(QStringLiteral("bar"), &frame);
    bar->setWidget(new QLabel(QStringLiteral("contents")));
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    // Only the first size (used docked along the bottom, height 140) and the third (used when
    // floating, 320x220) are checked in this test.
    bar->SetSizes(QSize(300, 140), QSize(180, 300), QSize(320, 220));
    Settle();
    EXPECT_EQ(bar->CurrentSituation(), CSCBarEx::Situation::Horizontal);
    EXPECT_EQ(bar->height(), 140);

    bar->setFloating(true);
    Settle();
    EXPECT_EQ(bar->CurrentSituation(), CSCBarEx::Situation::Floating);
    EXPECT_EQ(bar->size(), QSize(320, 220));
    // The user's floating size is remembered.
    bar->resize(400, 260);
    Settle();
    EXPECT_EQ(bar->FloatingSize(), QSize(400, 260));

    bar->setFloating(false);
    Settle();
    // Docking again restores the docked height of 140, which the floating resize left unchanged.
    EXPECT_EQ(bar->height(), 140);
    bar->setFloating(true);
    Settle();
    EXPECT_EQ(bar->size(), QSize(400, 260));
    // Never below the floating minimum.
    bar->resize(5, 5);
    Settle();
    EXPECT_GE(bar->width(), 37);
    EXPECT_GE(bar->height(), 32);
    EXPECT_GE(bar->FloatingSize().width(), 37);
}

TEST_F(BarFrame, InnerEdgeStopsWhereThePanesNeedTheirRoom)
{
    auto* bar = new CSCBarG(QStringLiteral("bar"), &frame);
    bar->setWidget(new QLabel(QStringLiteral("contents")));
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    Settle();
    // 5000 is far more than the 600-pixel window, so the central widget's minimum height of 150
    // must stop the bar.
    frame.resizeDocks({bar}, {5000}, Qt::Vertical);
    Settle();
    EXPECT_GE(frame.centralWidget()->height(), 150);
    // Asking for 10 pixels leaves the bar at its own minimum of 100.
    frame.resizeDocks({bar}, {10}, Qt::Vertical);
    Settle();
    EXPECT_GE(bar->height(), 100);
}

TEST_F(BarFrame, GripperWhileDockedHideButtonHides)
{
    auto* bar = new CSCBarG(QStringLiteral("bar"), &frame);
    bar->setWidget(new QLabel(QStringLiteral("contents")));
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    Settle();
    EXPECT_TRUE(bar->ShowsGripper());
    // While docked, the gripper widget is the title bar. When floating, the title bar goes back to
    // the default, which is nullptr.
    EXPECT_EQ(bar->titleBarWidget(), bar->Gripper());
    // Along the bottom the gripper runs down the bar's left side.
    EXPECT_TRUE(bar->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar));

    bar->setFloating(true);
    Settle();
    EXPECT_FALSE(bar->ShowsGripper());
    EXPECT_EQ(bar->titleBarWidget(), nullptr);
    bar->resize(50, 50);
    Settle();
    // This bar's floating minimum of 300x100 is far larger than the 37x32 of the bar in
    // SizesAreKeptPerSituation.
    EXPECT_GE(bar->width(), 300);
    EXPECT_GE(bar->height(), 100);

    bar->setFloating(false);
    Settle();
    ASSERT_TRUE(bar->ShowsGripper());
    CBarGripper* gripper = bar->Gripper();
    const QPoint button = gripper->HideButtonRect().center();
    // A press that leaves the button does not hide.
    QTest::mousePress(gripper, Qt::LeftButton, Qt::NoModifier, button);
    EXPECT_TRUE(gripper->IsButtonPushed());
    // The release is placed two pixels above the gripper's bottom edge, outside the button
    // rectangle. The press is therefore dropped and the bar stays shown.
    QTest::mouseRelease(gripper, Qt::LeftButton, Qt::NoModifier, QPoint(button.x(), gripper->height() - 2));
    EXPECT_FALSE(bar->isHidden());
    // A full click, with press and release both on the button, hides the bar.
    QTest::mouseClick(gripper, Qt::LeftButton, Qt::NoModifier, button);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(BarFrame, DockStateRecordGoesBothWays)
{
    auto* bar = new CSCBarG(QStringLiteral("bar"), &frame);
    bar->setWidget(new QLabel(QStringLiteral("contents")));
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    Settle();
    EXPECT_EQ(GetBarDockState(*bar), kBarDocked);
    const QPoint floatAt(50, 60);
    struct Step
    {
        int apply;
        int expected;
    };
    // The sequence moves between every pair of the three named states. The value 7 is none of
    // them, and the expected result for it is floating.
    const Step steps[] = {{kBarFloating, kBarFloating}, {kBarHidden, kBarHidden}, {kBarDocked, kBarDocked},
                          {kBarHidden, kBarHidden}, {kBarFloating, kBarFloating}, {7, kBarFloating},
                          {kBarDocked, kBarDocked}};
    for (const Step& s : steps) {
        ApplyBarDockState(frame, *bar, Qt::BottomDockWidgetArea, s.apply, floatAt);
        Settle();
        EXPECT_EQ(GetBarDockState(*bar), s.expected) << s.apply;
        if (s.expected == kBarFloating) {
            // Every floating result is placed with its top-left at floatAt, and for a floating bar
            // BarScreenRect equals its geometry.
            EXPECT_EQ(bar->geometry().topLeft(), floatAt);
            EXPECT_EQ(BarScreenRect(*bar), bar->geometry());
        }
        if (s.expected == kBarDocked) {
            EXPECT_EQ(frame.dockWidgetArea(bar), Qt::BottomDockWidgetArea);
        }
    }
}

} // namespace
