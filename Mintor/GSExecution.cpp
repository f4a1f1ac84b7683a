#include "GSExecution.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Engine.h"
#include "ErrorCodes.h"
#include "FileAutoRemove.h"
#include "FileUtils.h"
#include "GSArguments.h"
#include "GSInfo.h"

extern char** environ;

namespace Vantrelle {
namespace Mintor {

namespace {

void SleepMicroseconds(long microseconds)
{
    timespec rest{microseconds / 1000000, (microseconds % 1000000) * 1000};
    while (nanosleep(&rest, &rest) == -1 && errno == EINTR) {
    }
}

// Owns a started child until it has been waited for. A child still running
// when the owner goes (an abort or a failed wait) is ended and reaped, so no
// Ghostscript and no zombie is left behind.
class ChildProcess
{
public:
    explicit ChildProcess(pid_t pid) : m_Pid(pid) {}
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        if (m_Pid > 0)
            Terminate();
    }

    pid_t Pid() const { return m_Pid; }
    // The child has been waited for.
    void Reaped() { m_Pid = -1; }

    // SIGTERM, a grace period for Ghostscript to stop, then SIGKILL; waits
    // for the child in the end. Returns 0, or the errno of a SIGTERM that
    // could not be sent. Never throws.
    int Terminate()
    {
        if (m_Pid <= 0)
            return 0;
        int termError = 0;
        if (kill(m_Pid, SIGTERM) == -1)
            termError = errno;
        // Up to two seconds in steps of 20 ms.
        for (int step = 0; step < 100; ++step) {
            if (Poll(false))
                return termError;
            SleepMicroseconds(20000);
        }
        kill(m_Pid, SIGKILL);
        Poll(true);
        return termError;
    }

private:
    bool Poll(bool block)
    {
        int status = 0;
        for (;;) {
            const pid_t result = waitpid(m_Pid, &status, block ? 0 : WNOHANG);
            if (result == 0)
                return false;
            if (result == -1 && errno == EINTR)
                continue;
            // Ended, or no longer ours to wait for.
            m_Pid = -1;
            return true;
        }
    }

    pid_t m_Pid;
};

// The temporary copies of a merge list, added to the arguments in list order
// and registered with the guard before they are written.
void AddMergeCopies(const std::wstring& list, std::vector<std::wstring>& args, FilesAutoRemove& guard)
{
    if (list.empty())
        return;
    for (const std::wstring& path : PopulateMergeFileArray(list)) {
        const std::wstring copyPath = GetTempFilePath(L"mrb", L"pdf");
        args.push_back(copyPath);
        guard.Add(copyPath);
        Bastra::FileCopy(path, copyPath);
        FileClearReadOnlyFlag(copyPath);
    }
}

// The engine's environment with GS_LIB set to the value.
std::vector<std::string> ChildEnvironment(const std::string& gsLib)
{
    static const char kKey[] = "GS_LIB=";
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (std::strncmp(*entry, kKey, sizeof kKey - 1) != 0)
            environment.emplace_back(*entry);
    environment.push_back(kKey + gsLib);
    return environment;
}

std::vector<char*> PointerVector(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the executable with the prepared vectors (environment null: the
// engine's own). Exec failures in the child come back through a pipe that
// closes on a successful exec, so a Ghostscript that cannot start is an
// error here rather than an exit code.
pid_t StartChild(const char* file, char* const* argv, char* const* envp)
{
    int reportPipe[2];
    if (pipe2(reportPipe, O_CLOEXEC) == -1)
        MINTOR_THROW(ERR_PROC_CREATE, errno, "Cannot create GS process");

    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec: other threads
        // of the engine may have held locks at the moment of the fork.
        close(reportPipe[0]);
        if (envp != nullptr)
            execve(file, argv, envp);
        else
            execv(file, argv);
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

void CheckNoNul(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        MINTOR_THROW(ERR_WRONG_PARAM, text);
}

} // namespace

bool WaitChildProcess(pid_t pid, bool block, int& status)
{
    status = 0;
    for (;;) {
        const pid_t result = waitpid(pid, &status, block ? 0 : WNOHANG);
        if (result == pid)
            return true;
        if (result == 0)
            return false;
        if (result == -1) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == ECHILD) {
                status = 0;
                return true;
            }
            MINTOR_THROW(ERR_WAIT, error);
        }
        // Another process id cannot come back for a positive pid.
        return true;
    }
}

void ExecuteGS(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
               ProgressMonitor* monitor)
{
    std::vector<std::wstring> args = MakeGSArguments(options, outputPath);

    FilesAutoRemove mergeBeforeCopies;
    AddMergeCopies(options.GetMisc().GetMergeBeforeList(), args, mergeBeforeCopies);
    args.push_back(inputPath);
    FilesAutoRemove mergeAfterCopies;
    AddMergeCopies(options.GetMisc().GetMergeAfterList(), args, mergeAfterCopies);

    const GSInfo gsInfo = GetGSInfo();

    // Everything the child needs is made before the fork.
    std::vector<std::string> argTexts;
    argTexts.reserve(args.size() + 1);
    argTexts.push_back(Bastra::ToU8Sys(gsInfo.filePath));
    for (const std::wstring& arg : args)
        argTexts.push_back(Bastra::ToU8Sys(arg));
    // A NUL would silently cut an argument short.
    for (const std::string& text : argTexts)
        CheckNoNul(text);
    std::vector<char*> argv = PointerVector(argTexts);

    std::vector<std::string> envTexts;
    std::vector<char*> envp;
    if (!gsInfo.baseDirPath.empty()) {
        try {
            envTexts = ChildEnvironment(Bastra::ToU8Sys(MakeGSLibPath(gsInfo.baseDirPath)));
            envp = PointerVector(envTexts);
        } catch (const std::bad_alloc&) {
            MINTOR_THROW(ERR_INTERNAL, ENOMEM, "Cannot set GS environment");
        }
    }

    ChildProcess child(StartChild(argTexts[0].c_str(), argv.data(), envp.empty() ? nullptr : envp.data()));

    int status = 0;
    if (monitor == nullptr) {
        WaitChildProcess(child.Pid(), true, status);
    } else {
        while (!WaitChildProcess(child.Pid(), false, status)) {
            if (monitor->Abort()) {
                const int termError = child.Terminate();
                Bastra::Errors errors(MINTOR_ERROR(ERR_ABORTED));
                if (termError != 0)
                    errors.push_back(MINTOR_ERROR(ERR_UNKNOWN, termError, "Cannot terminate GS process"));
                throw errors;
            }
            SleepMicroseconds(500000);
        }
    }
    child.Reaped();

    if (WIFSIGNALED(status))
        MINTOR_THROW(ERR_PROC_GET_EXIT_CODE, WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        MINTOR_THROW(ERR_PROC_FAILED, WEXITSTATUS(status));
}

} // namespace Mintor
} // namespace Vantrelle
