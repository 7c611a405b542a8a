#include "tests/editing/TracksFixture.h"

#include "editing/ThumbnailSource.h"
#include "editing/TrackHeaderPainter.h"
#include "editing/TrackPainter.h"
#include "model/project/DrawingResources.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

constexpr int kHeight = 200;
const QColor kStripeA(200, 200, 200);
const QColor kStripeB(240, 240, 240);
const QColor kUnpainted(255, 0, 255);
const QColor kRed(255, 0, 0);

// Red frames for the sources it knows, nothing for any other.
class CRedFrames : public IThumbnailSource
{
public:
    QImage FindFrame(const CSrc& source, double, bool) override
    {
        if (source.m_strPath != QStringLiteral("/media/red.avi"))
            return {};
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(kRed);
        return image;
    }
};

class TrackPainterTest : public TracksFixture
{
protected:
    TracksPaintContext Context(quint16 snapshots = CStrovanderDoc::kDefaultSnapshotsType, double step = 1000.0)
    {
        TracksPaintContext context = painter.MakeContext(Window(), kHeight, step, snapshots, &frames);
        context.stripeA = QBrush(kStripeA);
        context.stripeB = QBrush(kStripeB);
        return context;
    }
    QImage Paint(const TracksPaintContext& context, double currentTime = -1.0, int* lanesBottom = nullptr,
                 QImage::Format format = QImage::Format_RGB32)
    {
        QImage image(kWidth, kHeight, format);
        image.fill(kUnpainted);
        QPainter p(&image);
        const int bottom = painter.PaintTracksView(p, doc->m_state, doc->m_nFirstVisibleTrack, context, currentTime, nullptr);
        if (lanesBottom)
            *lanesBottom = bottom;
        return image;
    }
    static QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

    CTrackPainter painter{SharedGdiResources()};
    CRedFrames frames;
};

TEST_F(TrackPainterTest, StripesClipsLevelLineAndTheCurrentTimeLine)
{
    CTrack* video = AddTrack(CTrack::kVideo);  // [0, 48]
    CTrack* audio = AddTrack(CTrack::kAudio);  // [48, 96]
    CFilm* sound = AddClip(audio, 2000, 3000); // x 200 - 500
    CFilm* live = AddClip(video, 4000, 1000, 0x20000); // a live clip is drawn plain
    live->m_bSelected = true;
    sound->m_strName.clear();
    live->m_strName.clear();

    int lanesBottom = 0;
    const QImage image = Paint(Context(), 7000.0, &lanesBottom);
    EXPECT_EQ(lanesBottom, 96);
    EXPECT_EQ(At(image, 50, 20), kStripeA) << "even stripe";
    EXPECT_EQ(At(image, 150, 20), kStripeB) << "odd stripe";
    EXPECT_EQ(At(image, 250, 20), kStripeA);
    EXPECT_EQ(At(image, 350, 80), audio->GetBrushColor()) << "the audio clip's fill";
    EXPECT_EQ(At(image, 350, 56), QColor(Qt::black)) << "its level line at level 1.0";
    EXPECT_EQ(At(image, 200, 60), QColor(Qt::black)) << "its left edge";
    EXPECT_EQ(At(image, 401, 20), video->GetPenColor()) << "outer selection frame";
    EXPECT_EQ(At(image, 402, 20), video->GetPenColor()) << "inner selection frame";
    EXPECT_EQ(At(image, 403, 20), video->GetBrushColor());
    for (int y : {0, 30, 95})
        EXPECT_EQ(At(image, 700, y), kRed) << "current-time line at row " << y;
    EXPECT_NE(At(image, 700, 150), kRed) << "the line stops at the lanes bottom";
    // Below the lanes: the black and white pattern, nothing left unpainted.
    int black = 0;
    for (int y = 98; y < kHeight - 1; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QColor c = At(image, x, y);
            ASSERT_TRUE(c == QColor(Qt::black) || c == QColor(Qt::white)) << x << "," << y;
            black += c == QColor(Qt::black);
        }
    }
    EXPECT_GT(black, 0);
}

TEST_F(TrackPainterTest, LanesDownToTheBottomLeaveNoPattern)
{
    for (int i = 0; i < 5; ++i)
        AddTrack(CTrack::kVideo);
    int lanesBottom = 0;
    const QImage image = Paint(Context(), -1.0, &lanesBottom);
    EXPECT_GE(lanesBottom, kHeight);
    EXPECT_EQ(At(image, 50, kHeight - 3), kStripeA);
}

TEST_F(TrackPainterTest, StripeShadesAndAMissingRulerStep)
{
    const CDrawingResources& res = SharedGdiResources();
    const TracksPaintContext shared = painter.MakeContext(Window(), kHeight, 1000, 0, nullptr);
    EXPECT_EQ(shared.stripeA.color(), res.menuColor);
    EXPECT_EQ(shared.stripeB.color(), CDrawingResources::LightenMenuColor(res.menuColor));
    // A light menu colour is lightened to white, not wrapped to black.
    EXPECT_EQ(CDrawingResources::LightenMenuColor(QColor(250, 244, 10)), QColor(255, 255, 10));

    AddTrack(CTrack::kVideo);
    // Before the ruler has chosen a step, or with one far too fine, the lane is one shade.
    for (double step : {0.0, -5.0, 0.001}) {
        const QImage image = Paint(Context(0, step));
        EXPECT_EQ(At(image, 150, 20), kStripeA) << step;
        EXPECT_EQ(At(image, 950, 20), kStripeA) << step;
    }
}

TEST_F(TrackPainterTest, PicturesFillTheirClipWithCutThumbnails)
{
    CTrack* video = AddTrack(CTrack::kVideo, 0); // a stored height of 0 snaps to 24
    ASSERT_EQ(video->GetHeight(), 24);
    ASSERT_EQ(CTrackPainter::ThumbnailSize(24), QSize(32, 24));
    CSrc* red = AddSource(QStringLiteral("/media/red.avi"), 0x2, 0);
    CSrc* missing = AddSource(QStringLiteral("/media/missing.png"), 0x2, 0);
    for (CFilm* clip : {AddClip(video, 1000, 700, 0, 0, 0, red), AddClip(video, 3000, 200, 0, 0, 0, red),
                        AddClip(video, 5000, 500, 0, 0, 0, missing)})
        clip->m_strName.clear();

    const QImage image = Paint(Context());
    // [100, 170): first [100, 132), a filler cut at 138, the last [138, 170).
    EXPECT_EQ(At(image, 110, 12), kRed);
    EXPECT_EQ(At(image, 100, 12), QColor(Qt::black)) << "thumbnail frame";
    EXPECT_EQ(At(image, 131, 12), QColor(Qt::black));
    EXPECT_EQ(At(image, 134, 12), kRed) << "the filler";
    EXPECT_EQ(At(image, 137, 12), QColor(Qt::black)) << "cut at the last thumbnail";
    EXPECT_EQ(At(image, 150, 12), kRed) << "the last thumbnail";
    EXPECT_EQ(At(image, 169, 12), QColor(Qt::black));
    EXPECT_EQ(At(image, 175, 12), kStripeB) << "nothing beyond the clip";
    // Narrower than a thumbnail: one thumbnail cut at the clip's end.
    EXPECT_EQ(At(image, 310, 12), kRed);
    EXPECT_EQ(At(image, 319, 12), QColor(Qt::black));
    EXPECT_EQ(At(image, 322, 12), kStripeB);
    // A picture not at hand: an empty white box.
    EXPECT_EQ(At(image, 510, 12), QColor(Qt::white));
}

TEST_F(TrackPainterTest, APictureClipFarWiderThanThePaneDrawsOnlyWhatIsSeen)
{
    CTrack* video = AddTrack(CTrack::kVideo, 24);
    CSrc* red = AddSource(QStringLiteral("/media/red.avi"), 0x2, 0);
    AddClip(video, 0, 8.0e7, 0, 0, 0, red)->m_strName.clear();
    doc->m_state.SetVisibleRange(4.0e7, 4.0e7 + 10.0); // 0.01 ms a pixel: the clip is 8e9 pixels wide
    const QImage image = Paint(Context(0x204, 1.0e9));
    EXPECT_EQ(At(image, 500, 12), kRed);
}

TEST_F(TrackPainterTest, MovieFirstAndLastFramesWithABoxBetween)
{
    CTrack* video = AddTrack(CTrack::kVideo); // 48: thumbnails 64 wide
    CSrc* red = AddSource(QStringLiteral("/media/red.avi"), 0x10002, 60000);
    CFilm* movie = AddClip(video, 5000, 3000, 0x10002, 0, 60000, red); // x 500 - 800
    movie->m_strName.clear();
    const QImage image = Paint(Context(CTrackPainter::kMoviesFirstAndLast));
    EXPECT_EQ(At(image, 530, 20), kRed) << "first frame";
    EXPECT_EQ(At(image, 770, 20), kRed) << "last frame";
    EXPECT_EQ(At(image, 650, 20), video->GetBrushColor()) << "the box between";

    const QImage plain = Paint(Context(CTrackPainter::kMoviesPlain));
    EXPECT_EQ(At(plain, 530, 20), video->GetBrushColor()) << "movies without thumbnails";
}

TEST_F(TrackPainterTest, MovingTitlePicturesAreClippedToTheSlantedShape)
{
    CTrack* titles = AddTrack(CTrack::kMovingTitle);
    titles->m_dSpeed = 1.0;
    titles->m_nTitleWidth = 100; // lead 2000 ms
    CSrc* red = AddSource(QStringLiteral("/media/red.avi"), 0x2, 0);
    AddClip(titles, 4000, 2000, 0, 0, 0, red)->m_strName.clear(); // top 400-600, bottom 200-400
    const QImage image = Paint(Context(CTrackPainter::kPicturesWithThumbnails));
    EXPECT_EQ(At(image, 500, 5), kRed);
    EXPECT_EQ(At(image, 250, 42), kRed);
    EXPECT_EQ(At(image, 300, 5), kStripeB) << "outside the shape";
    EXPECT_EQ(At(image, 500, 42), kStripeB) << "outside the shape";
}

// Where two pictures differ: the first pixel and how many.
::testing::AssertionResult SamePixels(const QImage& expected, const QImage& actual)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    QPoint first;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (expected.pixel(x, y) != actual.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at " << first.x() << ","
                                         << first.y() << ": " << qPrintable(expected.pixelColor(first).name())
                                         << " expected, " << qPrintable(actual.pixelColor(first).name());
}

// Clips of every kind and width, some selected, named, faded or cut by the pane's edges, over lanes
// of three heights: rows [0, 48) video, [48, 96) audio, [96, 144) moving titles, [144, 168) slide
// titles, [168, 192) pictures, then the pattern.
class TrackPainterRepaintTest : public TrackPainterTest
{
protected:
    void SetUp() override
    {
        TrackPainterTest::SetUp();
        CTrack* video = AddTrack(CTrack::kVideo);
        CTrack* audio = AddTrack(CTrack::kAudio);
        CTrack* moving = AddTrack(CTrack::kMovingTitle);
        moving->m_dSpeed = 1.0;
        moving->m_nTitleWidth = 100; // lead 2000 ms
        CTrack* slides = AddTrack(CTrack::kSlideTitle, CTrack::kHeightSmall);
        AddTrack(CTrack::kVideo, CTrack::kHeightLarge, false); // hidden: no lane
        CTrack* pictures = AddTrack(CTrack::kVideo, CTrack::kHeightSmall);
        const quint32 movieVideo = CSrc::kVideo | CSrc::kMovie;
        const quint32 movieAudio = CSrc::kAudio | CSrc::kMovie;
        CSrc* movie = AddSource(QStringLiteral("/media/red.avi"), movieVideo | CSrc::kAudio, 60000);
        CSrc* picture = AddSource(QStringLiteral("/media/red.avi"), CSrc::kVideo, 0);
        CSrc* missing = AddSource(QStringLiteral("/media/missing.png"), CSrc::kVideo, 0);

        AddClip(video, -700, 1200, movieVideo, 0, 60000, movie);             // cut by the left edge
        AddClip(video, 600, 3000, movieVideo, 1000, 60000, movie)->m_bSelected = true;
        AddClip(audio, 3700, 296, movieAudio, 0, 60000, movie); // its end rounds up to x 400
        AddClip(video, 4000, 25, movieVideo, 0, 60000, movie);               // 2.5 pixels
        AddClip(video, 4100, 10, movieVideo, 0, 60000, movie);               // exactly a pixel
        AddDenseRun(video, 4500, 5100, 3, 4, movie, movieVideo);
        AddClip(video, 8000, 4000, movieVideo, 0, 60000, movie);             // cut by the right edge
        CFilm* sound = AddClip(audio, 1000, 2000, movieAudio, 0, 60000, movie);
        sound->m_dFadeIn = 300;
        sound->m_dFadeOut = 450;
        sound->m_dLevel = 0.5;
        sound->m_bSelected = true;
        AddClip(audio, 3500, 20, movieAudio, 0, 60000, movie); // too narrow for a fade line
        AddDenseRun(audio, 6000, 6200, 2, 7, movie, movieAudio);
        AddClip(audio, 9500, 3000, movieAudio, 0, 60000, movie)->m_dFadeIn = 1000;
        AddClip(moving, 4000, 2000, 0, 0, 0, picture);
        AddClip(moving, 7000, 800, 0, 0, 0, picture)->m_bSelected = true;
        CFilm* slide = AddClip(slides, 1000, 1000, 0, 0, 0, picture);
        slide->m_dFadeIn = 200;
        slide->m_dFadeOut = 200;
        AddClip(slides, 3000, 200, 0, 0, 0, missing);
        AddClip(pictures, 1000, 700, 0, 0, 0, picture);
        AddClip(pictures, 5000, 500, 0, 0, 0, missing)->m_bSelected = true;
        doc->m_state.LayoutTracks(0, kHeight);
    }
    // Clips of the given length every step ms over [from, to), every fifth selected.
    void AddDenseRun(CTrack* track, double from, double to, double length, double step, CSrc* source, quint32 flags)
    {
        int n = 0;
        for (double t = from; t < to; t += step) {
            CFilm* clip = AddClip(track, t, length, flags, 0, 60000, source);
            clip->m_bSelected = n++ % 5 == 0;
            clip->m_strName.clear();
        }
    }
    // The pane painted as a repaint of each rectangle in turn, on a picture of the unpainted colour.
    QImage PaintInParts(const std::vector<QRect>& parts, const QRect* band)
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(kUnpainted);
        QPainter p(&image);
        for (const QRect& part : parts) {
            TracksPaintContext context = Context(CTrackPainter::kMoviesEveryFrame | CTrackPainter::kPicturesWithThumbnails);
            context.exposed = part;
            const int bottom = painter.PaintTracksView(p, doc->m_state, 0, context, kCurrentTime, band);
            EXPECT_EQ(bottom, 192) << "the lanes bottom does not depend on what is exposed";
        }
        return image;
    }
    static std::vector<QRect> Grid(const std::vector<int>& xs, const std::vector<int>& ys)
    {
        std::vector<QRect> parts;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            for (std::size_t j = 0; j + 1 < ys.size(); ++j)
                parts.push_back(QRect(QPoint(xs[i], ys[j]), QPoint(xs[i + 1] - 1, ys[j + 1] - 1)));
        return parts;
    }
    static constexpr double kCurrentTime = 4321.0;
};

TEST_F(TrackPainterRepaintTest, RepaintsOfExposedPartsComposeIntoTheWholePane)
{
    const QRect band(300, 30, 200, 100);
    const QImage whole = PaintInParts({QRect(0, 0, kWidth, kHeight)}, &band);
    std::vector<int> everyThirtySeventhRow;
    for (int y = 0; y < kHeight; y += 37)
        everyThirtySeventhRow.push_back(y);
    everyThirtySeventhRow.push_back(kHeight);
    std::vector<int> everyNinetySeventhColumn;
    for (int x = 0; x < kWidth; x += 97)
        everyNinetySeventhColumn.push_back(x);
    everyNinetySeventhColumn.push_back(kWidth);
    std::vector<int> columnsAroundTheRun; // one-pixel columns over the dense run's start and end
    for (int x : {0, 445, 446, 447, 448, 449, 450, 451, 452, 453, 508, 509, 510, 511, 512, kWidth})
        columnsAroundTheRun.push_back(x);

    struct Case
    {
        const char* name;
        std::vector<QRect> parts;
    };
    const Case cases[] = {
        {"strips of uneven widths, cut at clip edges and inside clips",
         Grid({0, 1, 49, 50, 51, 60, 203, 350, 351, 400, 430, 499, 640, 703, 1000, kWidth}, {0, kHeight})},
        {"bands cut through lanes, frames and names", Grid({0, kWidth}, {0, 1, 5, 47, 48, 49, 100, 143, 145, 167, 190, kHeight})},
        {"a grid of tiles", Grid(everyNinetySeventhColumn, everyThirtySeventhRow)},
        {"one-pixel columns across the column marks", Grid(columnsAroundTheRun, {0, 60, kHeight})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SamePixels(whole, PaintInParts(c.parts, &band)));
    }
}

TEST_F(TrackPainterRepaintTest, NothingIsDrawnOutsideTheExposedRectangle)
{
    const QRect exposed(420, 30, 130, 80);
    const QImage image = PaintInParts({exposed}, nullptr);
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool painted = image.pixelColor(x, y) != kUnpainted;
            (exposed.contains(x, y) ? inside : outside) += painted;
        }
    }
    EXPECT_EQ(outside, 0) << "pixels painted outside the exposed rectangle";
    EXPECT_EQ(inside, exposed.width() * exposed.height()) << "every exposed pixel is painted";
}

// A pane of 10 ms a pixel. Clips shorter than that are column marks from x(start) to x(end); clips
// of a pixel or more keep their own drawing.
TEST_F(TrackPainterTest, ClipsNarrowerThanAPixelAreColumnMarks)
{
    CTrack* video = AddTrack(CTrack::kVideo); // rows [0, 48)
    CTrack* audio = AddTrack(CTrack::kAudio); // rows [48, 96)
    CSrc* red = AddSource(QStringLiteral("/media/red.avi"), CSrc::kVideo | CSrc::kAudio | CSrc::kMovie, 60000);
    const quint32 movieVideo = CSrc::kVideo | CSrc::kMovie;
    const auto addTo = [&](CTrack* track, double start, double length, bool selected) {
        CFilm* clip = AddClip(track, start, length, track == audio ? CSrc::kAudio | CSrc::kMovie : movieVideo, 0,
                              60000, red);
        clip->m_bSelected = selected;
        return clip;
    };
    // A dense run of 3 ms clips every 4 ms over [2000, 3000): x 200 to 300 on both lanes; the clip at
    // 2500 (x 250, shared with unselected neighbours) is selected.
    for (CTrack* track : {video, audio})
        for (double t = 2000; t < 3000; t += 4)
            addTo(track, t, 3, t == 2500);
    addTo(video, 5000, 5, false); // x 500
    addTo(video, 5200, 5, false); // x 520
    addTo(video, 5400, 5, true);  // x 540
    addTo(video, 7000, 10, false); // a pixel: a movie clip of a thumbnail frame one column wide
    addTo(video, 7500, 9.99, true); // just under: x 750 to 751

    const QImage image = Paint(Context(CStrovanderDoc::kDefaultSnapshotsType));
    const QColor black(Qt::black);
    const QColor selected = video->GetPenColor();
    struct Case
    {
        const char* what;
        CTrack* track;
        int x;
        QColor expected;
    };
    const Case cases[] = {
        {"before the run", video, 199, kStripeB},
        {"the run's first column", video, 200, black},
        {"a column of unselected clips", video, 249, black},
        {"a column with a selected clip among unselected ones shows the selection", video, 250, selected},
        {"the next column holds only the unselected neighbour", video, 251, black},
        {"the run's last column", video, 300, black},
        {"after the run", video, 301, kStripeB},
        {"a plain (audio) run is marked the same", audio, 200, black},
        {"its selected column", audio, 250, audio->GetPenColor()},
        {"its last column", audio, 300, black},
        {"a lone short clip", video, 500, black},
        {"between lone clips", video, 510, kStripeB},
        {"the next lone clip", video, 520, black},
        {"a lone selected clip", video, 540, selected},
        {"after it", video, 541, kStripeB},
        {"a clip of a pixel keeps its thumbnail frame", video, 700, black},
        {"which ends at its end", video, 701, kStripeB},
        {"a selected clip just under a pixel", video, 750, selected},
        {"reaching to its end", video, 751, selected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // From the frame's top row to the lane's last row (the first lane's frame row is off the pane,
        // its last row is the next lane's frame row).
        const int top = c.track->m_nLaneTop;
        const int last = c.track->m_nLaneBottom - (c.track == audio ? 1 : 2);
        for (int y : {std::max(0, top - 1), top + 20, last})
            EXPECT_EQ(At(image, c.x, y), c.expected) << "x " << c.x << ", y " << y;
    }
    // Nothing lost between columns: every column of the dense run is marked on both lanes.
    for (CTrack* track : {video, audio}) {
        for (int x = 200; x <= 300; ++x) {
            const QColor c = At(image, x, track->m_nLaneTop + 20);
            EXPECT_TRUE(c == black || c == track->GetPenColor()) << "column " << x << " of lane " << track->m_nLaneTop;
        }
    }
}

TEST(TrackHeaderPainter, ButtonsLampsAndTitleRegion)
{
    SetDefaultVideoStandard();
    const CDrawingResources& res = SharedGdiResources();
    CTrackHeaderPainter header(res);
    CTrack audio(CTrack::kAudio, 48);
    audio.m_nState = CTrack::kStateMute;
    QImage image(79, 48, QImage::Format_RGB32);
    image.fill(kUnpainted);
    {
        QPainter p(&image);
        header.DrawHeader(p, audio, 0, 79, 0);
    }
    const int column = 79 - CTrack::kStateButtonWidth;
    EXPECT_EQ(image.pixelColor(column + 4, 4), CDrawingResources::ColorFromRef(audio.m_crSoloOff)) << "solo lamp off";
    EXPECT_EQ(image.pixelColor(column + 4, 12 + 4), CDrawingResources::ColorFromRef(audio.m_crMuteOn)) << "mute lamp on";
    EXPECT_EQ(image.pixelColor(column, 12), QColor(Qt::black)) << "the pressed button's top edge is dark";
    EXPECT_EQ(image.pixelColor(column, 0), QColor(Qt::white)) << "the raised button's top edge is light";

    CTrack slides(CTrack::kSlideTitle, 48);
    slides.m_nTitleX = 0;
    slides.m_nTitleY = 0;
    slides.m_nTitleWidth = 720;
    slides.m_nTitleHeight = 576;
    EXPECT_EQ(CTrackHeaderPainter::TitleRegionRect(slides, 0), QRect(3, 7, 20, 15));
    slides.m_nTitleWidth = 10; // less than a step of the small picture
    EXPECT_EQ(CTrackHeaderPainter::TitleRegionRect(slides, 100).size(), QSize(2, 15));
}

// A name wider than its header is broken or cut with an ellipsis, never clipped through a glyph:
// no ink reaches the name space's right edge, and every line drawn fits the space.
TEST(TrackHeaderPainter, NamesShowOnlyWholeGlyphs)
{
    const CDrawingResources& res = SharedGdiResources();
    CTrackHeaderPainter header(res);
    constexpr int kHeaderWidth = 79;
    constexpr int kScrollBarWidth = 16;
    struct Case
    {
        const char* name;
        const char* trackName;
        int kind;
        int height;
        bool whole; // all of the name shows, without an ellipsis
    };
    const Case cases[] = {
        {"the slide-show track's default name", "Title track(slide) number 1", CTrack::kSlideTitle, 96, true},
        {"the moving-title track's default name, one line", "Title track(movable) number 1", CTrack::kMovingTitle, 48,
         false},
        {"one word wider than the header", "Superlongtracknamewithoutblanks", CTrack::kAudio, 96, true},
        {"words that all fit", "Voice over", CTrack::kAudio, 96, true},
        {"more than the lines hold", "one two three four five six seven eight nine ten", CTrack::kVideo, 96, false},
    };
    const auto withoutBlanks = [](QString text) { return text.remove(QLatin1Char(' ')); };
    const QFontMetrics metrics(res.font);
    const QColor background = res.menuBrush.color();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTrack track(c.kind, c.height);
        track.m_strName = QString::fromLatin1(c.trackName);
        QImage image(kHeaderWidth, c.height, QImage::Format_RGB32);
        image.fill(kUnpainted);
        {
            QPainter p(&image);
            header.DrawHeader(p, track, 0, kHeaderWidth, kScrollBarWidth);
        }
        const QRect name = CTrackHeaderPainter::NameRect(track, 0, kHeaderWidth, kScrollBarWidth);
        ASSERT_FALSE(name.isEmpty());
        int ink = 0;
        for (int y = name.top(); y <= name.bottom(); ++y) {
            EXPECT_EQ(image.pixelColor(name.right(), y).name().toStdString(), background.name().toStdString())
                << "a glyph cut at the right edge, row " << y;
            for (int x = name.left(); x < name.right(); ++x)
                ink += image.pixelColor(x, y) != background ? 1 : 0;
        }
        EXPECT_GT(ink, 0) << "the name is drawn";

        const int maxLines = 1 + (name.height() - metrics.height()) / metrics.lineSpacing();
        const QStringList lines = CTrackHeaderPainter::NameLines(track.m_strName, res.font, name.width(), maxLines);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_LE(lines.size(), maxLines);
        if (c.kind == CTrack::kSlideTitle) {
            EXPECT_TRUE(lines.contains(QStringLiteral("track")) && lines.contains(QStringLiteral("(slide)")))
                << "a word breaks before its bracket: " << lines.join(QLatin1Char('|')).toStdString();
        }
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), name.width()) << line.toStdString();
        if (c.whole)
            EXPECT_EQ(withoutBlanks(lines.join(QString())), withoutBlanks(track.m_strName)) << "nothing left out";
        else
            EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << "the cut is marked";
    }
}

} // namespace

namespace {

// Frames whose every pixel differs from its neighbours, so that a picture column taken from the
// wrong place shows; a translucent one for glass.avi; of three bytes a pixel, as the thumbnail
// decoder makes them, for decoded.avi; none for any other source.
class CPatternFrames : public IThumbnailSource
{
public:
    QImage FindFrame(const CSrc& source, double time, bool) override
    {
        const bool glass = source.m_strPath == QStringLiteral("/media/glass.avi");
        const bool decoded = source.m_strPath == QStringLiteral("/media/decoded.avi");
        if (!glass && !decoded && source.m_strPath != QStringLiteral("/media/pattern.avi"))
            return {};
        QImage image(64, 48,
                     glass ? QImage::Format_ARGB32_Premultiplied
                           : decoded ? QImage::Format_RGB888 : QImage::Format_RGB32);
        const int shade = static_cast<int>(time / 10.0) % 64;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, glass ? qRgba(0, x, y, 128) : qRgb(x * 4, y * 5, shade * 4 + (decoded ? 1 : 0)));
        return image;
    }
};

} // namespace

// Lanes of every kind with clips of the given lengths in turn (ms, 10 ms a pixel), the gaps
// between them in turn, some selected, all named, most faded, at levels of their own, from their
// frames; now and then a clip of no length shares its start with the next one.
class TrackPainterLanesTest : public TrackPainterTest
{
protected:
    void AddLanes(const std::vector<double>& lengths, const std::vector<double>& gaps)
    {
        CSrc* movie = AddSource(QStringLiteral("/media/pattern.avi"), CSrc::kVideo | CSrc::kAudio | CSrc::kMovie, 60000);
        CSrc* glass = AddSource(QStringLiteral("/media/glass.avi"), CSrc::kVideo | CSrc::kMovie, 60000);
        CSrc* decoded = AddSource(QStringLiteral("/media/decoded.avi"), CSrc::kVideo | CSrc::kMovie, 60000);
        CSrc* picture = AddSource(QStringLiteral("/media/pattern.avi"), CSrc::kVideo, 0);
        CSrc* missing = AddSource(QStringLiteral("/media/missing.png"), CSrc::kVideo, 0);
        const quint32 movieVideo = CSrc::kVideo | CSrc::kMovie;
        const quint32 movieAudio = CSrc::kAudio | CSrc::kMovie;
        struct Lane
        {
            quint32 kind;
            int height;
            CSrc* source;
            quint32 flags;
        };
        const Lane lanes[] = {
            {CTrack::kVideo, CTrack::kHeightMedium, movie, movieVideo},       // unscaled thumbnails
            {CTrack::kAudio, CTrack::kHeightMedium, movie, movieAudio},       // faded plain boxes
            {CTrack::kVideo, CTrack::kHeightSmall, movie, movieVideo},        // scaled thumbnails
            {CTrack::kVideo, CTrack::kHeightMedium, glass, movieVideo},       // translucent thumbnails
            {CTrack::kVideo, CTrack::kHeightMedium, decoded, movieVideo},     // thumbnails of three bytes a pixel
            {CTrack::kVideo, CTrack::kHeightMedium, picture, 0},              // still pictures
            {CTrack::kSlideTitle, CTrack::kHeightSmall, missing, 0},          // no picture, fade lines
            {CTrack::kVideo, CTrack::kHeightMedium, movie, movieVideo | CSrc::kLive},
            {CTrack::kVideo, CTrack::kHeightLarge, missing, movieVideo},      // no frame at hand
        };
        for (const Lane& lane : lanes) {
            CTrack* track = AddTrack(lane.kind, lane.height);
            int n = 0;
            for (double t = -50; t < kVisibleStop + 50; ++n) {
                const double length = lengths[n % lengths.size()];
                if (n % 11 == 5) {
                    CFilm* none = AddClip(track, t, 0, lane.flags, 0, 60000, lane.source);
                    none->m_bSelected = n % 2 == 0;
                }
                CFilm* clip = AddClip(track, t, length, lane.flags, (n % 9) * 100.0, 60000, lane.source);
                clip->m_bSelected = n % 3 == 0 || n % 7 == 0;
                clip->m_dFadeIn = (n % 4) * 5;
                clip->m_dFadeOut = (n % 5) * 4;
                clip->m_dLevel = 0.1 * (n % 11);
                t += length + gaps[n % gaps.size()];
            }
        }
        doc->m_state.LayoutTracks(0, kHeight);
    }

    // Paints the lanes one way and the other (choose(false), then choose(true)) for each kind of
    // thumbnails, an exposed part cutting clips, and the lanes scrolled, onto panes of either kind
    // a window's backing store may be: the pixels must be alike.
    template <class Choose>
    void ExpectBothWaysAlike(Choose choose)
    {
        struct Case
        {
            const char* what;
            quint16 snapshots;
            QRect exposed;
        };
        const Case cases[] = {
            {"every frame, the whole pane", CTrackPainter::kMoviesEveryFrame | CTrackPainter::kPicturesWithThumbnails,
             QRect(0, 0, kWidth, kHeight)},
            {"first and last frames", CTrackPainter::kMoviesFirstAndLast | CTrackPainter::kPicturesWithThumbnails,
             QRect(0, 0, kWidth, kHeight)},
            {"plain boxes", CTrackPainter::kMoviesPlain | CTrackPainter::kPicturesPlain, QRect(0, 0, kWidth, kHeight)},
            {"an exposed part cutting clips", CTrackPainter::kMoviesEveryFrame | CTrackPainter::kPicturesWithThumbnails,
             QRect(301, 30, 257, 120)},
        };
        // The lanes reach below the pane: the last ones are seen scrolled, and the last lane ends
        // above the pattern.
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const int firstVisible : {0, 4, 5})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(firstVisible);
            SCOPED_TRACE(format);
            doc->m_nFirstVisibleTrack = firstVisible;
            TracksPaintContext context = painter.MakeContext(Window(), kHeight, 1000.0, c.snapshots, &pattern);
            context.stripeA = QBrush(kStripeA);
            context.stripeB = QBrush(kStripeB);
            context.exposed = c.exposed;
            choose(false);
            const QImage oneWay = Paint(context, -1.0, nullptr, format);
            choose(true);
            const QImage otherWay = Paint(context, -1.0, nullptr, format);
            EXPECT_TRUE(SamePixels(oneWay, otherWay));
        }
    }

    CPatternFrames pattern;
};

// Lanes of clips 1.8 to 4 pixels wide, touching or a little apart, some selected, all named, the
// audio ones faded, among a few wider and narrower ones: composing them into columns gives the
// pixels of drawing each one.
TEST_F(TrackPainterLanesTest, NarrowClipsComposedMatchThemDrawnOneByOne)
{
    AddLanes({18, 25, 31, 40, 22, 29, 3, 35, 120, 27}, {0, 4, 7, 0, 12, 0, 5});
    ExpectBothWaysAlike([this](bool compose) { painter.SetComposeNarrowClips(compose); });
}

// Dense lanes of clips 4 to 12 pixels wide (named, some selected, the audio ones faded) among a few
// wider and narrower ones, with the short ways on: each lane drawn into a scratch image of its own,
// its fills written into the pixels, gives the pixels of the lane drawn on the pane.
TEST_F(TrackPainterLanesTest, LanesDrawnInAScratchImageMatchThemDrawnOnThePane)
{
    AddLanes({40, 80, 120, 40, 47, 3, 80, 400, 120, 12}, {20, 40, 0, 60, 3, 40});
    int n = 0;
    for (const auto& track : doc->m_state.GetTracks()) {
        for (const auto& clip : track->GetClips())
            clip->m_strName = QStringLiteral("Clip %1").arg(n++);
    }
    ExpectBothWaysAlike([this](bool scratch) { painter.SetComposeLanes(scratch); });
}

// Clips 4 to 20 pixels wide, with names short and long that their clips cut at every column or
// leave out whole, among a few wider and narrower ones: the short ways (and the composing of the
// narrowest into columns) give the pixels of the long ones.
TEST_F(TrackPainterLanesTest, ClipsAFewPixelsWideDrawnTheShortWayMatchTheLongWay)
{
    AddLanes({40, 47, 55, 62, 70, 81, 90, 104, 117, 133, 150, 166, 181, 200, 12, 400},
             {0, 3, 10, 0, 25, 0, 7, 60});
    int n = 0;
    const QString names[] = {QStringLiteral("W"), QStringLiteral("i"), QStringLiteral("Interview take 12 (long)"),
                             QStringLiteral("jQ"), QString(), QStringLiteral("Ünïcödé Ŵ")};
    for (const auto& track : doc->m_state.GetTracks()) {
        for (const auto& clip : track->GetClips()) {
            if (n % 4 == 0)
                clip->m_strName = names[(n / 4) % std::size(names)];
            ++n;
        }
    }
    ExpectBothWaysAlike([this](bool shortcuts) {
        painter.SetNarrowShortcuts(shortcuts);
        painter.SetComposeNarrowClips(shortcuts);
    });

    // The names must show for the comparison to mean anything.
    const TracksPaintContext context = painter.MakeContext(Window(), kHeight, 1000.0,
                                                           CStrovanderDoc::kDefaultSnapshotsType, &pattern);
    const QImage named = Paint(context);
    for (const auto& track : doc->m_state.GetTracks()) {
        for (const auto& clip : track->GetClips())
            clip->m_strName.clear();
    }
    EXPECT_FALSE(SamePixels(named, Paint(context))) << "no name left a pixel";
}
