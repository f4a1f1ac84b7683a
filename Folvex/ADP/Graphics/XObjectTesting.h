// Shared pieces of the XObject, pattern, group and graphics-state tests: a
// table of inputs with what each writes back (or the error its parse
// throws), run through a class's parse constructor, SaveSerialize and a
// second parse of what was written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Structure/OptionalContentTesting.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

template <class X>
struct ParseCase
{
    // A dictionary in PDF syntax; for a stream class, the stream's dictionary
    // (the stream carries the data "q Q").
    std::string input;
    // What SaveSerialize writes, keys in this order; empty when the parse
    // fails.
    std::string written;
    ErrorCode error = ERR_UNKNOWN; // of the parse constructor, when written is empty
    std::function<void(const X&)> members = nullptr;
};

class XObjectTest : public TypedTest
{
protected:
    static constexpr const char* c_Data = "q Q";

    // The input as the class's COS kind: a stream class gets a stream.
    template <class X>
    COS::ObjectPtr Input(const std::string& text)
    {
        return X::cosKind == COS::Object::Type::Stream ? StreamOf(text, c_Data) : Parse(text);
    }

    template <class X>
    void Run(const std::vector<ParseCase<X>>& cases)
    {
        for (const ParseCase<X>& c : cases) {
            SCOPED_TRACE(c.input);
            const COS::ObjectPtr input = Input<X>(c.input);
            if (c.written.empty()) {
                EXPECT_EQ(Code(Bastra::ExpectErrors([&] { X(*document, input); })), CodeText(c.error));
                continue;
            }
            std::unique_ptr<X> parsed;
            try {
                parsed.reset(new X(*document, input));
            } catch (const Bastra::Errors& errors) {
                ADD_FAILURE() << "parse failed: " << Code(errors);
                continue;
            }
            if (c.members)
                c.members(*parsed);
            const COS::ObjectPtr written = parsed->SaveSerialize();
            const COS::ObjectPtr expected = Input<X>(c.written);
            EXPECT_TRUE(written->IsEqual(*expected)) << ::testing::PrintToString(Keys(*written));
            EXPECT_EQ(Keys(*written), Keys(*expected));
            // What was written parses again and writes the same.
            EXPECT_TRUE(X(*document, written).SaveSerialize()->IsEqual(*written));
        }
    }

    // The /OC cases of OptionalContentTesting.h on a class with the members
    // OC_Group and OC_Membership; head is its dictionary without the closing
    // brackets, to which /OC is added.
    template <class X>
    void ExpectOptionalContent(const std::string& head)
    {
        ExpectOptionalContentRow([&](const std::string& text) { return Ref(Put(text)); },
                                 [&](const std::string& oc) {
                                     const X read(*document, Input<X>(head + " /OC " + oc + " >>"));
                                     return OptionalContentHolder{read.OC_Group, read.OC_Membership,
                                                                  read.SaveSerialize()};
                                 });
    }
};

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
