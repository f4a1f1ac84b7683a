// Helpers shared by the content reader and writer tests.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/Initialization.h"
#include "Folvex/COS/Content/ContentReader.h"
#include "Folvex/COS/Content/ContentWriter.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {
namespace Testing {

// Numbers are converted in the "C" locale of the Foundation library, which
// must be initialised.
class InitializedTest : public ::testing::Test
{
public:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }
};

// Keeps a copy of every operator; answers false after stopAfter of them.
class Collector : public Consumer
{
public:
    explicit Collector(std::size_t stopAfter = std::numeric_limits<std::size_t>::max())
        : stopAfter(stopAfter)
    {
    }

    bool Consume(const Operator& op) override
    {
        ops.push_back(op);
        return ops.size() < stopAfter;
    }

    std::vector<Operator> ops;

private:
    std::size_t stopAfter;
};

inline std::vector<Operator> Tokenise(const std::string& bytes)
{
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(bytes), PDF_1_7, false);
    Collector collector;
    reader.Enumerate(collector);
    return collector.ops;
}

inline std::string WriteAll(const std::vector<Operator>& ops)
{
    std::string out;
    Writer writer(boost::make_shared<IO::StringBuffer>(out), PDF_1_7);
    for (const Operator& op : ops)
        EXPECT_TRUE(writer.Consume(op));
    return out;
}

// Same keyword and pairwise equal operands (COS equality).
inline ::testing::AssertionResult SameOperators(const std::vector<Operator>& a,
                                                const std::vector<Operator>& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " operators against " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].keyword != b[i].keyword)
            return ::testing::AssertionFailure()
                   << "operator " << i << ": " << a[i].keyword << " against " << b[i].keyword;
        if (a[i].operands.size() != b[i].operands.size())
            return ::testing::AssertionFailure() << "operator " << i << " (" << a[i].keyword
                                                 << "): operand counts differ";
        for (std::size_t j = 0; j < a[i].operands.size(); ++j) {
            if (!a[i].operands[j]->IsEqual(*b[i].operands[j]))
                return ::testing::AssertionFailure()
                       << "operator " << i << " (" << a[i].keyword << "): operand " << j << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace Testing
} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
