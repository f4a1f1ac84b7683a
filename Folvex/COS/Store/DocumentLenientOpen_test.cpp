// Opening damaged files leniently: trailers with stray delimiters, bad
// hexadecimal strings, repeated keys or a missing end; files without a
// header, with bytes before it, or with a missing or wrong startxref; a
// catalog given directly in the trailer. Each opens with a warning, reads as
// qpdf reads the same bytes (or, where qpdf gives up, as it reads the
// undamaged file), and a full rewrite passes qpdf --check and renders as
// the undamaged file does.
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentRewriteTesting.h"

#include <algorithm>

#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/IO/File.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class CollectingWarnings : public WarningHandler
{
public:
    void ProcessWarning(const Bastra::Errors& warnings) override { received.push_back(warnings); }

    // Whether a record with the code, and with first data item `data` when
    // that is not empty, was received.
    bool Has(ErrorCode code, const std::wstring& data = std::wstring()) const
    {
        for (const Bastra::Errors& list : received)
            for (const Bastra::Error& record : list)
                if (record.code == CodeOf(code) && (data.empty() || (!record.data.empty() && record.data.front() == data)))
                    return true;
        return false;
    }

    std::vector<Bastra::Errors> received;
};

class DocumentLenientOpen : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (!HaveTool("qpdf") || !HaveTool("pdftoppm"))
            GTEST_SKIP() << "needs qpdf and pdftoppm";
        SetWarningHandler(&warnings);
    }
    void TearDown() override
    {
        SetWarningHandler(nullptr);
        DocumentTest::TearDown();
    }

    std::string Render(const std::string& path)
    {
        const std::string stem = Path("render");
        RunCommand("rm -f '" + stem + "'-*.ppm");
        if (!RunCommand("pdftoppm -r 30 '" + path + "' '" + stem + "' 2>/dev/null"))
            return std::string();
        return CommandOutput("cat '" + stem + "'-*.ppm");
    }

    // Every object the document holds, written into a new file as a table
    // or with streams; the file must pass qpdf --check and render as
    // `expected`.
    void ExpectRewriteRendersAs(const Document& opened, const std::string& expected)
    {
        for (bool streams : {false, true}) {
            SCOPED_TRACE(streams ? "rewritten with streams" : "rewritten with a table");
            PDFFormat format;
            format.version = streams ? PDF_1_7 : PDF_1_4;
            format.compressedStructures = format.flateStructures = streams;
            const std::string path = Path("rewritten.pdf");
            boost::filesystem::remove(path);
            auto file = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), true, false);
            EXPECT_TRUE(Bastra::CaughtErrors([&] { RewriteInto(opened, file, format); }).empty());
            file->Close();
            std::string check = CommandOutput("qpdf --check '" + path + "' 2>&1; echo \"exit=$?\"");
            EXPECT_TRUE(check.find("exit=0") != std::string::npos && check.find("WARNING") == std::string::npos)
                << check;
            EXPECT_TRUE(Render(path) == expected);
        }
    }

    // The square file (original.pdf) with object streams by qpdf
    // (packed.pdf), and its bytes with the entry of the cross-reference
    // stream's dictionary that starts with key blanked out.
    std::string PackedWithoutEntry(const std::string& key);
    // The square file written as original.pdf, and its page as pdftoppm
    // draws it (never empty).
    std::string DrawnOriginal();

    CollectingWarnings warnings;
};

// Catalog 1, pages 2, one page 3 whose content 4 paints a red square, and
// an information dictionary 5.
PdfBuilder SquareObjects(const std::string& header = "%PDF-1.4\n")
{
    PdfBuilder pdf(header);
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
    const std::string content = "1 0 0 rg 20 20 100 100 re f\n";
    pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    pdf.Add(5, "<< /Title (Square) /Producer (hand) >>");
    return pdf;
}

// The file with `trailer` as the text of its trailer dictionary; with or
// without a startxref line after it.
std::string WithTrailer(PdfBuilder pdf, const std::string& trailer, bool startxref = true)
{
    const std::int64_t at = pdf.Table("@");
    pdf.bytes.replace(pdf.bytes.rfind("<< @ >>"), 7, trailer);
    if (startxref)
        pdf.StartXRef(at);
    return pdf.bytes;
}

const std::string c_Trailer = "<< /Size 6 /Root 1 0 R /Info 5 0 R >>";

std::string DocumentLenientOpen::PackedWithoutEntry(const std::string& key)
{
    const std::string original = Path("original.pdf"), packed = Path("packed.pdf");
    WriteBytes(original, WithTrailer(SquareObjects(), c_Trailer));
    EXPECT_TRUE(RunCommand("qpdf --object-streams=generate '" + original + "' '" + packed + "'"));
    std::string bytes = ReadBytes(packed);
    const std::size_t at = bytes.find(key, bytes.rfind("/Type /XRef"));
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos)
        return bytes;
    const std::size_t end = bytes.find_first_of("/>", at + 1);
    return bytes.replace(at, end - at, std::string(end - at, ' '));
}

std::string DocumentLenientOpen::DrawnOriginal()
{
    const std::string original = Path("original.pdf");
    WriteBytes(original, WithTrailer(SquareObjects(), c_Trailer));
    const std::string drawn = Render(original);
    EXPECT_FALSE(drawn.empty());
    return drawn;
}

TEST_F(DocumentLenientOpen, DamagedTrailersReadAsFarAsTheyGo)
{
    const std::string original = Path("original.pdf");
    const std::string expected = DrawnOriginal();
    ASSERT_FALSE(expected.empty());

    struct Case
    {
        const char* name;
        const char* trailer;
        bool startxref;
        bool rebuilt;     // the table comes from a scan of the file
        bool qpdfReadsIt; // else compared with qpdf's view of the original
    } cases[] = {
        {"braces", "<< /Size 6 { /Root 1 0 R /X } /Info 5 0 R >>", true, false, true},
        {"parentheses", "<< /Size 6 /Root 1 0 R /X ) /Info 5 0 R >>", true, false, true},
        {"greater-than", "<< /Size 6 /Root 1 0 R /X > /Info 5 0 R >>", true, false, true},
        {"hex-string", "<< /Size 6 /Root 1 0 R /Info 5 0 R /ID [<12zz34> <1234>] >>", true, false, true},
        {"repeated-key", "<< /Size 6 /Root 3 0 R /Info 5 0 R /Root 1 0 R >>", true, false, true},
        {"cut-before-startxref", "<< /Size 6 /Root 1 0 R /Info 5 0 R /ID", true, false, false},
        {"cut-at-the-end", "<< /Size 6 /Root 1 0 R /Info 5 0 R", false, true, false},
        {"no-root", "<< /Size 6 /Info 5 0 R >>", true, true, false},
        {"damaged-root", "<< /Size 6 /Root } /Info 5 0 R >>", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".pdf");
        WriteBytes(path, WithTrailer(SquareObjects(), c.trailer, c.startxref));
        warnings.received.clear();
        Document::Ptr document;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { document = Open(path); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(document->startXRef == -1, c.rebuilt);
        EXPECT_EQ(document->GetCatalogObjID(), ObjID(1, 0));
        EXPECT_EQ(document->GetDocInfoObjID(), ObjID(5, 0));
        EXPECT_TRUE(warnings.Has(ERR_PDF_SYNTAX) || warnings.Has(ERR_PDF_STRUCTURE));
        EXPECT_EQ(warnings.Has(ERR_PDF_STRUCTURE, L"xref"), c.rebuilt);
        EXPECT_GE(CompareWithQpdf(*document, c.qpdfReadsIt ? path : original), 5u);
        ExpectRewriteRendersAs(*document, expected);
        // The strict parser is not loosened.
        if (std::string(c.name) != "repeated-key")
            EXPECT_FALSE(Bastra::ExpectErrors([&] { Open(path, true); }).empty());
    }

    // Where the trailer names no catalog, the one the scan finds is the last
    // object of type Catalog in the file.
    PdfBuilder twoCatalogs = SquareObjects();
    twoCatalogs.Add(6, "<< /Type /Catalog /Pages 2 0 R /PageMode /UseNone >>");
    WriteBytes(Path("two.pdf"), WithTrailer(twoCatalogs, "<< /Size 7 >>"));
    warnings.received.clear();
    EXPECT_EQ(Open(Path("two.pdf"))->GetCatalogObjID(), ObjID(6, 0));
    EXPECT_TRUE(warnings.Has(ERR_PDF_STRUCTURE, L"Root"));

    // Later candidates that do not read are passed over: one never closed,
    // one holding a stream inside an array (damage, not a wrong call).
    PdfBuilder damagedCandidates = SquareObjects();
    damagedCandidates.Add(6, "<< /Type /Catalog /Pages 2 0 R /Extra [1 2");
    damagedCandidates.Add(7, "<< /Type /Catalog /Pages 2 0 R /Odd [<< /Length 1 >>\nstream\nx\nendstream] >>");
    WriteBytes(Path("damaged-candidates.pdf"), WithTrailer(damagedCandidates, "<< /Size 8 >>"));
    EXPECT_EQ(Open(Path("damaged-candidates.pdf"))->GetCatalogObjID(), ObjID(1, 0));
}

// What a file whose catalog lies in an object stream and whose trailer
// names none is rebuilt from: the catalog is found among the members.
TEST_F(DocumentLenientOpen, CatalogInAnObjectStreamIsFound)
{
    // The root entry of the cross-reference stream is blanked, so the file
    // names no catalog; the catalog itself lies compressed.
    const std::string path = Path("rootless.pdf");
    WriteBytes(path, PackedWithoutEntry("/Root"));
    ASSERT_EQ(ReadBytes(path).find("/Catalog"), std::string::npos);
    const std::string original = Path("original.pdf"), packed = Path("packed.pdf");
    Document::Ptr document = Open(path);
    EXPECT_EQ(document->startXRef, -1);
    EXPECT_NE(document->CRTGetObjEntry(document->GetCatalogObjID()).container, 0u);
    EXPECT_TRUE(warnings.Has(ERR_PDF_STRUCTURE, L"Root"));
    EXPECT_GE(CompareWithQpdf(*document, packed), 4u);
    ExpectRewriteRendersAs(*document, Render(original));
}

// Damage to the header and the way into the cross-reference data, on a
// file with a classic table and on one with object streams.
TEST_F(DocumentLenientOpen, MissingHeaderOrStartxref)
{
    const std::string classic = Path("classic.pdf"), packed = Path("packed.pdf");
    WriteBytes(classic, WithTrailer(SquareObjects(), c_Trailer));
    ASSERT_TRUE(RunCommand("qpdf --object-streams=generate '" + classic + "' '" + packed + "'"));
    const std::string expected = Render(classic);
    ASSERT_FALSE(expected.empty());
    const std::string junk = "This line is no part of a PDF file.\n";

    // The value of the last startxref replaced.
    auto startxref = [](std::string bytes, const std::string& value) {
        const std::size_t at = bytes.rfind("startxref") + 10;
        return bytes.replace(at, bytes.find('\n', at) - at, value);
    };
    auto lastOffset = [](const std::string& bytes) {
        const std::size_t at = bytes.rfind("startxref") + 10;
        return std::stoll(bytes.substr(at));
    };

    struct Case
    {
        const char* name;
        const std::string* source;
        std::string (*damage)(const std::string& bytes, const std::string& junk);
        bool rebuilt;      // the table comes from a scan of the file
        const wchar_t* warning; // a data item of the warning
        bool qpdfReadsIt;  // else compared with qpdf's view of the source
    } cases[] = {
        {"header-blanked", &classic,
         [](const std::string& b, const std::string&) { return std::string(b).replace(0, 8, "%NOHEADR"); },
         false, L"%PDF-", true},
        // Shorter: the offsets are all wrong (and qpdf gives up on an object
        // at offset 0, so a comment stands in for the header).
        {"header-removed", &classic, [](const std::string& b, const std::string&) { return "%\n" + b.substr(b.find('\n') + 1); },
         true, L"%PDF-", true},
        {"junk-offsets-from-the-header", &classic, [](const std::string& b, const std::string& j) { return j + b; },
         false, nullptr, true},
        {"junk-objstm-offsets-from-the-header", &packed, [](const std::string& b, const std::string& j) { return j + b; },
         false, nullptr, true},
        {"junk-startxref-from-the-file-start", &classic, nullptr, true, L"xref", true},
        {"startxref-missing", &classic, [](const std::string& b, const std::string&) { return b.substr(0, b.rfind("startxref")); },
         true, L"xref", true},
        {"startxref-no-number", &classic, nullptr, true, L"xref", false},
        {"startxref-beyond-the-end", &packed, nullptr, true, L"xref", false},
        {"startxref-at-an-object", &classic, nullptr, true, L"xref", false},
        // A table whose offsets all miss their objects, found where
        // startxref says: rebuilt, as qpdf rebuilds it.
        {"table-offsets-shifted", &classic, nullptr, true, L"xref", true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = ReadBytes(*c.source);
        std::string bytes;
        const std::string name = c.name;
        if (c.damage) {
            bytes = c.damage(source, junk);
        } else if (name == "junk-startxref-from-the-file-start") {
            // The table's offsets count from the header, startxref from the
            // start of the file.
            bytes = startxref(junk + source, std::to_string(lastOffset(source) + static_cast<long long>(junk.size())));
        } else if (name == "startxref-no-number") {
            bytes = startxref(source, "none");
        } else if (name == "table-offsets-shifted") {
            const std::string padding = "garbage\n";
            bytes = startxref(std::string(source).insert(source.find('\n') + 1, padding),
                              std::to_string(lastOffset(source) + static_cast<long long>(padding.size())));
        } else if (name == "startxref-beyond-the-end") {
            bytes = startxref(source, "99999999");
        } else {
            // At the page: a wrong offset must not hide the object it meets.
            bytes = startxref(source, std::to_string(source.find("3 0 obj")));
        }
        const std::string path = Path(name + ".pdf");
        WriteBytes(path, bytes);
        warnings.received.clear();
        Document::Ptr document;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { document = Open(path); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(warnings.Has(ERR_PDF_STRUCTURE, L"xref"), c.rebuilt);
        if (c.warning)
            EXPECT_TRUE(warnings.Has(ERR_PDF_STRUCTURE, c.warning));
        if (name.compare(0, 4, "junk") == 0) {
            // A file whose offsets count from its header keeps the header
            // where it is (a new one at offset 0 would move every offset);
            // a rebuilt one gets a new header.
            EXPECT_EQ(document->rewriteHeader, c.rebuilt);
            if (!c.rebuilt) { // as a table whose offsets count from the header
                EXPECT_TRUE(warnings.Has(ERR_PDF_STRUCTURE, std::to_wstring(junk.size())));
                EXPECT_EQ(document->offsetBase, static_cast<std::int64_t>(junk.size()));
                EXPECT_NE(document->startXRef, -1);
            }
        }
        EXPECT_GE(CompareWithQpdf(*document, c.qpdfReadsIt ? path : *c.source), 4u);
        EXPECT_TRUE(document->CheckIfIndirectObjectExists(ObjID(3, 0)));
        ExpectRewriteRendersAs(*document, expected);
        EXPECT_FALSE(Bastra::ExpectErrors([&] { Open(path, true); }).empty());
    }
}

// Bytes before the header whose offsets count from the start of the file
// read as they stand: nothing is rebuilt, and a save writes a header first.
TEST_F(DocumentLenientOpen, JunkBeforeTheHeaderWithOffsetsFromTheFileStart)
{
    const std::string path = Path("junk.pdf");
    WriteBytes(path, WithTrailer(SquareObjects(std::string(40, '#') + "\n%PDF-1.4\n"), c_Trailer));
    Document::Ptr document = Open(path);
    EXPECT_NE(document->startXRef, -1);
    EXPECT_TRUE(document->rewriteHeader);
    EXPECT_TRUE(warnings.received.empty());
    EXPECT_GE(CompareWithQpdf(*document, path), 5u);
}

// A cross-reference stream without /Length is read up to "endstream".
TEST_F(DocumentLenientOpen, CrossReferenceStreamWithoutLength)
{
    const std::string path = Path("nolength.pdf");
    WriteBytes(path, PackedWithoutEntry("/Length"));
    const std::string classic = Path("original.pdf");
    Document::Ptr document = Open(path);
    EXPECT_NE(document->startXRef, -1); // read, not rebuilt
    EXPECT_TRUE(warnings.Has(ERR_PDF_SYNTAX));
    EXPECT_GE(CompareWithQpdf(*document, path), 4u);
    ExpectRewriteRendersAs(*document, Render(classic));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(path, true); })), CodeOf(ERR_PDF_STRUCTURE));
}

// A catalog given as a dictionary in the trailer gets an object number of
// its own: it reads under that number, is written as an object by the next
// save, and a rewrite keeps it.
TEST_F(DocumentLenientOpen, DirectRootGetsANumber)
{
    PdfBuilder objects = SquareObjects();
    const std::string original = Path("original.pdf");
    WriteBytes(original, WithTrailer(objects, c_Trailer));
    const std::string expected = Render(original);
    // No object 1: the trailer holds the catalog.
    objects.offsets.erase(1);
    const std::string path = Path("direct.pdf");
    WriteBytes(path, WithTrailer(objects, "<< /Size 6 /Root << /Type /Catalog /Pages 2 0 R >> /Info 5 0 R >>"));
    // (pdftoppm itself refuses this file; qpdf reads it.)

    Document::Ptr document = Open(path);
    const ObjID catalog = document->GetCatalogObjID();
    ASSERT_TRUE(catalog.IsValid());
    EXPECT_TRUE(warnings.Has(ERR_PDF_STRUCTURE, L"Root"));
    EXPECT_NE(document->startXRef, -1);
    EXPECT_TRUE(document->IsModified()); // the next save writes the catalog

    // Every object as qpdf reads it; the catalog as qpdf reads the trailer's.
    const std::map<ObjID, Json> theirs = QpdfObjects(path);
    EXPECT_EQ(theirs.count(catalog), 0u) << "a number of its own";
    for (const auto& object : theirs)
        EXPECT_EQ(Compare(*document->ReadIndirectObject(object.first), object.second, std::to_string(object.first.number)), "");
    const std::string json = CommandOutput("qpdf --json=2 --json-key=qpdf '" + path + "' 2>/dev/null");
    const Json root = JsonParser(json).Parse();
    const Json* qpdf = root.Get("qpdf");
    ASSERT_TRUE(qpdf && qpdf->items.size() == 2);
    const Json* trailer = qpdf->items[1].Get("trailer");
    ASSERT_TRUE(trailer && trailer->Get("value") && trailer->Get("value")->Get("/Root"));
    EXPECT_EQ(Compare(*document->ReadIndirectObject(catalog), *trailer->Get("value")->Get("/Root"), "Root"), "");
    std::vector<ObjID> ids;
    document->GetExistingIndirectObjects(ids, 0, 0);
    EXPECT_NE(std::find(ids.begin(), ids.end(), catalog), ids.end());
    // Each read is a copy of its own.
    document->ReadIndirectObject(catalog)->dictItems.Erase("Pages");
    EXPECT_TRUE(document->ReadIndirectObject(catalog)->dictItems.Get("Pages"));

    ExpectRewriteRendersAs(*document, expected);

    // An update written into the file itself.
    {
        auto file = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), false, false);
        Document updated(file, false, SecurityHandler::Ptr(), Options(), nullptr);
        ASSERT_TRUE(updated.Finalize(nullptr));
        file->Close();
    }
    std::string check = CommandOutput("qpdf --check '" + path + "' 2>&1; echo \"exit=$?\"");
    EXPECT_TRUE(check.find("exit=0") != std::string::npos && check.find("WARNING") == std::string::npos) << check;
    EXPECT_EQ(CommandOutput("qpdf --show-object=trailer '" + path + "'").find("/Root " + std::to_string(catalog.number) + " 0 R"),
              CommandOutput("qpdf --show-object=trailer '" + path + "'").find("/Root "));
    EXPECT_TRUE(Render(path) == expected);
    Document::Ptr reopened = Open(path);
    EXPECT_EQ(reopened->GetCatalogObjID(), catalog);
    EXPECT_EQ(reopened->ReadIndirectObject(catalog)->dictItems.Get("Pages")->objID, ObjID(2, 0));

    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] {
                  WriteBytes(Path("strict.pdf"), WithTrailer(objects, "<< /Size 6 /Root << /Pages 2 0 R >> >>"));
                  Open(Path("strict.pdf"), true);
              })),
              CodeOf(ERR_PDF_STRUCTURE));
}


// Offsets near the top of the 64-bit range, in a file with bytes before its
// header (whose offsets may count from there): each is checked against the
// file's length before the header's position is added, so none wraps; so is
// a subsection count. The
// file opens (by a repair where its sections cannot be read), or fails with
// an error list.
TEST_F(DocumentLenientOpen, HostileOffsetsAfterLeadingBytes)
{
    const std::string huge = "9223372036854775805";
    // Offsets that count from the header, one of them hostile.
    PdfBuilder objects = SquareObjects();
    PdfBuilder hostileEntry = SquareObjects();
    hostileEntry.Add(6, "(six)");
    hostileEntry.offsets[6] = 9223372036854775800LL;
    const struct Case
    {
        const char* name;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"startxref", "abc%PDF-1.4startxref " + huge, false},
        {"prev", "junk" + WithTrailer(objects, "<< /Size 6 /Root 1 0 R /Info 5 0 R /Prev " + huge + " >>"), true},
        {"xrefstm", "junk" + WithTrailer(objects, "<< /Size 6 /Root 1 0 R /Info 5 0 R /XRefStm " + huge + " >>"),
         true},
        {"entry", "junk" + WithTrailer(hostileEntry, "<< /Size 7 /Root 1 0 R /Info 5 0 R >>"), true},
        // A subsection count as large (never added to as it stands).
        {"subsection count", [&]() {
             std::string bytes = WithTrailer(objects, c_Trailer);
             return bytes.replace(bytes.find("\n1 1\n"), 5, "\n1 9223372036854775807\n");
         }(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".pdf");
        WriteBytes(path, c.bytes);
        Document::Ptr document;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { document = Open(path); });
        ASSERT_EQ(errors.empty(), c.opens) << LastCode(errors);
        if (!c.opens)
            continue;
        EXPECT_EQ(document->ReadIndirectObject(ObjID(3, 0))->dictItems.Get("Type")->valueText, "Page");
        // The entry beyond the file has the table rebuilt, which finds
        // the object where it lies.
        const Bastra::Errors six = Bastra::CaughtErrors([&] { document->ReadIndirectObject(ObjID(6, 0)); });
        EXPECT_EQ(six.empty(), std::string(c.name) == "entry");
    }
}

// A table entry that does not lead to its object (an offset beyond the
// file, another object, bytes inside an object, another generation) has the
// table rebuilt from the objects' headers, as pdftoppm and mutool rebuild
// it; the page reads and draws as theirs. A strict reader opens such a file
// as it stands and fails the object.
TEST_F(DocumentLenientOpen, EntriesThatMissTheirObjectsRebuildTheTable)
{
    const std::string expected = DrawnOriginal();
    ASSERT_FALSE(expected.empty());
    struct Case
    {
        const char* name;
        ObjNo number;  // the object whose entry is wrong
        void (*damage)(PdfBuilder& pdf, std::string& tableGeneration, std::string& objectLine);
        bool drawn; // pdftoppm draws the page (and so do we)
    } cases[] = {
        {"page tree beyond the file", 2, [](PdfBuilder& pdf, std::string&, std::string&) { pdf.offsets[2] = 4294967295LL; }, true},
        {"page tree just past the end", 2,
         [](PdfBuilder& pdf, std::string&, std::string&) { pdf.offsets[2] = static_cast<std::int64_t>(pdf.bytes.size()) + 300; },
         true},
        {"page tree at the page", 2, [](PdfBuilder& pdf, std::string&, std::string&) { pdf.offsets[2] = pdf.offsets[3]; }, true},
        {"page tree inside the page", 2,
         [](PdfBuilder& pdf, std::string&, std::string&) { pdf.offsets[2] = pdf.offsets[3] + 12; }, true},
        {"contents at the page tree", 4, [](PdfBuilder& pdf, std::string&, std::string&) { pdf.offsets[4] = pdf.offsets[2]; }, true},
        {"page tree listed under another generation", 2,
         [](PdfBuilder&, std::string& generation, std::string&) { generation = "00003"; }, true},
        // pdftoppm and qpdf rebuild the table, which then holds object 2
        // under generation 3 only, and find no page tree at 2 0 R.
        {"page tree under another generation in the file", 2,
         [](PdfBuilder&, std::string&, std::string& line) { line = "2 3 obj"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfBuilder pdf = SquareObjects();
        std::string generation = "00000", line;
        c.damage(pdf, generation, line);
        std::string bytes = WithTrailer(pdf, c_Trailer);
        const std::string row = "\n" + std::to_string(c.number) + " 1\n";
        bytes.replace(bytes.find(row) + row.size() + 11, 5, generation);
        if (!line.empty())
            bytes.replace(bytes.find(std::to_string(c.number) + " 0 obj"), line.size(), line);
        const std::string path = Path("entry.pdf");
        WriteBytes(path, bytes);
        EXPECT_EQ(Render(path) == expected, c.drawn);
        if (HaveTool("mutool"))
            EXPECT_TRUE(RunCommand("mutool draw -q -o '" + Path("peer.png") + "' '" + path + "' 2>/dev/null"));

        warnings.received.clear();
        Document::Ptr document;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { document = Open(path); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(document->startXRef, -1);
        EXPECT_TRUE(warnings.Has(ERR_PDF_STRUCTURE, L"xref"));
        EXPECT_EQ(document->ReadIndirectObject(ObjID(3, 0))->dictItems.Get("Type")->valueText, "Page");
        const Bastra::Errors pages = Bastra::CaughtErrors([&] { document->ReadIndirectObject(ObjID(2, 0)); });
        EXPECT_EQ(pages.empty(), c.drawn);
        if (c.drawn)
            ExpectRewriteRendersAs(*document, expected);

        // (Two entries at one offset are refused by the table's reader.)
        const Bastra::Errors strict = Bastra::ExpectErrors([&] { 
            Open(path, true)->ReadIndirectObject(ObjID(c.number, static_cast<std::uint16_t>(std::stoi(generation))));
        });
        EXPECT_TRUE(LastCode(strict) == CodeOf(ERR_PDF_STRUCTURE) || LastCode(strict) == CodeOf(ERR_PDF_SYNTAX));
    }
}


// An /Encrypt entry that names no dictionary: the file is read as
// unencrypted, as pdftoppm and mutool read it, with a warning; a strict open
// refuses it.
TEST_F(DocumentLenientOpen, EncryptEntryThatIsNoDictionary)
{
    const std::string expected = DrawnOriginal();
    ASSERT_FALSE(expected.empty());
    struct Case
    {
        const char* name;
        const char* entry;
        const char* object6; // object 6, when given
    } cases[] = {
        {"number", "5", nullptr},
        {"name", "/Standard", nullptr},
        {"string", "(Standard)", nullptr},
        {"array", "[/Standard]", nullptr},
        {"missing object", "9 0 R", nullptr},
        {"reference to a number", "6 0 R", "42"},
        {"reference to an array", "6 0 R", "[/Filter /Standard]"},
        {"reference to a damaged object", "6 0 R", "<< /Filter /Standard /V 1 ) ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfBuilder objects = SquareObjects();
        if (c.object6)
            objects.Add(6, c.object6);
        const std::string path = Path("encrypt.pdf");
        WriteBytes(path, WithTrailer(objects, std::string("<< /Size 7 /Root 1 0 R /Info 5 0 R /Encrypt ") + c.entry +
                                                  " >>"));
        EXPECT_TRUE(RunCommand("pdftoppm -r 30 '" + path + "' '" + Path("peer") + "' 2>/dev/null"));
        if (HaveTool("mutool"))
            EXPECT_TRUE(RunCommand("mutool draw -q -o '" + Path("peer.png") + "' '" + path + "' 2>/dev/null"));
        warnings.received.clear();
        Document::Ptr document;
        for (SecurityHandler::Ptr handler : {SecurityHandler::Ptr(), SecurityHandler::Ptr(new StandardSecurityHandler("x"))}) {
            const Bastra::Errors errors = Bastra::CaughtErrors([&] {
                document = boost::make_shared<Document>(OpenStream(path), false, handler, Options(), nullptr);
            });
            ASSERT_TRUE(errors.empty()) << LastCode(errors);
            EXPECT_FALSE(document->IsEncrypted());
        }
        EXPECT_TRUE(warnings.Has(ERR_PDF_STRUCTURE, L"Encrypt"));
        EXPECT_NE(document->startXRef, -1);
        EXPECT_EQ(document->GetCatalogObjID(), ObjID(1, 0));
        // An object that reads is listed like any other.
        std::vector<ObjID> ids;
        document->GetExistingIndirectObjects(ids, 0, 0);
        const bool listed = std::find(ids.begin(), ids.end(), ObjID(6, 0)) != ids.end();
        EXPECT_EQ(listed, c.object6 && std::string(c.name) != "reference to a damaged object");
        ExpectRewriteRendersAs(*document, expected);
        EXPECT_FALSE(Bastra::ExpectErrors([&] { Open(path, true); }).empty());
    }
}

// Objects whose dictionaries lack their ">>" before "endobj" or before
// "stream" end there: the entries before it are kept, a stream's data read,
// and the file (which pdftoppm and, but for a damaged page tree, mutool
// draw, with the damaged object left out) reads as the undamaged one. A
// strict reader refuses them.
TEST_F(DocumentLenientOpen, DictionariesEndingAtEndobjOrStream)
{
    const std::string original = Path("original.pdf");
    const std::string expected = DrawnOriginal();
    ASSERT_FALSE(expected.empty());
    const Document::Ptr undamaged = Open(original);
    const std::string content = "1 0 0 rg 20 20 100 100 re f\n";
    const std::string length = std::to_string(content.size());
    struct Case
    {
        const char* name;
        ObjNo number;
        std::string body;
        std::vector<ObjNo> damaged;
        bool mutoolDraws = true; // else mutool gives up on the page tree
    } cases[] = {
        {"a page before endobj", 3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R", {3}},
        {"a key without its value", 3,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Rotate", {3}},
        {"nested dictionaries before endobj", 3,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /ProcSet [/PDF]", {3}},
        {"the pages before endobj", 2, "<< /Type /Pages /Kids [3 0 R] /Count 1", {2}, false},
        {"a stream's dictionary", 4, "<< /Length " + length + "\nstream\n" + content + "endstream", {4}},
        {"a stream's nested dictionary", 4,
         "<< /Length " + length + " /DecodeParms << /Colors 1 stream\n" + content + "endstream", {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The square file with one object's text replaced.
        const PdfBuilder square = SquareObjects();
        PdfBuilder objects;
        for (ObjNo n = 1; n <= 5; ++n) {
            const std::size_t start = square.bytes.find('\n', static_cast<std::size_t>(square.offsets.at(n))) + 1;
            const std::size_t end = square.bytes.find("\nendobj\n", start);
            objects.Add(n, n == c.number ? c.body : square.bytes.substr(start, end - start));
        }
        const std::string path = Path("unclosed.pdf");
        WriteBytes(path, WithTrailer(objects, c_Trailer));
        EXPECT_TRUE(RunCommand("pdftoppm -r 30 '" + path + "' '" + Path("peer") + "' 2>/dev/null"));
        if (HaveTool("mutool") && c.mutoolDraws)
            EXPECT_TRUE(RunCommand("mutool draw -q -o '" + Path("peer.png") + "' '" + path + "' 2>/dev/null"));

        warnings.received.clear();
        Document::Ptr document;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { document = Open(path); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_NE(document->startXRef, -1);
        for (ObjNo n = 1; n <= 5; ++n) {
            ObjectPtr ours, theirs;
            EXPECT_TRUE(document->TryReadIndirectObject(ObjID(n, 0), ours, false).empty()) << n;
            theirs = undamaged->ReadIndirectObject(ObjID(n, 0));
            if (ours && std::string(c.name) == "a stream's nested dictionary" && n == 4) {
                // The entries up to the keyword, in both dictionaries.
                ConstObjectPtr parms = ours->dictItems.Get("DecodeParms");
                ASSERT_TRUE(parms && parms->kind == Object::Type::Dictionary);
                EXPECT_EQ(parms->dictItems.Get("Colors")->valueText, "1");
                ours->dictItems.Erase("DecodeParms");
            }
            if (ours && std::string(c.name) == "nested dictionaries before endobj" && n == 3) {
                ConstObjectPtr resources = ours->dictItems.Get("Resources");
                ASSERT_TRUE(resources && resources->kind == Object::Type::Dictionary);
                EXPECT_TRUE(resources->dictItems.Get("ProcSet"));
                ours->dictItems.Erase("Resources");
            }
            if (ours)
                EXPECT_EQ(*ours, *theirs) << n;
        }
        EXPECT_TRUE(warnings.Has(ERR_PDF_SYNTAX));
        ExpectRewriteRendersAs(*document, expected);

        Document::Ptr strictly = Open(path, true);
        for (ObjNo n : c.damaged) {
            ObjectPtr ignored;
            EXPECT_FALSE(strictly->TryReadIndirectObject(ObjID(n, 0), ignored, false).empty()) << n;
        }
    }
}

} // namespace
