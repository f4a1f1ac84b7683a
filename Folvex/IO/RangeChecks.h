// Argument checks shared by the stream classes. Positions and lengths are
// compared in 64 bits so that no sum can wrap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

// Whether count bytes from pos lie inside a stream of the given length.
inline bool IsInside(std::int64_t pos, std::uint64_t count, std::int64_t length)
{
    return pos >= 0 && pos < length && count <= static_cast<std::uint64_t>(length - pos);
}

// A read of count bytes at pos into out: pos >= 0, count >= 1, out not null
// and the whole range inside the stream, else ERR_WRONG_PARAM.
inline void CheckReadRange(std::int64_t pos, size_t count, const void* out, std::int64_t length)
{
    if (count == 0 || out == nullptr || !IsInside(pos, count, length))
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// Whether pos + count stays within the signed 64-bit positions.
inline bool EndIsRepresentable(std::int64_t pos, std::uint64_t count)
{
    return pos >= 0 && count <= static_cast<std::uint64_t>(INT64_MAX - pos);
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle

namespace Vantrelle {
namespace Folvex {
namespace IO {

// The reads of the streams whose bytes lie in one block of memory.
inline char GetCharFromMemory(const char* data, std::int64_t length, std::int64_t pos)
{
    if (!IsInside(pos, 1, length))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return data[pos];
}

inline void GetCharsFromMemory(const char* data, std::int64_t length, std::int64_t pos, size_t count,
                               char* out)
{
    CheckReadRange(pos, count, out, length);
    std::memcpy(out, data + pos, count);
}

// out is emptied first, so that it is empty after a failure.
inline void GetCharsFromMemory(const char* data, std::int64_t length, std::int64_t pos, size_t count,
                               std::string& out)
{
    out.clear();
    CheckReadRange(pos, count, &out, length);
    try {
        out.assign(data + pos, count);
    }
    FOLVEX_CATCH_ALL()
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
