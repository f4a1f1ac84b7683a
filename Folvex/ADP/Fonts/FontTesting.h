// Shared pieces of the font class tests: reading a COS value into a class,
// writing it back and comparing the result, key order included, with the
// dictionary expected; what is written must read back to the same.
#pragma once

#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

// The keys of a dictionary (or of a stream's dictionary) in order.
inline std::vector<std::string> Keys(const COS::Object& dictionary)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < dictionary.dictItems.Size(); ++i)
        keys.push_back(dictionary.dictItems[i].key);
    return keys;
}

// Whether written is what expected says: equal values (numbers by value),
// the same keys in the same order, and for a stream the same data.
inline ::testing::AssertionResult SameObject(const COS::Object& written, const COS::Object& expected)
{
    const bool stream = written.kind == COS::Object::Type::Stream;
    COS::Object writtenValue(written);
    if (stream) {
        if (written.valueText != expected.valueText && expected.kind == COS::Object::Type::Stream)
            return ::testing::AssertionFailure() << "stream data differ";
        writtenValue.kind = expected.kind;
        writtenValue.valueText = expected.valueText;
    }
    if (!writtenValue.IsEqual(expected))
        return ::testing::AssertionFailure() << "values differ";
    if (Keys(written) != Keys(expected)) {
        std::string keys;
        for (const std::string& key : Keys(written))
            keys += " " + key;
        return ::testing::AssertionFailure() << "keys in another order:" << keys;
    }
    return ::testing::AssertionSuccess();
}

// Reads input into X, writes it back and expects the dictionary (or array)
// text expected; then reads what was written and expects the same again.
template <class X>
void ExpectWrittenAs(Document& document, const COS::ConstObjectPtr& input, const std::string& expected)
{
    const COS::ObjectPtr written = X(document, input).SaveSerialize();
    EXPECT_TRUE(SameObject(*written, *Parse(expected))) << expected;
    EXPECT_TRUE(SameObject(*X(document, written).SaveSerialize(), *written)) << "read back from " << expected;
}

// A typed document to put objects in under ids chosen before they are
// written, as links between objects that point at each other need.
class FontTest : public TypedTest
{
protected:
    COS::ObjID NewId() { return document->GetCOSDocument()->CreateIndirectObject(); }
    void Write(const COS::ObjID& id, const COS::ObjectPtr& object)
    {
        document->GetCOSDocument()->WriteIndirectObject(id, *object);
    }
    static COS::ObjectPtr Ref(const COS::ObjID& id) { return boost::make_shared<COS::Object>(id); }
    // "n g R" for the id, to use in PDF text.
    static std::string RefText(const COS::ObjID& id)
    {
        return std::to_string(id.number) + " " + std::to_string(id.generation) + " R";
    }
};

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
