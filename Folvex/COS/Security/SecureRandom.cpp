#include "Folvex/COS/Security/SecureRandom.h"

#include <cerrno>

#include <sys/random.h>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

std::string SecureRandomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        // The source may hand out fewer bytes than asked, or be interrupted.
        const ssize_t got = getrandom(&bytes[done], count - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            FOLVEX_THROW(ERR_UNKNOWN, errno);
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
