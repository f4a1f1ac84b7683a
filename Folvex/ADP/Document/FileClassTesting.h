// Shared pieces of the tests of the file specification, embedded file,
// collection, requirement and web capture classes: COS values as PDF text,
// one class read from text and written back, and qpdf's view of every
// object of a file, stream data included, to compare a file before and
// after the typed document wrote it.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/COS/Store/ReferredIdsTesting.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/File.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

// PDF text in the writer's own spelling.
inline std::string Text(const std::string& pdf)
{
    return Text(*Parse(pdf));
}
inline std::string Text(const char* pdf)
{
    return Text(std::string(pdf));
}

class FileClassTest : public TypedTest
{
protected:
    // The value read into T by its parse constructor and written back.
    template <class T>
    std::string RoundTrip(const std::string& pdf)
    {
        return Text(*T(*document, Parse(pdf)).SaveSerialize());
    }

    static std::string Ref(const COS::ObjectPtr& reference)
    {
        return std::to_string(reference->objID.number) + " " + std::to_string(reference->objID.generation) + " R";
    }

    // A value read into T and what T writes back; written empty: as read.
    struct WriteCase
    {
        std::string read;
        std::string written;
    };
    template <class T>
    void ExpectWrittenBack(const std::vector<WriteCase>& cases)
    {
        for (const WriteCase& c : cases) {
            SCOPED_TRACE(c.read);
            EXPECT_EQ(RoundTrip<T>(c.read), Text(c.written.empty() ? c.read : c.written));
        }
    }

    // A value whose parse into T fails, and the code it fails with.
    struct ErrorCase
    {
        std::string read;
        ErrorCode code;
    };
    template <class T>
    void ExpectParseErrors(const std::vector<ErrorCase>& cases)
    {
        for (const ErrorCase& c : cases) {
            SCOPED_TRACE(c.read);
            EXPECT_EQ(Code(Bastra::ExpectErrors([&] { T(*document, Parse(c.read)); })), CodeText(c.code));
        }
    }

    // One value offered to a class's Create, and whether it gives a handle.
    struct FactoryCase
    {
        const char* name;
        COS::ObjectPtr value;
        bool check;
        bool bound;
    };
    template <class T>
    void ExpectFactory(const std::vector<FactoryCase>& cases)
    {
        for (const FactoryCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(T::Create(*document, c.value, c.check).IsEmpty(), !c.bound);
        }
    }

    // A file of one page whose catalog holds the entries, with the objects
    // numbered from 4 on and a document information dictionary; its path.
    std::string WriteFile(const std::string& name, const std::string& catalogEntries,
                          const std::vector<std::string>& objects)
    {
        COS::Testing::PdfBuilder pdf("%PDF-1.7\n");
        COS::Testing::AddMinimalPages(pdf, catalogEntries + " ");
        COS::ObjNo number = 4;
        for (const std::string& object : objects)
            pdf.Add(number++, object);
        pdf.Add(number, "<< /Title (Test file) >>");
        pdf.StartXRef(pdf.Table("/Size " + std::to_string(number + 1) + " /Root 1 0 R /Info " +
                                std::to_string(number) + " 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    }
};

// Equal values; numbers by value, so that 1.0 and 1 are one number.
inline bool JsonEqual(const COS::Testing::Json& a, const COS::Testing::Json& b)
{
    if (a.kind != b.kind || a.boolean != b.boolean || a.number != b.number ||
        (a.kind != COS::Testing::Json::Number && a.text != b.text) || a.items.size() != b.items.size() ||
        a.members.size() != b.members.size())
        return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (!JsonEqual(a.items[i], b.items[i]))
            return false;
    for (std::size_t i = 0; i < a.members.size(); ++i)
        if (a.members[i].first != b.members[i].first || !JsonEqual(a.members[i].second, b.members[i].second))
            return false;
    return true;
}

// A value on one line, for failure messages.
inline std::string JsonText(const COS::Testing::Json& value)
{
    switch (value.kind) {
    case COS::Testing::Json::Null:
        return "null";
    case COS::Testing::Json::Bool:
        return value.boolean ? "true" : "false";
    case COS::Testing::Json::Number:
        return value.text;
    case COS::Testing::Json::String:
        return "\"" + value.text + "\"";
    case COS::Testing::Json::Array: {
        std::string out = "[";
        for (const COS::Testing::Json& item : value.items)
            out += JsonText(item) + " ";
        return out + "]";
    }
    case COS::Testing::Json::Object: {
        std::string out = "{";
        for (const auto& member : value.members)
            out += member.first + ": " + JsonText(member.second) + " ";
        return out + "}";
    }
    }
    return std::string();
}

// qpdf's objects of a file with the data of every stream decoded inline,
// which leaves out how each was compressed (/Length, /Filter): what a file
// means, not how it was written. Object and cross-reference streams are
// left out too.
inline std::map<COS::ObjID, COS::Testing::Json> QpdfContent(const std::string& path)
{
    std::map<COS::ObjID, COS::Testing::Json> objects =
        COS::Testing::QpdfObjects(path, "--json-stream-data=inline --decode-level=generalized");
    for (auto it = objects.begin(); it != objects.end();) {
        const COS::Testing::Json* stream = it->second.Get("stream");
        const COS::Testing::Json* dict = stream ? stream->Get("dict") : nullptr;
        const COS::Testing::Json* type = dict ? dict->Get("/Type") : nullptr;
        if (type && (type->text == "/ObjStm" || type->text == "/XRef"))
            it = objects.erase(it);
        else
            ++it;
    }
    return objects;
}

// The object without the named entries of its dictionary (or of its stream
// dictionary).
inline COS::Testing::Json Without(COS::Testing::Json value, const std::set<std::string>& keys)
{
    auto drop = [&](std::vector<std::pair<std::string, COS::Testing::Json>>& members) {
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [&](const std::pair<std::string, COS::Testing::Json>& member) {
                                         return keys.count(member.first) != 0;
                                     }),
                      members.end());
    };
    drop(value.members);
    for (auto& member : value.members)
        if (member.first == "stream")
            for (auto& part : member.second.members)
                if (part.first == "dict")
                    drop(part.second.members);
    return value;
}

// Adds a failure for every object whose content differs between the two
// files, or that only one of them holds (an object that nothing in after
// refers to any more may be gone: a rewrite writes only what the document
// reaches). Entries named in stamped (such as "/Producer") do not count.
inline void ExpectSameContent(const std::string& before, const std::string& after,
                              const std::set<std::string>& stamped = {})
{
    const std::map<COS::ObjID, COS::Testing::Json> old = QpdfContent(before);
    const std::map<COS::ObjID, COS::Testing::Json> now = QpdfContent(after);
    const std::set<COS::ObjID> referred = COS::Testing::ReferredIds(COS::Testing::QpdfObjects(after));
    ASSERT_FALSE(old.empty()) << before;
    for (const auto& object : old) {
        const auto found = now.find(object.first);
        if (found == now.end())
            EXPECT_EQ(referred.count(object.first), 0u) << "object " << object.first.number << " is gone";
        else
            EXPECT_TRUE(JsonEqual(Without(object.second, stamped), Without(found->second, stamped)))
                << "object " << object.first.number << " was " << JsonText(object.second) << "\nand is "
                << JsonText(found->second);
    }
    for (const auto& object : now)
        EXPECT_EQ(old.count(object.first), 1u) << "object " << object.first.number << " is new";
}

// What a full rewrite stamps into a file of its own accord: the version in
// the catalog and the producer in the document information.
inline const std::set<std::string>& RewriteStamps()
{
    static const std::set<std::string> keys = {"/Version", "/Producer"};
    return keys;
}

// A document over a file that Save writes into.
inline std::unique_ptr<Document> OpenForSaving(const std::string& path)
{
    return std::unique_ptr<Document>(new Document(boost::make_shared<IO::File>(COS::Testing::Wide(path), false, false),
                                                  COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr));
}

// Reads objects of the file at source into their classes and marks them
// changed (change, given the typed document and the file's catalog as
// stored), saves the document once as an update and once in full, and
// checks each result with qpdf: a clean check, and every object's content
// as in the source. Skips when qpdf is not installed.
template <class Change>
void ExpectRewrittenAlike(const std::string& source, const std::string& folder, Change change)
{
    if (!COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    for (bool rewrite : {false, true}) {
        SCOPED_TRACE(rewrite ? "written in full" : "updated");
        const std::string target = folder + (rewrite ? "/rewritten.pdf" : "/updated.pdf");
        COS::Testing::WriteBytes(target, COS::Testing::ReadBytes(source));
        {
            std::unique_ptr<Document> typed = OpenForSaving(target);
            const COS::Document& cos = *typed->GetCOSDocument();
            change(*typed, cos.ReadIndirectObject(cos.GetCatalogObjID()));
            ASSERT_TRUE(typed->IsModified());
            if (rewrite)
                typed->Rebuild();
            typed->Save(nullptr);
        }
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(target, &check)) << check;
        ExpectSameContent(source, target, rewrite ? RewriteStamps() : std::set<std::string>());
    }
}

// Marks the object behind an indirect handle as changed, so that saving
// writes it from its class (a direct one is written with its owner), and
// gives the object.
template <class T>
T& Changed(const Memory::SwapablePtr<T>& handle)
{
    handle.PrepareChange();
    return *handle;
}

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
