#include "ChildProcess.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ErrorCodes.h"
#include "GSExecution.h"

namespace Vantrelle {
namespace Mintor {

namespace {

using Clock = std::chrono::steady_clock;

const std::chrono::milliseconds c_TerminateGrace(2000);

// Forks and execs. Exec failures in the child come back through a pipe that
// closes on a successful exec, so an executable that cannot start is an
// error here rather than an exit code.
pid_t StartChild(const char* file, char* const* argv, char* const* envp)
{
    int reportPipe[2];
    if (pipe2(reportPipe, O_CLOEXEC) == -1)
        MINTOR_THROW(ERR_PROC_CREATE, errno, "Cannot create GS process");

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec: other threads
        // of the engine may have held locks at the moment of the fork.
        close(reportPipe[0]);
        // Ghostscript dies with the engine, also when the engine is killed:
        // no job runs on for no one, and nothing keeps writing into the
        // engine's folder. The signal comes when the forking thread ends;
        // that thread owns the child until it has reaped it (ChildProcess),
        // so it ends before the child only when the whole process does. A
        // parent that died before the request was made is seen by its
        // process id: the child then belongs to another process already.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) == -1) {
            const int error = errno;
            ssize_t ignored = write(reportPipe[1], &error, sizeof error);
            (void)ignored;
            _exit(1);
        }
        if (getppid() != parent)
            _exit(1);
        execve(file, argv, envp);
        const int error = errno;
        ssize_t ignored = write(reportPipe[1], &error, sizeof error);
        (void)ignored;
        _exit(1);
    }
    const int forkError = errno;
    close(reportPipe[1]);
    if (pid == -1) {
        close(reportPipe[0]);
        MINTOR_THROW(ERR_PROC_CREATE, forkError, "Cannot create GS process");
    }

    int execError = 0;
    ssize_t got;
    do
        got = read(reportPipe[0], &execError, sizeof execError);
    while (got == -1 && errno == EINTR);
    close(reportPipe[0]);
    if (got > 0) {
        int status = 0;
        WaitChildProcess(pid, true, status);
        MINTOR_THROW(ERR_PROC_CREATE, execError, "Cannot start GS process");
    }
    return pid;
}

// The child's process descriptor, through the system call itself: the C
// library's declaration of 2.36 lacks C linkage for C++.
int OpenProcessFd(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// The milliseconds left until the deadline for poll: -1 without one.
int PollTimeout(bool limited, Clock::time_point deadline)
{
    if (!limited)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

} // namespace

// What the waiter thread tells: the child has ended (not reaped yet).
struct ChildProcess::Waiter
{
    std::mutex mutex;
    std::condition_variable signal;
    bool ended = false;
    int error = 0;
};

ChildProcess::ChildProcess(const char* file, char* const* argv, char* const* envp, EndWatch watch)
    : m_Pid(StartChild(file, argv, envp))
{
    try {
        if (watch != EndWatch::WaiterThread) {
            // Close-on-exec by itself, so no other child inherits it.
            m_ProcessFd = OpenProcessFd(m_Pid);
            if (m_ProcessFd < 0 && watch == EndWatch::ProcessDescriptor)
                MINTOR_THROW(ERR_PROC_CREATE, errno, "Cannot watch GS process");
        }
        if (m_ProcessFd < 0)
            StartWaiterThread();
    } catch (...) {
        // No way to see the child's end: it goes at once.
        kill(m_Pid, SIGKILL);
        int status = 0;
        WaitChildProcess(m_Pid, true, status);
        throw;
    }
}

ChildProcess::~ChildProcess()
{
    if (!m_Reaped)
        Terminate();
    if (m_WaiterThread.joinable())
        m_WaiterThread.join();
    if (m_ProcessFd >= 0)
        close(m_ProcessFd);
}

void ChildProcess::StartWaiterThread()
{
    m_Waiter = std::make_shared<Waiter>();
    try {
        m_WaiterThread = std::thread([waiter = m_Waiter, pid = m_Pid] {
            // Only sees the end and leaves the child to be reaped by its
            // owner: until then its process id cannot be given to another
            // process, so a signal of Terminate can never reach a stranger.
            siginfo_t info = {};
            int result;
            do
                result = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
            while (result == -1 && errno == EINTR);
            // No longer ours to wait for (ECHILD) counts as an end, as in
            // WaitChildProcess.
            const int error = result == -1 && errno != ECHILD ? errno : 0;
            std::lock_guard<std::mutex> lock(waiter->mutex);
            waiter->ended = true;
            waiter->error = error;
            waiter->signal.notify_all();
        });
    } catch (const std::system_error& error) {
        MINTOR_THROW(ERR_PROC_CREATE, error.code().value(), "Cannot watch GS process");
    }
}

bool ChildProcess::WaitForEnd(std::chrono::milliseconds timeout, int& status)
{
    status = 0;
    if (m_Reaped)
        return true;
    const bool limited = timeout.count() >= 0;
    const Clock::time_point deadline = Clock::now() + (limited ? timeout : std::chrono::milliseconds(0));

    if (m_Waiter) {
        std::unique_lock<std::mutex> lock(m_Waiter->mutex);
        if (limited)
            m_Waiter->signal.wait_until(lock, deadline, [this] { return m_Waiter->ended; });
        else
            m_Waiter->signal.wait(lock, [this] { return m_Waiter->ended; });
        if (!m_Waiter->ended)
            return false;
        if (m_Waiter->error != 0) {
            m_Reaped = true;
            MINTOR_THROW(ERR_WAIT, m_Waiter->error);
        }
    } else {
        // The descriptor becomes readable when the child has ended.
        for (;;) {
            pollfd watched{m_ProcessFd, POLLIN, 0};
            const int ready = poll(&watched, 1, PollTimeout(limited, deadline));
            if (ready > 0)
                break;
            if (ready == 0)
                return false;
            if (errno != EINTR)
                MINTOR_THROW(ERR_WAIT, errno);
        }
    }

    // The child has ended and is a zombie: waitpid returns at once.
    const bool ended = WaitChildProcess(m_Pid, true, status);
    m_Reaped = true;
    return ended;
}

int ChildProcess::Terminate()
{
    if (m_Reaped)
        return 0;
    int termError = 0;
    if (kill(m_Pid, SIGTERM) == -1)
        termError = errno;
    int status = 0;
    bool ended = false;
    try {
        ended = WaitForEnd(c_TerminateGrace, status);
    } catch (...) {
    }
    if (!ended) {
        kill(m_Pid, SIGKILL);
        try {
            WaitForEnd(std::chrono::milliseconds(-1), status);
        } catch (...) {
        }
    }
    return termError;
}

} // namespace Mintor
} // namespace Vantrelle
