/*
 * Turns SIGTERM, SIGINT and SIGHUP into an ordinary quit of the Qt event loop. The handler writes
 * the signal number as one byte into a socket pair, and a notifier on the other end runs OnSignal
 * from the event loop, where calling Qt is allowed. Handler and object share one file-wide
 * descriptor, so a second instance would take it over.
 */
#include "QZA/Relaydock/QuitSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "QZA/Common/Message.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

const int l_Signals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; a handler may only make async-signal-safe
// calls, so it hands the signal number over a socket to the event loop.
volatile std::sig_atomic_t l_WriteFd = -1;

extern "C" void HandleQuitSignal(int number)
{
    // write() may change errno, which the interrupted code may be about to test.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (l_WriteFd >= 0) {
        const ssize_t written = ::write(l_WriteFd, &byte, 1);
        (void)written;
    }
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_Fds) != 0)
        QZA_THROW(ERR_UNKNOWN, errno, "Cannot create the signal socket");
    ::fcntl(m_Fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(m_Fds[1], F_SETFL, O_NONBLOCK);
    m_Notifier.reset(new QSocketNotifier(m_Fds[1], QSocketNotifier::Read));
    connect(m_Notifier.get(), &QSocketNotifier::activated, this, &QuitSignals::OnSignal);
    // Set before the handlers are installed, so that the first signal already finds the socket.
    l_WriteFd = m_Fds[0];

    struct sigaction action = {};
    action.sa_handler = HandleQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : l_Signals)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : l_Signals)
        ::sigaction(number, &action, nullptr);
    // Cleared before the sockets close, as the number could be reused for another file.
    l_WriteFd = -1;
    m_Notifier.reset();
    ::close(m_Fds[0]);
    ::close(m_Fds[1]);
}

void QuitSignals::OnSignal()
{
    unsigned char byte = 0;
    // Non-blocking, so the loop ends once the socket is empty. SIGTERM followed by SIGINT leaves
    // m_Received at 15; the second byte is only drained.
    while (::read(m_Fds[1], &byte, 1) == 1) {
        if (m_Received == 0) {
            m_Received = byte;
            QZA_LOG << QStringLiteral("Quitting on signal %1").arg(static_cast<int>(byte));
            QCoreApplication::quit();
        }
    }
}

} // namespace QZA
} // namespace Vantrelle
