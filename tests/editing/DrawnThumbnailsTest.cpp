// The thumbnails the lanes draw against the frames the thumbnail requests ask for: once the worker
// has nothing left to do, every thumbnail drawn finds its frame in the cache. Requests are answered
// at once, without a thread, as the worker would hand them back.
#include "tests/editing/TracksFixture.h"

#include "editing/ThumbnailSource.h"
#include "editing/TrackPainter.h"
#include "model/project/DrawingResources.h"
#include "playback/FrameImageCache.h"
#include "playback/FrameRequest.h"
#include "playback/FrameResult.h"
#include "playback/ThumbnailScheduler.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

constexpr quint32 kMovieKind = CSrc::kMovie | CSrc::kVideo;
constexpr quint32 kMovieClip = CSrc::kMovie | CSrc::kVideo;

// The cache as the tracks view hands it to the drawing, noting every look-up that found nothing.
class CCacheLookups : public IThumbnailSource
{
public:
    struct Miss
    {
        QString path;
        double time = 0.0;
        bool exact = false;
    };

    explicit CCacheLookups(CFrameImageCache& cache) : m_cache(cache) {}

    QImage FindFrame(const CSrc& source, double timeMs, bool exact) override
    {
        ++lookups;
        const QImage* image = m_cache.FindFrame(&source, timeMs, exact);
        if (!image) {
            missed.push_back({source.m_strPath, timeMs, exact});
            return {};
        }
        return *image;
    }

    int lookups = 0;
    std::vector<Miss> missed;

private:
    CFrameImageCache& m_cache;
};

std::ostream& operator<<(std::ostream& out, const std::vector<CCacheLookups::Miss>& missed)
{
    for (const auto& miss : missed) {
        out << "\n  " << miss.path.toStdString() << " at " << miss.time << (miss.exact ? " ms (exact)" : " ms");
    }
    return out;
}

class DrawnThumbnailsTest : public TracksFixture
{
protected:
    static constexpr int kPaneHeight = 200;

    void SetUp() override
    {
        TracksFixture::SetUp();
        scheduler.SetProjectState(&doc->m_state);
        cache.SetTickSource([this] { return m_nTick++; }); // the oldest frame is the first stored
    }

    CSrc* Movie(const QString& path)
    {
        CSrc* source = AddSource(path, kMovieKind, 60000.0);
        cache.AddSource(source);
        return source;
    }

    // Paints every lane at the scale, as the tracks view does: the cache's interval from the same
    // window, just before.
    void Paint(const TimeLineWindow& window)
    {
        doc->m_state.SetVisibleRange(window.visibleStart, window.visibleStop);
        doc->m_state.LayoutTracks(0, kPaneHeight);
        cache.UpdateInterval(window);
        QImage image(window.clientWidth, kPaneHeight, QImage::Format_RGB32);
        QPainter on(&image);
        const TracksPaintContext context =
            painter.MakeContext(window, kPaneHeight, 1000.0, CStrovanderDoc::kDefaultSnapshotsType, &lookups);
        painter.PaintTracksView(on, doc->m_state, 0, context, -1.0, nullptr);
    }

    // Hands back every frame asked for until nothing is wanted; a limit stops a scheduler that never
    // runs out.
    int Drain()
    {
        const QImage picture(CFrameImageCache::kThumbnailWidth, CFrameImageCache::kThumbnailHeight,
                             QImage::Format_RGB32);
        int asked = 0;
        FrameRequest request;
        while (asked < 1000 && scheduler.FindNextThumbnailRequest(request)) {
            FrameResult result;
            result.sourceId = request.sourceId;
            result.time = request.time;
            result.image = picture;
            scheduler.OnThumbnailReady(result);
            request = FrameRequest();
            ++asked;
        }
        EXPECT_LT(asked, 1000) << "the requests never ran out";
        return asked;
    }

    // What a paint at the scale misses once the worker is idle: paint (which wakes it), drain,
    // paint again.
    std::vector<CCacheLookups::Miss> MissedWhenIdle(const TimeLineWindow& window)
    {
        Paint(window);
        Drain();
        lookups.missed.clear();
        lookups.lookups = 0;
        Paint(window);
        EXPECT_GT(lookups.lookups, 0) << "the paint must look up thumbnails";
        return lookups.missed;
    }

    // Frames of a source on no track, stored first: the cache is one eviction short of its budget.
    void FillAlmost()
    {
        cache.SetFrameBudget(100); // room on the screen for 84 frames less those of the filler
        CSrc* filler = Movie(QStringLiteral("/media/filler.avi"));
        for (int i = 0; !cache.IsNearlyFull(); ++i) {
            FrameResult stored;
            stored.sourceId = cache.GetSourceId(filler);
            stored.time = 40.0 * i;
            stored.image = QImage(CFrameImageCache::kThumbnailWidth, CFrameImageCache::kThumbnailHeight,
                                  QImage::Format_RGB32);
            ASSERT_TRUE(cache.AddFrame(stored));
        }
    }

    CFrameImageCache cache;
    CThumbnailScheduler scheduler{cache, nullptr, [](const CFilm&) {}};
    CCacheLookups lookups{cache};
    CTrackPainter painter{SharedGdiResources()};

private:
    quint32 m_nTick = 0;
};

// With the cache nearly full only the frames on the screen are asked for: that must be every frame
// whose thumbnail has a pixel there, not only those whose thumbnail starts there. A pane of 1,001
// pixels over [1,000, 11,000] ms: 10 ms a pixel, a thumbnail every 320 ms, 64 pixels (640 ms) wide
// in a 48-pixel lane.
TEST_F(DrawnThumbnailsTest, ANearlyFullCacheStillFillsThumbnailsThatReachIntoTheScreen)
{
    const TimeLineWindow window{kWidth, 1000.0, 11000.0};
    const struct Case
    {
        const char* name;
        double start;
        double duration;
        double inPoint;
        bool still;
    } cases[] = {
        {"first thumbnail across the left edge (starts 20 px before it)", 800.0, 3000.0, 0.0, false},
        {"last thumbnail across the left edge (ends 30 px after it)", 0.0, 1300.0, 2000.0, false},
        {"first thumbnail in the last column (starts 0.3 px past the visible stop)", 11003.0, 2000.0, 5000.0, false},
        {"a still picture in the last column", 11003.0, 2000.0, 0.0, true},
        {"a long clip across the whole screen", 0.0, 20000.0, 1000.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_state.DeleteAllTracks();
        cache.DeleteAll();
        FillAlmost();
        ASSERT_TRUE(cache.IsNearlyFull());
        CTrack* video = AddTrack(CTrack::kVideo);
        if (c.still) {
            CSrc* picture = AddSource(QStringLiteral("/media/still.png"), CSrc::kVideo, 0.0);
            cache.AddSource(picture);
            AddClip(video, c.start, c.duration, 0, 0.0, 0.0, picture);
        } else {
            AddClip(video, c.start, c.duration, kMovieClip, c.inPoint, 60000.0, Movie(QStringLiteral("/media/m.avi")));
        }
        const auto missed = MissedWhenIdle(window);
        EXPECT_TRUE(missed.empty()) << "thumbnails drawn empty with the worker idle:" << missed;
        EXPECT_LE(cache.GetFrameCount(), cache.GetFrameBudget());
    }
}

// The first and last thumbnails are looked up exactly, within one frame duration of their time, so
// the requests must reckon a last frame's time as the drawing does, to the last bit: at these scales
// two formulas for a thumbnail's span (32 pixels' time x 2, against 64 pixels' time) differ by
// 2e-12 ms, and after an in-point moved by one frame the frame held for the old last thumbnail lies
// exactly one frame duration from the new one on one side and just beyond it on the other.
TEST_F(DrawnThumbnailsTest, AnInPointMovedByOneFrameStillFindsItsLastFrame)
{
    const struct Case
    {
        const char* name;
        int paneWidth;
        double inPoint;
        double frames; // the move
    } cases[] = {
        {"one frame later, a pane of 900 pixels", 900, 1000.0, 1.0},
        {"one frame earlier, a pane of 883 pixels", 883, 1000.0, -1.0},
        {"one frame later from the source's start", 900, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_state.DeleteAllTracks();
        cache.DeleteAll();
        const TimeLineWindow window{c.paneWidth, 12345.0, 22345.0};
        CTrack* video = AddTrack(CTrack::kVideo);
        CFilm* clip =
            AddClip(video, 13000.0, 3000.0, kMovieClip, c.inPoint, 60000.0, Movie(QStringLiteral("/media/m.avi")));
        EXPECT_TRUE(MissedWhenIdle(window).empty()) << "before the move";
        clip->m_dInPoint += c.frames * g_dFrameDelta;
        const auto missed = MissedWhenIdle(window);
        EXPECT_TRUE(missed.empty()) << "thumbnails drawn empty with the worker idle:" << missed;
    }
}

} // namespace
