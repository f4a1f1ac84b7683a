#include "GSExecution.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include <boost/filesystem.hpp>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "ChildProcess.h"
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

bool HasKey(const char* entry, const char* key)
{
    return std::strncmp(entry, key, std::strlen(key)) == 0;
}

// The engine's environment with TMPDIR set to the value and, when gsLib is
// not empty, GS_LIB as well.
std::vector<std::string> ChildEnvironment(const std::string& tmpDir, const std::string& gsLib)
{
    static const char kTmpDir[] = "TMPDIR=";
    static const char kGSLib[] = "GS_LIB=";
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (!HasKey(*entry, kTmpDir) && !(HasKey(*entry, kGSLib) && !gsLib.empty()))
            environment.emplace_back(*entry);
    environment.push_back(kTmpDir + tmpDir);
    if (!gsLib.empty())
        environment.push_back(kGSLib + gsLib);
    return environment;
}

// Ghostscript's own temporary folder for one run, private and removed with
// all it holds when the run ends. Ghostscript lets even a job under -dSAFER
// read, write and delete files in its temporary folder; pointed at the
// shared one, a job could reach every file of the user there, spool files
// and other programs' files included.
class RunTempDir
{
public:
    RunTempDir() : m_Path(GetTempFilePath(L"gs", L""))
    {
        if (mkdir(Bastra::ToU8Sys(m_Path).c_str(), 0700) != 0)
            MINTOR_THROW(ERR_INTERNAL, errno, "Cannot set GS environment");
    }
    RunTempDir(const RunTempDir&) = delete;
    RunTempDir& operator=(const RunTempDir&) = delete;
    ~RunTempDir()
    {
        try {
            boost::system::error_code error;
            boost::filesystem::remove_all(boost::filesystem::path(Bastra::ToU8Sys(m_Path)), error);
        } catch (...) {
        }
    }
    const std::wstring& Path() const { return m_Path; }

private:
    std::wstring m_Path;
};

std::vector<char*> PointerVector(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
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

namespace {

// Ghostscript reads an operand that starts with "-" as an option, one that
// starts with "@" as a file of arguments, and an output name that starts
// with "|" as a pipe to a command. A relative path is therefore handed on
// with "./" before it, so a file name can never change what Ghostscript does.
std::wstring AsPathOperand(const std::wstring& path)
{
    if (path.empty() || path[0] == L'/')
        return path;
    return L"./" + path;
}

} // namespace

void ExecuteGS(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
               ProgressMonitor* monitor)
{
    ExecuteGS(options, inputPath, outputPath, monitor, std::chrono::milliseconds(500));
}

void ExecuteGS(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
               ProgressMonitor* monitor, std::chrono::milliseconds abortCheckInterval)
{
    std::vector<std::wstring> args = MakeGSArguments(options, AsPathOperand(outputPath));

    FilesAutoRemove mergeBeforeCopies;
    AddMergeCopies(options.GetMisc().GetMergeBeforeList(), args, mergeBeforeCopies);
    args.push_back(AsPathOperand(inputPath));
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

    const RunTempDir runTempDir;
    std::vector<std::string> envTexts;
    std::vector<char*> envp;
    try {
        envTexts = ChildEnvironment(
            Bastra::ToU8Sys(runTempDir.Path()),
            gsInfo.baseDirPath.empty() ? std::string() : Bastra::ToU8Sys(MakeGSLibPath(gsInfo.baseDirPath)));
        envp = PointerVector(envTexts);
    } catch (const std::bad_alloc&) {
        MINTOR_THROW(ERR_INTERNAL, ENOMEM, "Cannot set GS environment");
    }

    ChildProcess child(argTexts[0].c_str(), argv.data(), envp.data());

    // The wait ends the moment Ghostscript does. With a monitor it is cut
    // into slices between which the monitor is asked for an abort: right
    // after the start, then after every slice, so that an abort ends
    // Ghostscript within a fraction of a second.
    int status = 0;
    if (monitor == nullptr) {
        child.WaitForEnd(std::chrono::milliseconds(-1), status);
    } else {
        std::chrono::milliseconds slice(0);
        while (!child.WaitForEnd(slice, status)) {
            if (monitor->Abort()) {
                const int termError = child.Terminate();
                Bastra::Errors errors(MINTOR_ERROR(ERR_ABORTED));
                if (termError != 0)
                    errors.push_back(MINTOR_ERROR(ERR_UNKNOWN, termError, "Cannot terminate GS process"));
                throw errors;
            }
            slice = abortCheckInterval;
        }
    }

    // The signal's number: the exit byte of a child ended by a signal is
    // always 0 and would say nothing.
    if (WIFSIGNALED(status))
        MINTOR_THROW(ERR_PROC_GET_EXIT_CODE, WTERMSIG(status));
    // Ghostscript that fails part-way still leaves a PDF that opens, holding
    // the pages before the error: a failed run must not pass for a finished
    // one.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        MINTOR_THROW(ERR_PROC_FAILED, WEXITSTATUS(status));
}

} // namespace Mintor
} // namespace Vantrelle
