/*
 * Carries SIGTERM, SIGINT and SIGHUP into the event loop: the handler writes one byte per signal
 * into a process-wide socket pair, and a socket notifier on the other end wakes OnReadable, which
 * runs the callback once per byte. The destructor restores the default handlers before it closes
 * both ends.
 */
#include "shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One process-wide pair: the handler writes the signal number, the event loop reads it.
int g_signalFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void NoteSignal(int signal)
{
    // The write may change errno, which the interrupted code could be in the middle of reading.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (g_signalFds[0] >= 0)
        (void)!::write(g_signalFds[0], &number, 1);
    errno = saved;
}

} // namespace

CTerminationSignals::CTerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    // A second instance installs nothing, and its callback never runs.
    if (g_signalFds[0] >= 0)
        return; // one instance per process
    // Non-blocking: a full buffer drops the byte instead of hanging the handler, and the read loop
    // stops once the socket is drained.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalFds) != 0) {
        g_signalFds[0] = g_signalFds[1] = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_signalFds[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // Reads and waits interrupted by a signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    m_installed = true;
}

CTerminationSignals::~CTerminationSignals()
{
    if (!m_installed)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    m_notifier.reset();
    ::close(g_signalFds[0]);
    ::close(g_signalFds[1]);
    g_signalFds[0] = g_signalFds[1] = -1;
}

void CTerminationSignals::OnReadable()
{
    unsigned char number = 0;
    while (::read(g_signalFds[1], &number, 1) == 1) {
        if (m_onSignal)
            m_onSignal(int(number));
    }
}
