// TerminationSignals: turns SIGTERM, SIGHUP and SIGINT into a Qt signal delivered by the event loop.
//
// A desktop ends its programs with SIGTERM at logout, a system at shutdown; a closed terminal sends
// SIGHUP and Ctrl+C SIGINT. Left to their default action these kill the process on the spot, which
// leaves the open collection's working copy behind and makes the next start ask to recover it.
//
// Invariants:
//   1. The handler does nothing but write the signal's number as one byte into one end of a socket
//      pair (write(2) is async-signal-safe) and restore errno. Everything else runs in the event
//      loop: a QSocketNotifier on the other end reads the bytes and emits terminationRequested().
//   2. Both ends are non-blocking and close-on-exec: a handler never blocks on a full socket (the
//      byte is dropped; one pending byte is enough to end the program), and a child started later
//      inherits neither end.
//   3. One instance at a time (the handler reaches its socket through a file-scope descriptor). The
//      destructor puts the previous dispositions back before it closes the sockets.
//   4. A signal that the starter set to be ignored (nohup, a background job) is left ignored.
//   5. A signal that arrives before the event loop runs waits in the socket and is delivered as soon
//      as the loop starts.
#pragma once

#include <QObject>

#include <csignal>
#include <vector>

class QSocketNotifier;

namespace shelfwise {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers for the signals of `signalNumbers`.
    explicit TerminationSignals(std::vector<int> signalNumbers = {SIGTERM, SIGHUP, SIGINT},
                                QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the socket pair or a handler could not be set up (the signals then keep their
    // default action).
    bool installed() const { return m_installed; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    std::vector<int> m_signals;
    std::vector<struct sigaction> m_previous;
    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

} // namespace shelfwise
