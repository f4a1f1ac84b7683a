// One started child process of the engine (Ghostscript), owned until it has
// been waited for. Waiting for it ends as soon as it ends: the wait sleeps
// in the system on the child's process descriptor, or, where the system
// gives none, on a thread of its own blocked until it ends; nothing polls.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

namespace Vantrelle {
namespace Mintor {

class ChildProcess
{
public:
    // How the end of the child is seen.
    enum class EndWatch
    {
        // A process descriptor if the system has them, else a waiter thread.
        Automatic,
        // A process descriptor (pidfd); ERR_PROC_CREATE, after the child has
        // been ended again, when the system refuses one.
        ProcessDescriptor,
        // A thread blocked until the child has ended, which tells so and
        // leaves the reaping to the wait.
        WaiterThread,
    };

    // Starts the executable `file` with the prepared vectors (made before
    // the fork: the engine has other threads, so the child calls nothing
    // but exec and _exit). The child is killed when the thread that started
    // it ends, which happens before the child's end only when the whole
    // process ends. ERR_PROC_CREATE with errno when the child cannot be
    // created or the executable cannot be started in it.
    ChildProcess(const char* file, char* const* argv, char* const* envp, EndWatch watch = EndWatch::Automatic);
    // A child still running (an abort, a failed wait) is ended and reaped,
    // so no process and no zombie is left behind. Never throws.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_Pid; }

    // Waits until the child has ended, for at most `timeout` (a negative
    // one: without limit), waking at once when it ends. True with its wait
    // status once it has ended and been reaped (status 0 when it was no
    // longer ours to wait for); false when it still runs. ERR_WAIT with
    // errno when waiting fails.
    bool WaitForEnd(std::chrono::milliseconds timeout, int& status);

    // SIGTERM, up to two seconds for the child to stop, then SIGKILL; the
    // child is reaped in the end. Returns 0, or the errno of a SIGTERM that
    // could not be sent. Never throws.
    int Terminate();

private:
    struct Waiter;

    void StartWaiterThread();
    bool WaitForEndUnchecked(std::chrono::milliseconds timeout, int& status);

    pid_t m_Pid = -1;
    bool m_Reaped = false;
    // The child's process descriptor, or -1 with a waiter thread.
    int m_ProcessFd = -1;
    std::shared_ptr<Waiter> m_Waiter;
    std::thread m_WaiterThread;
};

} // namespace Mintor
} // namespace Vantrelle
