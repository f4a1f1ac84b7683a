/*
 * Clamps a bulk read to the bytes left before the stream's end and passes it to the stream's own
 * GetChars.
 */
#include "InputStream.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

size_t InputStream::GetAvailableChars(std::int64_t pos, size_t maxCount, char* out) const
{
    if (pos < 0 || (out == nullptr && maxCount > 0))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::int64_t length = GetLength();
    // GetChars refuses a count of 0 and ranges past the end, so both cases return first.
    if (maxCount == 0 || pos >= length)
        return 0;
    const std::uint64_t available = static_cast<std::uint64_t>(length - pos);
    const size_t count = available < maxCount ? static_cast<size_t>(available) : maxCount;
    GetChars(pos, count, out);
    return count;
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
