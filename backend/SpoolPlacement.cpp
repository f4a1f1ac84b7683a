#include "SpoolPlacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Bastra/EntryLocks.h"

namespace Vantrelle {
namespace Spoolfeed {

const char kTemporaryPrefix[] = ".spoolfeed-";

namespace {

// Rounds of "take the name, else swap" before giving up: each round is lost
// only to an entry that appears or vanishes at the name meanwhile.
constexpr int kPlacementRounds = 16;

bool Unsupported(int error)
{
    return error == EINVAL || error == ENOSYS;
}

const char* Kind(mode_t mode)
{
    if (S_ISREG(mode))
        return "file";
    if (S_ISLNK(mode))
        return "link";
    if (S_ISDIR(mode))
        return "folder";
    if (S_ISFIFO(mode))
        return "pipe";
    if (S_ISSOCK(mode))
        return "socket";
    return "device";
}

// A file of the user's own with no other name, which removing would lose:
// perhaps a job of the same number not converted yet.
bool IsUsersFile(const struct stat& status, uid_t owner)
{
    return S_ISREG(status.st_mode) && status.st_uid == owner && status.st_nlink == 1;
}

// Removes what the exchange moved to the temporary name: the name goes, and
// nothing is followed. The user's own file and a folder that is not empty
// stay where they are.
void RemoveDisplaced(const std::string& path, uid_t owner, Placement& placement)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        return; // already gone: its owner removed it
    placement.displaced = Kind(status.st_mode);
    if (IsUsersFile(status, owner))
    {
        placement.leftover = path;
        placement.keptUsersFile = true;
        return;
    }
    const int removed = S_ISDIR(status.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    if (removed != 0 && errno != ENOENT)
        placement.leftover = path;
}

bool RandomBits(unsigned long long& bits, int& errorNumber)
{
    if (::getentropy(&bits, sizeof(bits)) == 0)
        return true;
    errorNumber = errno;
    return false;
}

} // namespace

std::string TemporarySpoolPath(const std::string& folder, unsigned long long bits)
{
    char digits[17];
    std::snprintf(digits, sizeof(digits), "%016llx", bits);
    return folder + kTemporaryPrefix + digits;
}

int CreateTemporarySpoolFile(const std::string& folder, std::string& path, int& errorNumber)
{
    for (int attempt = 0; attempt < kPlacementRounds; ++attempt)
    {
        unsigned long long bits = 0;
        if (!RandomBits(bits, errorNumber))
            return -1;
        path = TemporarySpoolPath(folder, bits);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0200);
        if (fd < 0)
        {
            errorNumber = errno;
            if (errorNumber != EEXIST)
                return -1;
            continue;
        }
        // Held until the run ends: the sweep of the next run tells a file
        // in use from one a killed run left.
        if (Bastra::LockUnlessRemoved(fd))
            return fd;
        errorNumber = errno;
        ::close(fd);
        if (errorNumber != ENOENT)
            return -1;
    }
    return -1;
}

std::vector<std::string> RemoveStaleTemporarySpoolFiles(const std::string& folder)
{
    std::vector<std::string> removed;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return removed;
    const std::size_t prefix = std::strlen(kTemporaryPrefix);
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.size() != prefix + 16 || name.compare(0, prefix, kTemporaryPrefix) != 0 ||
            name.find_first_not_of("0123456789abcdef", prefix) != std::string::npos)
            continue;
        const std::string path = folder + name;
        if (Bastra::RemoveIfUnlocked(path, false, 0200))
            removed.push_back(path);
    }
    ::closedir(dir);
    return removed;
}

Placement PlaceSpoolFile(const std::string& temporaryPath, const std::string& finalPath, uid_t owner,
                         bool withExchange)
{
    Placement placement;
    const char* from = temporaryPath.c_str();
    const char* to = finalPath.c_str();
    bool noReplace = true;
    for (int round = 0; round < kPlacementRounds; ++round)
    {
        if (noReplace)
        {
            if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            {
                placement.status = Placement::Placed;
                return placement;
            }
            placement.errorNumber = errno;
            if (Unsupported(placement.errorNumber))
                noReplace = withExchange = false;
            else if (placement.errorNumber != EEXIST)
                return placement;
        }

        struct stat status;
        if (::lstat(to, &status) != 0)
        {
            placement.errorNumber = errno;
            if (placement.errorNumber != ENOENT)
                return placement;
            if (noReplace)
                continue; // gone again: take the free name
            if (::rename(from, to) == 0)
            {
                placement.status = Placement::Placed;
                return placement;
            }
            placement.errorNumber = errno;
            continue;
        }
        if (withExchange)
        {
            if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0)
            {
                placement.status = Placement::Replaced;
                RemoveDisplaced(temporaryPath, owner, placement);
                return placement;
            }
            placement.errorNumber = errno;
            if (placement.errorNumber == ENOENT)
                continue; // the entry went meanwhile
            if (!Unsupported(placement.errorNumber))
                return placement;
            withExchange = false;
        }

        // Without the exchange a rename replaces a file or link in one step;
        // a folder must go first, and only an empty one can; the user's own
        // file moves aside.
        placement.displaced = Kind(status.st_mode);
        std::string aside;
        if (IsUsersFile(status, owner))
        {
            unsigned long long bits = 0;
            if (!RandomBits(bits, placement.errorNumber))
                return placement;
            aside = TemporarySpoolPath(finalPath.substr(0, finalPath.rfind('/') + 1), bits);
            if (::rename(to, aside.c_str()) != 0)
            {
                placement.errorNumber = errno;
                if (placement.errorNumber == ENOENT)
                    continue;
                return placement;
            }
            placement.leftover = aside;
            placement.keptUsersFile = true;
        }
        else if (S_ISDIR(status.st_mode) && ::rmdir(to) != 0 && errno != ENOENT)
        {
            placement.errorNumber = errno;
            return placement;
        }
        if (::rename(from, to) == 0)
        {
            placement.status = Placement::Replaced;
            return placement;
        }
        placement.errorNumber = errno;
        if (placement.errorNumber != EISDIR && placement.errorNumber != ENOTEMPTY &&
            placement.errorNumber != EEXIST)
            return placement;
    }
    return placement;
}

} // namespace Spoolfeed
} // namespace Vantrelle
