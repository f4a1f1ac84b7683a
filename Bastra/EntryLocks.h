// Entries that a process holds with an exclusive lock (flock) for as long as
// it uses them, so that a sweep can tell one in use from one a killed
// process left behind: the system releases the lock when the process ends in
// any way.
#pragma once

#include <string>

#include <sys/types.h>

namespace Vantrelle {
namespace Bastra {

// Takes the exclusive lock of a freshly made entry open at fd, waiting while
// a sweep holds it. False with errno ENOENT when such a sweep removed the
// entry before the lock came free (make another then), false with another
// errno on other failures; the descriptor stays open either way.
bool LockUnlessRemoved(int fd);

// Removes the entry at the path when it is a real folder (directory) or a
// regular file (not a link, not a folder) of the effective user that no
// process holds locked; a folder goes with everything in it. With mode, a
// file must also have exactly these permission bits. The lock is held
// during the removal. True when the entry was removed.
bool RemoveIfUnlocked(const std::string& path8, bool directory, mode_t mode = 0);

} // namespace Bastra
} // namespace Vantrelle
