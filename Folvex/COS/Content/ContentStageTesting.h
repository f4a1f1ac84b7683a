// Helpers shared by the tests of the inline-image stages: building inline
// images, a last stage that records what reached it, and error codes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/Content/ContentConsumer.h"
#include "Folvex/COS/Content/ContentReader.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/Filter/FilterTesting.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {
namespace Testing {

using Filter::Testing::FilterTest;

// Keeps a copy of every operator that reached it and the address it came
// at; answers `answer`.
class Recorder : public Consumer
{
public:
    bool Consume(const Operator& op) override
    {
        ops.push_back(op);
        addresses.push_back(&op);
        return answer;
    }

    std::vector<Operator> ops;
    std::vector<const Operator*> addresses;
    bool answer = true;
};

// The one inline-image operator of a content text such as
// "BI /W 2 /H 1 /CS /G /BPC 8 ID \x01\x02 EI", read by the content reader.
inline Operator ReadInlineImage(const std::string& content)
{
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(content), PDF_1_7, false);
    Recorder recorder;
    reader.Enumerate(recorder);
    EXPECT_EQ(recorder.ops.size(), 1u);
    EXPECT_TRUE(!recorder.ops.empty() && recorder.ops[0].IsInlineImage());
    return recorder.ops.empty() ? Operator() : recorder.ops[0];
}

// A COS object parsed from its PDF text.
inline ObjectPtr Parse(const std::string& text)
{
    COS::Reader reader(boost::make_shared<IO::ConstStringBuffer>(text), nullptr, PDF_1_7, false);
    return reader.Read(false, true);
}

// An inline image of the dictionary entries (PDF syntax, the text between
// BI and ID) and the data bytes.
inline Operator InlineImage(const std::string& entries, const std::string& data)
{
    Operator op;
    op.keyword = kInlineImageKeyword;
    op.operands.push_back(Parse("<< " + entries + " >>"));
    op.operands.push_back(boost::make_shared<Object>(data, false));
    return op;
}

inline const Dictionary& Dict(const Operator& op)
{
    return op.operands[0]->dictItems;
}

inline const std::string& Data(const Operator& op)
{
    return op.operands[1]->valueText;
}

// The entry as PDF-value equality sees it; a missing entry is never equal.
inline ::testing::AssertionResult EntryIs(const Operator& op, const std::string& key,
                                          const std::string& text)
{
    const ConstObjectPtr value = Dict(op).Get(key);
    if (!value)
        return ::testing::AssertionFailure() << "no entry " << key;
    if (!value->IsEqual(*Parse(text)))
        return ::testing::AssertionFailure() << "entry " << key << " is not " << text;
    return ::testing::AssertionSuccess();
}

// The keys of the image dictionary in order, space-separated.
inline std::string Keys(const Operator& op)
{
    std::string keys;
    for (std::size_t i = 0; i < Dict(op).Size(); ++i)
        keys += (i ? " " : "") + Dict(op)[i].key;
    return keys;
}

inline std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// The code of the first record of the list an action throws ("" when it
// throws nothing).
template <typename Action>
std::string FailureCode(Action action)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(action);
    return errors.empty() ? std::string() : errors.front().code;
}

} // namespace Testing
} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
