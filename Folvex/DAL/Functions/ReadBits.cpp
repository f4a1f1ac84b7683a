/*
 * Gathers a bit field from a partial first byte, whole middle bytes and a partial last byte.
 */
#include "ReadBits.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

std::uint32_t ReadBits(const std::uint8_t* data, long long first, long long end)
{
    if (end <= first)
        return 0;
    long long byte = first / 8;
    const long long lastByte = end / 8;
    const unsigned headBits = static_cast<unsigned>(first % 8);
    const unsigned tailBits = static_cast<unsigned>(end % 8);
    // Bits 2 to 4 of 0xB4 (10110100): the mask leaves 0x34, and shifting by 3 gives 6.
    if (byte == lastByte)
        return static_cast<std::uint32_t>((data[byte] & (0xFFu >> headBits)) >> (8 - tailBits));
    std::uint32_t value = 0;
    if (headBits != 0) {
        value = data[byte] & (0xFFu >> headBits);
        ++byte;
    }
    for (; byte < lastByte; ++byte)
        value = (value << 8) | data[byte];
    // With no tail bits lastByte lies past the field and is not read.
    if (tailBits != 0)
        value = (value << tailBits) | (static_cast<std::uint32_t>(data[lastByte]) >> (8 - tailBits));
    return value;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
