// Shared helpers of the graphics class tests: objects that refer to one
// another placed in a typed document, and comparisons of what a class
// writes with PDF text.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

// Where the Debian ghostscript packages keep their own ICC profiles.
inline std::string GhostscriptProfile(const std::string& name)
{
    return "/usr/share/color/icc/ghostscript/" + name;
}

class GraphicsTest : public TypedTest
{
protected:
    // A new id, written later with Write: for objects that refer to each
    // other, or to themselves.
    COS::ObjectPtr Reserve()
    {
        return boost::make_shared<COS::Object>(document->GetCOSDocument()->CreateIndirectObject());
    }
    void Write(const COS::ObjectPtr& reference, const COS::ObjectPtr& object)
    {
        document->GetCOSDocument()->WriteIndirectObject(reference->objID, *object);
    }
    void Write(const COS::ObjectPtr& reference, const std::string& text) { Write(reference, Parse(text)); }
    static std::string Ref(const COS::ObjectPtr& reference)
    {
        return std::to_string(reference->objID.number) + " " + std::to_string(reference->objID.generation) + " R";
    }
    // A stream object of the document; its reference as text.
    std::string PutStream(const std::string& dictionary, const std::string& data)
    {
        return Ref(Put(StreamOf(dictionary, data)));
    }
};

// The PDF text of an object (a stream's dictionary only).
inline std::string Text(const COS::ConstObjectPtr& object)
{
    if (!object)
        return "(none)";
    std::string out;
    COS::Writer writer(boost::make_shared<IO::StringBuffer>(out), PDF_1_7);
    if (object->kind == COS::Object::Type::Stream) {
        COS::Object dictionary;
        dictionary.MakeDictionary();
        dictionary.dictItems = object->dictItems;
        writer.Write(dictionary, nullptr);
        return out + " stream";
    }
    writer.Write(*object, nullptr);
    return out;
}

// Equal PDF values (dictionaries in any order; a stream's dictionary and
// data both), with the text of the two when they differ.
inline ::testing::AssertionResult SameObject(const COS::ConstObjectPtr& written, const COS::ConstObjectPtr& expected)
{
    if (!written || !expected)
        return ::testing::AssertionFailure() << "no object";
    if (written->IsEqual(*expected) &&
        (written->kind != COS::Object::Type::Stream || written->valueText == expected->valueText))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(written) << " is not " << Text(expected);
}

inline ::testing::AssertionResult SameObject(const COS::ConstObjectPtr& written, const std::string& expected)
{
    return SameObject(written, Parse(expected));
}

// An object and the error its class's parse must fail with.
struct Refusal
{
    COS::ObjectPtr object;
    ErrorCode code;
};

template <class T>
void ExpectRefusals(Document& document, const std::vector<Refusal>& rows)
{
    for (const Refusal& row : rows) {
        SCOPED_TRACE(Text(row.object));
        EXPECT_EQ(Code(Bastra::ExpectErrors([&] { T(document, row.object); })), CodeText(row.code));
    }
}

// An object read into its class, and what the class must write: the object
// as read when written is empty, else that dictionary (with the data of a
// stream read).
struct WrittenBack
{
    COS::ObjectPtr read;
    std::string written;
};

// Reads each row's object into T, expects it written back as the row says
// and what was written to read back to the same; check(object, row index)
// looks further at what was read.
template <class T, class Check>
void ExpectWrittenBack(Document& document, const std::vector<WrittenBack>& rows, Check check)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const WrittenBack& row = rows[i];
        SCOPED_TRACE(Text(row.read));
        const T object(document, row.read);
        check(object, i);
        const COS::ObjectPtr written = object.SaveSerialize();
        COS::ObjectPtr expected = row.read;
        if (!row.written.empty())
            expected = row.read->kind == COS::Object::Type::Stream ? StreamOf(row.written, row.read->valueText)
                                                                    : Parse(row.written);
        EXPECT_TRUE(SameObject(written, expected));
        EXPECT_TRUE(SameObject(T(document, written).SaveSerialize(), written));
    }
}

template <class T>
void ExpectWrittenBack(Document& document, const std::vector<WrittenBack>& rows)
{
    ExpectWrittenBack<T>(document, rows, [](const T&, std::size_t) {});
}

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
