// Opening files: every object of files made by Ghostscript and qpdf (classic
// tables, object streams, hybrid references, incremental updates) reads as
// qpdf reads it; header versions, trailer entries and table quirks.
#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class DocumentOpen : public DocumentTest
{
};

std::int64_t PageCount(const Document& document)
{
    ObjectPtr catalog = document.ReadIndirectObject(document.GetCatalogObjID());
    ObjectPtr pages = document.ReadIndirectObject(*catalog->dictItems.Get("Pages"));
    return pages->dictItems.Get("Count")->ToInt();
}

ObjectPtr FirstPage(const Document& document)
{
    ObjectPtr catalog = document.ReadIndirectObject(document.GetCatalogObjID());
    ObjectPtr pages = document.ReadIndirectObject(*catalog->dictItems.Get("Pages"));
    return pages->dictItems.Get("Kids")->arrayItems[0];
}

std::string Serialise(const Object& object)
{
    std::string text;
    Writer writer(boost::make_shared<IO::StringBuffer>(text), PDF_1_7);
    writer.Write(object, nullptr);
    return text;
}

TEST_F(DocumentOpen, FilesFromGhostscriptAndQpdfReadAsQpdfReadsThem)
{
    if (!HaveTool("gs") || !HaveTool("qpdf"))
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string source = MakeGhostscriptFile("gs.pdf");
    ASSERT_FALSE(source.empty());
    struct Case
    {
        const char* name;
        const char* qpdfArguments; // empty: Ghostscript's own file
        bool compressed;
    } cases[] = {
        {"gs.pdf", "", false},
        {"classic.pdf", "--object-streams=disable", false},
        {"objstm.pdf", "--object-streams=generate", true},
        {"objstm-plain.pdf", "--object-streams=generate --compress-streams=n --decode-level=none", true},
        {"qdf.pdf", "--qdf --object-streams=disable", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        if (*c.qpdfArguments)
            ASSERT_TRUE(RunCommand(std::string("qpdf ") + c.qpdfArguments + " '" + source + "' '" + path + "'"));
        Bastra::Errors errors = Bastra::CaughtErrors([&] {
            Document::Ptr document = Open(path);
            EXPECT_NE(document->startXRef, -1); // read through its sections, not repaired
            EXPECT_EQ(document->GetFormat().compressedStructures, c.compressed);
            EXPECT_FALSE(document->hybridXRef);
            EXPECT_GT(CompareWithQpdf(*document, path), 10u);
            EXPECT_EQ(PageCount(*document), 3);
            std::string id0, id1;
            document->GetID(id0, id1);
            EXPECT_EQ(id0.size(), 16u);
            EXPECT_TRUE(document->GetDocInfoObjID().IsValid());
        });
        EXPECT_TRUE(errors.empty()) << LastCode(errors);
    }
}

TEST_F(DocumentOpen, IncrementalUpdateWinsOverTheOlderSection)
{
    if (!HaveTool("gs") || !HaveTool("qpdf"))
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string source = MakeGhostscriptFile("gs.pdf");
    for (const char* arguments : {"--object-streams=disable", "--object-streams=generate"}) {
        SCOPED_TRACE(arguments);
        const std::string base = Path("base.pdf"), updated = Path("updated.pdf");
        ASSERT_TRUE(RunCommand(std::string("qpdf ") + arguments + " '" + source + "' '" + base + "'"));
        std::string bytes = ReadBytes(base);
        Document::Ptr original = Open(base);
        const ObjID pageID = FirstPage(*original)->objID;
        ObjectPtr page = original->ReadIndirectObject(pageID);
        ObjectPtr box = boost::make_shared<Object>();
        box->MakeArray();
        for (int v : {0, 0, 300, 400})
            box->arrayItems.PushBack(boost::make_shared<Object>(v));
        page->dictItems.Set("MediaBox", box);
        std::string id0, id1;
        original->GetID(id0, id1);

        // The update: the changed page, a table of one entry, a trailer
        // pointing back at the original section.
        const std::int64_t objectAt = static_cast<std::int64_t>(bytes.size());
        bytes += std::to_string(pageID.number) + " 0 obj\n" + Serialise(*page) + "\nendobj\n";
        const std::int64_t xrefAt = static_cast<std::int64_t>(bytes.size());
        char line[32];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(objectAt));
        bytes += "xref\n0 1\n0000000000 65535 f \n" + std::to_string(pageID.number) + " 1\n" + line;
        bytes += "trailer\n<< /Size 100 /Root " + std::to_string(original->GetCatalogObjID().number) +
                 " 0 R /Prev " + std::to_string(original->startXRef) + " >>\nstartxref\n" +
                 std::to_string(xrefAt) + "\n%%EOF\n";
        WriteBytes(updated, bytes);

        Document::Ptr document = Open(updated);
        EXPECT_EQ(document->startXRef, xrefAt);
        ObjectPtr read = document->ReadIndirectObject(pageID);
        EXPECT_TRUE(read->dictItems.Get("MediaBox")->IsEqual(*box));
        EXPECT_GT(CompareWithQpdf(*document, updated), 10u);
        // The newest trailer has no /ID or /Info: none are taken from older ones.
        document->GetID(id0, id1);
        EXPECT_TRUE(id0.empty());
        EXPECT_FALSE(document->docInfoExists);
        EXPECT_TRUE(document->IsModified()); // a number is reserved for /Info
    }
}

TEST_F(DocumentOpen, HybridFileTakesTheTableFirstThenItsStream)
{
    PdfBuilder pdf("%PDF-1.4\n");
    AddMinimalPages(pdf);
    pdf.Add(4, "(direct four)"); // also listed in the stream: the table wins
    const std::string members = "7 0 << /Title (Hybrid) >>";
    pdf.Add(5, "<< /Type /ObjStm /N 1 /First 4 /Length " + std::to_string(members.size()) + " >>\nstream\n" +
                   members + "\nendstream");
    const std::int64_t streamAt = static_cast<std::int64_t>(pdf.bytes.size());
    const std::string rows = XRefRow(2, 5, 0) /* 4 */ + XRefRow(1, static_cast<std::uint64_t>(streamAt), 0) /* 6 */ +
           XRefRow(2, 5, 0) /* 7 */;
    pdf.Add(6, "<< /Type /XRef /W [1 4 2] /Index [4 1 6 2] /Size 8 /Length " + std::to_string(rows.size()) +
                   " >>\nstream\n" + rows + "\nendstream");
    const std::int64_t table = pdf.Table("/Size 8 /Root 1 0 R /Info 7 0 R /XRefStm " + std::to_string(streamAt),
                                         {1, 2, 3, 4, 5});
    pdf.StartXRef(table);
    const std::string path = Path("hybrid.pdf");
    WriteBytes(path, pdf.bytes);

    Document::Ptr document = Open(path);
    EXPECT_TRUE(document->hybridXRef);
    EXPECT_TRUE(document->GetFormat().compressedStructures);
    EXPECT_FALSE(document->GetFormat().flateStructures);
    EXPECT_EQ(document->GetFormat().version, PDF_1_5); // cross-reference streams need 1.5
    EXPECT_EQ(document->ReadIndirectObject(ObjID(4, 0))->valueText, "direct four");
    EXPECT_EQ(document->ReadIndirectObject(ObjID(7, 0))->dictItems.Get("Title")->valueText, "Hybrid");
    EXPECT_EQ(document->internalObjNums, (std::set<ObjNo>{5, 6}));
    EXPECT_TRUE(document->docInfoExists);
    EXPECT_FALSE(document->IsModified());
    if (HaveTool("qpdf"))
        EXPECT_EQ(CompareWithQpdf(*document, path), 5u);
}

// A cross-reference stream's widths and counts are 32-bit values: a wide
// field reads (only its last eight bytes count); a value beyond 32 bits is
// a number that overflows its type, and a lenient open rebuilds such a file.
TEST_F(DocumentOpen, CrossReferenceStreamWidthsAndCounts)
{
    struct Case
    {
        const char* name;
        const char* widths;
        const char* entries;
        std::size_t thirdWidth; // of the data written
        const char* strictCode;  // null: opens as it stands
        bool wideGeneration = false; // the page's generation is 65,536
    } cases[] = {
        {"two bytes", "[1 4 2]", "/Size 5", 2, nullptr},
        {"65,536 bytes", "[1 4 65536]", "/Size 5", 65536, nullptr},
        {"beyond 32 bits", "[1 4 4294967296]", "/Size 5", 2, "Folvex::ERR_WRONG_FORMAT"},
        {"negative", "[1 4 -2]", "/Size 5", 2, "Folvex::ERR_PDF_STRUCTURE"},
        {"size beyond 32 bits", "[1 4 2]", "/Size 4294967296", 2, "Folvex::ERR_WRONG_FORMAT"},
        {"count beyond 32 bits", "[1 4 2]", "/Size 5 /Index [0 4294967296]", 2, "Folvex::ERR_WRONG_FORMAT"},
        // Never cut to its low 16 bits.
        {"a generation beyond 16 bits", "[1 4 3]", "/Size 5", 3, "Folvex::ERR_WRONG_FORMAT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfBuilder pdf("%PDF-1.5\n");
        AddMinimalPages(pdf);
        const std::int64_t at = static_cast<std::int64_t>(pdf.bytes.size());
        std::string rows;
        auto row = [&](int type, std::int64_t offset, std::uint16_t generation) {
            rows += XRefRow(type, static_cast<std::uint64_t>(offset), 0).substr(0, 5);
            std::string third(c.thirdWidth, '\0');
            third[c.thirdWidth - 2] = static_cast<char>(generation >> 8);
            third[c.thirdWidth - 1] = static_cast<char>(generation & 0xFF);
            rows += third;
        };
        row(0, 0, 65535);
        for (ObjNo n : {1, 2, 3}) {
            row(1, pdf.offsets[n], 0);
            if (n == 3 && c.wideGeneration)
                rows[rows.size() - 3] = 1;
        }
        row(1, at, 0);
        pdf.Add(4, std::string("<< /Type /XRef /W ") + c.widths + " " + c.entries + " /Root 1 0 R /Length " +
                       std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream");
        pdf.StartXRef(at);
        const std::string path = Path("widths.pdf");
        WriteBytes(path, pdf.bytes);
        Document::Ptr document;
        const Bastra::Errors strict = Bastra::CaughtErrors([&] { document = Open(path, true); });
        EXPECT_EQ(LastCode(strict), c.strictCode ? c.strictCode : "");
        document = Open(path);
        EXPECT_EQ(document->startXRef, c.strictCode ? -1 : at);
        EXPECT_EQ(PageCount(*document), 1);
        EXPECT_EQ(document->CRTGetEntry(0).id.generation, 65535);
    }
}

TEST_F(DocumentOpen, Versions)
{
    struct Case
    {
        const char* header;
        const char* catalogVersion;
        PDFVersion expected;
    } cases[] = {
        {"1.3", "/Version /1.6", PDF_1_3}, // /Version is only read from 1.4 on
        {"1.4", "/Version /1.6", PDF_1_6},
        {"1.6", "/Version /1.4", PDF_1_6},
        {"1.4", "/Version null", PDF_1_4},
        {"1.4", "/Version 5", PDF_1_4}, // not a name: ignored when lenient
        {"2.0", "", PDF_1_7},           // newer than we know: the newest we know
        {"1.9", "", PDF_1_7},
        {"1.7", "/Version /2.0", PDF_1_7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.catalogVersion);
        PdfBuilder pdf(std::string("%PDF-") + c.header + "\n");
        AddMinimalPages(pdf, c.catalogVersion);
        pdf.StartXRef(pdf.Table("/Size 4 /Root 1 0 R"));
        WriteBytes(Path("v.pdf"), pdf.bytes);
        EXPECT_EQ(Open(Path("v.pdf"))->GetFormat().version, c.expected);
    }
    // A strict document refuses versions beyond the table: a header that
    // does not begin with "1." is a syntax error, 1.9 and a /Version of 2.0
    // are wrong values.
    const struct
    {
        const char* header;
        const char* catalogVersion;
        ErrorCode code;
        const char* item;
    } strictCases[] = {
        {"2.0", "", ERR_PDF_SYNTAX, nullptr},
        {"1.9", "", ERR_WRONG_PARAM, "1.9"},
        {"1.7", "/Version /2.0", ERR_WRONG_PARAM, "2.0"},
    };
    for (const auto& c : strictCases) {
        SCOPED_TRACE(std::string("strict ") + c.header + " " + c.catalogVersion);
        PdfBuilder pdf(std::string("%PDF-") + c.header + "\n");
        AddMinimalPages(pdf, c.catalogVersion);
        pdf.StartXRef(pdf.Table("/Size 4 /Root 1 0 R"));
        WriteBytes(Path("v.pdf"), pdf.bytes);
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { Open(Path("v.pdf"), true); });
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().code, CodeOf(c.code));
        if (c.item != nullptr)
            EXPECT_EQ(errors.back().data, std::list<std::wstring>{Bastra::ToWStr(std::string(c.item), 0)});
    }
    for (const char* bad : {"%PDF-X.4\n", "%PDF-3"}) {
        SCOPED_TRACE(bad);
        PdfBuilder pdf(bad);
        AddMinimalPages(pdf);
        pdf.StartXRef(pdf.Table("/Size 4 /Root 1 0 R"));
        WriteBytes(Path("bad.pdf"), pdf.bytes);
        EXPECT_FALSE(Bastra::ExpectErrors([&] { Open(Path("bad.pdf")); }).empty());
    }
    // No header: the newest version we know when lenient, refused when strict.
    PdfBuilder headerless("no header at all\n");
    AddMinimalPages(headerless);
    headerless.StartXRef(headerless.Table("/Size 4 /Root 1 0 R"));
    WriteBytes(Path("headerless.pdf"), headerless.bytes);
    EXPECT_EQ(Open(Path("headerless.pdf"))->GetFormat().version, PDF_1_7);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("headerless.pdf"), true); })),
              CodeOf(ERR_PDF_STRUCTURE));
    WriteBytes(Path("empty.pdf"), "");
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("empty.pdf")); })), CodeOf(ERR_WRONG_PARAM));
    WriteBytes(Path("none.pdf"), "just text, no header\n");
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("none.pdf")); })), CodeOf(ERR_PDF_STRUCTURE));
}

TEST_F(DocumentOpen, TrailerEntries)
{
    // /ID strings of any non-empty length are kept; /Info reference taken.
    PdfBuilder pdf;
    AddMinimalPages(pdf);
    pdf.Add(4, "<< /Title (t) >>");
    const std::string long0(32, 'a'), long1(20, 'b');
    pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R /Info 4 0 R /ID [(" + long0 + ") (" + long1 + ")]"));
    WriteBytes(Path("id.pdf"), pdf.bytes);
    Document::Ptr document = Open(Path("id.pdf"));
    std::string id0, id1;
    document->GetID(id0, id1);
    EXPECT_EQ(id0, long0);
    EXPECT_EQ(id1, long1);
    EXPECT_EQ(document->GetDocInfoObjID(), ObjID(4, 0));
    EXPECT_TRUE(document->docInfoExists);
    EXPECT_FALSE(document->IsModified());
    // The predicate itself, and a strict document, hold to two strings of
    // 16 bytes each.
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("id.pdf"), true); })), CodeOf(ERR_PDF_STRUCTURE));
    auto ids = [](std::size_t first, std::size_t second) {
        ObjectPtr array = boost::make_shared<Object>();
        array->MakeArray();
        array->arrayItems.PushBack(boost::make_shared<Object>(std::string(first, 'a'), false));
        array->arrayItems.PushBack(boost::make_shared<Object>(std::string(second, 'b'), false));
        return ConstObjectPtr(array);
    };
    EXPECT_TRUE(Document::CheckTrailerID(ConstObjectPtr()));
    EXPECT_TRUE(Document::CheckTrailerID(ids(16, 16)));
    EXPECT_FALSE(Document::CheckTrailerID(ids(16, 20)));
    EXPECT_FALSE(Document::CheckTrailerID(ids(32, 16)));

    // No /Info: a number is reserved, and the document is modified.
    PdfBuilder bare;
    AddMinimalPages(bare);
    bare.StartXRef(bare.Table("/Size 4 /Root 1 0 R /ID [() ()]"));
    WriteBytes(Path("bare.pdf"), bare.bytes);
    document = Open(Path("bare.pdf"));
    EXPECT_EQ(document->GetDocInfoObjID(), ObjID(4, 0));
    EXPECT_FALSE(document->docInfoExists);
    EXPECT_TRUE(document->IsModified());
    document->GetID(id0, id1);
    EXPECT_TRUE(id0.empty()); // empty strings are no identifiers

    // Encrypted, without a security handler.
    PdfBuilder encrypted;
    AddMinimalPages(encrypted);
    encrypted.Add(4, "<< /Filter /Standard /V 2 /R 3 /O (x) /U (y) /P -4 >>");
    encrypted.StartXRef(encrypted.Table("/Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [(0123456789abcdef) (0123456789abcdef)]"));
    WriteBytes(Path("enc.pdf"), encrypted.bytes);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("enc.pdf")); })), CodeOf(ERR_PDF_NO_SEC_HANDLER));

    // An older table without a trailer ends the chain; the newest trailer
    // has given everything, so nothing is repaired, strict or not.
    PdfBuilder untrailed;
    AddMinimalPages(untrailed);
    const std::int64_t oldest = static_cast<std::int64_t>(untrailed.bytes.size());
    untrailed.bytes += "xref\n0 4\n0000000000 65535 f \n";
    for (ObjNo n = 1; n <= 3; ++n) {
        char line[32];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(untrailed.offsets[n]));
        untrailed.bytes += line;
    }
    untrailed.StartXRef(oldest);
    untrailed.Add(4, "(four)");
    const std::int64_t newest = untrailed.Table("/Size 5 /Root 1 0 R /Prev " + std::to_string(oldest), {4});
    untrailed.StartXRef(newest);
    WriteBytes(Path("untrailed.pdf"), untrailed.bytes);
    for (bool strictOpen : {false, true}) {
        SCOPED_TRACE(strictOpen);
        document = Open(Path("untrailed.pdf"), strictOpen);
        EXPECT_EQ(document->startXRef, newest);
        EXPECT_EQ(PageCount(*document), 1);
        EXPECT_EQ(document->ReadIndirectObject(ObjID(4, 0))->valueText, "four");
    }

    // No number after startxref: strict refuses it with the token as the
    // data item; lenient opening rebuilds the table.
    PdfBuilder word;
    AddMinimalPages(word);
    word.Table("/Size 4 /Root 1 0 R");
    word.bytes += "startxref\nabc\n%%EOF\n";
    WriteBytes(Path("word.pdf"), word.bytes);
    Bastra::Errors errors = Bastra::ExpectErrors([&] { Open(Path("word.pdf"), true); });
    EXPECT_EQ(LastCode(errors), CodeOf(ERR_PDF_SYNTAX));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().data, std::list<std::wstring>{L"abc"});
    document = Open(Path("word.pdf"));
    EXPECT_EQ(document->startXRef, -1);
    EXPECT_EQ(PageCount(*document), 1);

    // No /Root: strict refuses it; lenient opening looks for the catalog
    // among the objects, and fails only where there is none.
    PdfBuilder rootless;
    AddMinimalPages(rootless);
    rootless.StartXRef(rootless.Table("/Size 4"));
    WriteBytes(Path("rootless.pdf"), rootless.bytes);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("rootless.pdf"), true); })), CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Open(Path("rootless.pdf"))->GetCatalogObjID(), ObjID(1, 0));
    PdfBuilder catalogless;
    catalogless.Add(1, "<< /Type /Pages /Kids [] /Count 0 >>");
    catalogless.StartXRef(catalogless.Table("/Size 2"));
    WriteBytes(Path("catalogless.pdf"), catalogless.bytes);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("catalogless.pdf")); })), CodeOf(ERR_PDF_STRUCTURE));
}

TEST_F(DocumentOpen, TableQuirks)
{
    // A subsection "1 4" whose first line is the free-list head numbers its
    // lines from 0; an "n" line with offset 0 is a free entry.
    PdfBuilder pdf;
    AddMinimalPages(pdf);
    char table[256];
    std::snprintf(table, sizeof table,
                  "xref\n1 5\n0000000000 65535 f \n%010lld 00000 n \n%010lld 00000 n \n%010lld 00000 n \n"
                  "0000000000 00000 n \ntrailer\n<< /Size 5 /Root 1 0 R >>\n",
                  static_cast<long long>(pdf.offsets[1]), static_cast<long long>(pdf.offsets[2]),
                  static_cast<long long>(pdf.offsets[3]));
    const std::int64_t at = static_cast<std::int64_t>(pdf.bytes.size());
    pdf.bytes += table;
    pdf.StartXRef(at);
    WriteBytes(Path("quirks.pdf"), pdf.bytes);
    Document::Ptr document = Open(Path("quirks.pdf"));
    EXPECT_NE(document->startXRef, -1);
    EXPECT_EQ(PageCount(*document), 1);
    EXPECT_TRUE(document->CRTGetEntry(4).NotInUse());
    EXPECT_TRUE(document->CRTGetEntry(4).IsModified());
    EXPECT_TRUE(document->CRTGetEntry(0).NotInUse());
    EXPECT_EQ(document->CRTGetEntry(0).id.generation, 65535);

    // The same in strict mode is refused.
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("quirks.pdf"), true); })),
              CodeOf(ERR_PDF_STRUCTURE));

    // Two in-use lines with the same offset: the section is damaged, and
    // the repair scan rebuilds the table.
    PdfBuilder twice;
    AddMinimalPages(twice);
    twice.offsets[3] = twice.offsets[2];
    twice.StartXRef(twice.Table("/Size 4 /Root 1 0 R"));
    WriteBytes(Path("twice.pdf"), twice.bytes);
    document = Open(Path("twice.pdf"));
    EXPECT_EQ(document->startXRef, -1);
    EXPECT_EQ(FirstPage(*document)->objID, ObjID(3, 0));
    EXPECT_EQ(document->ReadIndirectObject(ObjID(3, 0))->dictItems.Get("Type")->valueText, "Page");
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("twice.pdf"), true); })), CodeOf(ERR_PDF_SYNTAX));

    // A generation beyond 16 bits is never cut to its low bits: the number
    // overflows its type, and the lenient open rebuilds the table, which
    // finds the page under the generation its header gives.
    for (const char* line : {" 70000 n", " 65536 f"}) {
        SCOPED_TRACE(line);
        PdfBuilder wide;
        AddMinimalPages(wide);
        wide.Add(4, "(four)");
        std::string bytes = wide.bytes;
        const std::int64_t at = wide.Table("/Size 5 /Root 1 0 R");
        bytes = wide.bytes;
        const std::string row = "\n4 1\n" + std::string(bytes, bytes.find("\n4 1\n") + 5, 10);
        bytes.replace(bytes.find(row) + row.size(), 8, line);
        bytes += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
        WriteBytes(Path("wide.pdf"), bytes);
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("wide.pdf"), true); })), CodeOf(ERR_WRONG_FORMAT));
        document = Open(Path("wide.pdf"));
        EXPECT_EQ(document->startXRef, -1);
        EXPECT_EQ(document->ReadIndirectObject(ObjID(4, 0))->valueText, "four");
    }
}

} // namespace
