// Repairing damaged files: damaged copies of files from Ghostscript and qpdf
// (cross-reference data removed, offsets shifted, tail cut off, garbage
// before the header) open and read as qpdf reads the undamaged file,
// object-stream members included; /Prev loops; the rules of the header scan;
// strings that are never closed end with their objects; dictionaries and
// arrays that are never closed fail on their own.
#include "Folvex/COS/Store/DamagedFileTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Bastra/Progress.h"
#include "Folvex/IO/FindString.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class DocumentRepair : public DocumentTest
{
};

std::int64_t PageCount(const Document& document)
{
    ObjectPtr catalog = document.ReadIndirectObject(document.GetCatalogObjID());
    ObjectPtr pages = document.ReadIndirectObject(*catalog->dictItems.Get("Pages"));
    return pages->dictItems.Get("Count")->ToInt();
}

// The file with every byte from the last "xref" keyword up to (not
// including) "trailer" turned into spaces.
std::string BlankTable(std::string bytes)
{
    const std::size_t from = bytes.rfind("\nxref") + 1, to = bytes.rfind("trailer");
    for (std::size_t i = from; i < to; ++i)
        if (bytes[i] != '\n')
            bytes[i] = ' ';
    return bytes;
}

std::string CutBeforeStartXRef(const std::string& bytes)
{
    return bytes.substr(0, bytes.rfind("startxref"));
}

std::string WithGarbageFirst(const std::string& bytes)
{
    return std::string(100, 'x') + "\n" + bytes;
}

// Shifts every object by inserting a comment after the header line; the
// cross-reference data stays as it was.
std::string ShiftObjects(const std::string& bytes)
{
    const std::size_t line = bytes.find('\n') + 1;
    return bytes.substr(0, line) + "% shifted by a comment line of forty bytes\n" + bytes.substr(line);
}

TEST_F(DocumentRepair, DamagedCopiesReadAsQpdfReadsThem)
{
    if (!HaveTool("gs") || !HaveTool("qpdf"))
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string source = MakeGhostscriptFile("gs.pdf");
    ASSERT_FALSE(source.empty());
    const std::string classic = Path("classic.pdf"), objstm = Path("objstm.pdf");
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable '" + source + "' '" + classic + "'"));
    ASSERT_TRUE(RunCommand("qpdf --object-streams=generate '" + source + "' '" + objstm + "'"));
    struct Case
    {
        const char* name;
        const std::string* original;
        std::string (*damage)(const std::string&);
    } cases[] = {
        {"classic-no-table.pdf", &classic, [](const std::string& b) { return BlankTable(b); }},
        {"classic-cut.pdf", &classic, CutBeforeStartXRef},
        {"classic-garbage.pdf", &classic, WithGarbageFirst},
        {"classic-shifted.pdf", &classic, ShiftObjects},
        {"objstm-cut.pdf", &objstm, CutBeforeStartXRef},
        {"objstm-garbage.pdf", &objstm, WithGarbageFirst},
        {"objstm-shifted.pdf", &objstm, ShiftObjects},
        {"gs-garbage.pdf", &source, WithGarbageFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        WriteBytes(path, c.damage(ReadBytes(*c.original)));
        Bastra::Errors errors = Bastra::CaughtErrors([&] {
            Document::Ptr document = Open(path);
            // Against qpdf's view of the undamaged file: the damage changes
            // no object (qpdf 11 itself cannot rebuild a file that only had
            // cross-reference streams).
            EXPECT_GT(CompareWithQpdf(*document, *c.original), 10u);
            EXPECT_EQ(PageCount(*document), 3);
            if (c.damage == WithGarbageFirst) {
                // Its sections still read, their offsets counted from the
                // header: nothing to rebuild.
                EXPECT_NE(document->startXRef, -1);
                EXPECT_EQ(document->offsetBase, 101);
                return;
            }
            EXPECT_EQ(document->startXRef, -1); // repaired
            // Every entry the scan found is marked for the next save.
            for (const CRTEntry& entry : document->crt)
                EXPECT_TRUE(entry.IsModified()) << entry.id.number;
        });
        EXPECT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_FALSE(Bastra::ExpectErrors([&] { Open(path, true); }).empty());
    }
}

TEST_F(DocumentRepair, PrevLoopsEndInAnErrorOrARepair)
{
    PdfBuilder pdf;
    AddMinimalPages(pdf);
    const std::int64_t first = pdf.Table("/Size 4 /Root 1 0 R");
    // An update whose /Prev names itself.
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    const std::int64_t second = static_cast<std::int64_t>(pdf.bytes.size());
    pdf.Table("/Size 4 /Root 1 0 R /Prev " + std::to_string(second), {3});
    pdf.StartXRef(second);
    WriteBytes(Path("self.pdf"), pdf.bytes);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("self.pdf"), true); })), CodeOf(ERR_PDF_STRUCTURE));
    Document::Ptr document = Open(Path("self.pdf"));
    EXPECT_EQ(document->startXRef, -1);
    // The repair takes the later definition of object 3.
    EXPECT_EQ(document->ReadIndirectObject(ObjID(3, 0))->dictItems.Get("MediaBox")->arrayItems[2]->ToInt(), 100);

    // Two sections naming each other.
    PdfBuilder pair;
    AddMinimalPages(pair);
    std::string placeholder = "/Prev 0000000000";
    const std::int64_t a = pair.Table("/Size 4 /Root 1 0 R " + placeholder);
    const std::int64_t b = pair.Table("/Size 4 /Root 1 0 R /Prev " + std::to_string(a), {3});
    char patched[32];
    std::snprintf(patched, sizeof patched, "/Prev %010lld", static_cast<long long>(b));
    pair.bytes.replace(pair.bytes.find(placeholder), placeholder.size(), patched);
    pair.StartXRef(b);
    WriteBytes(Path("pair.pdf"), pair.bytes);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("pair.pdf"), true); })), CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(PageCount(*Open(Path("pair.pdf"))), 1);
    (void)first;
}

// A stream over a string that counts the bytes read from it and searches
// it as a file does, a block at a time through GetChars.
class CountingBuffer : public IO::ConstStringBuffer
{
public:
    explicit CountingBuffer(const std::string& bytes) : IO::ConstStringBuffer(bytes) {}

    char GetChar(std::int64_t pos) const override
    {
        ++read;
        return IO::ConstStringBuffer::GetChar(pos);
    }
    void GetChars(std::int64_t pos, size_t count, std::string& out) const override
    {
        read += count;
        IO::ConstStringBuffer::GetChars(pos, count, out);
    }
    void GetChars(std::int64_t pos, size_t count, char* out) const override
    {
        read += count;
        IO::ConstStringBuffer::GetChars(pos, count, out);
    }
    std::int64_t FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                            Direction direction) const override
    {
        return IO::FindString(*this, nullptr, pattern, from, to, direction);
    }

    mutable std::uint64_t read = 0;
};

TEST_F(DocumentRepair, HeaderScan)
{
    // No startxref at all; object 5 defined twice (the later one wins);
    // object 4 starts right after the previous "endobj".
    std::string bytes = "%PDF-1.4\n"
                        "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                        "3 0 obj << /Type /Page /Parent 2 0 R /Extra 5 0 R >> endobj"
                        "4 0 obj (four) endobj\n"
                        "5 0 obj (old five) endobj\n"
                        "5 1 obj (new five) endobj\n"
                        "  7   0   obj[1 2]endobj\n"
                        "x8 0 obj (eight: a letter before the number ends the number) endobj\n"
                        "trailer\n<< /Root 1 0 R /Size 9 >>\n";
    WriteBytes(Path("scan.pdf"), bytes);
    Document::Ptr document = Open(Path("scan.pdf"));
    EXPECT_EQ(document->ReadIndirectObject(ObjID(4, 0))->valueText, "four");
    EXPECT_EQ(document->ReadIndirectObject(ObjID(5, 1))->valueText, "new five");
    EXPECT_FALSE(document->CheckIfIndirectObjectExists(ObjID(5, 0)));
    EXPECT_EQ(document->ReadIndirectObject(ObjID(7, 0))->arrayItems.Size(), 2u);
    EXPECT_EQ(document->ReadIndirectObject(ObjID(8, 0))->valueText.substr(0, 6), "eight:");
    // The reference to 5 0 R names a generation that no longer exists.
    EXPECT_FALSE(document->ReadIndirectObject(ObjID(3, 0))->dictItems.Get("Extra"));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("scan.pdf"), true); })), CodeOf(ERR_PDF_STRUCTURE));

    // The scan's progress runs over the file and moves as the parser does:
    // from 0 to just past each header's generation, once per header.
    struct Monitor : Bastra::ProgressMonitor
    {
        bool Show(long long& from, long long& to) override
        {
            runs.push_back({{from, to}, {}});
            return true;
        }
        void SetProgress(long long position) override { runs.back().second.push_back(position); }
        void Hide() override {}
        bool Abort() override { return false; }
        std::vector<std::pair<std::pair<long long, long long>, std::vector<long long>>> runs;
    } monitor;
    boost::make_shared<Document>(OpenStream(Path("scan.pdf")), false, SecurityHandler::Ptr(), Options(), &monitor);
    const long long end = static_cast<long long>(bytes.size()) - 5;
    std::vector<long long> scan;
    for (const auto& run : monitor.runs)
        if (run.first == std::make_pair(0LL, end))
            scan = run.second;
    std::vector<long long> expected = {0};
    for (std::size_t at = bytes.find(" obj"); at != std::string::npos; at = bytes.find(" obj", at + 1)) {
        std::size_t generationEnd = at;
        while (bytes[generationEnd - 1] == ' ')
            --generationEnd;
        expected.push_back(static_cast<long long>(generationEnd));
    }
    EXPECT_EQ(scan, expected);

    // The only trailer keyword has a letter right before it: nothing to repair from.
    std::string noTrailer = bytes;
    noTrailer.replace(noTrailer.rfind("\ntrailer"), 1, "x");
    WriteBytes(Path("notrailer.pdf"), noTrailer);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Open(Path("notrailer.pdf")); })), CodeOf(ERR_PDF_STRUCTURE));
}

TEST_F(DocumentRepair, UnclosedStringsEndWithTheirObjects)
{
    // The damaged file of the benchmarks at a few sizes: every object the
    // scan finds reads, the whole ones as written and the unclosed strings
    // as their own bytes, and nothing else is listed but the document
    // information dictionary that opening reserves.
    for (const std::size_t members : {1, 2, 5, 40, 203}) {
        SCOPED_TRACE(members);
        const DamagedFile file = MakeDamagedFile(members, members / 4 + 1, 1000 * members);
        WriteBytes(Path("damaged.pdf"), file.bytes);
        Document::Ptr document = Open(Path("damaged.pdf"));
        EXPECT_EQ(document->startXRef, -1); // repaired
        std::vector<ObjID> ids;
        document->GetExistingIndirectObjects(ids, 0, 0);
        EXPECT_EQ(ids.size(), file.wholeObjects.size() + file.cutStrings.size() + 1);
        for (const ObjID& id : ids) {
            SCOPED_TRACE(id.number);
            if (id == document->GetDocInfoObjID())
                continue;
            ASSERT_EQ(id.generation, 0);
            const ObjectPtr value = document->ReadIndirectObject(id);
            const auto cut = file.cutStrings.find(id.number);
            if (cut != file.cutStrings.end()) {
                ASSERT_EQ(value->kind, Object::Type::String);
                EXPECT_EQ(value->valueText, cut->second);
            } else {
                ASSERT_TRUE(file.wholeObjects.count(id.number));
                EXPECT_TRUE(*value == *ParseObject(file.wholeObjects.at(id.number)));
            }
        }
        EXPECT_EQ(PageCount(*document), 1);
    }
}

TEST_F(DocumentRepair, UnclosedDictionariesAndArraysFailOnTheirOwn)
{
    // Files whose dictionaries and arrays are never closed, direct objects
    // and object stream members, and streams without "endstream", at a few
    // sizes, read through their cross-reference stream and through a repair
    // scan: every whole object reads as written, also right after a damaged
    // one, a stream's data ends before its "endobj" line, and every unclosed
    // object fails on its own with ERR_PDF_SYNTAX, but for the last member
    // of the object stream, which ends with the data and is read as far as
    // it goes, as pdftoppm and mutool read it, and for a direct dictionary
    // whose "endobj" ends it, read up to there. qpdf, where it reads the
    // file, reads the same whole objects, the same stream data (with the
    // line break before "endobj", which we leave out as before "endstream")
    // and the unclosed objects as null.
    const bool qpdf = HaveTool("qpdf");
    for (const std::size_t direct : {1, 5, 40, 203}) {
        for (const bool table : {true, false}) {
            SCOPED_TRACE(std::to_string(direct) + (table ? " with table" : " repaired"));
            const std::size_t members = direct / 4 + 1;
            const ObjNo lastMember = static_cast<ObjNo>(100 + direct + members - 1);
            const UnclosedFile file = MakeUnclosedFile(direct, members, table);
            const std::string path = Path("unclosed.pdf");
            WriteBytes(path, file.bytes);
            Document::Ptr document = Open(path);
            EXPECT_EQ(document->startXRef == -1, !table);
            std::vector<ObjID> ids;
            document->GetExistingIndirectObjects(ids, 0, 0);
            EXPECT_EQ(ids.size(), file.wholeObjects.size() + file.unreadable.size() + file.endedAtEndobj.size() + 1);
            for (const ObjID& id : ids) {
                SCOPED_TRACE(id.number);
                if (id == document->GetDocInfoObjID())
                    continue;
                if (file.unreadable.count(id.number) && id.number == lastMember) {
                    EXPECT_TRUE(Bastra::CaughtErrors([&] { document->ReadIndirectObject(id); }).empty());
                    continue;
                }
                if (file.unreadable.count(id.number)) {
                    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(id); })),
                              CodeOf(ERR_PDF_SYNTAX));
                    continue;
                }
                if (file.endedAtEndobj.count(id.number)) {
                    EXPECT_TRUE(*document->ReadIndirectObject(id) == *ParseObject(file.endedAtEndobj.at(id.number)));
                    continue;
                }
                ASSERT_TRUE(file.wholeObjects.count(id.number));
                EXPECT_TRUE(*document->ReadIndirectObject(id) == *ParseObject(file.wholeObjects.at(id.number)));
            }
            EXPECT_EQ(PageCount(*document), 1);

            if (!qpdf || !table || direct > 40)
                continue;
            const std::map<ObjID, Json> theirs = QpdfObjects(path);
            for (const auto& whole : file.wholeObjects) {
                const auto found = theirs.find(ObjID(whole.first, 0));
                ASSERT_NE(found, theirs.end()) << whole.first;
                const ObjectPtr ours = document->ReadIndirectObject(found->first);
                EXPECT_EQ(Compare(*ours, found->second, std::to_string(whole.first)), "");
                if (ours->kind == Object::Type::Stream)
                    EXPECT_EQ(CommandOutput("qpdf --show-object=" + std::to_string(whole.first) +
                                            " --raw-stream-data '" + path + "' 2>/dev/null"),
                              ours->valueText + "\n");
            }
            std::set<ObjNo> nullForQpdf = file.unreadable;
            for (const auto& ended : file.endedAtEndobj)
                nullForQpdf.insert(ended.first);
            for (ObjNo number : nullForQpdf) {
                const auto found = theirs.find(ObjID(number, 0));
                ASSERT_NE(found, theirs.end()) << number;
                EXPECT_EQ(found->second.kind, Json::Null) << number;
            }
        }
    }
}

TEST_F(DocumentRepair, MembersOfAnUndecodableObjectStreamFailAlike)
{
    // An object stream whose data does not decode: each of its members
    // fails with the object stream's own error, the first time and every
    // time after (the object stream is not read again for each member);
    // the direct objects read as ever. qpdf reads the members as null.
    const UnclosedFile file = MakeUnclosedFile(10, 30, true, true);
    const std::string path = Path("undecodable.pdf");
    WriteBytes(path, file.bytes);
    Document::Ptr document = Open(path);
    const std::string corrupted = CodeOf(ERR_PDF_STREAM_CORRUPTED);
    const std::map<ObjID, Json> theirs = HaveTool("qpdf") ? QpdfObjects(path) : std::map<ObjID, Json>();
    std::size_t members = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (ObjNo number = 110; number < 140; ++number) {
            SCOPED_TRACE(number);
            ASSERT_TRUE(file.unreadable.count(number));
            EXPECT_EQ(document->CRTGetObjEntry(ObjID(number, 0)).container, 4u);
            EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(number, 0)); })),
                      corrupted);
            if (!theirs.empty())
                EXPECT_EQ(theirs.at(ObjID(number, 0)).kind, Json::Null);
            ++members;
        }
    }
    EXPECT_EQ(members, 60u);
    EXPECT_TRUE(*document->ReadIndirectObject(ObjID(104, 0)) == *ParseObject(file.wholeObjects.at(104)));
    EXPECT_EQ(PageCount(*document), 1);
}

// The trailer of a damaged file is found in one pass over it, however
// often the word occurs where it does not count (here, more than two
// thousand times with a letter before it, after the real trailer).
TEST_F(DocumentRepair, TrailerFoundInOnePass)
{
    PdfBuilder pdf;
    AddMinimalPages(pdf);
    pdf.bytes += "trailer\n<< /Size 4 /Root 1 0 R >>\n";
    std::string words;
    for (int i = 0; i < 2200; ++i)
        words += "(xtrailer) ";
    pdf.Add(4, "[" + words + "]");
    auto stream = boost::make_shared<CountingBuffer>(pdf.bytes);
    Document document(stream, false, SecurityHandler::Ptr(), Options(), nullptr);
    EXPECT_EQ(document.startXRef, -1);
    EXPECT_EQ(PageCount(document), 1);
    // The scans of a repair each read the file about once; a search per
    // occurrence would read it over a thousand times.
    EXPECT_LT(stream->read, 16 * pdf.bytes.size()) << pdf.bytes.size();
}

} // namespace
