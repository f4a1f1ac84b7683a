// Reading objects: references to missing objects are cleaned out, a damaged
// catalog or document information reads as a default one (only for damage),
// object streams that lead back to themselves fail, the object-stream cache
// keeps ten streams, members of an object stream end where the next one
// starts, and skeleton reads skip stream data.
#include <map>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Security/StandardSecurityKeys.h"
#include "Folvex/COS/WarningTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class DocumentRead : public DocumentTest
{
};

// A file whose objects are given directly or inside object streams, with a
// cross-reference stream (/W [1 4 2]) as its only section. members maps an
// object number to (object stream number, index).
struct XRefStreamFile
{
    std::map<ObjNo, std::string> direct;
    std::map<ObjNo, std::pair<ObjNo, std::uint32_t>> members;
    std::string header = "%PDF-1.5\n";
    // More trailer entries, such as an /Info.
    std::string trailer;

    std::string Build(ObjNo xrefNumber) const
    {
        PdfBuilder pdf(header);
        for (const auto& object : direct)
            pdf.Add(object.first, object.second);
        const std::int64_t xrefAt = static_cast<std::int64_t>(pdf.bytes.size());
        ObjNo size = xrefNumber + 1;
        for (const auto& m : members)
            size = std::max(size, m.first + 1);
        for (const auto& d : direct)
            size = std::max(size, d.first + 1);
        std::string rows;
        for (ObjNo n = 0; n < size; ++n) {
            if (n == xrefNumber)
                rows += XRefRow(1, static_cast<std::uint64_t>(xrefAt), 0);
            else if (direct.count(n))
                rows += XRefRow(1, static_cast<std::uint64_t>(pdf.offsets.at(n)), 0);
            else if (members.count(n))
                rows += XRefRow(2, members.at(n).first, members.at(n).second);
            else
                rows += XRefRow(0, 0, n == 0 ? 65535 : 0);
        }
        pdf.Add(xrefNumber, "<< /Type /XRef /W [1 4 2] /Size " + std::to_string(size) +
                                " /Root 1 0 R " + trailer + "/Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows +
                                "\nendstream");
        pdf.StartXRef(xrefAt);
        return pdf.bytes;
    }
};

// An object stream holding the given (number, text) members.
std::string ObjStm(const std::vector<std::pair<ObjNo, std::string>>& members)
{
    std::string header, body;
    for (const auto& m : members) {
        header += std::to_string(m.first) + " " + std::to_string(body.size()) + " ";
        body += m.second + "\n";
    }
    return "<< /Type /ObjStm /N " + std::to_string(members.size()) + " /First " + std::to_string(header.size()) +
           " /Length " + std::to_string(header.size() + body.size()) + " >>\nstream\n" + header + body +
           "\nendstream";
}

const char* const c_Catalog = "<< /Type /Catalog /Pages 2 0 R >>";
const char* const c_Pages = "<< /Type /Pages /Kids [] /Count 0 >>";

TEST_F(DocumentRead, ReferencesToMissingObjectsAreCleanedOut)
{
    XRefStreamFile file;
    file.direct = {{1, c_Catalog},
                   {2, c_Pages},
                   {3, "<< /A 12 0 R /B [12 0 R 1 0 R 1 1 R] /C << /D [<< /E 12 0 R /F 2 0 R >>] >> /X 20 0 R /G 1 0 R >>"},
                   {4, "[12 0 R 20 0 R]"}};
    WriteBytes(Path("broken.pdf"), file.Build(20));
    Document::Ptr document = Open(Path("broken.pdf"));
    ObjectPtr three = document->ReadIndirectObject(ObjID(3, 0));
    EXPECT_FALSE(three->dictItems.Get("A"));
    EXPECT_FALSE(three->dictItems.Get("X")); // the cross-reference stream is internal
    EXPECT_EQ(three->dictItems.Size(), 3u);
    const Array& b = three->dictItems.Get("B")->arrayItems;
    ASSERT_EQ(b.Size(), 3u);
    EXPECT_EQ(b[0]->kind, Object::Type::Null);
    EXPECT_EQ(b[1]->kind, Object::Type::Reference);
    EXPECT_EQ(b[2]->kind, Object::Type::Null); // wrong generation
    ObjectPtr e = three->dictItems.Get("C")->dictItems.Get("D")->arrayItems[0];
    EXPECT_FALSE(e->dictItems.Get("E"));
    EXPECT_TRUE(e->dictItems.Get("F"));
    // The value itself a reference: kept as it is.
    EXPECT_EQ(document->ReadIndirectObject(ObjID(4, 0))->arrayItems.Size(), 2u);

    EXPECT_FALSE(document->CheckIfIndirectObjectExists(ObjID(20, 0)));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(20, 0)); })),
              CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_TRUE(document->ReadIndirectObjectInternal(ObjID(20, 0), true, true, false)->kind == Object::Type::Stream);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(0, 0)); })),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(Object(true)); })),
              CodeOf(ERR_WRONG_PARAM));

    std::vector<ObjID> ids;
    document->GetExistingIndirectObjects(ids, 0, 0);
    const ObjID info = document->GetDocInfoObjID(); // reserved at open
    EXPECT_EQ(ids, (std::vector<ObjID>{ObjID(1, 0), ObjID(2, 0), ObjID(3, 0), ObjID(4, 0), info}));
    document->GetExistingIndirectObjects(ids, 0, 3);
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(DocumentRead, DamagedCatalogAndInformationReadAsDefaults)
{
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /Bad [ >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.Add(4, "<< /Title (t) /Bad [ >>");
    pdf.Add(5, "<< /Type /Page /Bad [ >>");
    // The catalog, the information and the page 5 cannot be parsed where
    // the table lists them.
    pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R /Info 4 0 R"));
    WriteBytes(Path("damaged.pdf"), pdf.bytes);
    Document::Ptr document = Open(Path("damaged.pdf"));
    EXPECT_NE(document->startXRef, -1);
    EXPECT_TRUE(document->ReadIndirectObject(ObjID(1, 0))->IsEqual(*Document::CreateDefaultCatalogDict()));
    ObjectPtr info = document->ReadIndirectObjectSkeleton(ObjID(4, 0));
    ASSERT_EQ(info->dictItems.Size(), 1u);
    EXPECT_EQ(info->dictItems.Get("Producer")->valueText.substr(0, 8), "Vantrell");
    EXPECT_EQ(document->ReadIndirectObject(ObjID(3, 0))->dictItems.Get("Type")->valueText, "Page");
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(5, 0)); })),
              CodeOf(ERR_PDF_SYNTAX));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObjectInternal(ObjID(1, 0), false, false, true); })),
              CodeOf(ERR_PDF_SYNTAX));

    // A catalog the table lists at the header of another object means a
    // table of wrong offsets: it is rebuilt, as qpdf rebuilds it, and the
    // catalog and information are read where they lie.
    PdfBuilder shifted;
    AddMinimalPages(shifted);
    shifted.Add(4, "<< /Title (t) >>");
    shifted.offsets[1] = shifted.offsets[3];
    shifted.offsets[4] = shifted.offsets[2];
    shifted.StartXRef(shifted.Table("/Size 5 /Root 1 0 R /Info 4 0 R"));
    WriteBytes(Path("shifted.pdf"), shifted.bytes);
    document = Open(Path("shifted.pdf"));
    EXPECT_EQ(document->startXRef, -1);
    EXPECT_EQ(document->ReadIndirectObject(ObjID(1, 0))->dictItems.Get("Pages")->objID, ObjID(2, 0));
    EXPECT_EQ(document->ReadIndirectObject(ObjID(4, 0))->dictItems.Get("Title")->valueText, "t");
    EXPECT_GE(CompareWithQpdf(*document, Path("shifted.pdf")), 4u);
}

// Deciphers nothing: every string fails as with a wrong key.
class RefusingHandler : public SecurityHandler
{
public:
    RefusingHandler() : SecurityHandler(1) {}
    void OnDocumentCreate(Object&, PDFVersion, const std::string&, const std::string&) override {}
    void OnDocumentOpen(const Object& dict, PDFVersion, const std::string&, const std::string&, std::uint8_t v) override
    {
        opened = dict.dictItems.Get("Filter") != nullptr;
        cryptV = v;
    }
    void GetEncryptionKey(EncryptionData& key) override { key = ToEncryptionData("key"); }
    void GetEncryptionKey(const Object&, EncryptionData& key) override { key = ToEncryptionData("key"); }
    void Decrypt(const Object&, Object&, const ObjID&) override { FOLVEX_THROW(ERR_PDF_WRONG_PASSWORD); }
    bool opened = false;
    std::uint8_t cryptV = 0;
};

TEST_F(DocumentRead, OnlyDamageTurnsTheCatalogIntoTheDefault)
{
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /Lang (en) >>");
    pdf.Add(2, c_Pages);
    // Strings go through the handler's own method, which refuses them.
    pdf.Add(3, "<< /Filter /Standard /V 4 /R 4 /CF << /H << /CFM /None >> >> /StrF /H /StmF /H >>");
    pdf.StartXRef(pdf.Table("/Size 4 /Root 1 0 R /Encrypt 3 0 R /ID [(0123456789abcdef) (0123456789abcdef)]"));
    WriteBytes(Path("enc.pdf"), pdf.bytes);
    auto handler = boost::make_shared<RefusingHandler>();
    Document::Ptr document = boost::make_shared<Document>(OpenStream(Path("enc.pdf")), false, handler, Options(), nullptr);
    EXPECT_TRUE(handler->opened);
    EXPECT_EQ(handler->cryptV, 4);
    EXPECT_TRUE(document->IsEncrypted());
    EXPECT_FALSE(document->CheckIfIndirectObjectExists(ObjID(3, 0))); // the encryption dictionary is internal
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(1, 0)); })),
              CodeOf(ERR_PDF_WRONG_PASSWORD));
}

TEST_F(DocumentRead, ObjectStreamsThatLeadBackToThemselvesFail)
{
    XRefStreamFile file;
    file.direct = {{1, c_Catalog}, {2, c_Pages}};
    // 11 lies in 5, 5 in 6, 6 in 5; 12 in 7, 7 in itself; 8 in 9, whose
    // header names another number.
    file.members = {{11, {5, 0}}, {5, {6, 0}}, {6, {5, 0}}, {12, {7, 0}}, {7, {7, 0}}, {8, {9, 0}}};
    file.direct[9] = ObjStm({{10, "(eight?)"}});
    WriteBytes(Path("cycle.pdf"), file.Build(20));
    Document::Ptr document = Open(Path("cycle.pdf"));
    for (ObjNo n : {11, 12})
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(n, 0)); })),
                  CodeOf(ERR_PDF_STRUCTURE)) << n;
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(8, 0)); })),
              CodeOf(ERR_PDF_SYNTAX));
    // The set of streams being read is left empty after each failure.
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(11, 0)); })),
              CodeOf(ERR_PDF_STRUCTURE));
    // Object streams are internal.
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(5, 0)); })),
              CodeOf(ERR_OBJECT_NOT_FOUND));
}

TEST_F(DocumentRead, ObjectStreamCacheKeepsTheTenUsedLast)
{
    XRefStreamFile file;
    file.direct = {{1, c_Catalog}, {2, c_Pages}};
    for (ObjNo k = 0; k < 11; ++k) {
        const ObjNo stm = 100 + k, member = 200 + k;
        file.direct[stm] = ObjStm({{member + 100, "(other)"}, {member, "[" + std::to_string(k) + "]"}});
        file.members[member] = {stm, 1};
        file.members[member + 100] = {stm, 0};
    }
    WriteBytes(Path("cache.pdf"), file.Build(500));
    Document::Ptr document = Open(Path("cache.pdf"));
    for (ObjNo k = 0; k < 11; ++k)
        EXPECT_EQ(document->ReadIndirectObject(ObjID(200 + k, 0))->arrayItems[0]->ToInt(), static_cast<std::int64_t>(k));
    ASSERT_EQ(document->objStmCache.size(), 10u);
    auto cached = [&](ObjNo n) {
        for (const auto& entry : document->objStmCache)
            if (entry.number == n)
                return true;
        return false;
    };
    EXPECT_FALSE(cached(100));
    EXPECT_TRUE(cached(110));
    // Reading from a cached stream refreshes it; the evicted one decodes again.
    EXPECT_EQ(document->ReadIndirectObject(ObjID(301, 0))->valueText, "other");
    EXPECT_EQ(document->ReadIndirectObject(ObjID(200, 0))->arrayItems[0]->ToInt(), 0);
    EXPECT_TRUE(cached(100));
    EXPECT_TRUE(cached(101));
    EXPECT_FALSE(cached(102));
    for (ObjNo n = 100; n < 111; ++n)
        EXPECT_FALSE(document->CheckIfIndirectObjectExists(ObjID(n, 0)));

    // Without the cache every read decodes again, with the same result.
    Options options;
    options.cacheObjectStreams = false;
    Document uncached(OpenStream(Path("cache.pdf")), false, SecurityHandler::Ptr(), options, nullptr);
    EXPECT_EQ(uncached.ReadIndirectObject(ObjID(205, 0))->arrayItems[0]->ToInt(), 5);
    EXPECT_TRUE(uncached.objStmCache.empty());
}

TEST_F(DocumentRead, ObjectStreamMembersEndWhereTheNextOneStarts)
{
    // Each member is read from the bytes between its offset and the next
    // larger offset of the header (or the end of the data), so a damaged
    // member cannot run on into the next ones: an unclosed string ends with
    // its member (with a warning), an unclosed array fails on its own. The
    // header's offsets need not be in order.
    XRefStreamFile file;
    file.direct = {{1, c_Catalog}, {2, c_Pages}};
    file.direct[20] = ObjStm({{4, "(AAAA"}, {5, "(BB)BB)"}, {6, "<< /K (CC) /L [1 (D)] >>"}, {7, "[1 2 ("},
                              {8, "42"}, {9, "(last"}});
    const std::string body = "(ten)\n(eleven";
    file.direct[21] = "<< /Type /ObjStm /N 2 /First 10 /Length " + std::to_string(10 + body.size()) +
                      " >>\nstream\n11 6 10 0 " + body + "\nendstream";
    for (std::uint32_t i = 0; i < 6; ++i)
        file.members[4 + i] = {20, i};
    file.members[11] = {21, 0};
    file.members[10] = {21, 1};
    WriteBytes(Path("members.pdf"), file.Build(30));
    Document::Ptr document = Open(Path("members.pdf"));

    const std::pair<ObjNo, const char*> strings[] = {
        {4, "AAAA\n"}, {5, "BB"}, {9, "last\n"}, {10, "ten"}, {11, "eleven"}};
    for (const auto& expected : strings) {
        Testing::WarningCollector warnings;
        ObjectPtr value = document->ReadIndirectObject(ObjID(expected.first, 0));
        ASSERT_EQ(value->kind, Object::Type::String) << expected.first;
        EXPECT_EQ(value->valueText, expected.second) << expected.first;
        const bool closed = expected.first == 5 || expected.first == 10;
        EXPECT_EQ(warnings.received.size(), closed ? 0u : 1u) << expected.first;
    }
    EXPECT_TRUE(*document->ReadIndirectObject(ObjID(6, 0)) == *ParseObject("<< /K (CC) /L [1 (D)] >>"));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(7, 0)); })),
              CodeOf(ERR_PDF_SYNTAX));
    EXPECT_EQ(document->ReadIndirectObject(ObjID(8, 0))->ToInt(), 42);
    // The same from the cache and in skeleton reads.
    EXPECT_EQ(document->ReadIndirectObject(ObjID(4, 0))->valueText, "AAAA\n");
    EXPECT_EQ(document->ReadIndirectObjectSkeleton(ObjID(6, 0))->dictItems.Size(), 2u);
}

// A cross-reference entry that names the wrong index of an object stream
// (a header that lists the stream's own number first, so that every member
// is one off; an update naming an index past /N): read leniently, the member
// is found by its number in the header, as other readers find it, with one
// warning a stream; strict reading refuses it. A number the header lacks
// still fails.
TEST_F(DocumentRead, MembersAreFoundByTheirNumberWhereTheIndexIsWrong)
{
    XRefStreamFile file;
    file.direct = {{1, c_Catalog}, {2, c_Pages}};
    const std::string header = "20 0 4 2 5 9 6 13 ";
    const std::string body = "0\n(four)\n[5]\n<< /Six 6 >>";
    file.direct[20] = "<< /Type /ObjStm /N 4 /First " + std::to_string(header.size()) + " /Length " +
                      std::to_string(header.size() + body.size()) + " >>\nstream\n" + header + body + "\nendstream";
    file.members = {{4, {20, 0}}, {5, {20, 1}}, {6, {20, 9}}, {7, {20, 2}}};
    WriteBytes(Path("shifted.pdf"), file.Build(30));
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached);
        Options options;
        options.cacheObjectStreams = cached;
        Document document(OpenStream(Path("shifted.pdf")), false, SecurityHandler::Ptr(), options, nullptr);
        Testing::WarningCollector warnings;
        EXPECT_EQ(document.ReadIndirectObject(ObjID(4, 0))->valueText, "four");
        EXPECT_EQ(document.ReadIndirectObject(ObjID(5, 0))->arrayItems[0]->ToInt(), 5);
        EXPECT_TRUE(*document.ReadIndirectObject(ObjID(6, 0)) == *ParseObject("<< /Six 6 >>"));
        EXPECT_EQ(warnings.received.size(), cached ? 1u : 3u);
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.ReadIndirectObject(ObjID(7, 0)); })),
                  CodeOf(ERR_PDF_SYNTAX));
    }
    const Document::Ptr strict = Open(Path("shifted.pdf"), true);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { strict->ReadIndirectObject(ObjID(4, 0)); })),
              CodeOf(ERR_PDF_SYNTAX));
}

// The last member of object-stream data that damage cut short reads as far
// as it goes, with a warning, as pdftoppm and mutool take the page whose
// dictionary lost its last keys; a member cut short before the end still
// fails, and so does every cut member in strict reading.
TEST_F(DocumentRead, AMemberCutShortAtTheEndOfItsStreamReadsAsFarAsItGoes)
{
    XRefStreamFile file;
    file.direct = {{1, c_Catalog}, {2, c_Pages}};
    const std::string header = "4 0 5 10 ";
    const std::string body = "<< /Four [\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Cont";
    file.direct[20] = "<< /Type /ObjStm /N 2 /First " + std::to_string(header.size()) + " /Length " +
                      std::to_string(header.size() + body.size()) + " >>\nstream\n" + header + body + "\nendstream";
    file.members = {{4, {20, 0}}, {5, {20, 1}}};
    WriteBytes(Path("cut.pdf"), file.Build(30));
    const Document::Ptr document = Open(Path("cut.pdf"));
    Testing::WarningCollector warnings;
    EXPECT_TRUE(*document->ReadIndirectObject(ObjID(5, 0)) ==
                *ParseObject("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"));
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_PDF_SYNTAX)});
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(4, 0)); })),
              CodeOf(ERR_PDF_SYNTAX));
    const Document::Ptr strict = Open(Path("cut.pdf"), true);
    EXPECT_FALSE(Bastra::ExpectErrors([&] { strict->ReadIndirectObject(ObjID(5, 0)); }).empty());
}

// The header's pairs are read up to /First whatever /N says: members past
// an understated /N read, in strict reading too. A first object that is an
// integer is no pair.
TEST_F(DocumentRead, MembersPastAnUnderstatedCountRead)
{
    XRefStreamFile file;
    file.direct = {{1, c_Catalog}, {2, c_Pages}};
    std::string stream = ObjStm({{4, "(four)"}, {5, "[5]"}, {6, "<< /Six 6 >>"}});
    stream.replace(stream.find("/N 3"), 4, "/N 1");
    file.direct[20] = stream;
    const std::string header = "8 0 9 2 ";
    const std::string body = "7\n8";
    file.direct[21] = "<< /Type /ObjStm /N 2 /First " + std::to_string(header.size()) + " /Length " +
                      std::to_string(header.size() + body.size()) + " >>\nstream\n" + header + body + "\nendstream";
    file.members = {{4, {20, 0}}, {5, {20, 1}}, {6, {20, 2}}, {8, {21, 0}}, {9, {21, 1}}, {10, {21, 2}}};
    WriteBytes(Path("understated.pdf"), file.Build(30));
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict);
        const Document::Ptr document = Open(Path("understated.pdf"), strict);
        EXPECT_EQ(document->ReadIndirectObject(ObjID(4, 0))->valueText, "four");
        EXPECT_EQ(document->ReadIndirectObject(ObjID(5, 0))->arrayItems[0]->ToInt(), 5);
        EXPECT_TRUE(*document->ReadIndirectObject(ObjID(6, 0)) == *ParseObject("<< /Six 6 >>"));
        EXPECT_EQ(document->ReadIndirectObject(ObjID(9, 0))->ToInt(), 8);
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(10, 0)); })),
                  CodeOf(ERR_PDF_SYNTAX));
    }
}

TEST_F(DocumentRead, SkeletonsAndLengths)
{
    PdfBuilder pdf;
    AddMinimalPages(pdf);
    pdf.Add(4, "<< /Length 9 0 R >>\nstream\nsome data\nendstream");
    pdf.Add(5, "<< /Length 5 0 R >>\nstream\nits own length\nendstream");
    pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R"));
    WriteBytes(Path("lengths.pdf"), pdf.bytes);
    Document::Ptr document = Open(Path("lengths.pdf"));
    ObjectPtr skeleton = document->ReadIndirectObjectSkeleton(ObjID(4, 0));
    EXPECT_EQ(skeleton->kind, Object::Type::Stream);
    EXPECT_TRUE(skeleton->valueText.empty());
    // The /Length to a missing object was cleaned out after parsing.
    EXPECT_FALSE(skeleton->dictItems.Get("Length"));
    // A length that names its own stream ends, without looping.
    Bastra::Errors errors = Bastra::CaughtErrors([&] {
        EXPECT_EQ(document->ReadIndirectObject(ObjID(5, 0))->valueText, "its own length");
    });
    EXPECT_TRUE(errors.empty() || LastCode(errors) == CodeOf(ERR_PDF_SYNTAX)) << LastCode(errors);
}

// The codes and data of an error list, which tells two lists apart as far
// as callers can see.
std::vector<std::pair<std::string, std::vector<std::wstring>>> Seen(const Bastra::Errors& errors)
{
    std::vector<std::pair<std::string, std::vector<std::wstring>>> seen;
    for (const Bastra::Error& error : errors)
        seen.emplace_back(error.code, std::vector<std::wstring>(error.data.begin(), error.data.end()));
    return seen;
}

// A read with its failure returned answers as the read that throws, for
// every kind of id and object: the members of an object stream that does
// not decode fail with its error list (the catalog and the information
// among them read as the defaults), before and after the failure is
// remembered, in full and skeleton reads.
TEST_F(DocumentRead, TriedReadsAnswerAsReadsDo)
{
    XRefStreamFile file;
    file.trailer = "/Info 4 0 R ";
    file.direct = {{2, c_Pages}, {7, "[1 (seven)]"}, {8, "<< /Length 2 >>\nstream\nab\nendstream"}};
    file.direct[5] = "<< /Type /ObjStm /N 4 /First 16 /Filter /ASCIIHexDecode /Length 4 >>\nstream\n"
                     "31z>\nendstream";
    file.direct[6] = ObjStm({{12, "<< /Twelve 12 >>"}});
    for (std::uint32_t i = 0; i < 4; ++i)
        file.members[i == 0 ? 1 : i == 1 ? 4 : 8 + i] = {5, i};
    file.members[12] = {6, 0};
    WriteBytes(Path("tried.pdf"), file.Build(20));
    Document::Ptr document = Open(Path("tried.pdf"));

    const std::vector<ObjID> ids = {ObjID(11, 0), ObjID(1, 0), ObjID(4, 0),  ObjID(12, 0), ObjID(7, 0), ObjID(8, 0),
                                    ObjID(10, 0), ObjID(11, 1), ObjID(5, 0), ObjID(99, 0), ObjID(0, 0), ObjID(2, 0)};
    std::size_t failures = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (bool skeleton : {false, true})
            for (const ObjID& id : ids) {
                SCOPED_TRACE(std::to_string(id.number) + " " + std::to_string(id.generation) +
                             (skeleton ? " skeleton" : ""));
                ObjectPtr tried;
                const Bastra::Errors failure = document->TryReadIndirectObject(id, tried, skeleton);
                ObjectPtr read;
                const Bastra::Errors thrown = Bastra::CaughtErrors([&] {
                    read = skeleton ? document->ReadIndirectObjectSkeleton(id) : document->ReadIndirectObject(id);
                });
                EXPECT_EQ(Seen(failure), Seen(thrown));
                ASSERT_EQ(tried == nullptr, read == nullptr);
                if (read)
                    EXPECT_TRUE(*tried == *read);
                failures += failure.empty() ? 0 : 1;
            }
    // 10, 11 (the other members), 11 1, 5 (internal), 99 and 0 0 fail.
    EXPECT_EQ(failures, 2u * 2u * 6u);
    ObjectPtr member;
    EXPECT_EQ(LastCode(document->TryReadIndirectObject(ObjID(10, 0), member)), CodeOf(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_FALSE(member);
    EXPECT_TRUE(document->TryReadIndirectObject(ObjID(1, 0), member).empty());
    EXPECT_TRUE(*member == *Document::CreateDefaultCatalogDict());
    EXPECT_TRUE(document->TryReadIndirectObject(ObjID(12, 0), member).empty());
    EXPECT_TRUE(*member == *ParseObject("<< /Twelve 12 >>"));
}

} // namespace
