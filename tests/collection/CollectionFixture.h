#pragma once
// A project for the clip collection tests: the recording UI services, a document made active with
// the default track set (video 1, video 2, audio 1, audio 2, slide-show title, moving title), a
// stand-in main frame over a real play map, a tracks pane of 1,001 pixels over [0, 10,000] ms (one
// pixel is 10 ms), and media files written once per test program.
#include "model/document/StrovanderDoc.h"
#include "model/panes/DocumentPanes.h"
#include "model/panes/MovieFrameSize.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/TracksWindow.h"
#include "model/sources/DraggedItems.h"
#include "platform/RecordingUiServices.h"
#include "playback/PlayMap.h"
#include "tests/support/MediaFixtures.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace CollectionTest {

enum TrackIndex { kVideo1 = 0, kVideo2 = 1, kAudio1 = 2, kAudio2 = 3, kSlide = 4, kMoving = 5 };

struct MediaFiles
{
    QString movie;     // 64x48 Motion-JPEG, 1 s, with 8 kHz sound
    QString raw;       // 64x48 raw video, 1 s, with sound
    QString other;     // 70x46 MPEG-4 video only, 1 s
    QString sound;     // 0.5 s WAV
    QString png;       // 80x60
    QString bmp;       // 40x30
    QString jpg;       // 32x24
    QString garbage;   // an .avi that is no movie
    QString truncated; // the first 300 bytes of movie
    QString directory;
    bool ok = false;
};

inline const MediaFiles& Media()
{
    static QTemporaryDir dir;
    static const MediaFiles files = [] {
        MediaFiles m;
        m.directory = dir.path();
        m.movie = dir.filePath(QStringLiteral("movie.avi"));
        m.raw = dir.filePath(QStringLiteral("raw.AVI"));
        m.other = dir.filePath(QStringLiteral("other.avi"));
        m.sound = dir.filePath(QStringLiteral("sound.Wav"));
        m.png = dir.filePath(QStringLiteral("picture.png"));
        m.bmp = dir.filePath(QStringLiteral("picture.BMP"));
        m.jpg = dir.filePath(QStringLiteral("picture.jpg"));
        m.garbage = dir.filePath(QStringLiteral("garbage.avi"));
        m.truncated = dir.filePath(QStringLiteral("truncated.avi"));
        m.ok = dir.isValid() && MediaFixtures::WriteMovie(m.movie, MediaFixtures::MjpegPcmAvi(), nullptr)
            && MediaFixtures::WriteMovie(m.raw, MediaFixtures::RawVideoAvi(), nullptr)
            && MediaFixtures::WriteMovie(m.other, MediaFixtures::Mpeg4VideoOnlyAvi(), nullptr)
            && MediaFixtures::WriteMovie(m.sound, MediaFixtures::PcmWav(), nullptr)
            && MediaFixtures::WritePicture(m.png, "png", 80, 60, nullptr)
            && MediaFixtures::WritePicture(m.bmp, "bmp", 40, 30, nullptr)
            && MediaFixtures::WritePicture(m.jpg, "jpg", 32, 24, nullptr)
            && MediaFixtures::WriteGarbage(m.garbage, 4000, 7, nullptr)
            && MediaFixtures::WriteTruncatedCopy(m.movie, m.truncated, 300, nullptr);
        return m;
    }();
    return files;
}

// The main frame's part: a real play map, the frame-image cache's sources and the movie frame size
// taken from the first movie clip, as the frame does them.
class CFakeFrame : public IFrameServices
{
public:
    CFakeFrame() : m_registration(CViewRegistry::Instance().frame, this) {}

    bool AddSourceToPlayMap(const CSrc& source) override
    {
        playMapCalls.push_back(source.m_strPath);
        if (refusedPaths.count(source.m_strPath))
            return false;
        return playMap.AddSourceToPlayMap(source);
    }
    void AddFrameImageSource(const CSrc& source) override { frameImages.insert(&source); }
    void RemoveFrameImageSource(const CSrc& source) override { frameImages.erase(&source); }
    void SetVideoSizeFromClip(const CFilm& clip) override
    {
        ++videoSizeCalls;
        const CStrovanderDoc* doc = GetActiveDoc();
        if (!clip.m_pSrc || !doc || doc->m_state.CountMovieClips() != 0)
            return;
        if ((clip.m_nFlags & CSrc::kVideo) && (clip.m_nFlags & CSrc::kMovie)) {
            g_nMovieFrameWidth = clip.m_pSrc->m_nWidth;
            g_nMovieFrameHeight = clip.m_pSrc->m_nHeight;
        }
    }

    CPlayMap playMap;
    std::vector<QString> playMapCalls;
    std::set<const CSrc*> frameImages;
    std::set<QString> refusedPaths;
    int videoSizeCalls = 0;

private:
    CScopedRegistration<IFrameServices> m_registration;
};

// The clip collection bar's part: counts the refills and hands them to a list when one is set.
class CFakeCollectionPane : public IClipCollectionPane
{
public:
    CFakeCollectionPane() : m_registration(CViewRegistry::Instance().clipCollection, this) {}
    void SetFilterLabel(const QString&) override {}
    void RefillClipList() override
    {
        ++refills;
        if (onRefill)
            onRefill();
    }
    int refills = 0;
    std::function<void()> onRefill;

private:
    CScopedRegistration<IClipCollectionPane> m_registration;
};

// The tracks view's scale for the tracks' outlines, with the repaints it was asked for.
class CFakeTracksWindow : public ITracksWindow
{
public:
    explicit CFakeTracksWindow(const CStrovanderDoc& doc, int width) : m_doc(doc), m_width(width) {}
    TimeLineWindow GetTimeLineWindow() const override { return m_doc.m_state.GetTimeLineWindow(m_width); }
    void InvalidateRect(const QRect& rect, bool) override { repaints.push_back(rect); }
    std::vector<QRect> repaints;

private:
    const CStrovanderDoc& m_doc;
    int m_width;
};

class CollectionFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1001;
    static constexpr int kHeight = 400;

    void SetUp() override
    {
        ASSERT_TRUE(Media().ok);
        SetDefaultVideoStandard();
        g_nMovieFrameWidth = 0;
        g_nMovieFrameHeight = 0;
        CDraggedItems::Instance().Clear();
        doc = std::make_unique<CStrovanderDoc>();
        ConnectDocumentToPanes(*doc);
        CViewRegistry::Instance().activeDoc = doc.get();
        doc->m_state.CreateDefaultTracks();
        doc->m_state.SetVisibleRange(0.0, 10000.0);
        doc->m_dProjectSize = 20000.0;
        doc->m_nFirstVisibleTrack = 0;
        doc->ClearUndoHistory();
        window = std::make_unique<CFakeTracksWindow>(*doc, kWidth);
        doc->m_state.SetTracksWindow(window.get());
        doc->m_state.LayoutTracks(0, kHeight);
        ui.Clear();
    }

    void TearDown() override
    {
        CDraggedItems::Instance().Clear();
        doc->m_state.SetTracksWindow(nullptr);
        CViewRegistry::Instance().activeDoc = nullptr;
        doc.reset();
        g_nMovieFrameWidth = 0;
        g_nMovieFrameHeight = 0;
    }

    CTrack* Track(int index) const { return doc->m_state.GetTrack(index); }
    QSize Client() const { return QSize(kWidth, kHeight); }
    // A point in the middle of a track's lane at a time (one pixel per 10 ms).
    QPoint At(int trackIndex, double ms) const
    {
        const CTrack* track = Track(trackIndex);
        return QPoint(TimeToPixel(ms, doc->m_state.GetTimeLineWindow(kWidth)),
                      (track->m_nLaneTop + track->m_nLaneBottom) / 2);
    }
    int UndoCount() const { return doc->GetUndoManager().GetRecordCount(); }

    // A source of the collection made by hand (no file behind it).
    CSrc* AddSource(const QString& path, quint32 kind, double duration, int width = 64, int height = 48)
    {
        auto source = std::make_unique<CSrc>(path, path.section(u'/', -1));
        source->m_nKind = kind;
        source->m_dDuration = duration;
        source->m_nWidth = width;
        source->m_nHeight = height;
        doc->m_sources.push_back(std::move(source));
        return doc->m_sources.back().get();
    }
    CFilm* AddClip(int trackIndex, double start, double duration, CSrc* source = nullptr, quint32 flags = 0)
    {
        auto clip = std::make_unique<CFilm>(source);
        clip->m_dStart = start;
        clip->m_dDuration = duration;
        clip->m_nFlags = flags;
        CFilm* inserted = Track(trackIndex)->InsertClipSorted(std::move(clip));
        EXPECT_NE(inserted, nullptr);
        if (inserted && source)
            ++source->m_nUseCount;
        return inserted;
    }
    // Every clip of the live tracks, track by track.
    std::vector<CFilm*> AllClips() const
    {
        std::vector<CFilm*> clips;
        for (const auto& track : doc->m_state.GetTracks())
            for (const auto& clip : track->GetClips())
                clips.push_back(clip.get());
        return clips;
    }
    std::vector<QString> MessageTexts() const
    {
        std::vector<QString> texts;
        for (const auto& call : ui.Messages())
            texts.push_back(call.text);
        return texts;
    }

    CRecordingUiServices ui;
    CFakeFrame frame;
    CFakeCollectionPane pane;
    std::unique_ptr<CStrovanderDoc> doc;
    std::unique_ptr<CFakeTracksWindow> window;
};

} // namespace CollectionTest
