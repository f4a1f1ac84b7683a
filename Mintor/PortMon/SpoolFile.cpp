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

JobFileName ExamineJobFileName(const std::string& name, const std::string& userName)
{
    JobFileName result;
    const std::size_t user = userName.size();
    const std::size_t suffixLength = sizeof(kSuffix) - 1;
    if (name.size() < user + 2 + suffixLength)
        result.fault = JobFileName::Length;
    else if (name.compare(0, user, userName) != 0)
        result.fault = JobFileName::Prefix;
    else if (name.compare(name.size() - suffixLength, suffixLength, kSuffix) != 0)
        result.fault = JobFileName::Suffix;
    else if (name[user] != '_')
        result.fault = JobFileName::Underscore;
    if (result.fault != JobFileName::None)
        return result;

    result.numberText = name.substr(user + 1);
    // The "." that ends the number is the first one after the underscore: a
    // user name may hold dots of its own.
    const std::size_t dot = name.find('.', user + 1);
    long long number = 0;
    for (std::size_t i = user + 1; i < dot; ++i)
    {
        if (name[i] < '0' || name[i] > '9' || number > INT_MAX)
        {
            number = 0;
            break;
        }
        number = number * 10 + (name[i] - '0');
    }
    // A number the job counter can never reach is no job of ours.
    result.jobId = number > INT_MAX ? 0 : static_cast<int>(number);
    if (result.jobId == 0)
    {
        result.fault = JobFileName::Number;
        return result;
    }
    result.remained = name.substr(dot);
    if (result.remained.size() != suffixLength)
        result.fault = JobFileName::Format;
    return result;
}

int ParseJobFileName(const std::string& name, const std::string& userName)
{
    const JobFileName examined = ExamineJobFileName(name, userName);
    return examined.fault == JobFileName::None ? examined.jobId : 0;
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
