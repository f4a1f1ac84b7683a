// Shared helpers of the tests of the 3D dictionaries: a dictionary read from
// PDF text and written back, compared entry for entry and in order.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

class ThreeDTest : public StructureTest
{
protected:
    // What T writes after reading the text: the expected text exactly, in
    // its key order (the text itself when expected is empty).
    template <class T>
    void ExpectRoundTrip(const std::string& read, const std::string& expected = std::string())
    {
        SCOPED_TRACE(read);
        const COS::ObjectPtr written = T(*document, Parse(read)).SaveSerialize();
        EXPECT_EQ(Text(*written), Text(*Parse(expected.empty() ? read : expected)));
    }
};

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
