// Test helpers around the engine's child processes.
#pragma once

#include <cstdio>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace Vantrelle {
namespace Mintor {
namespace Testing {

// The state letter ('Z' for an ended process nobody has reaped yet) and the
// parent of the process whose /proc folder is named `process`; false when
// there is no such process.
inline bool ProcessStatus(const std::string& process, char& state, int& parent)
{
    // Plain reads: a process that ends while its file is read fails the read
    // (ESRCH), which the standard streams would throw.
    const int fd = ::open(("/proc/" + process + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0)
        return false;
    const std::string stat(buffer, static_cast<std::size_t>(got));
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2;
}

// The state letter of a process; 0 when there is no such process.
inline char ProcessState(pid_t pid)
{
    char state = 0;
    int parent = 0;
    return ProcessStatus(std::to_string(pid), state, parent) ? state : 0;
}

// Processes whose parent is this test process, zombies included.
inline int ChildCount()
{
    int count = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return -1;
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char state = 0;
        int parent = 0;
        if (ProcessStatus(entry->d_name, state, parent) && parent == getpid())
            ++count;
    }
    closedir(proc);
    return count;
}

} // namespace Testing
} // namespace Mintor
} // namespace Vantrelle
