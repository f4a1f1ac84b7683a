// How a spool file comes into being in the shared spool folder. The job is
// written under a random hidden name that nobody can guess in advance, and
// only once it is complete and its user's does it move to the name
// "<user>_<job>.ps" that the user's watcher looks for. Another user who
// plants a file, link or folder at that name can therefore neither make the
// job fail nor see or change its content: the planted entry is swapped out
// and removed.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace Vantrelle {
namespace Spoolfeed {

// A temporary name is the folder, this prefix and 16 lowercase hexadecimal
// digits. It starts with a dot and does not end in ".ps", so it never looks
// like a spool file "<user>_<job>.ps".
extern const char kTemporaryPrefix[]; // ".spoolfeed-"

// The temporary path for 64 random bits: folder + prefix + 16 hex digits.
std::string TemporarySpoolPath(const std::string& folder, unsigned long long bits);

// Creates a new file under a fresh random name in `folder` (ending with
// "/"): exclusively, never through a link, mode 0200, so that only root can
// open it while the job is written. The descriptor holds the file's lock
// (flock) for as long as it is open. Returns the descriptor and sets `path`,
// or returns -1 with errorNumber (a failing random source included).
int CreateTemporarySpoolFile(const std::string& folder, std::string& path, int& errorNumber);

// Removes the temporary files in `folder` that runs killed while writing
// left: files of the calling user at a temporary name, mode 0200 as made,
// whose lock no living run holds. Once a job is complete its file is the
// user's and is never removed here (a file of the user's own moved aside
// is one of them). Answers the paths removed.
std::vector<std::string> RemoveStaleTemporarySpoolFiles(const std::string& folder);

struct Placement
{
    enum Status
    {
        Placed,   // the name was free
        Replaced, // another entry held the name and was swapped out
        Failed    // errorNumber tells why; ours stays where it was
    };
    Status status = Failed;
    int errorNumber = 0;
    // For Replaced: what held the name ("file", "link", "folder", ...), and
    // where it remains when it was not removed; empty when it is gone.
    std::string displaced;
    std::string leftover;
    // The entry left was the user's own file, kept on purpose.
    bool keptUsersFile = false;
};

// Gives the complete file at temporaryPath the name finalPath, atomically.
// A free name is taken without replacing anything that appears meanwhile.
// An entry at the name is exchanged with ours in one step and then removed
// from the temporary name: a file or link unlinked, an empty folder
// removed, anything else left there. A regular file of `owner` with one
// link is not removed but left there too: it may be a job of the user's own
// not converted yet. Without the exchange (withExchange false, or a file system
// that lacks it) a plain rename replaces the entry instead, after removing
// an empty folder or moving the user's file aside to a random name.
Placement PlaceSpoolFile(const std::string& temporaryPath, const std::string& finalPath, uid_t owner,
                         bool withExchange = true);

} // namespace Spoolfeed
} // namespace Vantrelle
