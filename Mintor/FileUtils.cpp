#include "FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Bastra/Paths.h"
#include "Bastra/RandomHex.h"
#include "Bastra/StringKinds.h"

#include "ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

void FileClearReadOnlyFlag(const std::wstring& path)
{
    if (path.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    const Bastra::U8StringSys path8 = Bastra::ToU8Sys(path);
    struct stat st;
    if (stat(path8.c_str(), &st) != 0 || chmod(path8.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
        const int error = errno;
        MINTOR_THROW(ERR_FILE_IO, error, std::generic_category().message(error));
    }
}

namespace {

// Closes a descriptor once; the explicit close reports its failure.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_Fd(fd) {}
    ~Descriptor()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_Fd; }
    int Close()
    {
        const int fd = m_Fd;
        m_Fd = -1;
        return ::close(fd);
    }

private:
    int m_Fd;
};

[[noreturn]] void ThrowFileIO(int error, const std::wstring& path)
{
    MINTOR_THROW(ERR_FILE_IO, error, path);
}

void CopyBytes(int from, const std::wstring& source, int to, const std::wstring& target)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowFileIO(errno, source);
        }
        if (got == 0)
            return;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                ThrowFileIO(errno, target);
            }
            done += put;
        }
    }
}

// Gives the finished sibling the target's name unless something is there.
void LinkInNoReplace(const Bastra::U8StringSys& sibling8, const Bastra::U8StringSys& target8,
                     const std::wstring& target)
{
    if (::renameat2(AT_FDCWD, sibling8.c_str(), AT_FDCWD, target8.c_str(), RENAME_NOREPLACE) == 0)
        return;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the exclusive rename: a hard link is just as
        // exclusive, and the sibling's name then goes.
        if (::link(sibling8.c_str(), target8.c_str()) == 0) {
            ::unlink(sibling8.c_str());
            return;
        }
        error = errno;
    }
    if (error == EEXIST)
        MINTOR_THROW(ERR_FILE_CREATE, target);
    ThrowFileIO(error, target);
}

} // namespace

void FileCopyToNew(const std::wstring& source, const std::wstring& target)
{
    if (source.empty() || target.empty() || target.back() == L'/')
        MINTOR_THROW(ERR_WRONG_PARAM, target);
    const Bastra::U8StringSys source8 = Bastra::ToU8Sys(source);
    const Bastra::U8StringSys target8 = Bastra::ToU8Sys(target);

    Descriptor from(::open(source8.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.Get() < 0)
        MINTOR_THROW(ERR_FILE_OPEN, errno, source);
    struct stat st;
    if (::lstat(target8.c_str(), &st) == 0)
        MINTOR_THROW(ERR_FILE_CREATE, target);

    // Only the start of the name, so that the sibling's name stays within the
    // file system's limit.
    const std::wstring prefix =
        Bastra::GetParentDirPath(target) + L"." + Bastra::GetFileDirName(target).substr(0, 32) + L".";
    std::wstring sibling;
    Bastra::U8StringSys sibling8;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        sibling = prefix + Bastra::RandomHex() + L".part";
        sibling8 = Bastra::ToU8Sys(sibling);
        fd = ::open(sibling8.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            MINTOR_THROW(ERR_FILE_CREATE, errno, sibling);
    }
    if (fd < 0)
        MINTOR_THROW(ERR_FILE_CREATE, EEXIST, sibling);

    Descriptor to(fd);
    try {
        CopyBytes(from.Get(), source, to.Get(), sibling);
        if (to.Close() != 0)
            ThrowFileIO(errno, sibling);
        LinkInNoReplace(sibling8, target8, target);
    } catch (...) {
        ::unlink(sibling8.c_str());
        throw;
    }
}

std::vector<std::wstring> PopulateMergeFileArray(std::wstring list)
{
    std::vector<std::wstring> paths;
    for (;;) {
        const std::size_t open = list.find(L'"');
        if (open == std::wstring::npos || open + 1 >= list.size())
            break;
        const std::size_t close = list.find(L'"', open + 1);
        if (close == std::wstring::npos)
            break;
        if (close > open + 1)
            paths.push_back(list.substr(open + 1, close - open - 1));
        list.erase(0, close + 1);
    }
    return paths;
}

} // namespace Mintor
} // namespace Vantrelle
