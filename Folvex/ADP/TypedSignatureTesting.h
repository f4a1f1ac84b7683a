// The fixture of tests that sign documents through the typed object model:
// the signature fixture starts the COS layer with its trust folder, and the
// typed object model is started on top of it for each test.
#pragma once

#include <gtest/gtest.h>

#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/Security/SignatureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

class TypedSignatureTest : public Vantrelle::SignatureTesting::SignatureTest
{
protected:
    void SetUp() override
    {
        Vantrelle::SignatureTesting::SignatureTest::SetUp();
        ASSERT_TRUE(ADP::Initialize({}, L"", nullptr, nullptr).empty());
    }
    void TearDown() override
    {
        ADP::UnInitialize();
        Vantrelle::SignatureTesting::SignatureTest::TearDown();
    }
};

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
