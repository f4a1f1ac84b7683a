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
#include "Folvex/COS/Store/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

// The numbers of the document's font dictionaries (by their /Type), CIDFonts
// left out, in the document's order.
inline std::vector<COS::ObjID> FontObjectIDs(const COS::Document& cos)
{
    std::vector<COS::ObjID> ids;
    cos.GetExistingIndirectObjects(ids, 0, 0);
    std::vector<COS::ObjID> fonts;
    for (const COS::ObjID& id : ids) {
        const COS::ObjectPtr skeleton = cos.ReadIndirectObjectSkeleton(id);
        if (skeleton->kind != COS::Object::Type::Dictionary)
            continue;
        const COS::ObjectPtr type = skeleton->dictItems.Get("Type");
        const COS::ObjectPtr subtype = skeleton->dictItems.Get("Subtype");
        if (type && type->valueText == "Font" && !(subtype && subtype->valueText.rfind("CIDFontType", 0) == 0))
            fonts.push_back(id);
    }
    return fonts;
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

// A case of the tables below: what is read (a whole object, or entries the
// test completes) and what is written back.
struct Rewrite
{
    std::string input;
    std::string written;
};

// A case that must fail to read, with a code among the records thrown.
struct FontRefusal
{
    std::string input;
    ErrorCode error;
};

// Reads input into X, writes it back and expects the dictionary (or array)
// text expected; then reads what was written and expects the same again.
template <class X>
void ExpectWrittenAs(Document& document, const COS::ConstObjectPtr& input, const std::string& expected)
{
    const COS::ObjectPtr written = X(document, input).SaveSerialize();
    EXPECT_TRUE(SameObject(*written, *Parse(expected))) << expected;
    EXPECT_TRUE(SameObject(*X(document, written).SaveSerialize(), *written)) << "read back from " << expected;
}

// Whether reading input into X fails with code among the records thrown.
template <class X>
::testing::AssertionResult Refuses(Document& document, const COS::ConstObjectPtr& input, ErrorCode code)
{
    const Bastra::Errors errors = Bastra::CaughtErrors([&] { X(document, input); });
    if (errors.Has(CodeText(code)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (errors.empty() ? std::string("read without failure")
                                                            : "failed with " + Code(errors));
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
