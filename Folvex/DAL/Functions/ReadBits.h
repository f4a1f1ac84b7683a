// Big-endian bit fields: the sample tables of sampled functions, image
// samples and the vertex data of mesh shadings.
#pragma once

#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

// Bits first to end - 1 of data, most significant bit first, as one
// big-endian number (a field wider than 32 bits gives its low 32 bits, an
// empty one 0). Only bytes first / 8 to (end - 1) / 8 are read; the caller
// makes sure they exist.
std::uint32_t ReadBits(const std::uint8_t* data, long long first, long long end);

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
