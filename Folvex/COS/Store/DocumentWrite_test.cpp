// Writing indirect objects and object streams.
#include "Folvex/COS/Store/DocumentWriteTesting.h"

#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/LibraryName.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class DocumentWrite : public DocumentWriteTest
{
protected:
    std::string bytes;
};

Object Stream(const std::string& data)
{
    Object stream;
    stream.MakeStream(data);
    return stream;
}

TEST_F(DocumentWrite, ObjectBlockAtTheEnd)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_4, true));
    const ObjID id = document->CreateIndirectObject();
    document->modified = false;
    const std::int64_t end = static_cast<std::int64_t>(bytes.size());
    document->WriteIndirectObject(id, Dict({{"A", Int(1)}}));
    EXPECT_TRUE(document->IsModified());
    const CRTEntry& entry = document->CRTGetObjEntry(id);
    EXPECT_EQ(entry.container, 0u);
    EXPECT_EQ(entry.pos, end);
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(end)), "3 0 obj\r\n<< /A 1 >> \r\nendobj\r\n");

    // A file that does not end in white space gets a line end first.
    bytes += "%%EOF";
    const ObjID next = document->CreateIndirectObject();
    document->WriteIndirectObject(next, *Int(5));
    const std::size_t eof = bytes.find("%%EOF");
    EXPECT_EQ(bytes.substr(eof), "%%EOF\r\n4 0 obj\r\n5 \r\nendobj\r\n");
    EXPECT_EQ(document->CRTGetObjEntry(next).pos, static_cast<std::int64_t>(eof + 7));
}

TEST_F(DocumentWrite, Refusals)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_7));
    const ObjID id = document->CreateIndirectObject();
    const std::string before = bytes;
    auto missing = Failure([&] { document->WriteIndirectObject(ObjID(40, 0), *Int(1)); });
    EXPECT_EQ(missing.first, Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(missing.second, std::list<std::wstring>{L"40"});
    EXPECT_EQ(FirstCode([&] { document->WriteIndirectObject(ObjID(id.number, 1), *Int(1)); }),
              Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FirstCode([&] { document->WriteIndirectObject(id, *Ref(ObjID(1, 0))); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { document->WriteIndirectObjectInternal(ObjID(0, 0), *Int(1)); }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { document->WriteIndirectObjectInternal(ObjID(id.number, 65535), *Int(1)); }),
              Code(ERR_WRONG_PARAM));

    // A read-only output.
    const std::string path = PathOf("read-only.pdf");
    WriteBytes(path, "%PDF-1.7\n");
    IO::Stream::Ptr saved = document->stream;
    document->stream = boost::make_shared<IO::File>(Wide(path), false, true);
    EXPECT_EQ(FirstCode([&] { document->WriteIndirectObject(id, *Int(1)); }), Code(ERR_FILE_READ_ONLY));
    document->stream = saved;
    EXPECT_EQ(bytes, before);
}

TEST_F(DocumentWrite, CatalogAndInformationCompleted)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_6));
    const Object catalog = Dict({{"Pages", Ref(ObjID(3, 0))}});
    document->WriteIndirectObject(document->GetCatalogObjID(), catalog);
    EXPECT_EQ(catalog.dictItems.Size(), 1u);
    EXPECT_TRUE(document->catalogExists);
    const ObjectPtr written =
        ObjectAt(bytes, document->CRTGetObjEntry(document->GetCatalogObjID()).pos, document->GetCatalogObjID());
    EXPECT_EQ(written->dictItems.Get("Type")->valueText, "Catalog");
    EXPECT_EQ(written->dictItems.Get("Type")->kind, Object::Type::Name);
    EXPECT_EQ(written->dictItems.Get("Version")->valueText, "1.6");

    const Object info = Dict({{"Producer", boost::make_shared<Object>(std::string("someone"), false)},
                              {"Title", boost::make_shared<Object>(std::string("T"), false)}});
    document->WriteIndirectObject(document->GetDocInfoObjID(), info);
    EXPECT_TRUE(document->docInfoExists);
    const ObjectPtr writtenInfo =
        ObjectAt(bytes, document->CRTGetObjEntry(document->GetDocInfoObjID()).pos, document->GetDocInfoObjID());
    EXPECT_EQ(writtenInfo->dictItems.Get("Producer")->valueText, GetLibraryNameVersionString());
    EXPECT_EQ(writtenInfo->dictItems.Get("Title")->valueText, "T");
    EXPECT_EQ(info.dictItems.Get("Producer")->valueText, "someone");
}

TEST_F(DocumentWrite, SignatureDictionaryHeldBack)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_7));
    const ObjID id = document->CreateIndirectObject();
    document->sigObjID = id;
    document->modified = false;
    const std::string before = bytes;
    document->WriteIndirectObject(id, Dict({{"Type", Name("Sig")}}));
    EXPECT_EQ(bytes, before);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->sigDict.dictItems.Get("Type")->valueText, "Sig");
    EXPECT_EQ(document->CRTGetObjEntry(id).pos, 0);
}

TEST_F(DocumentWrite, WhatGoesIntoObjectStreams)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_5, true));
    const ObjID catalog = document->GetCatalogObjID();
    const ObjID dictionary = document->CreateIndirectObject();
    const ObjID stream = document->CreateIndirectObject();
    const ObjID later = document->CreateIndirectObject();
    document->DeleteIndirectObject(later);
    document->CreateIndirectObject(ObjID(later.number, 1));

    document->WriteIndirectObject(catalog, Dict({}));
    document->WriteIndirectObject(dictionary, Dict({{"K", Int(1)}}));
    document->WriteIndirectObject(stream, Stream("data"));
    document->WriteIndirectObject(ObjID(later.number, 1), Dict({}));
    EXPECT_EQ(document->CRTGetObjEntry(catalog).container, 0u);
    EXPECT_EQ(document->CRTGetObjEntry(stream).container, 0u);
    EXPECT_EQ(document->CRTGetObjEntry(ObjID(later.number, 1)).container, 0u);
    const CRTEntry& packed = document->CRTGetObjEntry(dictionary);
    ASSERT_TRUE(document->openObjStm);
    EXPECT_EQ(packed.container, document->openObjStmID.number);
    EXPECT_EQ(packed.index, 0u);
    EXPECT_EQ(document->openObjStmHeader, std::to_string(dictionary.number) + " 0 ");
    EXPECT_EQ(document->internalObjNums.count(document->openObjStmID.number), 1u);

    // Without compressed structures, or before 1.5, everything is direct.
    for (const PDFFormat& format : {Format(PDF_1_7, false), Format(PDF_1_4, true)}) {
        std::string other;
        Document::Ptr direct = NewDocument(other, format);
        const ObjID id = direct->CreateIndirectObject();
        direct->WriteIndirectObject(id, Dict({}));
        EXPECT_EQ(direct->CRTGetObjEntry(id).container, 0u);
        EXPECT_FALSE(direct->openObjStm);
    }
}

TEST_F(DocumentWrite, ObjectStreamsFlushedWhenFull)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_7, true));
    std::vector<ObjID> ids;
    for (int i = 0; i < 201; ++i)
        ids.push_back(document->CreateIndirectObject());
    for (int i = 0; i < 199; ++i)
        document->WriteIndirectObject(ids[i], *Int(i));
    const ObjID firstStream = document->openObjStmID;
    const std::size_t before = bytes.size();
    document->WriteIndirectObject(ids[199], *Int(199));
    EXPECT_FALSE(document->openObjStm);
    EXPECT_GT(bytes.size(), before);
    document->WriteIndirectObject(ids[200], *Int(200));
    ASSERT_TRUE(document->openObjStm);
    const ObjID secondStream = document->openObjStmID;
    EXPECT_NE(secondStream.number, firstStream.number);
    EXPECT_EQ(document->internalObjNums.count(firstStream.number), 1u);
    EXPECT_EQ(document->internalObjNums.count(secondStream.number), 1u);
    EXPECT_EQ(document->CRTGetObjEntry(ids[199]).index, 199u);

    // The flushed stream: its header pairs, then the objects from /First.
    const ObjectPtr written = ObjectAt(bytes, document->CRTGetEntry(firstStream.number).pos, firstStream);
    ASSERT_EQ(written->kind, Object::Type::Stream);
    EXPECT_EQ(written->dictItems.Get("Type")->valueText, "ObjStm");
    EXPECT_EQ(written->dictItems.Get("N")->ToInt(), 200);
    EXPECT_FALSE(written->dictItems.Get("Filter"));
    const std::int64_t first = written->dictItems.Get("First")->ToInt();
    const std::string& data = written->valueText;
    const std::string pairs = std::to_string(ids[0].number) + " 0 " + std::to_string(ids[1].number) + " 2 ";
    EXPECT_EQ(data.substr(0, pairs.size()), pairs);
    EXPECT_EQ(data.substr(static_cast<std::size_t>(first), 4), "0 1 ");
    EXPECT_EQ(data[static_cast<std::size_t>(first) - 1], ' ');

    // Flushing with nothing open appends nothing.
    document->FlushCompressedObjects();
    document->FlushCompressedObjects();
    const std::size_t flushed = bytes.size();
    document->FlushCompressedObjects();
    EXPECT_EQ(bytes.size(), flushed);
}

TEST_F(DocumentWrite, FlateObjectStreams)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_7, true, true));
    const ObjID id = document->CreateIndirectObject();
    document->WriteIndirectObject(id, Dict({{"Key", Name("Value")}}));
    const ObjID container = document->openObjStmID;
    document->FlushCompressedObjects();
    const ObjectPtr written = ObjectAt(bytes, document->CRTGetEntry(container.number).pos, container);
    EXPECT_EQ(written->dictItems.Get("Filter")->valueText, "FlateDecode");
    std::string data = written->valueText;
    Filter::FlateDecode(data);
    EXPECT_EQ(data, std::to_string(id.number) + " 0 << /Key /Value >> ");
}

// An object stream whose first members are integers (a rewrite packs a
// file's /Length objects that way) reads back whole: its header is exactly
// /N pairs, so the integers after it are never taken for one more pair.
TEST_F(DocumentWrite, ObjectStreamsThatStartWithIntegersReadBack)
{
    const std::vector<long long> cases[] = {{10, 1}, {120, 7}, {3, 3}, {1, 2, 0, 5}};
    for (const std::vector<long long>& values : cases) {
        SCOPED_TRACE(values.front());
        std::string file;
        std::vector<ObjID> ids;
        {
            Document::Ptr document = NewDocument(file, Format(PDF_1_7, true));
            for (long long value : values) {
                ids.push_back(document->CreateIndirectObject());
                document->WriteIndirectObject(ids.back(), *Int(value));
            }
            WritePage(*document);
            ASSERT_TRUE(document->Finalize(nullptr));
        }
        Document reopened(boost::make_shared<IO::ConstStringBuffer>(file), false, SecurityHandler::Ptr(), Options(),
                          nullptr);
        ASSERT_NE(reopened.CRTGetObjEntry(ids.front()).container, 0u);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(reopened.ReadIndirectObject(ids[i])->ToInt(), values[i]) << i;
        std::vector<ObjID> all;
        reopened.GetExistingIndirectObjects(all, 0, 0);
        for (const ObjID& id : all)
            EXPECT_TRUE(Bastra::CaughtErrors([&] { reopened.ReadIndirectObject(id); }).empty()) << id.number;
        const std::string path = PathOf("integers.pdf");
        WriteBytes(path, file);
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;

        // The repair scan lists the same members, no more.
        const std::string cut = file.substr(0, file.rfind("startxref"));
        Document repaired(boost::make_shared<IO::ConstStringBuffer>(cut), false, SecurityHandler::Ptr(), Options(),
                          nullptr);
        ASSERT_EQ(repaired.startXRef, -1);
        std::vector<ObjID> found;
        repaired.GetExistingIndirectObjects(found, 0, 0);
        EXPECT_EQ(found, all);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(repaired.ReadIndirectObject(ids[i])->ToInt(), values[i]) << i;
    }
}

} // namespace
