/*
 * Changes permissions, copies files and splits a quoted list of paths. Both copies open the source
 * before they create anything, then share one byte loop, and differ in how the target comes into
 * being: one fills a sibling and renames it at the end, the other writes straight into an
 * exclusively created file and removes it on failure. Descriptors are held by a small owner class,
 * so a throw at any step closes them.
 */
#include "FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"

#include "ErrorCodes.h"
#include "SiblingFile.h"

namespace Vantrelle {
namespace Mintor {

void FileClearReadOnlyFlag(const std::wstring& path)
{
    if (path.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    const Bastra::U8StringSys path8 = Bastra::ToU8Sys(path);
    struct stat st;
    // The mask keeps the permission bits and drops the file type that st_mode also carries. A mode
    // of 0444 becomes 0644.
    if (stat(path8.c_str(), &st) != 0 || chmod(path8.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
        // Saved at once, since building the message may change errno.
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
        // The member is cleared before the call, so the destructor won't close the number again
        // even when close fails; by then it could belong to another file.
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
    // Within the system where it can, without a trip through this process;
    // where it cannot (another file system, an old system), by reads and
    // writes from where it stopped.
    for (;;) {
        // With null offsets both descriptors' own positions move along, which is what lets the
        // loop below take over in mid-file. Each call moves at most 1 GiB.
        const ssize_t moved = ::copy_file_range(from, nullptr, to, nullptr, std::size_t(1) << 30, 0);
        if (moved == 0)
            return;
        if (moved < 0) {
            if (errno == EINTR)
                continue;
            // Any other error leads to the fallback, not to a throw: a lasting fault is met again
            // there and reported with the path of the side that failed.
            break;
        }
    }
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
        // A write may take only part of the buffer, so it is repeated from the first byte not yet
        // written.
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

} // namespace

void FileCopyToNew(const std::wstring& source, const std::wstring& target)
{
    // The empty test must precede back(), which is undefined on an empty string.
    if (source.empty() || target.empty() || target.back() == L'/')
        MINTOR_THROW(ERR_WRONG_PARAM, target);
    Descriptor from(Bastra::FileOpenDescriptorToRead(Bastra::ToU8Sys(source)));
    if (from.Get() < 0)
        MINTOR_THROW(ERR_FILE_OPEN, errno, source);
    struct stat st;
    // lstat doesn't follow links, so a link that leads nowhere also counts as taken. This check
    // only saves a useless copy; MoveToNew decides if something appears later.
    if (::lstat(Bastra::ToU8Sys(target).c_str(), &st) == 0)
        MINTOR_THROW(ERR_FILE_CREATE, target);

    SiblingFile sibling(target);
    CopyBytes(from.Get(), source, sibling.GetDescriptor(), sibling.GetPath());
    sibling.MoveToNew();
}

void FileCopyToTemp(const std::wstring& source, const std::wstring& target)
{
    if (source.empty() || target.empty())
        MINTOR_THROW(ERR_WRONG_PARAM, target);
    Descriptor from(Bastra::FileOpenDescriptorToRead(Bastra::ToU8Sys(source)));
    if (from.Get() < 0)
        MINTOR_THROW(ERR_FILE_OPEN, errno, source);
    const Bastra::U8StringSys target8 = Bastra::ToU8Sys(target);
    Descriptor to(::open(target8.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (to.Get() < 0)
        MINTOR_THROW(ERR_FILE_CREATE, errno, target);
    // Entered only once the open above has succeeded, so the unlink can't remove a file that was
    // there before.
    try {
        CopyBytes(from.Get(), source, to.Get(), target);
        // Closed explicitly because a delayed write error may surface only here, and the
        // destructor would drop it.
        if (to.Close() != 0)
            ThrowFileIO(errno, target);
    } catch (...) {
        ::unlink(target8.c_str());
        throw;
    }
}

std::vector<std::wstring> PopulateMergeFileArray(std::wstring list)
{
    std::vector<std::wstring> paths;
    for (;;) {
        const std::size_t open = list.find(L'"');
        // A quote as the very last character can't open a pair.
        if (open == std::wstring::npos || open + 1 >= list.size())
            break;
        const std::size_t close = list.find(L'"', open + 1);
        if (close == std::wstring::npos)
            break;
        if (close > open + 1)
            paths.push_back(list.substr(open + 1, close - open - 1));
        // Drops the closing quote too, or it would be taken as the opening one of the next pair.
        list.erase(0, close + 1);
    }
    return paths;
}

} // namespace Mintor
} // namespace Vantrelle
