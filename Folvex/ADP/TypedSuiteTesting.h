// The base of typed-document test suites: the typed object model is started
// for the suite (typed documents register with it) over the COS test
// fixture's temporary folder.
#pragma once

#include <gtest/gtest.h>

#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/Store/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

class TypedSuite : public COS::Testing::DocumentTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ADP::Initialize({L"/tmp"}, L"", nullptr, nullptr).empty()); }
    static void TearDownTestSuite() { ADP::UnInitialize(); }
};

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
