// Runs the built backend program as a child process for the tests.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace Vantrelle {
namespace Spoolfeed {
namespace Testing {

struct RunResult
{
    int exitCode = -1; // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// Runs the program with argv (argv[0] included) and the file at inputPath
// (empty: /dev/null) as standard input; waits for it.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& argv,
                     const std::string& inputPath = std::string());

// Starts the program with a pipe as standard input; returns the child's pid
// and the pipe's writing end. Standard output goes to /dev/null, standard
// error to errorPath (empty: /dev/null).
pid_t StartWithPipe(const std::string& program, const std::vector<std::string>& argv,
                    int& inputWriteEnd, const std::string& errorPath = std::string());

// The exit code of a child, -1 when it did not exit normally.
int WaitExitCode(pid_t pid);

std::string ReadWholeFile(const std::string& path);

// Polls until the predicate holds or the seconds have passed.
template <typename Predicate>
bool WaitFor(Predicate predicate, double seconds);

} // namespace Testing
} // namespace Spoolfeed
} // namespace Vantrelle

#include <chrono>
#include <thread>

template <typename Predicate>
bool Vantrelle::Spoolfeed::Testing::WaitFor(Predicate predicate, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
