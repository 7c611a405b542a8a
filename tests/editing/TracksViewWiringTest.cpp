// The tracks view with its collaborators wired in: the thumbnail worker over a real movie, drops of
// a drag block, the context menus.
#include "tests/editing/TracksFixture.h"

#include "editing/TracksView.h"
#include "model/sources/DragBlock.h"
#include "model/sources/SourceAdding.h"
#include "tests/support/MediaFixtures.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QMimeData>
#include <QThread>
#include <QUrl>

#include <functional>

namespace {

// Runs the event loop until the condition holds; false when it does not within the time.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

MediaFixtures::Rgb RgbOf(QRgb pixel) { return {qRed(pixel), qGreen(pixel), qBlue(pixel)}; }

class TracksViewWiringTest : public TracksFixture
{
protected:
    void SetUp() override
    {
        TracksFixture::SetUp();
        video = AddTrack(CTrack::kVideo); // rows [0, 48)
        audio = AddTrack(CTrack::kAudio); // rows [48, 96)
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { view.reset(); }

    // A movie of the fixtures in the collection: frame n is FrameColour(n) below a white band.
    CSrc* AddMovieSource()
    {
        const QString path = dir.filePath(QStringLiteral("colours.avi"));
        QString error;
        EXPECT_TRUE(MediaFixtures::WriteMovie(path, MediaFixtures::RawVideoAvi(), &error)) << error.toStdString();
        std::unique_ptr<CSrc> source = CreateSourceFromFile(path, doc->m_importExtensions);
        EXPECT_NE(source, nullptr);
        if (!source)
            return nullptr;
        doc->m_sources.push_back(std::move(source));
        return doc->m_sources.back().get();
    }

    void MakeView()
    {
        view = std::make_unique<CTracksView>();
        view->resize(kWidth, 200);
        view->OnInitialUpdate(doc.get());
        view->show();
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    CTrack* video = nullptr;
    CTrack* audio = nullptr;
    std::unique_ptr<CTracksView> view;
};

// ---- thumbnails

TEST_F(TracksViewWiringTest, AMovieClipGetsItsDecodedThumbnailPainted)
{
    CSrc* source = AddMovieSource();
    ASSERT_NE(source, nullptr);
    // In-point at frame 10 (400 ms), so a wrong frame or a frame of the wrong clip time shows.
    CFilm* clip = AddClip(video, 1000.0, 400.0, CSrc::kMovie | CSrc::kVideo, 400.0, source->m_dDuration, source);
    ASSERT_NE(clip, nullptr);
    MakeView();
    ASSERT_NE(view->FrameImages().GetWorker(), nullptr);

    ASSERT_TRUE(WaitFor([&] { return view->FrameImages().HasFrame(source, clip->m_dInPoint); }))
        << "the worker never delivered the in-point frame";
    // The lane shows it: below the white band, the colour of frame 10.
    const QPoint inside(X(clip->m_dStart) + 20, video->m_nLaneTop + 40);
    const MediaFixtures::Rgb expected = MediaFixtures::FrameColour(10);
    ASSERT_TRUE(WaitFor([&] {
        const QImage shot = view->grab().toImage();
        return MediaFixtures::ColourDistance(RgbOf(shot.pixel(inside)), expected) <= 12;
    })) << "the thumbnail was not painted";
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(MediaFixtures::NearestFrame(RgbOf(shot.pixel(inside)), 25), 10);
}

TEST_F(TracksViewWiringTest, TheWorkerStopsWithTheViewAndLeavesNoListOfAGoneDocument)
{
    CSrc* source = AddMovieSource();
    ASSERT_NE(source, nullptr);
    AddClip(video, 0.0, 800.0, CSrc::kMovie | CSrc::kVideo, 0.0, source->m_dDuration, source);
    MakeView();
    EXPECT_EQ(view->FrameImages().GetSourceCount(), 1);
    // The document goes first while the worker may be decoding; the view forgets it at once.
    doc.reset();
    EXPECT_EQ(view->FrameImages().GetSourceCount(), 0);
    QApplication::processEvents();
    view.reset(); // stops the worker; must neither hang nor touch the gone source
}

} // namespace

// ---- drops

namespace {

class TracksViewDropTest : public TracksViewWiringTest
{
protected:
    // Drag events as the window system delivers them; each returns whether the view accepted it.
    bool Enter(QPoint p, const QMimeData* d)
    {
        QDragEnterEvent event(p, Qt::CopyAction | Qt::MoveAction, d, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }
    bool Move(QPoint p, const QMimeData* d)
    {
        QDragMoveEvent event(p, Qt::CopyAction | Qt::MoveAction, d, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }
    bool Drop(QPoint p, const QMimeData* d)
    {
        QDropEvent event(QPointF(p), Qt::CopyAction | Qt::MoveAction, d, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }
};

TEST_F(TracksViewDropTest, ADroppedSourceBecomesLinkedClipsInOneUndoStep)
{
    CSrc* source = AddMovieSource(); // video and sound
    ASSERT_NE(source, nullptr);
    MakeView();
    std::unique_ptr<QMimeData> data(CDragBlock::MakeMimeData(CDragBlock::BuildClipListBlock({source->m_strPath})));
    const QPoint point(X(4010.0), video->m_nLaneTop + 10);

    EXPECT_TRUE(Enter(point, data.get()));
    EXPECT_TRUE(Move(point, data.get()));
    EXPECT_TRUE(Drop(point, data.get()));

    ASSERT_EQ(video->GetClipCount(), 1);
    ASSERT_EQ(audio->GetClipCount(), 1);
    const CFilm* picture = video->GetClip(0);
    const CFilm* sound = audio->GetClip(0);
    EXPECT_DOUBLE_EQ(picture->m_dStart, 4000.0);
    EXPECT_DOUBLE_EQ(sound->m_dStart, 4000.0);
    EXPECT_EQ(picture->m_pSrc, source);
    EXPECT_TRUE(picture->m_bSelected && sound->m_bSelected);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(doc->m_state.GetClipCount() == 2);
    // The one step takes both away.
    doc->Undo();
    EXPECT_EQ(doc->m_state.GetClipCount(), 0);
    EXPECT_TRUE(view->GetDropTarget().GetDraggedPath().isEmpty());
}

TEST_F(TracksViewDropTest, DataThatIsNotOurBlockIsRefusedAndPlacesNothing)
{
    CSrc* source = AddMovieSource();
    ASSERT_NE(source, nullptr);
    MakeView();
    QMimeData text;
    text.setText(source->m_strPath); // a path dragged in from another program
    QMimeData urls;
    urls.setUrls({QUrl::fromLocalFile(source->m_strPath)});
    const QPoint point(X(4010.0), video->m_nLaneTop + 10);
    for (const QMimeData* data : {static_cast<const QMimeData*>(&text), static_cast<const QMimeData*>(&urls)}) {
        EXPECT_FALSE(Enter(point, data));
        EXPECT_FALSE(Drop(point, data));
    }
    EXPECT_EQ(doc->m_state.GetClipCount(), 0);
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(TracksViewDropTest, ADragOverAnOccupiedLaneIsRefusedAndLeavingClearsTheOutlines)
{
    CSrc* source = AddMovieSource();
    ASSERT_NE(source, nullptr);
    AddClip(video, 3000.0, 3000.0, CSrc::kMovie | CSrc::kVideo, 0.0, 0.0, nullptr);
    MakeView();
    std::unique_ptr<QMimeData> data(CDragBlock::MakeMimeData(CDragBlock::BuildClipListBlock({source->m_strPath})));
    const QPoint occupied(X(4010.0), video->m_nLaneTop + 10);
    const QPoint free(X(8010.0), video->m_nLaneTop + 10);
    EXPECT_TRUE(Enter(free, data.get()));
    EXPECT_TRUE(Move(free, data.get()));
    EXPECT_FALSE(Move(occupied, data.get()));
    QDragLeaveEvent leave;
    QApplication::sendEvent(view.get(), &leave);
    for (const auto& track : doc->m_state.GetTracks())
        EXPECT_FALSE(track->m_bOutlineShown) << track->m_strName.toStdString();
    EXPECT_EQ(doc->m_state.GetClipCount(), 1);
}

} // namespace
