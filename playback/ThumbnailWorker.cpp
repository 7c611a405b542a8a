#include "playback/ThumbnailWorker.h"

#include "platform/UiServices.h"
#include "playback/ThumbnailDecoder.h"
#include "playback/ThumbnailRequester.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

// Everything the worker thread touches. It holds its own reference, so a thread left to end on
// its own after a stop that timed out still finds it alive.
struct CThumbnailWorker::Shared
{
    mutable std::mutex mutex;
    mutable std::condition_variable changed; // every change of the fields below is announced
    Decoder decoder;               // a test's; none: the worker thread's own CThumbnailDecoder
    CDescriptorBudget* budget = nullptr;
    int eventFd = -1; // -1 once stopped: the worker pokes only while it is not

    bool stop = false;
    bool finished = false;
    bool wakePending = false;
    int pauseCount = 0;
    State state = State::NotStarted;
    QString decodingPath;

    // The worker's question and the answer it waits for.
    bool asking = false;
    quint64 askSerial = 0;
    bool answered = false;
    std::optional<FrameRequest> answer;

    // What the worker hands back, in order.
    std::deque<FrameResult> results;
    bool faulted = false;

    // Sources gone since the worker last looked, and what its decoder holds.
    std::vector<quint64> forgotten;
    bool forgetAll = false;
    bool forgetting = false; // the worker is closing what it was told of
    int keptMovies = 0;

    bool HasForgotten() const { return forgetAll || !forgotten.empty(); }

    // With the mutex held.
    void Poke() const
    {
        if (stop || eventFd < 0)
            return;
        const std::uint64_t one = 1;
        // A full counter (never reached) or an interrupted write still leaves the descriptor
        // readable, which is all the notifier needs.
        ssize_t written;
        do {
            written = ::write(eventFd, &one, sizeof one);
        } while (written < 0 && errno == EINTR);
    }
    State VisibleState() const
    {
        if (state == State::Waiting && pauseCount > 0)
            return State::Paused;
        return state;
    }
};

CThumbnailWorker::CThumbnailWorker(IThumbnailRequester& requester, Decoder decoder, CDescriptorBudget* budget)
    : m_requester(requester), m_shared(std::make_shared<Shared>())
{
    m_shared->decoder = std::move(decoder);
    m_shared->budget = budget;
    m_shared->eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_shared->eventFd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_shared->eventFd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { Dispatch(); });
    }
}

CThumbnailWorker::~CThumbnailWorker()
{
    Stop();
    m_notifier.reset();
    int fd = -1;
    {
        std::lock_guard lock(m_shared->mutex);
        std::swap(fd, m_shared->eventFd);
    }
    if (fd >= 0)
        ::close(fd);
}

bool CThumbnailWorker::Start()
{
    if (m_bStarted || m_bStopped || !m_notifier)
        return false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->state = State::Waiting;
    }
    try {
        m_thread = std::thread(&CThumbnailWorker::ThreadMain, m_shared);
    } catch (const std::system_error&) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->state = State::NotStarted;
        return false;
    }
    m_bStarted = true;
    return true;
}

void CThumbnailWorker::Wake()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->wakePending = true;
    m_shared->changed.notify_all();
}

void CThumbnailWorker::Pause()
{
    std::lock_guard lock(m_shared->mutex);
    ++m_shared->pauseCount;
    m_shared->changed.notify_all();
}

void CThumbnailWorker::Resume()
{
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->pauseCount > 0)
        --m_shared->pauseCount;
    m_shared->changed.notify_all();
}

bool CThumbnailWorker::IsPaused() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->pauseCount > 0;
}

void CThumbnailWorker::ForgetSource(quint64 sourceId)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->forgotten.push_back(sourceId);
    m_shared->changed.notify_all();
}

void CThumbnailWorker::ForgetAllSources()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->forgotten.clear();
    m_shared->forgetAll = true;
    m_shared->changed.notify_all();
}

int CThumbnailWorker::GetKeptMovieCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->keptMovies;
}

bool CThumbnailWorker::WaitForgotten(int timeoutMs) const
{
    std::unique_lock lock(m_shared->mutex);
    return m_shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return (!m_shared->HasForgotten() && !m_shared->forgetting) || m_shared->finished
               || m_shared->state == State::NotStarted;
    });
}

bool CThumbnailWorker::Stop(int timeoutMs)
{
    if (m_bStopped)
        return m_bStopAnswer;
    m_bStopped = true;
    std::unique_lock lock(m_shared->mutex);
    m_shared->stop = true;
    m_shared->changed.notify_all();
    if (!m_thread.joinable()) {
        m_bStopAnswer = true;
        return true;
    }
    const bool ended = m_shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                                                  [this] { return m_shared->finished; });
    lock.unlock();
    if (ended)
        m_thread.join();
    else
        m_thread.detach(); // it keeps its own reference to the shared part and delivers nothing more
    m_bStopAnswer = ended;
    return ended;
}

CThumbnailWorker::State CThumbnailWorker::GetState() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->VisibleState();
}

QString CThumbnailWorker::GetDecodingPath() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->decodingPath;
}

bool CThumbnailWorker::WaitForState(State state, int timeoutMs) const
{
    std::unique_lock lock(m_shared->mutex);
    return m_shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [&] { return m_shared->VisibleState() == state; });
}

void CThumbnailWorker::ThreadMain(std::shared_ptr<Shared> shared)
{
    // Below the user-interface thread, which must stay responsive while thumbnails are decoded.
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), niceness + 1);

    bool faulted = false;
    std::unique_ptr<CThumbnailDecoder> movies;
    try {
        if (!shared->decoder)
            movies = std::make_unique<CThumbnailDecoder>(shared->budget);
        Run(*shared, movies.get());
    } catch (...) {
        faulted = true;
    }
    // Every kept file is closed before the worker counts as finished.
    movies.reset();
    std::lock_guard lock(shared->mutex);
    shared->forgotten.clear();
    shared->forgetAll = false;
    shared->keptMovies = 0;
    shared->decodingPath.clear();
    if (faulted) {
        // Thumbnails stay as they are from now on; the user is told on the user-interface thread.
        shared->faulted = true;
        shared->Poke();
    }
    shared->finished = true;
    shared->state = State::Finished;
    shared->changed.notify_all();
}

void CThumbnailWorker::ApplyForgotten(Shared& shared, CThumbnailDecoder* movies, std::unique_lock<std::mutex>& lock)
{
    if (!shared.HasForgotten())
        return;
    std::vector<quint64> forgotten;
    forgotten.swap(shared.forgotten);
    const bool all = shared.forgetAll;
    shared.forgetAll = false;
    shared.forgetting = true;
    lock.unlock();
    int kept = 0;
    if (movies) {
        if (all)
            movies->ForgetAll();
        for (const quint64 id : forgotten)
            movies->Forget(id);
        kept = movies->KeptCount();
    }
    lock.lock();
    shared.forgetting = false;
    shared.keptMovies = kept;
    shared.changed.notify_all();
}

void CThumbnailWorker::Run(Shared& shared, CThumbnailDecoder* movies)
{
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.state = State::Waiting;
        shared.changed.notify_all();
        shared.changed.wait(lock, [&] {
            return shared.stop || (shared.wakePending && shared.pauseCount == 0) || shared.HasForgotten();
        });
        if (shared.stop)
            return;
        ApplyForgotten(shared, movies, lock);
        if (shared.stop)
            return;
        if (!shared.wakePending || shared.pauseCount > 0)
            continue;

        // Ask until the requester has nothing more, checking stop and pause between frames.
        for (;;) {
            if (shared.stop)
                return;
            ApplyForgotten(shared, movies, lock);
            if (shared.stop)
                return;
            if (shared.pauseCount > 0) {
                shared.wakePending = true; // carry on after Resume
                break;
            }
            shared.wakePending = false;
            shared.asking = true;
            shared.answered = false;
            shared.answer.reset();
            ++shared.askSerial;
            shared.state = State::Asking;
            shared.changed.notify_all();
            shared.Poke();
            shared.changed.wait(lock, [&] { return shared.stop || shared.answered; });
            shared.asking = false;
            if (shared.stop)
                return;
            if (!shared.answer)
                break;
            FrameRequest request = std::move(*shared.answer);
            shared.answer.reset();
            if (shared.pauseCount > 0) {
                // The request may be stale by the time of Resume; ask afresh then.
                shared.wakePending = true;
                break;
            }
            shared.decodingPath = request.path;
            shared.state = State::Decoding;
            shared.changed.notify_all();

            lock.unlock();
            FrameResult result = shared.decoder ? shared.decoder(request) : movies->Decode(request);
            const int kept = movies ? movies->KeptCount() : 0;
            lock.lock();

            shared.keptMovies = kept;
            shared.decodingPath.clear();
            if (shared.stop)
                return;
            shared.results.push_back(std::move(result));
            shared.Poke();
        }
    }
}

void CThumbnailWorker::Dispatch()
{
    if (m_shared->eventFd >= 0) {
        std::uint64_t count = 0;
        while (::read(m_shared->eventFd, &count, sizeof count) < 0 && errno == EINTR) {
        }
    }
    // Each step takes one item under the lock and calls out without it: the requester may show a
    // box whose event loop dispatches again.
    for (;;) {
        std::unique_lock lock(m_shared->mutex);
        if (m_shared->stop)
            return;
        if (!m_shared->results.empty()) {
            FrameResult result = std::move(m_shared->results.front());
            m_shared->results.pop_front();
            lock.unlock();
            m_requester.OnThumbnailReady(result);
            continue;
        }
        if (m_shared->faulted) {
            m_shared->faulted = false;
            lock.unlock();
            UiServices().MessageBox(QStringLiteral("Work Thread Exeption"), QStringLiteral("Exeption"), MsgIcon::None,
                                    MsgButtons::Ok);
            continue;
        }
        if (m_shared->asking && !m_shared->answered) {
            const quint64 serial = m_shared->askSerial;
            lock.unlock();
            FrameRequest request;
            const bool found = m_requester.FindNextThumbnailRequest(request);
            lock.lock();
            if (!m_shared->stop && m_shared->asking && !m_shared->answered && m_shared->askSerial == serial) {
                if (found)
                    m_shared->answer = std::move(request);
                m_shared->answered = true;
                m_shared->changed.notify_all();
            }
            continue;
        }
        return;
    }
}
