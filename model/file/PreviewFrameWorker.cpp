/*
 * Runs picture reading on a thread of its own, with one pending slot and one ready slot in Shared
 * as the only hand-over. Post fills the pending slot, replacing any request not yet taken, and
 * starts the thread on first use. Run takes the request, reads and reduces it without the lock,
 * stores the result and writes to the eventfd. The notifier on the user-interface thread then
 * calls Deliver, which empties the counter and the ready slot. A result not yet delivered is
 * overwritten by the next one.
 */
#include "model/file/PreviewFrameWorker.h"

#include "model/file/PreviewFrameReader.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <system_error>

#include <sys/eventfd.h>
#include <unistd.h>

// Everything the thread touches; it holds its own reference, so a thread left to end on its own
// still finds it alive.
struct CPreviewFrameWorker::Shared
{
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    int eventFd = -1;
    bool stop = false;
    // Set by the thread as its last step; the destructor and WaitUntilIdle wait for it.
    bool finished = false;
    // True while a taken request is being read, so WaitUntilIdle does not report idle between
    // taking a request and finishing it.
    bool reading = false;
    std::optional<Request> pending;
    std::optional<Result> ready;

    // With the mutex held.
    void Poke() const
    {
        // Holding the mutex lets the destructor close the descriptor and set it to -1 with no
        // write landing in between; after stop nothing more is signalled.
        if (stop || eventFd < 0)
            return;
        const std::uint64_t one = 1;
        ssize_t written;
        do {
            // Adds 1 to the eventfd counter, which makes it readable and fires the notifier; the
            // loop retries a write interrupted by a signal.
            written = ::write(eventFd, &one, sizeof one);
        } while (written < 0 && errno == EINTR);
    }
};

CPreviewFrameWorker::CPreviewFrameWorker(Delivery delivery)
    : m_delivery(std::move(delivery)), m_shared(std::make_shared<Shared>())
{
    // The descriptor is non-blocking, so Deliver's read returns at once when the counter is
    // already 0, as when a caller delivers directly after WaitUntilIdle. Without a descriptor
    // there is no notifier, and Post refuses every request.
    m_shared->eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_shared->eventFd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_shared->eventFd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { Deliver(); });
    }
}

CPreviewFrameWorker::~CPreviewFrameWorker()
{
    // The notifier goes first, so its lambda, which holds this, cannot call Deliver during
    // teardown.
    m_notifier.reset();
    std::unique_lock lock(m_shared->mutex);
    m_shared->stop = true;
    m_shared->pending.reset();
    m_shared->changed.notify_all();
    if (m_thread.joinable()) {
        const bool ended = m_shared->changed.wait_for(lock, std::chrono::milliseconds(kStopTimeoutMs),
                                                      [this] { return m_shared->finished; });
        // The lock is released before join, because the thread needs the mutex to leave Run.
        lock.unlock();
        if (ended)
            m_thread.join();
        else
            m_thread.detach();
        // Relocked so the descriptor is closed under the same mutex that Poke runs under.
        lock.lock();
    }
    if (m_shared->eventFd >= 0) {
        ::close(m_shared->eventFd);
        m_shared->eventFd = -1;
    }
}

bool CPreviewFrameWorker::Post(const Request& request)
{
    if (!m_notifier)
        return false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->pending = request;
        m_shared->changed.notify_all();
    }
    // A thread already started is woken by the notify above.
    if (m_bStarted)
        return true;
    try {
        m_thread = std::thread(&CPreviewFrameWorker::Run, m_shared);
    } catch (const std::system_error&) {
        std::lock_guard lock(m_shared->mutex);
        // The request is dropped so that WaitUntilIdle does not wait on a thread that never
        // started.
        m_shared->pending.reset();
        return false;
    }
    m_bStarted = true;
    return true;
}

void CPreviewFrameWorker::Deliver()
{
    std::optional<Result> result;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->eventFd >= 0) {
            std::uint64_t count = 0;
            // Reading resets the counter to 0, so the notifier stops firing.
            while (::read(m_shared->eventFd, &count, sizeof count) < 0 && errno == EINTR) {
            }
        }
        // Once stop is set, nothing is delivered.
        if (m_shared->stop)
            return;
        result.swap(m_shared->ready);
    }
    // Called without the lock: the delivery may post the next request.
    if (result && m_delivery)
        m_delivery(*result);
}

bool CPreviewFrameWorker::WaitUntilIdle(int timeoutMs) const
{
    std::unique_lock lock(m_shared->mutex);
    // A negative timeout is taken as 0, which makes this a single check.
    return m_shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs), [this] {
        return m_shared->finished || (!m_shared->pending && !m_shared->reading);
    });
}

void CPreviewFrameWorker::Run(std::shared_ptr<Shared> shared)
{
    CPreviewFrameReader reader;
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock, [&] { return shared->stop || shared->pending.has_value(); });
        if (shared->stop)
            break;
        // The request is moved out so that a Post made during the reading fills the slot again and
        // becomes the next request.
        Request request = std::move(*shared->pending);
        shared->pending.reset();
        shared->reading = true;
        lock.unlock();

        Result result;
        result.still = request.still;
        result.frame = request.frame;
        try {
            QImage image = request.still ? CPreviewFrameReader::ReadPicture(request.path)
                                         : reader.ReadMovieFrame(request.path, request.seconds);
            result.image = CPreviewFrameReader::ReduceToFit(image, request.size);
        } catch (const std::exception&) {
            result.image = QImage(); // no memory for the picture: the preview stays empty
        }

        lock.lock();
        shared->reading = false;
        // A result finished after stop is dropped.
        if (shared->stop)
            break;
        shared->ready = std::move(result);
        shared->Poke();
        shared->changed.notify_all();
    }
    shared->reading = false;
    shared->finished = true;
    shared->changed.notify_all();
}
