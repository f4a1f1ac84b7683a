/*
 * Runs a program as a child process, either to its end with both outputs captured in temporary
 * files, or in the background with its standard input on a pipe. Both ways spawn it with the
 * caller's environment and an argument array that borrows the caller's strings. The captures are
 * read only after the child was waited for, then deleted; a background child's process id and the
 * pipe's write end go to the caller.
 */
#include "SpoolfeedTesting.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vantrelle {
namespace Spoolfeed {
namespace Testing {

namespace {

// The pointers refer to the strings in argv, which must outlive the spawn call. The closing null
// marks the end of the array.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    for (const std::string& arg : argv)
        pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// The process id keeps parallel test processes apart and the counter separates calls: the first
// run of process 42 gets 42-1.out and 42-2.err.
std::string TempCapturePath(const char* what)
{
    static int counter = 0;
    return "/tmp/spoolfeed-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter) +
           "." + what;
}

} // namespace

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A child ended by a signal gives -1, as does a failed wait, so neither can be taken for an exit
// code of 0 to 255.
int WaitExitCode(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
    {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& argv,
                     const std::string& inputPath)
{
    const std::string outPath = TempCapturePath("out");
    const std::string errPath = TempCapturePath("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.empty() ? "/dev/null" : inputPath.c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args = ArgvPointers(argv);
    pid_t pid = -1;
    RunResult result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ) == 0)
        result.exitCode = WaitExitCode(pid);
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

pid_t StartWithPipe(const std::string& program, const std::vector<std::string>& argv,
                    int& inputWriteEnd, const std::string& errorPath)
{
    int fds[2];
    // Close-on-exec keeps the write end out of the child, which would otherwise never see the end
    // of its own input. The copy made by dup2 at descriptor 0 stays open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (errorPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args = ArgvPointers(argv);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With this copy closed, the parent no longer counts as a reader of the pipe.
    close(fds[0]);
    inputWriteEnd = fds[1];
    return pid;
}

} // namespace Testing
} // namespace Spoolfeed
} // namespace Vantrelle
