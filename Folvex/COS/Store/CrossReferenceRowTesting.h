// Test and benchmark support: one row of a cross-reference stream, for
// files built by hand.
#pragma once

#include <cstdint>
#include <string>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

// One cross-reference stream row with /W [1 4 2].
inline std::string XRefRow(int type, std::uint64_t field2, std::uint32_t field3)
{
    std::string row(1, static_cast<char>(type));
    for (int shift = 24; shift >= 0; shift -= 8)
        row += static_cast<char>((field2 >> shift) & 0xFF);
    row += static_cast<char>((field3 >> 8) & 0xFF);
    row += static_cast<char>(field3 & 0xFF);
    return row;
}

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
