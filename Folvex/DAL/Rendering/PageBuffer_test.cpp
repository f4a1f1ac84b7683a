#include "Folvex/DAL/Rendering/PageBuffer.h"

#include <cstring>

#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// A page-size buffer costs memory only where it was written and reads zero
// elsewhere.
TEST(PageBuffer, CostsOnlyThePagesWritten)
{
    const std::size_t size = std::size_t(64) << 20;
    const boost::shared_array<std::uint8_t> buffer = NewPageBuffer(size);
    EXPECT_EQ(ResidentBytes(buffer.get(), size), 0u);
    std::memset(buffer.get() + (std::size_t(1) << 20), 7, std::size_t(1) << 20);
    EXPECT_EQ(ResidentBytes(buffer.get(), size), std::size_t(1) << 20);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[size - 1], 0);
    EXPECT_EQ(buffer[(std::size_t(1) << 20) + 5], 7);
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
