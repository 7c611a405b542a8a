#pragma once
// Shared by the thumbnail tests: fixture files, a source and clip builder, waiting on the event
// loop, and decoders a test can hold at a gate.
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "platform/RecordingUiServices.h"
#include "playback/FrameRequest.h"
#include "playback/FrameResult.h"
#include "playback/ThumbnailRequester.h"
#include "playback/ThumbnailWorker.h"
#include "tests/support/MediaFixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ThumbnailTest {

inline constexpr int kTimeoutMs = 20000; // generous: a wait that needs it has failed anyway

// Runs the event loop until the condition holds; false when it still does not after the timeout.
template <class Condition>
bool WaitUntil(Condition condition, int timeoutMs = kTimeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The media fixtures, written once for the program.
struct Fixtures
{
    QTemporaryDir dir;
    QString error;
    QString raw, mjpeg, mpeg4, wav, png, bmp, garbage, truncated;

    Fixtures()
    {
        using namespace MediaFixtures;
        auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
        raw = path("raw.avi");
        mjpeg = path("mjpeg.avi");
        mpeg4 = path("mpeg4-70x46.avi");
        wav = path("sound.wav");
        png = path("quadrants-70x46.png");
        bmp = path("quadrants-128x96.bmp");
        garbage = path("garbage.avi");
        truncated = path("truncated.avi");
        const bool ok = dir.isValid() && WriteMovie(raw, RawVideoAvi(), &error)
                        && WriteMovie(mjpeg, MjpegPcmAvi(), &error) && WriteMovie(mpeg4, Mpeg4VideoOnlyAvi(), &error)
                        && WriteMovie(wav, PcmWav(), &error) && WritePicture(png, "png", 70, 46, &error)
                        && WritePicture(bmp, "bmp", 128, 96, &error) && WriteGarbage(garbage, 4000, 7, &error)
                        && WriteTruncatedCopy(raw, truncated, 300, &error);
        if (!ok && error.isEmpty())
            error = QStringLiteral("no temporary directory");
    }
};

inline const Fixtures& Files()
{
    static Fixtures files;
    return files;
}

#define REQUIRE_THUMBNAIL_FIXTURES() \
    ASSERT_TRUE(ThumbnailTest::Files().error.isEmpty()) << ThumbnailTest::Files().error.toStdString()

inline std::unique_ptr<CSrc> MakeSource(const QString& path, quint32 kind, int width = 64, int height = 48,
                                        double durationMs = 1000.0)
{
    auto source = std::make_unique<CSrc>(path, path.section(QLatin1Char('/'), -1));
    source->m_nKind = kind;
    source->m_nWidth = width;
    source->m_nHeight = height;
    source->m_dDuration = durationMs;
    return source;
}

inline constexpr quint32 kMovieVideo = CSrc::kMovie | CSrc::kVideo;
inline constexpr quint32 kStill = CSrc::kVideo;

inline CFilm* AddClip(CTrack& track, CSrc* source, double start, double duration, double inPoint = 0.0)
{
    auto clip = std::make_unique<CFilm>(source);
    clip->m_dStart = start;
    clip->m_dDuration = duration;
    clip->m_dInPoint = inPoint;
    return track.InsertClipSorted(std::move(clip));
}

inline QImage FlatImage(int r, int g, int b)
{
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(QColor(r, g, b));
    return image;
}

// A result as the worker would hand it back.
inline FrameResult Decoded(const FrameRequest& request, QImage image = FlatImage(10, 20, 30))
{
    FrameResult result;
    result.sourceId = request.sourceId;
    result.time = request.time;
    result.image = std::move(image);
    return result;
}

// Holds every decode at a gate until the test opens it; counts decodes begun and ended. Shared
// with the worker thread by reference count, so a thread left running after a stop that gave up
// still finds it.
class Gate
{
public:
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool WaitEntered(int count, int timeoutMs = kTimeoutMs)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_entered >= count; });
    }
    bool WaitReturned(int count, int timeoutMs = kTimeoutMs)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_returned >= count; });
    }
    int Entered() const
    {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    std::vector<FrameRequest> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    // Wraps a decoder: each call waits for the gate, runs the inner decoder, and is counted.
    static CThumbnailWorker::Decoder Wrap(std::shared_ptr<Gate> gate, CThumbnailWorker::Decoder inner)
    {
        return [gate, inner](const FrameRequest& request) {
            {
                std::unique_lock lock(gate->m_mutex);
                ++gate->m_entered;
                gate->m_requests.push_back(request);
                gate->m_changed.notify_all();
                gate->m_changed.wait(lock, [&] { return gate->m_open; });
            }
            FrameResult result = inner(request);
            std::lock_guard lock(gate->m_mutex);
            ++gate->m_returned;
            gate->m_changed.notify_all();
            return result;
        };
    }
    // An open gate: only counts.
    static std::shared_ptr<Gate> Opened()
    {
        auto gate = std::make_shared<Gate>();
        gate->Open();
        return gate;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_entered = 0;
    int m_returned = 0;
    std::vector<FrameRequest> m_requests;
};

// A decoder that makes a flat thumbnail without touching any file.
inline FrameResult FlatDecoder(const FrameRequest& request)
{
    return Decoded(request, FlatImage(static_cast<int>(request.time) % 256, 100, 200));
}

// A requester that hands out a fixed list of requests and keeps what comes back; it checks that
// it is only ever called on the thread that made it.
class FakeRequester : public IThumbnailRequester
{
public:
    bool FindNextThumbnailRequest(FrameRequest& request) override
    {
        ++asks;
        if (std::this_thread::get_id() != m_thread)
            ++foreignCalls;
        if (queue.empty()) {
            ++emptyAnswers;
            return false;
        }
        request = queue.front();
        queue.pop_front();
        return true;
    }
    bool OnThumbnailReady(const FrameResult& result) override
    {
        if (std::this_thread::get_id() != m_thread)
            ++foreignCalls;
        results.push_back(result);
        return true;
    }

    std::deque<FrameRequest> queue;
    std::vector<FrameResult> results;
    int asks = 0;
    int emptyAnswers = 0;
    int foreignCalls = 0;

private:
    std::thread::id m_thread = std::this_thread::get_id();
};

// Forwards to another requester and counts, for tests that use the real scheduler.
class CountingRequester : public IThumbnailRequester
{
public:
    explicit CountingRequester(IThumbnailRequester& inner) : m_inner(inner) {}
    bool FindNextThumbnailRequest(FrameRequest& request) override
    {
        const bool found = m_inner.FindNextThumbnailRequest(request);
        ++(found ? requests : emptyAnswers);
        return found;
    }
    bool OnThumbnailReady(const FrameResult& result) override
    {
        ++ready;
        return m_inner.OnThumbnailReady(result);
    }
    int requests = 0;
    int emptyAnswers = 0;
    int ready = 0;

private:
    IThumbnailRequester& m_inner;
};

// Records boxes like CRecordingUiServices and whether each came on the thread that installed it.
class ThreadCheckingUiServices : public CRecordingUiServices
{
public:
    int foreignBoxes = 0;

protected:
    MsgAnswer ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override
    {
        if (std::this_thread::get_id() != m_thread)
            ++foreignBoxes;
        return CRecordingUiServices::ShowMessageBox(text, caption, icon, buttons);
    }

private:
    std::thread::id m_thread = std::this_thread::get_id();
};

} // namespace ThumbnailTest
