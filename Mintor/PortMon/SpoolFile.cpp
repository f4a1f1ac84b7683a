#include "SpoolFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrelle {
namespace Mintor {
namespace PortMon {

namespace {

const char kTitlePrefix[] = "%%Vorix: ";
const char kSuffix[] = ".ps";
// Lines 1 and 2 together; the backend writes titles of at most 4 KiB.
constexpr std::size_t kHeadLimit = 64 * 1024;

} // namespace

int ParseJobFileName(const std::string& name, const std::string& userName)
{
    const std::size_t suffixLength = sizeof(kSuffix) - 1;
    if (name.size() < userName.size() + 1 + 1 + suffixLength)
        return 0;
    if (name.compare(0, userName.size(), userName) != 0 || name[userName.size()] != '_')
        return 0;
    if (name.compare(name.size() - suffixLength, suffixLength, kSuffix) != 0)
        return 0;
    long long number = 0;
    for (std::size_t i = userName.size() + 1; i < name.size() - suffixLength; ++i)
    {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        number = number * 10 + (name[i] - '0');
        // A number the job counter can never reach is no job of ours.
        if (number > INT_MAX)
            return 0;
    }
    return static_cast<int>(number);
}

int OpenReadySpoolFile(const std::string& path, uid_t owner)
{
    // Non-blocking, so a planted pipe cannot hold the watcher in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != owner ||
        status.st_nlink != 1 || (status.st_mode & 07777) != 0600)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadSpoolTitle(int fd, std::string& title)
{
    std::string head;
    char buffer[4096];
    std::size_t newlines = 0;
    while (newlines < 2 && head.size() < kHeadLimit)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            newlines += buffer[i] == '\n' ? 1 : 0;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t firstEnd = head.find('\n');
    if (firstEnd == std::string::npos)
        return false;
    std::size_t secondEnd = head.find('\n', firstEnd + 1);
    if (secondEnd == std::string::npos)
        secondEnd = head.size(); // a last line without its newline
    const std::string line = head.substr(firstEnd + 1, secondEnd - firstEnd - 1);
    const std::size_t prefixLength = sizeof(kTitlePrefix) - 1;
    if (line.compare(0, prefixLength, kTitlePrefix) != 0)
        return false;
    title = line.substr(prefixLength);
    return true;
}

} // namespace PortMon
} // namespace Mintor
} // namespace Vantrelle
