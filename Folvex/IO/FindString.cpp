#include "FindString.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

namespace {

// Start positions searched per block when the bytes are read or reversed
// into a block of their own.
const std::int64_t c_BlockStarts = 262144;

// Offset of the first match of the needle in the bytes, or -1. glibc's
// memmem stays linear in the haystack for every needle.
std::int64_t Search(const char* bytes, size_t size, const std::string& needle)
{
    const void* hit = memmem(bytes, size, needle.data(), needle.size());
    return hit == nullptr ? -1 : static_cast<const char*>(hit) - bytes;
}

} // namespace

std::int64_t FindString(const InputStream& stream, const char* memory, const std::string& pattern,
                        std::int64_t from, std::int64_t to, InputStream::Direction direction)
{
    if ((direction != InputStream::Forward && direction != InputStream::Backward) || pattern.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    try {
        const std::int64_t length = stream.GetLength();
        const std::uint64_t n = pattern.size();
        if (length < 0 || static_cast<std::uint64_t>(length) < n)
            return -1;
        const std::int64_t lastPossible = length - static_cast<std::int64_t>(n);
        if (from < 0)
            from = 0;
        if (from > lastPossible)
            return -1;
        const std::int64_t last = (to < 0 || to > lastPossible) ? lastPossible : std::max(from, to);

        // Matches start in [from, last]; their bytes lie in [from, last + n).
        std::vector<char> block;
        if (direction == InputStream::Forward) {
            if (memory != nullptr) {
                const std::int64_t hit = Search(memory + from, static_cast<size_t>(last - from) + n, pattern);
                return hit < 0 ? -1 : from + hit;
            }
            for (std::int64_t first = from; first <= last;) {
                const std::int64_t blockLast = std::min(last, first + (c_BlockStarts - 1));
                const size_t span = static_cast<size_t>(blockLast - first) + n;
                block.resize(span);
                stream.GetChars(first, span, block.data());
                const std::int64_t hit = Search(block.data(), span, pattern);
                if (hit >= 0)
                    return first + hit;
                first = blockLast + 1;
            }
            return -1;
        }

        // Backward: the first match of the reversed pattern in the reversed
        // bytes is the match that starts last.
        const std::string reversed(pattern.rbegin(), pattern.rend());
        for (std::int64_t blockLast = last; blockLast >= from;) {
            const std::int64_t first = std::max(from, blockLast - (c_BlockStarts - 1));
            const size_t span = static_cast<size_t>(blockLast - first) + n;
            block.resize(span);
            if (memory != nullptr) {
                std::reverse_copy(memory + first, memory + first + span, block.begin());
            } else {
                stream.GetChars(first, span, block.data());
                std::reverse(block.begin(), block.end());
            }
            const std::int64_t hit = Search(block.data(), span, reversed);
            if (hit >= 0)
                return first + static_cast<std::int64_t>(span - static_cast<size_t>(hit) - n);
            blockLast = first - 1;
        }
        return -1;
    }
    FOLVEX_CATCH_ALL()
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
