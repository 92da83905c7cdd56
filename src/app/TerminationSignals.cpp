/*
 * Routes termination signals to the event loop. The constructor makes a non-blocking socket pair,
 * watches one end with a QSocketNotifier, publishes the other end in g_writeFd, and only then
 * installs the handler. Each signal arrives as one byte that readPending() turns into a
 * terminationRequested emission. The destructor restores the saved dispositions and clears
 * g_writeFd before it closes both ends.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shelfwise {

namespace {

// The write end of the socket pair, for the handler (invariant 3).
volatile sig_atomic_t g_writeFd = -1;

extern "C" void onTerminationSignal(int signalNumber)
{
    // write() may change errno, and the interrupted code could be about to read errno, so the
    // value is restored afterwards.
    const int savedErrno = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::vector<int> signalNumbers, QObject* parent)
    : QObject(parent), m_signals(std::move(signalNumbers))
{
    // When another instance already owns the handlers, m_fds stays -1, installed() stays false and
    // the destructor does nothing.
    if (g_writeFd >= 0)
        return;   // another instance owns the handlers
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    // The descriptor is published before any handler is installed, so a signal arriving right
    // after installation already finds it.
    g_writeFd = m_fds[0];

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the handler resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    m_installed = true;
    m_previous.resize(m_signals.size());
    for (std::size_t i = 0; i < m_signals.size(); ++i) {
        if (::sigaction(m_signals[i], nullptr, &m_previous[i]) != 0) {
            m_installed = false;
            continue;
        }
        // A signal the starter ignores (nohup, a background job) stays ignored.
        if (m_previous[i].sa_handler == SIG_IGN)
            continue;
        // installed() ends up true only if every query and every installation succeeded; a signal
        // left ignored does not count against it.
        m_installed = ::sigaction(m_signals[i], &action, nullptr) == 0 && m_installed;
    }
}

TerminationSignals::~TerminationSignals()
{
    if (m_fds[0] < 0)
        return;
    for (std::size_t i = 0; i < m_signals.size(); ++i)
        ::sigaction(m_signals[i], &m_previous[i], nullptr);
    // Cleared before the close, so a late signal's handler skips the write instead of writing to a
    // closed descriptor.
    g_writeFd = -1;
    delete m_notifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void TerminationSignals::readPending()
{
    unsigned char bytes[16];
    for (;;) {
        // Reads repeat until read() returns zero or less, so several queued signals produce one
        // emission each, in arrival order.
        const ssize_t got = ::read(m_fds[1], bytes, sizeof bytes);
        if (got <= 0)
            break;   // drained (EAGAIN), or the other end is gone
        for (ssize_t i = 0; i < got; ++i)
            emit terminationRequested(bytes[i]);
    }
}

} // namespace shelfwise
