// Shared pieces of the text block tests: blocks over the page's TJ
// operators, and the code and data items of a failure.
#pragma once

#include <functional>
#include <list>
#include <string>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextBlock.h"
#include "Folvex/DAL/Content/Text/TextTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

inline std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// The data items of the failure of action, which must have the code.
inline std::list<std::wstring> DataOf(const std::function<void()>& action, const std::string& code)
{
    const Bastra::Errors errors = Bastra::ExpectErrors(action);
    EXPECT_FALSE(errors.empty());
    if (errors.empty())
        return {};
    EXPECT_EQ(errors.back().code, code);
    return errors.back().data;
}

class TextBlockTest : public TextTest
{
protected:
    TextBlock::Ptr Block(std::size_t index = 0) { return boost::make_shared<TextBlock>(m_Core, m_Content, NthTJ(index)); }

    // The start of each line's baseline.
    std::vector<PointOC> LineStarts(const TextBlock::Ptr& block)
    {
        std::vector<PointOC> starts;
        for (const TextBlock::OldLine& line : block->GetLines())
            starts.push_back(line.baseline.GetStart());
        return starts;
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
