// The bytes a signature covers: byte ranges, raw and digested, and the
// canonical serialisation of an object graph.
#include "Folvex/COS/Store/DocumentWriteTesting.h"

#include "Folvex/COS/Security/SHA1.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class DocumentSignatureData : public DocumentWriteTest
{
protected:
    // A document whose stream is 250 known bytes.
    Document::Ptr DocumentOver250Bytes()
    {
        Document::Ptr document = NewDocument(bytes, Format(PDF_1_4));
        bytes.resize(250);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 + 3);
        return document;
    }

    std::string Serialised(const Document& document, const Object& object)
    {
        std::vector<ObjID> visited;
        std::string out;
        document.SigObjectDigest(object, SigSelectionDefault, visited, out);
        return out;
    }

    static std::string Sha1(const std::string& data)
    {
        SHA1 engine;
        engine.Add(data);
        return engine.Finalize();
    }

    std::string bytes;
};

ObjectPtr Number(const std::string& text)
{
    ObjectPtr number = boost::make_shared<Object>(0);
    number->valueText = text;
    return number;
}

ObjectPtr Str(const std::string& text)
{
    return boost::make_shared<Object>(text, false);
}

std::string B(std::initializer_list<int> values)
{
    std::string out;
    for (int value : values)
        out.push_back(static_cast<char>(value));
    return out;
}

TEST_F(DocumentSignatureData, RangesRawAndDigested)
{
    Document::Ptr document = DocumentOver250Bytes();
    const SigByteRanges ranges{{0, 100}, {200, 50}};

    const SigHashOrData raw = document->SigGetHashOrData(ranges, SigDigestNone, SigSelectionDefault);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0], bytes.substr(0, 100));
    EXPECT_EQ(raw[1], bytes.substr(200, 50));

    const SigHashOrData digest = document->SigGetHashOrData(ranges, SigDigestSHA1, SigSelectionDefault);
    ASSERT_EQ(digest.size(), 1u);
    EXPECT_EQ(digest[0], Sha1(bytes.substr(0, 100) + bytes.substr(200, 50)));

    // The same range twice is read twice.
    const SigByteRanges twice{{10, 20}, {10, 20}};
    EXPECT_EQ(document->SigGetHashOrData(twice, SigDigestNone, SigSelectionDefault),
              (SigHashOrData{bytes.substr(10, 20), bytes.substr(10, 20)}));
    EXPECT_EQ(document->SigGetHashOrData(twice, SigDigestSHA1, SigSelectionDefault)[0],
              Sha1(bytes.substr(10, 20) + bytes.substr(10, 20)));
}

// A range the stream cannot deliver: the list ends with ERR_WRONG_FORMAT
// carrying the range and the stream's length, for both paths. The selection
// is checked before the digest type, and both before reading.
TEST_F(DocumentSignatureData, RefusedRangesAndArguments)
{
    Document::Ptr document = DocumentOver250Bytes();
    const std::vector<std::pair<std::int64_t, std::int64_t>> bad{{0, 0}, {200, 51}, {-1, 10}, {10, -5},
                                                                 {INT64_MAX, 2}};
    for (const auto& range : bad) {
        for (SigDigestType type : {SigDigestNone, SigDigestSHA1}) {
            const Bastra::Errors errors = Bastra::ExpectErrors([&] {
                document->SigGetHashOrData({{0, 10}, range}, type, SigSelectionDefault);
            });
            ASSERT_GE(errors.size(), 2u) << range.first << " " << range.second;
            EXPECT_EQ(errors.back().code, Code(ERR_WRONG_FORMAT));
            EXPECT_EQ(errors.back().data,
                      (std::list<std::wstring>{std::to_wstring(range.first), std::to_wstring(range.second),
                                               L"250"}));
        }
    }
    EXPECT_EQ(Failure([&] {
                  document->SigGetHashOrData({{0, 10}}, static_cast<SigDigestType>(2), static_cast<SigSelection>(1));
              }),
              std::make_pair(Code(ERR_NOT_IMPLEMENTED), std::list<std::wstring>{L"1"}));
    EXPECT_EQ(Failure([&] { document->SigGetHashOrData({{0, 10}}, static_cast<SigDigestType>(2), SigSelectionDefault); }),
              std::make_pair(Code(ERR_INCONSISTENCY), std::list<std::wstring>{L"2"}));
}

TEST_F(DocumentSignatureData, DirectObjects)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_4));
    Object null(nullptr);
    Object yes(true);
    Object abc("abc", false);
    Object type("Type", true);
    const std::vector<std::pair<ConstObjectPtr, std::string>> cases{
        {boost::make_shared<Object>(yes), B({3, 1})},
        {boost::make_shared<Object>(false), B({3, 0})},
        {boost::make_shared<Object>(null), B({1})},
        {Number("300"), B({1, 0x2C, 0x2C, 0x2C, 0x2C})},
        {Number("7.0"), B({1, 7, 7, 7, 7})},
        {Number("2.5"), B({2, 2, 2, 2, 2})},
        {Number("-0.5"), B({2, 0xFF, 0xFF, 0xFF, 0xFF})},
        // Rounded down outside the signed 32-bit range.
        {Number("3000000000.5"), B({2, 0, 0, 0, 0})},
        {boost::make_shared<Object>(abc), B({5, 3, 3, 3, 3}) + "abc"},
        {Str(std::string(256, 'x')), B({5, 0, 0, 0, 0}) + std::string(256, 'x')},
        {boost::make_shared<Object>(type), B({4, 4, 4, 4, 4}) + "Type"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Serialised(*document, *entry.first), entry.second) << entry.first->valueText;

    Object none;
    EXPECT_EQ(Failure([&] { Serialised(*document, none); }),
              std::make_pair(Code(ERR_OBJ_NOT_SUPPORTED_OPERATION), std::list<std::wstring>{}));
    // A number whose integer does not fit 64 bits cannot be digested, alone
    // or inside a container.
    for (const char* text : {"99999999999999999999", "-99999999999999999999.5"}) {
        EXPECT_EQ(Failure([&] { Serialised(*document, *Number(text)); }).first, Code(ERR_WRONG_FORMAT)) << text;
        Object array;
        array.MakeArray();
        array.arrayItems.PushBack(Number(text));
        EXPECT_EQ(Failure([&] { Serialised(*document, array); }).first, Code(ERR_WRONG_FORMAT)) << text;
    }
}

TEST_F(DocumentSignatureData, ContainersInKeyOrder)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_4));
    const Object dictionary = Dict({{"Type", Name("X")}, {"Pages", Int(1)}, {"Outlines", Int(2)}});
    EXPECT_EQ(Serialised(*document, dictionary), B({6, 3, 3, 3, 3}) + B({4, 8, 8, 8, 8}) + "Outlines" +
                                                     B({1, 2, 2, 2, 2}) + B({4, 5, 5, 5, 5}) + "Pages" +
                                                     B({1, 1, 1, 1, 1}) + B({4, 4, 4, 4, 4}) + "Type" +
                                                     B({4, 1, 1, 1, 1}) + "X");

    // Bytes above 0x7F sort first (signed bytes), a prefix before its
    // extensions.
    const Object keys = Dict({{"Filter", Int(1)}, {"F", Int(2)}, {"\xE9t\xE9", Int(3)}, {"FFilter", Int(4)}});
    const auto entry = [](const std::string& key, int value) {
        const int n = static_cast<int>(key.size());
        return B({4, n, n, n, n}) + key + B({1, value, value, value, value});
    };
    EXPECT_EQ(Serialised(*document, keys), B({6, 4, 4, 4, 4}) + entry("\xE9t\xE9", 3) + entry("F", 2) +
                                              entry("FFilter", 4) + entry("Filter", 1));

    Object array;
    array.MakeArray();
    array.arrayItems.PushBack(Int(1));
    array.arrayItems.PushBack(Str("ab"));
    EXPECT_EQ(Serialised(*document, array), B({7, 2, 2, 2, 2, 1, 1, 1, 1, 1, 5, 2, 2, 2, 2}) + "ab");

    // A stream counts all its entries and writes only those that say how
    // its data is stored, then its data as stored.
    Object stream;
    stream.MakeStream("xyz");
    stream.dictItems.Set("Length", Int(3));
    stream.dictItems.Set("Filter", Name("AHx"));
    stream.dictItems.Set("Subtype", Name("Form"));
    stream.dictItems.Set("BBox", IntArray({0, 0, 1, 1}));
    EXPECT_EQ(Serialised(*document, stream), B({8, 4, 4, 4, 4}) + B({4, 6, 6, 6, 6}) + "Filter" +
                                                 B({4, 3, 3, 3, 3}) + "AHx" + B({4, 6, 6, 6, 6}) + "Length" +
                                                 B({1, 3, 3, 3, 3}) + B({3, 3, 3, 3}) + "xyz");
    Object bare;
    bare.MakeStream("q");
    bare.dictItems.Set("Subtype", Name("Form"));
    EXPECT_EQ(Serialised(*document, bare), B({8, 1, 1, 1, 1, 1, 1, 1, 1}) + "q");
}

// References are followed once; a second meeting writes the referenced
// object's tag and FF FF FF FF. Cycles end, and so does a reference chain
// far longer than any nesting limit.
TEST_F(DocumentSignatureData, ReferencesCyclesAndLongChains)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_4));
    const ObjID four = document->CreateIndirectObject();
    const ObjID half = document->CreateIndirectObject();
    const ObjID loop = document->CreateIndirectObject();
    document->WriteIndirectObject(four, *Number("4"));
    document->WriteIndirectObject(half, *Number("4.5"));
    document->WriteIndirectObject(loop, Dict({{"Self", Ref(loop)}}));

    Object array;
    array.MakeArray();
    for (const ObjID& id : {four, four, half, half})
        array.arrayItems.PushBack(Ref(id));
    std::vector<ObjID> visited;
    std::string out;
    document->SigObjectDigest(array, SigSelectionDefault, visited, out);
    EXPECT_EQ(out, B({7, 4, 4, 4, 4, 1, 4, 4, 4, 4, 1, 0xFF, 0xFF, 0xFF, 0xFF, 2, 4, 4, 4, 4, 2, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(visited, (std::vector<ObjID>{four, half}));

    EXPECT_EQ(Serialised(*document, *Ref(loop)),
              B({6, 1, 1, 1, 1, 4, 4, 4, 4, 4}) + "Self" + B({6, 0xFF, 0xFF, 0xFF, 0xFF}));

    // A /Next chain of 3000 items.
    const int count = 3000;
    std::vector<ObjID> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(document->CreateIndirectObject());
    for (int i = 0; i < count; ++i)
        document->WriteIndirectObject(ids[i], i + 1 < count ? Dict({{"Next", Ref(ids[i + 1])}}) : Dict({}));
    const std::string chain = Serialised(*document, *Ref(ids[0]));
    EXPECT_EQ(chain.size(), static_cast<std::size_t>(count - 1) * (5 + 9) + 5);

    // A reference to an object that does not exist: the read's errors.
    EXPECT_EQ(FirstCode([&] { Serialised(*document, *Ref(ObjID(999999, 0))); }), Code(ERR_OBJECT_NOT_FOUND));
}

// Without ranges the catalog's graph is serialised; a reference back to the
// catalog writes it once more in full, since the catalog itself is not in
// the visited list.
TEST_F(DocumentSignatureData, CatalogGraph)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_4));
    const ObjID catalog = document->GetCatalogObjID();
    const ObjID pages = document->CreateIndirectObject();
    document->WriteIndirectObject(catalog, Dict({{"Type", Name("Catalog")}, {"Pages", Ref(pages)}}));
    document->WriteIndirectObject(pages, Dict({{"Root", Ref(catalog)}, {"Again", Ref(catalog)}}));

    const SigHashOrData raw = document->SigGetHashOrData({}, SigDigestNone, SigSelectionDefault);
    ASSERT_EQ(raw.size(), 1u);
    // The catalog as written carries /Version too.
    const auto name = [](const std::string& text) {
        const int n = static_cast<int>(text.size());
        return B({4, n, n, n, n}) + text;
    };
    const std::string again = B({6, 0xFF, 0xFF, 0xFF, 0xFF});
    const std::string tail = name("Type") + name("Catalog") + name("Version") + name("1.4");
    EXPECT_EQ(raw[0], B({6, 3, 3, 3, 3}) + name("Pages") + B({6, 2, 2, 2, 2}) + name("Again") +
                          B({6, 3, 3, 3, 3}) + name("Pages") + again + tail + name("Root") + again + tail);

    const SigHashOrData digest = document->SigGetHashOrData({}, SigDigestSHA1, SigSelectionDefault);
    ASSERT_EQ(digest.size(), 1u);
    EXPECT_EQ(digest[0], Sha1(raw[0]));
}

} // namespace
