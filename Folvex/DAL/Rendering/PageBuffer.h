// Scratch buffers of the target's size (the coverage mask's rows, the
// buffers of transparency groups and soft masks) taken from the system as
// pages of their own: a page costs memory only once it is written and reads
// as zero until then, so a buffer spanning the page costs what is drawn into
// it. A buffer lies between two pages that can be neither read nor written,
// so that running off either end stops the program at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include <boost/shared_array.hpp>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// size bytes (at least 1), all zero, none of them in memory yet. Throws
// ERR_NOT_ENOUGH_MEMORY (carrying the size) when the system refuses them.
boost::shared_array<std::uint8_t> NewPageBuffer(std::size_t size);

// The memory of a buffer from NewPageBuffer that is in use now, in bytes
// (for the tests).
std::size_t ResidentBytes(const std::uint8_t* buffer, std::size_t size);

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
