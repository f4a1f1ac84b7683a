// The pattern search shared by all streams.
#pragma once

#include "InputStream.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

// Searches stream for pattern as InputStream::FindString describes. When
// the stream's bytes lie in one block, memory points at them (GetLength()
// bytes) and is searched in place; otherwise memory is null and the bytes
// are read in blocks through GetChars. The search is linear in the bytes
// searched, whatever the pattern.
std::int64_t FindString(const InputStream& stream, const char* memory, const std::string& pattern,
                        std::int64_t from, std::int64_t to, InputStream::Direction direction);

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
