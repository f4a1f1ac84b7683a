// Runs a program and writes the CPU seconds it spent in user and in system
// mode and its peak resident memory in KB to a file, "user system peak", as
// `/usr/bin/time -f '%U %S %M'` does, but to the microsecond: there a page
// drawn in 30 ms is measured in steps of 10 ms. The program is small, so the
// one it starts counts no memory of a large parent as its own.
#include <cerrno>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s OUTPUT PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0)
    {
        std::perror("fork");
        return 2;
    }
    if (child == 0)
    {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    while (wait4(child, &status, 0, &usage) < 0)
    {
        if (errno != EINTR)
        {
            std::perror("wait4");
            return 2;
        }
    }
    std::FILE* const out = std::fopen(argv[1], "w");
    if (out == nullptr)
    {
        std::perror(argv[1]);
        return 2;
    }
    std::fprintf(out, "%ld.%06ld %ld.%06ld %ld\n", static_cast<long>(usage.ru_utime.tv_sec),
                 static_cast<long>(usage.ru_utime.tv_usec), static_cast<long>(usage.ru_stime.tv_sec),
                 static_cast<long>(usage.ru_stime.tv_usec), usage.ru_maxrss);
    if (std::fclose(out) != 0)
    {
        std::perror(argv[1]);
        return 2;
    }
    // The program's own status, as the shell gives it.
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 2;
}
