/*
 * Locks entries in use with flock and removes those that nobody holds. The two functions are
 * counterparts: a sweep tests and removes under the lock, while a maker waits for that lock and
 * then checks that its entry still exists.
 */
#include "EntryLocks.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

namespace Vantrelle {
namespace Bastra {

namespace {

// A signal can interrupt a waiting flock with EINTR, which is no failure.
int LockRetryingOnSignals(int fd, int operation)
{
    int result;
    do
        result = flock(fd, operation);
    while (result == -1 && errno == EINTR);
    return result;
}

} // namespace

bool LockUnlessRemoved(int fd)
{
    struct stat st;
    if (LockRetryingOnSignals(fd, LOCK_EX) != 0 || fstat(fd, &st) != 0)
        return false;
    // The lock is also granted on an entry deleted during the wait; a link count of 0 reveals
    // that.
    if (st.st_nlink == 0) {
        errno = ENOENT;
        return false;
    }
    return true;
}

bool RemoveIfUnlocked(const std::string& path8, bool directory, mode_t mode)
{
    struct stat named;
    if (lstat(path8.c_str(), &named) != 0 || named.st_uid != geteuid() ||
        !(directory ? S_ISDIR(named.st_mode) : S_ISREG(named.st_mode)) ||
        (mode != 0 && (named.st_mode & 07777) != mode))
        return false;
    // Opened for nothing but its lock; a fifo swapped in meanwhile cannot
    // block the open, and the test below finds it.
    const int fd =
        open(path8.c_str(), O_RDONLY | (directory ? O_DIRECTORY : 0) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened;
    // Device and inode show that the opened entry is the one examined by name. LOCK_NB makes a
    // held lock a refusal instead of a wait.
    if (fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
        opened.st_uid == geteuid() && LockRetryingOnSignals(fd, LOCK_EX | LOCK_NB) == 0) {
        boost::system::error_code error;
        if (directory)
            boost::filesystem::remove_all(boost::filesystem::path(path8), error);
        else if (unlink(path8.c_str()) != 0)
            error.assign(errno, boost::system::generic_category());
        removed = !error;
    }
    // Closing gives up the lock, so it follows the removal.
    close(fd);
    return removed;
}

} // namespace Bastra
} // namespace Vantrelle
