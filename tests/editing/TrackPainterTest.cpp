#include "tests/editing/TracksFixture.h"

#include "editing/ThumbnailSource.h"
#include "editing/TrackHeaderPainter.h"
#include "editing/TrackPainter.h"
#include "model/project/DrawingResources.h"

#include <QImage>
#include <QPainter>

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
    QImage Paint(const TracksPaintContext& context, double currentTime = -1.0, int* lanesBottom = nullptr)
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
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

} // namespace
