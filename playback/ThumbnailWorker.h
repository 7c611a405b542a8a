#pragma once
// The thread that decodes thumbnails, and its hand-over with the user-interface thread.
//
// The worker never calls into the user-interface thread and never waits for it in a way that the
// user-interface thread could be waiting for the worker: it asks for work and hands results back
// through a mailbox under its own mutex, and pokes an event descriptor whose notifier runs
// CThumbnailWorker's dispatch on the user-interface thread. There the requester is asked for the
// next frame and given the results. Pause and stop are flags the worker reads between frames.
//
// Unless a test gives its own decoder, the worker thread decodes with a CThumbnailDecoder of its
// own, which keeps recently asked movies open between requests: made when the thread starts,
// told between requests of the sources that have gone (ForgetSource), and destroyed with every
// movie it holds when the thread ends.
//
// Build and use the object on the user-interface thread (the thread whose event loop serves the
// requester); only the worker thread itself runs elsewhere.
#include "playback/FrameRequest.h"
#include "playback/FrameResult.h"
#include "playback/ThumbnailWorkerControl.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CDescriptorBudget;
class CThumbnailDecoder;
class IThumbnailRequester;
class QSocketNotifier;

class CThumbnailWorker : public IThumbnailWorkerControl
{
public:
    // Decodes one request on the worker thread, in place of the worker's own CThumbnailDecoder (for
    // tests). It must touch nothing but the request and what it makes itself.
    using Decoder = std::function<FrameResult(const FrameRequest&)>;

    enum class State {
        NotStarted,
        Waiting,  // for a wake-up
        Paused,   // woken, but held by Pause
        Asking,   // for the next request
        Decoding,
        Finished,
    };

    static constexpr int kDefaultStopTimeoutMs = 10000;

    // The worker's kept movies take their share of budget (the process's when none is given; one
    // given must outlive the worker thread).
    explicit CThumbnailWorker(IThumbnailRequester& requester, Decoder decoder = {},
                              CDescriptorBudget* budget = nullptr);
    // Stops the worker (see Stop).
    ~CThumbnailWorker() override;
    CThumbnailWorker(const CThumbnailWorker&) = delete;
    CThumbnailWorker& operator=(const CThumbnailWorker&) = delete;

    // Starts the thread, once; false when it was started before or cannot be started (thumbnails
    // then simply stay missing).
    bool Start();
    // There may be work: the worker asks for requests until the requester has none.
    void Wake();
    // Counted; the frame being decoded is finished and handed back, then the worker waits.
    void Pause() override;
    void Resume() override;
    bool IsPaused() const;
    // A source has gone (the cache's id of its list): the movie the worker keeps open for it is
    // closed before the worker's next request, also while it is paused or waiting.
    void ForgetSource(quint64 sourceId);
    // Every source has gone.
    void ForgetAllSources();
    // Ends the worker: it stops after the frame it is decoding, and nothing it still delivers is
    // passed on. Waits at most timeoutMs for the thread; when it has not ended by then it is left to
    // end on its own, touching only what it shares with no one else. True when the thread ended
    // (or never ran). Later calls do not wait again and return the first answer.
    bool Stop(int timeoutMs = kDefaultStopTimeoutMs);

    State GetState() const;
    // The path of the file being decoded; empty while none is.
    QString GetDecodingPath() const;
    // Waits until the worker is in the state (diagnostics and tests); false after timeoutMs.
    bool WaitForState(State state, int timeoutMs) const;
    // Movies the worker's decoder holds open, as it last told (diagnostics and tests).
    int GetKeptMovieCount() const;
    // Waits until every source the worker was told to forget is forgotten; false after timeoutMs.
    bool WaitForgotten(int timeoutMs) const;

private:
    struct Shared;
    static void ThreadMain(std::shared_ptr<Shared> shared);
    static void Run(Shared& shared, CThumbnailDecoder* movies);
    // With the lock held: lets go of the movies of forgotten sources (unlocking while it does).
    static void ApplyForgotten(Shared& shared, CThumbnailDecoder* movies, std::unique_lock<std::mutex>& lock);
    // On the user-interface thread, when the worker has poked.
    void Dispatch();

    IThumbnailRequester& m_requester;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::thread m_thread;
    bool m_bStarted = false;
    bool m_bStopped = false;
    bool m_bStopAnswer = true;
};
