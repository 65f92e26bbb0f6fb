#include "app/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

// The handler may only write to a descriptor; the event loop reads the other end.
int signalSockets[2] = {-1, -1};
// The end the handler writes to; -1 once it is being closed.
std::atomic<int> writeEnd {-1};
constexpr int handledSignals[] = {SIGTERM, SIGINT};

void writeSignal(int signalNumber)
{
    // Never blocks (a full socket already holds a pending quit) and leaves errno as the
    // interrupted code had it.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    const int socket = writeEnd.load();
    if (socket >= 0) [[maybe_unused]]
        const ssize_t written = ::write(socket, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    ::fcntl(signalSockets[0], F_SETFL, ::fcntl(signalSockets[0], F_GETFL) | O_NONBLOCK);
    writeEnd = signalSockets[0];
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : handledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    for (int signalNumber : handledSignals)
        std::signal(signalNumber, SIG_DFL);
    writeEnd = -1;
    delete m_notifier;
    for (int &socket : signalSockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
}

void TerminationSignals::readSignal()
{
    char byte = 0;
    if (::read(signalSockets[1], &byte, 1) == 1)
        Q_EMIT received(int(byte));
}

#include "moc_TerminationSignals.cpp"
