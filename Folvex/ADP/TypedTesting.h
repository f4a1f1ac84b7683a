// Shared pieces of the typed class tests: a new typed document per test, COS
// values from PDF syntax, and indirect objects placed in the document.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

// One COS value from PDF syntax ("<< /A 1 >>", "[1 2]", "3 0 R").
inline COS::ObjectPtr Parse(const std::string& text)
{
    COS::Reader reader(boost::make_shared<IO::ConstStringBuffer>(text), nullptr, PDF_1_7, false);
    return reader.Read(false, true);
}

// A stream of the dictionary and the data.
// The keys of a dictionary, in order.
inline std::vector<std::string> Keys(const COS::Object& dictionary)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < dictionary.dictItems.Size(); ++i)
        keys.push_back(dictionary.dictItems[i].key);
    return keys;
}

// The PDF text the object writer gives an object.
inline std::string Text(const COS::Object& object)
{
    std::string text;
    COS::Writer writer(boost::make_shared<IO::StringBuffer>(text), PDF_1_7);
    writer.Write(object, nullptr);
    return text;
}

inline COS::ObjectPtr StreamOf(const std::string& dictionary, const std::string& data)
{
    COS::ObjectPtr stream = Parse(dictionary);
    stream->kind = COS::Object::Type::Stream;
    stream->valueText = data;
    return stream;
}

// The code of the last record of a list; "" for none.
inline std::string Code(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.back().code;
}

inline std::string CodeText(ErrorCode code)
{
    return GetErrorCodeString(code);
}

class TypedTest : public Testing::TypedSuite
{
protected:
    void SetUp() override
    {
        COS::Testing::DocumentTest::SetUp();
        document.reset(new Document(DocumentOptions()));
    }
    void TearDown() override
    {
        document.reset();
        COS::Testing::DocumentTest::TearDown();
    }

    // The object as a new indirect object of the document; its reference.
    COS::ObjectPtr Put(const COS::ObjectPtr& object)
    {
        const COS::ObjID id = document->GetCOSDocument()->CreateIndirectObject();
        document->GetCOSDocument()->WriteIndirectObject(id, *object);
        return boost::make_shared<COS::Object>(id);
    }
    COS::ObjectPtr Put(const std::string& text) { return Put(Parse(text)); }

    // A reference to an id the document does not hold.
    static COS::ObjectPtr Missing() { return boost::make_shared<COS::Object>(COS::ObjID(999999, 0)); }

    // A reference to a new id whose object Write gives later: for objects
    // that refer to each other.
    COS::ObjectPtr Reserve() { return boost::make_shared<COS::Object>(document->GetCOSDocument()->CreateIndirectObject()); }
    void Write(const COS::ObjectPtr& reference, const std::string& text)
    {
        document->GetCOSDocument()->WriteIndirectObject(reference->objID, *Parse(text));
    }
    // The reference in PDF syntax, "12 0 R".
    static std::string Ref(const COS::ObjectPtr& reference)
    {
        return std::to_string(reference->objID.number) + " " + std::to_string(reference->objID.generation) + " R";
    }
    // Whether the typed object of the id the reference names is in memory.
    bool Loaded(const COS::ObjectPtr& reference) { return document->GetObjectPtr(reference).GetRef()->object != nullptr; }

    std::unique_ptr<Document> document;
};

// How a round-trip test writes an object of the file back: through the
// class it names, checked on reading.
typedef std::function<COS::ObjectPtr(Document&, const COS::ConstObjectPtr&)> ClassRewrite;

template <class T>
ClassRewrite ThroughClass()
{
    return [](Document& document, const COS::ConstObjectPtr& reference) {
        const Memory::SwapablePtr<T> handle = T::Create(document, reference, true);
        EXPECT_FALSE(handle.IsEmpty());
        return handle->SaveSerialize();
    };
}

// Writes each target (a reference) back through its rewrite into the
// document's store, a stream encoded as its dictionary says; the ids
// written, in order.
inline std::vector<COS::ObjID> RewriteThroughClasses(
    Document& typed, const std::vector<std::pair<COS::ObjectPtr, ClassRewrite>>& targets)
{
    std::vector<COS::ObjID> rewritten;
    COS::Document& cos = *typed.GetCOSDocument();
    for (const auto& entry : targets) {
        if (!entry.first || entry.first->kind != COS::Object::Type::Reference) {
            ADD_FAILURE() << "a target is no reference";
            continue;
        }
        const COS::ObjectPtr written = entry.second(typed, entry.first);
        if (written->kind == COS::Object::Type::Stream)
            cos.EncodeIndirectObject(*written, nullptr, false);
        cos.WriteIndirectObject(entry.first->objID, *written);
        rewritten.push_back(entry.first->objID);
    }
    return rewritten;
}

// qpdf finds the target clean and every rewritten object as in the source,
// but for the entries named in ignored.
inline void ExpectRewrittenAsSource(const std::string& source, const std::string& target,
                                    const std::vector<COS::ObjID>& rewritten,
                                    const std::set<std::string>& ignored = {})
{
    std::string check;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(target, &check)) << check;
    const std::map<COS::ObjID, COS::Testing::Json> before = COS::Testing::QpdfObjects(source);
    const std::map<COS::ObjID, COS::Testing::Json> after = COS::Testing::QpdfObjects(target);
    ASSERT_FALSE(before.empty());
    for (const COS::ObjID& id : rewritten) {
        SCOPED_TRACE(id.number);
        ASSERT_TRUE(before.count(id) && after.count(id));
        EXPECT_TRUE(COS::Testing::JsonSame(before.at(id), after.at(id), ignored));
    }
}

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
