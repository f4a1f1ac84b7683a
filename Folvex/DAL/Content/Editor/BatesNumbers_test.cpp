// The marked-content sections of Bates numbers.
#include "Folvex/DAL/Content/Editor/BatesNumbers.h"

#include <gtest/gtest.h>

#include "Folvex/DAL/Content/ContentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

TEST(BatesNumbersTest, DepthCounting)
{
    const auto ops = Testing::ParseOps("/Folvex::BatesNumber BMC /A BMC /B <<>> BDC EMC EMC /C BMC EMC EMC EMC");
    const BatesDepth::Step expected[] = {BatesDepth::Opened, BatesDepth::Other, BatesDepth::Other,
                                         BatesDepth::Other,  BatesDepth::Other, BatesDepth::Other,
                                         BatesDepth::Other,  BatesDepth::Closed, BatesDepth::Other};
    BatesDepth depth;
    ASSERT_EQ(ops.size(), 9u);
    for (std::size_t i = 0; i < ops.size(); ++i)
        EXPECT_EQ(depth.Count(*ops[i]), expected[i]) << i;
    EXPECT_EQ(depth.Get(), 0u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
