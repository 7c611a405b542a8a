// The navigation strip: its buttons and scroll bar, scrolling by line, page and thumb, the brake on
// drag scrolling, and zooming along the history.
#include "tests/editing/PanesFixture.h"

#include "editing/ToolTipButton.h"
#include "editing/rules/NavigationSteps.h"
#include "model/panes/ScrollHelpers.h"

#include <QScrollBar>

namespace {

// What the Project Viewer bar was last told.
class CRecordingViewerBar : public IProjectViewerBar
{
public:
    // Keeps the last work-area labels so tests can compare them with FormatTimeTextCompact output.
    void SetWorkAreaLabels(const QString& s, const QString& e) override
    {
        start = s;
        stop = e;
    }
    // Keeps the last visible range. It starts at -1 so a test can tell when the bar was never told
    // anything.
    void SetVisibleRange(double s, double e) override
    {
        shownStart = s;
        shownEnd = e;
    }
    void SetBarHeight(int) override {}
    QString start, stop;
    double shownStart = -1, shownEnd = -1;
};

class NavigationStripTest : public PanesFixture
{
protected:
    void SetUp() override
    {
        PanesFixture::SetUp();
        // The bar is registered as the Project Viewer for each test. TearDown releases this
        // registration before PanesFixture::TearDown destroys the ruler and the strip.
        viewer = std::make_unique<CScopedRegistration<IProjectViewerBar>>(CViewRegistry::Instance().projectViewer, &bar);
    }
    void TearDown() override
    {
        viewer.reset();
        PanesFixture::TearDown();
    }
    // Sets the range, pushes it to the panes through ShowVisibleRange, then invalidates the ruler
    // so it redraws for the new range.
    void Show(double start, double stop)
    {
        doc->m_state.SetVisibleRange(start, stop);
        ShowVisibleRange(*doc);
        ruler->InvalidateWhole();
    }
    double Start() const { return doc->m_state.GetVisibleStart(); }
    double Stop() const { return doc->m_state.GetVisibleStop(); }

    CRecordingViewerBar bar;
    std::unique_ptr<CScopedRegistration<IProjectViewerBar>> viewer;
};

TEST_F(NavigationStripTest, FourButtonsLeftOfTheScrollBarWithTheirTips)
{
    const int h = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    strip->resize(800, h);
    strip->show();
    const char* captions[] = {"+", "-", "/", "*"};
    const char* tips[] = {"Zoom in", "Zoom out", "Zoom to project size", "Zoom to range size"};
    for (int i = 0; i < CStrovanderView::kButtonCount; ++i) {
        SCOPED_TRACE(i);
        CToolTipButton* button = strip->ZoomButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(captions[i]));
        // The four buttons are each 15 pixels wide, at x = 0, 15, 30 and 45. The scroll bar starts
        // at 60 and takes the rest of the strip: 800 − 60 = 740 pixels.
        EXPECT_EQ(button->geometry(), QRect(15 * i, 0, 15, h));
        EXPECT_EQ(button->TipText(), QString::fromLatin1(tips[i]));
        EXPECT_TRUE(button->IsTipActive());
    }
    EXPECT_EQ(strip->ScrollBar()->geometry(), QRect(60, 0, 740, h));
    EXPECT_EQ(strip->ScrollMaximum(), 20000) << "the initial update's range is the project";
    // The page step equals the width of the visible range, which is 10,000 ms from the fixture's
    // 0–10,000 ms window.
    EXPECT_EQ(strip->ScrollPage(), 10000);
}

TEST_F(NavigationStripTest, ScrollingMovesTheVisibleRangeAndWhatFollowsIt)
{
    Show(4000, 8000);
    const double step = doc->m_dRulerMajorStep;
    ASSERT_GT(step, 0.0);
    // A line step moves the range by the ruler's major step, and the scroll position follows the
    // new start.
    strip->Scroll(NavigationSteps::kLineRight);
    EXPECT_EQ(Start(), 4000 + step);
    EXPECT_EQ(strip->ScrollPosition(), static_cast<int>(4000 + step));
    EXPECT_EQ(bar.shownStart, Start()) << "the Project Viewer shows the new range";
    EXPECT_EQ(bar.start, FormatTimeTextCompact(Start()));
    const CZoomData& current = doc->m_zoomHistory[static_cast<std::size_t>(doc->m_nZoomIndex)];
    EXPECT_EQ(current.start, Start()) << "the zoom history is rebuilt around it";

    // A page step moves the range by its own width: 4,000 + step becomes 8,000 + step. Further
    // pages stop where the stop reaches 20,000, and the width stays 4,000.
    strip->Scroll(NavigationSteps::kPageRight);
    EXPECT_EQ(Start(), 8000 + step);
    for (int i = 0; i < 10; ++i)
        strip->Scroll(NavigationSteps::kPageRight);
    EXPECT_EQ(Stop(), 20000) << "page right near the end ends at the project size";
    EXPECT_EQ(Stop() - Start(), 4000);
    for (int i = 0; i < 100; ++i)
        strip->Scroll(NavigationSteps::kLineLeft);
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Stop(), 4000);
}

TEST_F(NavigationStripTest, TheScrollBarsOwnActionsGoThroughTheSameSteps)
{
    Show(4000, 8000);
    const double step = doc->m_dRulerMajorStep;
    // The scroll bar's own actions give the same results. Page left from 4,000 + step subtracts
    // the 4,000-ms width and leaves just step.
    strip->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Start(), 4000 + step);
    EXPECT_EQ(strip->ScrollBar()->value(), static_cast<int>(4000 + step));
    strip->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Start(), step);
    strip->ScrollBar()->setSliderPosition(strip->ScrollBar()->maximum());
    EXPECT_EQ(Stop(), 20000) << "the thumb at the far right shows the project's end";
    EXPECT_EQ(Stop() - Start(), 4000);
}

TEST_F(NavigationStripTest, ADragTakesOneScrollEvery200Ms)
{
    Show(4000, 8000);
    const double step = doc->m_dRulerMajorStep;
    // The numbers are ms timestamps. The scroll at 5,000 is applied, the one at 5,150 is dropped,
    // and the one at 5,200, exactly 200 ms later, is applied. So a gap of exactly 200 ms is
    // enough.
    SendDragHScrollToNavigationView(NavigationSteps::kLineRight, 5000);
    EXPECT_EQ(Start(), 4000 + step);
    SendDragHScrollToNavigationView(NavigationSteps::kLineRight, 5150);
    EXPECT_EQ(Start(), 4000 + step) << "150 ms later: held back";
    SendDragHScrollToNavigationView(NavigationSteps::kLineRight, 5200);
    EXPECT_EQ(Start(), 4000 + 2 * step);
    EndNavigationDragScroll();
    EXPECT_FALSE(strip->Throttle().IsOn());
    // Once the drag ends the throttle is off. Two plain scrolls both apply, giving four steps in
    // all.
    SendHScrollToNavigationView(NavigationSteps::kLineRight);
    SendHScrollToNavigationView(NavigationSteps::kLineRight);
    EXPECT_EQ(Start(), 4000 + 4 * step) << "other panes' scrolls are never held back";
}

TEST_F(NavigationStripTest, ZoomingWalksTheHistoryAndComesBack)
{
    Show(4000, 8000);
    const int widest = static_cast<int>(doc->m_zoomHistory.size()) - 1;
    // Three zoom-ins take the 4,000-ms range centred on 6,000 down to 500 ms around the same
    // centre. The bar, the scroll position and the page step all follow.
    strip->ZoomIn();
    strip->ZoomIn();
    strip->ZoomIn();
    EXPECT_EQ(Start(), 5750);
    EXPECT_EQ(Stop(), 6250);
    EXPECT_EQ(bar.shownStart, 5750);
    EXPECT_EQ(strip->ScrollPosition(), 5750);
    EXPECT_EQ(strip->ScrollPage(), 500);
    strip->ZoomOut();
    strip->ZoomOut();
    strip->ZoomOut();
    EXPECT_EQ(Start(), 4000);
    EXPECT_EQ(Stop(), 8000) << "three out after three in: the range before the first in";

    // The widest history entry is the whole project, 0 to 20,000. Zooming out past it leaves the
    // index where it is, and zooming in past index 0 leaves the width where it is.
    while (doc->m_nZoomIndex < widest)
        strip->ZoomOut();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Stop(), 20000);
    strip->ZoomOut();
    EXPECT_EQ(doc->m_nZoomIndex, widest) << "at the widest entry zoom out does nothing";
    while (doc->m_nZoomIndex > 0)
        strip->ZoomIn();
    const double deepest = Stop() - Start();
    strip->ZoomIn();
    EXPECT_EQ(Stop() - Start(), deepest) << "at the deepest entry zoom in does nothing";
    EXPECT_EQ(deepest, 80) << "two frames";
}

TEST_F(NavigationStripTest, ZoomOutOfAnEmptyOrDamagedHistoryDoesNothing)
{
    Show(4000, 8000);
    // With an empty history, each index (0, 5 or -3) names no entry, so zooming neither moves the
    // range nor changes the index.
    for (int index : {0, 5, -3}) {
        SCOPED_TRACE(index);
        doc->m_zoomHistory.clear();
        doc->m_nZoomIndex = index;
        strip->ZoomOut();
        strip->ZoomIn();
        EXPECT_EQ(Start(), 4000);
        EXPECT_EQ(Stop(), 8000);
        EXPECT_EQ(doc->m_nZoomIndex, index);
    }
    // A one-entry history with index 7 has nothing at that index, so ApplyZoomEntry leaves the
    // range alone.
    doc->m_zoomHistory = {CZoomData(1000, 2000)};
    doc->m_nZoomIndex = 7;
    strip->ApplyZoomEntry();
    EXPECT_EQ(Start(), 4000) << "an index past the history's end names no entry";
}

TEST_F(NavigationStripTest, ZoomToProjectAndToRange)
{
    Show(4000, 8000);
    // The fixture set both range ends to 0, and a range with equal ends, such as 6,000 to 6,000,
    // has no length, so neither zoom moves the view.
    strip->ZoomToRange();
    EXPECT_EQ(Start(), 4000) << "no range: nothing happens";
    doc->m_dRangeStart = doc->m_dRangeStop = 6000;
    strip->ZoomToRange();
    EXPECT_EQ(Start(), 4000) << "a range of no length: nothing happens";
    doc->m_dRangeStart = 1500;
    doc->m_dRangeStop = 2500;
    // Once both ends differ, ZoomToRange shows them exactly even though the set flag is false. The
    // bar's stop label uses the compact "2:500" form.
    doc->m_bRangeSet = false;
    strip->ZoomToRange();
    EXPECT_EQ(Start(), 1500) << "the range shows exactly, set flag or not";
    EXPECT_EQ(Stop(), 2500);
    EXPECT_EQ(bar.stop, QStringLiteral("2:500"));
    strip->ZoomOut();
    EXPECT_GT(Stop() - Start(), 1000) << "the history was rebuilt around the range";

    // ZoomToProject shows 0 to 20,000 and moves the index to the last, widest history entry. With
    // nothing left outside the view, the scroll bar is disabled.
    strip->ZoomToProject();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Stop(), 20000);
    EXPECT_EQ(doc->m_nZoomIndex, static_cast<int>(doc->m_zoomHistory.size()) - 1);
    EXPECT_FALSE(strip->ScrollBar()->isEnabled()) << "nothing to scroll with the whole project in view";
}

} // namespace
