// The Project Viewer bar: its work-area labels and the overview window, which draws the project in
// miniature and scrolls the time line when its box is dragged.
#include "tests/editing/PanesFixture.h"

#include "editing/OverviewPainter.h"
#include "editing/ProjectViewerBar.h"
#include "editing/ProjectViewerWnd.h"
#include "editing/ToolTipStatic.h"
#include "editing/TracksView.h"
#include "model/panes/Readouts.h"
#include "model/panes/ScrollHelpers.h"
#include "model/project/DrawingResources.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

// Fixture: it builds a tracks view and a viewer bar on the fixture's document, gives the overview
// exactly 1002 by 30 pixels and sets the visible range to 4000..8000 ms. At the 1000 / 20000
// scale, 4000 ms falls at x 200 and 8000 ms at x 400, which the drag tests rely on.
class ProjectViewerTest : public PanesFixture
{
protected:
    void SetUp() override
    {
        PanesFixture::SetUp();
        // The tracks view must exist and be bound to the document before any test runs, because
        // releasing a drag is checked to scroll it.
        tracks = std::make_unique<CTracksView>();
        tracks->resize(kWidth, 200);
        tracks->OnInitialUpdate(doc.get());
        viewerBar = std::make_unique<CProjectViewerBar>();
        viewerBar->SetDocument(doc.get());
        viewerBar->SetBarHeight(40);
        // The overview 1,002 wide over the 20 s project: the box scales by 1000 / 20000. The bar
        // lays the overview out within its contents, beside its own title bar.
        viewerBar->resize(kOverviewWidth + 200, 60);
        // The bar is shown and events are processed so that its layout runs and the overview gets
        // a real width to measure.
        viewerBar->show();
        QApplication::processEvents();
        // The bar grows by whatever the overview still lacks, so that the title bar and labels
        // keep their share. For example, an overview that came out 870 wide makes the bar 132
        // pixels wider.
        viewerBar->resize(viewerBar->width() + kOverviewWidth - viewerBar->Overview()->width(), viewerBar->height());
        QApplication::processEvents();
        // Every pixel position in the tests below assumes these two sizes, so the test stops here
        // if the layout gave others.
        ASSERT_EQ(viewerBar->Overview()->width(), kOverviewWidth);
        ASSERT_EQ(viewerBar->Overview()->height(), 30);
        // The drag tests measure from this 4000..8000 ms range. Its length of 4000 ms is the page
        // the scroll strip is later expected to show.
        doc->m_state.SetVisibleRange(4000, 8000);
        ShowVisibleRange(*doc);
    }
    void TearDown() override
    {
        // Both views were given doc.get(), so they are destroyed before the fixture's own teardown
        // runs. The bar goes before the tracks view.
        viewerBar.reset();
        tracks.reset();
        PanesFixture::TearDown();
    }
    // The overview belongs to the bar, so the reference is only valid while viewerBar lives.
    CProjectViewerWnd& Overview() { return *viewerBar->Overview(); }

    static constexpr int kOverviewWidth = 1002;
    std::unique_ptr<CTracksView> tracks;
    std::unique_ptr<CProjectViewerBar> viewerBar;
};

// A bar that has never been sized shows the default 00:00:00:000 and reports its labels as
// unfilled. Its first resize and show fill them from the visible range in the short form 11:000.
// The stop label sits one pixel below the start label (2 + height + 1). The overview starts 2
// pixels right of the labels and leaves a 2-pixel margin on the right and 5 pixels at the top and
// bottom.
TEST_F(ProjectViewerTest, TheLabelsShowTheWorkAreaFromTheFirstSize)
{
    // The range is set before the bar is created, so the fresh bar can only have taken it from its
    // first size.
    doc->m_state.SetVisibleRange(11000, 14000);
    CProjectViewerBar fresh;
    fresh.SetDocument(doc.get());
    EXPECT_FALSE(fresh.LabelsFilled());
    EXPECT_EQ(fresh.StartLabel()->text(), QStringLiteral("00:00:00:000"));
    fresh.resize(600, 40);
    fresh.show();
    QApplication::processEvents();
    EXPECT_TRUE(fresh.LabelsFilled());
    EXPECT_EQ(fresh.StartLabel()->text(), QStringLiteral("11:000"));
    EXPECT_EQ(fresh.StopLabel()->text(), QStringLiteral("14:000"));
    EXPECT_EQ(fresh.StartLabel()->TipText(), QStringLiteral("Working area start"));
    EXPECT_EQ(fresh.StopLabel()->TipText(), QStringLiteral("Working area stop"));
    const QSize labelSize = fresh.WorkAreaLabelSize();
    EXPECT_EQ(fresh.StartLabel()->geometry(), QRect(QPoint(10, 2), labelSize));
    EXPECT_EQ(fresh.StopLabel()->geometry(), QRect(QPoint(10, 3 + labelSize.height()), labelSize));
    const QWidget* contents = fresh.widget();
    const int overviewLeft = 12 + labelSize.width();
    EXPECT_EQ(fresh.Overview()->geometry(),
              QRect(overviewLeft, 5, contents->width() - overviewLeft - 2, contents->height() - 10));
    // Setting the label texts directly bypasses the visible range.
    fresh.SetWorkAreaLabels(QStringLiteral("1:000"), QStringLiteral("2:000"));
    EXPECT_EQ(fresh.StopLabel()->text(), QStringLiteral("2:000"));
}

// The labels show whole whatever time the visible range reaches, in the font they have: no digit
// of a long time is cut at either side, no line at the bottom, and the overview stays clear of them.
TEST_F(ProjectViewerTest, TheLabelsHoldTheLongestTimeInTheirFont)
{
    struct Case
    {
        const char* name;
        double startMs;
        double stopMs;
    };
    // The cases run from a plain seconds time, through the 24-hour mark, to a three-digit hour
    // count, which gives the widest text.
    const Case cases[] = {
        {"a short range", 11000.0, 14000.0},
        {"eight hours and more", 8 * 3'600'000.0 + 20 * 60'000.0, 9 * 3'600'000.0},
        {"the 24-hour limit", 23 * 3'600'000.0 + 59 * 60'000.0 + 59'999.0, 86'400'000.0},
        {"beyond 99 hours", 88 * 3'600'000.0 + 58 * 60'000.0 + 58'888.0, 123 * 3'600'000.0},
    };
    QFont large = viewerBar->StartLabel()->font();
    // A second pass at double the point size checks that the layout follows the font rather than
    // fixed sizes.
    large.setPointSize(large.pointSize() * 2);
    for (const QFont& font : {viewerBar->StartLabel()->font(), large}) {
        viewerBar->StartLabel()->setFont(font);
        viewerBar->StopLabel()->setFont(font);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(font.pointSize()) + " pt");
            ShowWorkAreaLabels(c.startMs, c.stopMs);
            QApplication::processEvents();
            for (const CToolTipStatic* label : {viewerBar->StartLabel(), viewerBar->StopLabel()}) {
                SCOPED_TRACE(label->text().toStdString());
                const QFontMetrics metrics(label->font());
                // The whole text must fit the contents rectangle, which lies inside any frame the
                // label draws.
                EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
                    << "every digit of the time shows";
                EXPECT_LE(metrics.height(), label->contentsRect().height()) << "the line shows to its bottom";
                EXPECT_FALSE(label->geometry().intersects(viewerBar->Overview()->geometry()))
                    << "the overview leaves the label alone";
                EXPECT_TRUE(viewerBar->widget()->rect().contains(label->geometry())) << "the bar holds the label";
            }
            EXPECT_FALSE(viewerBar->StartLabel()->geometry().intersects(viewerBar->StopLabel()->geometry()));
            // QRect::right() is left + width - 1, so right() at width - 3 means the overview ends
            // with the same 2-pixel margin as in the first test.
            EXPECT_EQ(viewerBar->Overview()->geometry().right(), viewerBar->widget()->width() - 3)
                << "the overview still fills the bar right of the labels";
        }
    }
}

// A press in the middle of the box followed by a move shifts ShownStart and the labels at once.
// The document's visible range and the tracks view change only on release, which keeps the 4000 ms
// length and rebuilds the zoom history around the new start.
TEST_F(ProjectViewerTest, DraggingTheBoxScrollsTheTracksViewOnTheRelease)
{
    ASSERT_EQ(Overview().Geometry().BoxLeftX(), 200);
    ASSERT_EQ(Overview().Geometry().BoxRightX(), 400);
    // x 300 lies between the box edges 200 and 400, so the press falls in the middle zone, which
    // moves the box instead of resizing it.
    Overview().PressAt(QPoint(300, 10));
    EXPECT_EQ(Overview().Drag().Zone(), COverviewGeometry::kMiddle);
    Overview().MoveTo(QPoint(500, 10));
    EXPECT_EQ(Overview().ShownStart(), 7940);
    EXPECT_EQ(viewerBar->StartLabelText(), QStringLiteral("7:940")) << "the labels follow the drag";
    EXPECT_EQ(doc->m_state.GetVisibleStart(), 4000) << "the visible range waits for the release";
    Overview().Release();
    // The stop is the new start plus the unchanged 4000 ms length: 7940 + 4000 = 11940.
    EXPECT_EQ(doc->m_state.GetVisibleStart(), 7940);
    EXPECT_EQ(doc->m_state.GetVisibleStop(), 11940);
    EXPECT_EQ(tracks->GetTimeLineWindow().visibleStart, 7940) << "the tracks view shows the new range";
    EXPECT_EQ(strip->ScrollPosition(), 7940);
    EXPECT_EQ(strip->ScrollPage(), 4000);
    const CZoomData& current = doc->m_zoomHistory[static_cast<std::size_t>(doc->m_nZoomIndex)];
    EXPECT_EQ(current.start, 7940) << "the zoom history is rebuilt around it";
    EXPECT_EQ(CProjectViewerWnd::RangeStatusText(doc->m_state.GetVisibleStart(), doc->m_state.GetVisibleLength()),
              QStringLiteral("Start: 7:940ms, size: 4:000ms"));
}

// A press at x 700 is right of the box (200..400), so no zone is taken and the move changes
// nothing. The release still pushes the document's range back out: the scroll position goes from
// 123 to 4000, and the cleared zoom history gets an entry again.
TEST_F(ProjectViewerTest, APressOutsideTheBoxOnlyResynchronises)
{
    doc->m_zoomHistory.clear();
    strip->SetScrollPosition(123);
    Overview().PressAt(QPoint(700, 10));
    EXPECT_EQ(Overview().Drag().Zone(), COverviewGeometry::kNoZone);
    Overview().MoveTo(QPoint(800, 10));
    Overview().Release();
    EXPECT_EQ(doc->m_state.GetVisibleStart(), 4000);
    EXPECT_EQ(strip->ScrollPosition(), 4000);
    EXPECT_FALSE(doc->m_zoomHistory.empty());
}

// With a project size of zero, the overview still paints a full-width image, and a press, drag and
// release leave the visible range at 4000..8000.
TEST_F(ProjectViewerTest, AProjectOfNoSizeDrawsItsLinesAndTakesNoDrag)
{
    AddClip(AddTrack(CTrack::kVideo), 1000, 2000);
    doc->m_dProjectSize = 0.0;
    const QImage image = Overview().grab().toImage();
    EXPECT_EQ(image.width(), kOverviewWidth);
    Overview().PressAt(QPoint(300, 10));
    Overview().MoveTo(QPoint(600, 10));
    Overview().Release();
    EXPECT_EQ(doc->m_state.GetVisibleStart(), 4000);
    EXPECT_EQ(doc->m_state.GetVisibleStop(), 8000);
}

TEST_F(ProjectViewerTest, ClipsOutsideTheBoxAreDrawnInTheDarkerShade)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    CTrack* audio = AddTrack(CTrack::kAudio);
    AddClip(video, 1000, 2000);              // x 50 .. 150: left of the box
    AddClip(video, 5000, 1000)->m_bSelected = true; // x 250 .. 300: inside, selected
    AddClip(audio, 3000, 3000);              // x 150 .. 300: across the box's left edge
    doc->m_dTimeMark = 10000;
    doc->m_dRangeStart = 12000;
    doc->m_dRangeStop = 12000.005;
    const QImage image = Overview().grab().toImage();
    const auto plain = COverviewGeometry::GetFrameColors();
    // ClipBarY gives the row of the clip bar for the track at that index, so video is row 0 and
    // audio row 1, in the order the tracks were added.
    const int videoY = COverviewGeometry::ClipBarY(0);
    const int audioY = COverviewGeometry::ClipBarY(1);
    EXPECT_EQ(image.pixelColor(100, videoY), plain[1]) << "wholly outside the visible range";
    EXPECT_EQ(image.pixelColor(270, videoY), video->GetPenColor()) << "selected, inside the box";
    EXPECT_EQ(image.pixelColor(170, audioY), plain[1]) << "the part left of the box";
    EXPECT_EQ(image.pixelColor(250, audioY), plain[0]) << "the part inside it";
    EXPECT_EQ(image.pixelColor(200, audioY), plain[3]) << "the box's left edge across the bar";
    EXPECT_EQ(image.pixelColor(500, 10), QColor(255, 0, 0)) << "the current time";
    EXPECT_NE(image.pixelColor(600, COverviewGeometry::kRangeBarY), SharedGdiResources().visibleRangeColor)
        << "a range shorter than 0.01 ms is not drawn";
    EXPECT_EQ(image.pixelColor(300, 20), COverviewPainter::LightShade(SharedGdiResources().menuColor))
        << "the box's fill";

    doc->m_dRangeStop = 13000; // the range-set flag is off: drawn all the same
    const QImage ranged = Overview().grab().toImage();
    EXPECT_EQ(ranged.pixelColor(620, COverviewGeometry::kRangeBarY),
              COverviewGeometry::MakeFrameColors(SharedGdiResources().visibleRangeColor)[1]);
}

// Several tracks of clips a pixel or two wide and wider ones, some selected, one of no length after
// a longer one of its start, the box, a range and the current time: the upright and level lines
// filled give the pixels of them stroked, on either kind of pane, moved by whole pixels or not,
// with or without antialiasing.
TEST_F(ProjectViewerTest, OverviewLinesFilledMatchThemStroked)
{
    CSrc* movie = AddSource(QStringLiteral("/media/a.avi"), CSrc::kVideo | CSrc::kMovie, 60000);
    // There are four tracks, alternating video (even t) and audio (odd t).
    for (int t = 0; t < 4; ++t) {
        CTrack* track = AddTrack(t % 2 ? CTrack::kAudio : CTrack::kVideo);
        int n = 0;
        // Gaps of 7 + (n % 5) * 13 + t ms and lengths from 5 ms (a quarter of a pixel at 20 ms per
        // pixel) up to 365 ms give clips both narrower and many pixels wider than a pixel.
        for (double at = 0; at < 19000; at += 7 + (n % 5) * 13 + t, ++n) {
            // At n == 40 + t, a selected clip of zero length is added at the same start as the
            // clip that follows it.
            if (n == 40 + t)
                AddClip(track, at, 0, 0, 0, 60000, movie)->m_bSelected = true;
            CFilm* clip = AddClip(track, at, 5 + (n % 7) * (n % 3 == 0 ? 60 : 9), 0, 0, 60000, movie);
            clip->m_bSelected = n % 4 == 0;
            // The start moves past the clip just added, so clips on a track never overlap.
            at += clip->m_dDuration;
        }
    }
    doc->m_dTimeMark = 6123;
    doc->m_dRangeStart = 2000;
    doc->m_dRangeStop = 9000;
    // The geometry is built directly, with the window's own size and visible range, so the painter
    // runs without the window.
    const COverviewGeometry geometry(kOverviewWidth, 30, doc->m_dProjectSize, 4000, 8000);
    OverviewPaintInput input;
    input.geometry = &geometry;
    input.state = &doc->m_state;
    input.rangeStart = doc->m_dRangeStart;
    input.rangeStop = doc->m_dRangeStop;
    input.timeMark = doc->m_dTimeMark;
    struct Case
    {
        const char* what;
        QPointF shift;
        bool antialiased;
    } const cases[] = {
        {"as the window paints it", QPointF(0, 0), false},
        {"moved by whole pixels", QPointF(3, 2), false},
        {"moved by part of a pixel", QPointF(0.5, 0.25), false},
        {"antialiased", QPointF(0, 0), true},
    };
    COverviewPainter painter(SharedGdiResources());
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(format);
        const auto paint = [&](bool fills) {
            painter.SetLinesAsFills(fills);
            QImage image(kOverviewWidth + 4, 34, format);
            // Magenta is not among the painted colours, so any pixel the two paths leave unpainted
            // differently shows up in the comparison.
            image.fill(QColor(255, 0, 255));
            QPainter p(&image);
            // The shifts cover whole-pixel and fractional translations, because fills and strokes
            // can round to pixels differently under each.
            p.translate(c.shift);
            p.setRenderHint(QPainter::Antialiasing, c.antialiased);
            painter.Paint(p, input);
            return image;
        };
        const QImage stroked = paint(false);
        // QImage equality compares format, size and every pixel, so a single differing pixel fails
        // the case.
        EXPECT_TRUE(paint(true) == stroked);
    }
    painter.SetLinesAsFills(true);
}

// The numbers fit a light shade of about 1.15 times each channel, capped at 255 (240 becomes 276,
// held to 255), and a dark shade of two thirds, rounded down (3 becomes 2).
TEST(OverviewPainter, TheBoxShadesAreHeldWithinTheColourRange)
{
    EXPECT_EQ(COverviewPainter::LightShade(QColor(100, 200, 240)), QColor(115, 230, 255))
        << "a light menu colour does not wrap round to a dark fill";
    EXPECT_EQ(COverviewPainter::DarkShade(QColor(240, 90, 3)), QColor(160, 60, 2));
}

} // namespace
