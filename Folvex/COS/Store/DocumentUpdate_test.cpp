// Saving opened files: incremental updates that leave the original bytes
// alone, and complete rewrites into a new document, checked against files
// from Ghostscript and qpdf with the outside tools.
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentRewriteTesting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "Folvex/COS/Store/CrossReferenceSection.h"
#include "Folvex/IO/File.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class DocumentUpdate : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (!HaveTool("gs") || !HaveTool("qpdf") || !HaveTool("pdftoppm"))
            GTEST_SKIP() << "gs, qpdf or pdftoppm missing";
        source = MakeGhostscriptFile("gs.pdf");
        ASSERT_FALSE(source.empty());
    }

    // The source in the forms a save meets: as Ghostscript wrote it, with
    // object and cross-reference streams, and ending without a line end.
    std::vector<std::pair<std::string, std::string>> Variants()
    {
        std::vector<std::pair<std::string, std::string>> files = {{"ghostscript", source}};
        const std::string streams = Path("streams.pdf");
        EXPECT_TRUE(RunCommand("qpdf --object-streams=generate '" + source + "' '" + streams + "'"));
        files.push_back({"object streams", streams});
        const std::string noEol = Path("no-eol.pdf");
        std::string bytes = ReadBytes(source);
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
            bytes.pop_back();
        WriteBytes(noEol, bytes);
        files.push_back({"no line end", noEol});
        return files;
    }

    static std::string Render(const std::string& path, const std::string& stem)
    {
        if (!RunCommand("pdftoppm -r 30 '" + path + "' '" + stem + "' 2>/dev/null"))
            return std::string();
        return CommandOutput("cat '" + stem + "'-*.ppm");
    }

    static std::string Qpdf(const std::string& path)
    {
        return CommandOutput("qpdf --check '" + path + "' 2>&1; echo \"exit=$?\"");
    }
    static bool Clean(const std::string& check)
    {
        return check.find("exit=0") != std::string::npos && check.find("WARNING") == std::string::npos;
    }

    // Writes every object the opened document lists into a new file at path,
    // in the given form, each under its own number.
    static void Rewrite(const Document& opened, const std::string& path, const PDFFormat& form)
    {
        auto file = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), true,
                                                 false);
        RewriteInto(opened, file, form);
        file->Close();
    }

    // The first page's id, through the catalog and the page tree.
    static ObjID FirstPage(const Document& document)
    {
        const ObjectPtr catalog = document.ReadIndirectObject(document.GetCatalogObjID());
        const ObjectPtr pages = document.ReadIndirectObject(*catalog->dictItems.Get("Pages"));
        return pages->dictItems.Get("Kids")->arrayItems[0]->objID;
    }

    std::string source;
};

TEST_F(DocumentUpdate, ChangeOneObjectIncrementally)
{
    for (const auto& variant : Variants()) {
        SCOPED_TRACE(variant.first);
        const std::string path = Path("update-" + std::to_string(variant.first.size()) + ".pdf");
        const std::string original = ReadBytes(variant.second);
        WriteBytes(path, original);
        {
            auto file = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())),
                                                     false, false);
            Document document(file, false, SecurityHandler::Ptr(), Options(), nullptr);
            const ObjID page = FirstPage(document);
            ObjectPtr dictionary = document.ReadIndirectObject(page);
            dictionary->dictItems.Set("Rotate", boost::make_shared<Object>(90LL));
            document.WriteIndirectObject(page, *dictionary);
            ASSERT_TRUE(document.Finalize(nullptr));
            file->Close();
        }
        // The original bytes are untouched; only an update was appended.
        EXPECT_TRUE(RunCommand("cmp -s -n " + std::to_string(original.size()) + " '" + variant.second + "' '" +
                               path + "'"));
        EXPECT_GT(ReadBytes(path).size(), original.size());
        const std::string check = Qpdf(path);
        EXPECT_TRUE(Clean(check)) << check;
        const std::string rotation = CommandOutput("qpdf --show-npages '" + path + "'; qpdf --json=2 --json-key=qpdf '" +
                                                   path + "' | grep -c '\"/Rotate\": 90'");
        EXPECT_EQ(rotation, "3\n1\n");

        // Everything the file holds reads back as qpdf sees it.
        Document::Ptr reopened = Open(path);
        EXPECT_GT(CompareWithQpdf(*reopened, path), 5u);
    }
}

TEST_F(DocumentUpdate, FullRewriteRendersAlike)
{
    const std::string expected = Render(source, Path("source"));
    ASSERT_FALSE(expected.empty());
    const std::pair<const char*, PDFFormat> forms[] = {
        {"table", []() {
             PDFFormat f;
             f.version = PDF_1_4;
             return f;
         }()},
        {"streams", []() {
             PDFFormat f;
             f.version = PDF_1_7;
             f.compressedStructures = true;
             f.flateStructures = true;
             return f;
         }()},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.first);
        Document::Ptr opened = Open(source);
        std::string id0, id1;
        opened->GetID(id0, id1);
        const std::string path = Path(std::string("rewrite-") + form.first + ".pdf");
        auto file = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), true,
                                                 false);
        EXPECT_GT(RewriteInto(*opened, file, form.second), 10u);
        file->Close();

        const std::string check = Qpdf(path);
        EXPECT_TRUE(Clean(check)) << check;
        EXPECT_TRUE(Render(path, Path(form.first)) == expected);
        Document::Ptr reopened = Open(path);
        std::string r0, r1;
        reopened->GetID(r0, r1);
        EXPECT_EQ(r0, id0);
        EXPECT_EQ(reopened->GetFormat().compressedStructures, form.second.compressedStructures);
    }
}

// A file repaired at open, whose compressed objects the scan recovered,
// saves with everything it holds: the section lists every entry, in a
// stream where objects lie in object streams.
TEST_F(DocumentUpdate, SaveAfterRepairLosesNothing)
{
    const std::string expected = Render(source, Path("source"));
    const std::string objstm = Path("objstm.pdf"), classic = Path("classic.pdf");
    ASSERT_TRUE(RunCommand("qpdf --object-streams=generate '" + source + "' '" + objstm + "'"));
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable '" + source + "' '" + classic + "'"));
    for (const std::string* original : {&objstm, &classic}) {
        SCOPED_TRACE(*original);
        std::string bytes = ReadBytes(*original);
        bytes = bytes.substr(0, bytes.rfind("startxref")); // no way into the cross-reference data
        const std::string path = Path("repaired.pdf");
        WriteBytes(path, bytes);
        {
            auto file = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())),
                                                     false, false);
            Document document(file, false, SecurityHandler::Ptr(), Options(), nullptr);
            ASSERT_EQ(document.startXRef, -1);
            Object info;
            info.MakeDictionary();
            info.dictItems.Set("Title", boost::make_shared<Object>(std::string("Repaired"), false));
            document.WriteIndirectObject(document.GetDocInfoObjID(), info);
            ASSERT_TRUE(document.Finalize(nullptr));
            file->Close();
        }
        const std::string check = Qpdf(path);
        EXPECT_TRUE(Clean(check)) << check;
        EXPECT_TRUE(Render(path, Path("repaired")) == expected);
        EXPECT_EQ(CommandOutput("qpdf --show-npages '" + path + "'"), "3\n");
        EXPECT_EQ(CommandOutput("qpdf --show-object=trailer '" + path + "'").find("/Prev"), std::string::npos);
        // The recovered members of object streams are listed where they are.
        const std::string xref = CommandOutput("qpdf --show-xref '" + path + "' | grep -c ': compressed'");
        EXPECT_EQ(xref != "0\n", original == &objstm) << xref;
        Document::Ptr reopened = Open(path);
        EXPECT_GE(reopened->startXRef, 0);
        const ObjectPtr info = reopened->ReadIndirectObject(reopened->GetDocInfoObjID());
        EXPECT_EQ(info->dictItems.Get("Title")->valueText, "Repaired");
    }
}

// The save of a hybrid-reference file writes a section with every entry, as
// one subsection from 0 and without /Prev; the next save is an ordinary
// update pointing at it.
TEST_F(DocumentUpdate, HybridFileGetsAFullSection)
{
    const std::string path = Path("hybrid.pdf");
    WriteBytes(path, ReadBytes(source));
    auto file =
        boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), false, false);
    Document document(file, false, SecurityHandler::Ptr(), Options(), nullptr);
    document.hybridXRef = true; // as a table section with /XRefStm leaves it
    const ObjID page = FirstPage(document);
    document.WriteIndirectObject(page, *document.ReadIndirectObject(page));
    const std::int64_t size = file->GetLength();
    ASSERT_TRUE(document.Finalize(nullptr));
    EXPECT_FALSE(document.hybridXRef);
    const std::int64_t first = document.startXRef;
    std::string section;
    file->GetChars(first, static_cast<std::size_t>(file->GetLength() - first), section);
    EXPECT_EQ(section.compare(0, 6, "xref\r\n"), 0) << section.substr(0, 20);
    const std::string trailer = section.substr(section.find("trailer"));
    EXPECT_EQ(trailer.find("/Prev"), std::string::npos) << trailer;
    // Every entry, in one subsection from 0.
    const std::string table = section.substr(0, section.find("trailer"));
    const std::size_t entries = document.crt.size();
    const std::string header = "0 " + std::to_string(entries) + "\r\n";
    EXPECT_EQ(table.substr(6, header.size()), header);
    EXPECT_EQ(static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')), entries + 2) << table;

    document.WriteIndirectObject(page, *document.ReadIndirectObject(page));
    ASSERT_TRUE(document.Finalize(nullptr));
    file->GetChars(document.startXRef, static_cast<std::size_t>(file->GetLength() - document.startXRef), section);
    EXPECT_NE(section.find("/Prev " + std::to_string(first)), std::string::npos);
    file->Close();
    EXPECT_EQ(first, size);
    const std::string check = Qpdf(path);
    EXPECT_TRUE(Clean(check)) << check;
    Document::Ptr reopened = Open(path);
    EXPECT_GE(CompareWithQpdf(*reopened, path), 5u);
}

// ---- Updates that give object numbers new meanings ----

// An incremental update written by hand: objects appended to a file, then
// one cross-reference section for them (a table, a stream, or a table that
// names a stream for its compressed objects).
class Update
{
public:
    // trailer: the entries besides /Size and /Prev; size: the file's /Size
    // so far; prev: the previous section, or -1 for the first section of a
    // new file (base then holds its header).
    Update(const std::string& base, std::int64_t prev, std::uint64_t size, const std::string& trailer)
        : bytes(base), prev(prev), size(size), trailer(trailer)
    {
        if (!bytes.empty() && bytes.back() != '\n')
            bytes += '\n';
    }

    // A later row of a number replaces an earlier one.
    void Add(ObjNo number, const std::string& body)
    {
        Row({number, CrossReferenceRow::InFile, bytes.size(), 0});
        bytes += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    void AddObjectStream(ObjNo number, const std::string& data, std::int64_t first,
                         const std::vector<ObjNo>& members)
    {
        Add(number, "<< /Type /ObjStm /N " + std::to_string(members.size()) + " /First " + std::to_string(first) +
                        " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
        for (std::size_t i = 0; i < members.size(); ++i)
            Row({members[i], CrossReferenceRow::InObjectStream, number, i});
    }
    void Free(ObjNo number, std::uint16_t generation) { Row({number, CrossReferenceRow::Free, 0, generation}); }
    // A member of an object stream added by hand.
    void Row3(ObjNo number, ObjNo container, std::uint32_t index)
    {
        Row({number, CrossReferenceRow::InObjectStream, container, index});
    }

    std::string Table() { return Finish(AppendTable(rows, "")); }
    std::string Stream(ObjNo number)
    {
        size = std::max<std::uint64_t>(size, number + 1);
        return Finish(AppendStream(number, rows, Trailer()));
    }
    // freeHidden: the table also lists the objects only the stream can
    // describe, as free entries of generation 65535.
    std::string Hybrid(ObjNo number, bool freeHidden)
    {
        size = std::max<std::uint64_t>(size, number + 1);
        std::vector<CrossReferenceRow> table, compressed;
        for (const CrossReferenceRow& row : rows) {
            const bool hidden = row.type == CrossReferenceRow::InObjectStream;
            (hidden ? compressed : table).push_back(row);
            if (hidden && freeHidden)
                table.push_back({row.number, CrossReferenceRow::Free, 0, 65535});
        }
        const std::int64_t streamAt = AppendStream(number, compressed, " /Size " + std::to_string(size));
        return Finish(AppendTable(table, " /XRefStm " + std::to_string(streamAt)));
    }

private:
    void Row(const CrossReferenceRow& row)
    {
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const CrossReferenceRow& r) { return r.number == row.number; }),
                   rows.end());
        rows.push_back(row);
        size = std::max<std::uint64_t>(size, row.number + 1);
    }
    static std::vector<CrossReferenceRow> Sorted(std::vector<CrossReferenceRow> list)
    {
        std::sort(list.begin(), list.end(),
                  [](const CrossReferenceRow& a, const CrossReferenceRow& b) { return a.number < b.number; });
        return list;
    }
    // No /Prev for a first section (prev < 0).
    std::string Trailer() const
    {
        return " /Size " + std::to_string(size) + (prev < 0 ? std::string() : " /Prev " + std::to_string(prev)) +
               " " + trailer;
    }
    // A table opening with the head of the free list.
    std::int64_t AppendTable(std::vector<CrossReferenceRow> list, const std::string& extra)
    {
        const std::int64_t at = static_cast<std::int64_t>(bytes.size());
        list.push_back({0, CrossReferenceRow::Free, 0, 65535});
        const std::vector<CrossReferenceRow> sorted = Sorted(list);
        AppendTableSection(bytes, sorted, GroupSubsections(sorted));
        bytes += "trailer\r\n<<" + Trailer() + extra + " >>\r\n";
        return at;
    }
    // A cross-reference stream listing itself too.
    std::int64_t AppendStream(ObjNo number, std::vector<CrossReferenceRow> list, const std::string& entries)
    {
        const std::int64_t at = static_cast<std::int64_t>(bytes.size());
        list.push_back({number, CrossReferenceRow::InFile, static_cast<std::uint64_t>(at), 0});
        list = Sorted(list);
        std::string index, data;
        for (const CrossReferenceSubsection& s : GroupSubsections(list))
            index += std::to_string(s.first) + " " + std::to_string(s.count) + " ";
        AppendStreamRows(data, list, 4, 2);
        bytes += std::to_string(number) + " 0 obj\n<< /Type /XRef /W [1 4 2] /Index [" + index + "] /Length " +
                 std::to_string(data.size()) + entries + " >>\nstream\n" + data + "\nendstream\nendobj\n";
        return at;
    }
    std::string Finish(std::int64_t section)
    {
        bytes += "startxref\r\n" + std::to_string(section) + "\r\n%%EOF\r\n";
        return bytes;
    }

    std::string bytes;
    std::int64_t prev;
    std::uint64_t size;
    std::string trailer;
    std::vector<CrossReferenceRow> rows;
};

// What an update over a file with object streams needs to know of it.
struct ObjectStreamBase
{
    std::string bytes;
    std::int64_t startXRef = -1;
    ObjNo xrefStream = 0;   // the number of its cross-reference stream
    ObjNo objectStream = 0; // one object stream and its members in order
    std::vector<ObjNo> members;
    std::string objectStreamData; // decoded
    std::int64_t first = 0;
    ObjID fontResources; // the first page's font resource dictionary, compressed
    std::string fontName;
    std::string trailer; // /Root and /Info as the file has them

    explicit ObjectStreamBase(const std::string& fileBytes) : bytes(fileBytes)
    {
        Document::Ptr document = boost::make_shared<Document>(
            boost::make_shared<IO::ConstStringBuffer>(bytes), false, SecurityHandler::Ptr(), Options(), nullptr);
        startXRef = document->startXRef;
        unsigned long long number = 0;
        if (std::sscanf(bytes.c_str() + startXRef, "%llu", &number) == 1)
            xrefStream = number;
        std::vector<std::pair<std::uint32_t, ObjNo>> indexed;
        for (const CRTEntry& entry : document->crt) {
            if (entry.container != 0 && (objectStream == 0 || entry.container == objectStream)) {
                objectStream = entry.container;
                indexed.emplace_back(entry.index, entry.id.number);
            }
        }
        std::sort(indexed.begin(), indexed.end());
        for (const auto& member : indexed)
            members.push_back(member.second);
        ObjectPtr stream = document->ReadIndirectObjectInternal(ObjID(objectStream, 0), true, false, true);
        document->DecodeIndirectObject(*stream);
        objectStreamData = stream->valueText;
        first = stream->dictItems.Get("First")->ToInt();

        const ObjectPtr catalog = document->ReadIndirectObject(document->GetCatalogObjID());
        const ObjectPtr pages = document->ReadIndirectObject(*catalog->dictItems.Get("Pages"));
        const ObjectPtr page = document->ReadIndirectObject(*pages->dictItems.Get("Kids")->arrayItems[0]);
        fontResources = page->dictItems.Get("Resources")->dictItems.Get("Font")->objID;
        fontName = document->ReadIndirectObject(fontResources)->dictItems[0].key;
        trailer = "/Root " + std::to_string(document->GetCatalogObjID().number) + " 0 R /Info " +
                  std::to_string(document->GetDocInfoObjID().number) + " 0 R";
    }

    Update Start() const { return Update(bytes, startXRef, xrefStream + 1, trailer); }
    // The font resources naming only the font numbered font.
    std::string FontResources(ObjNo font) const
    {
        return "<< /" + fontName + " " + std::to_string(font) + " 0 R >>";
    }
};

const char* const l_Courier = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>";

// An update gives the first page another font: a new font object under a
// number that an older cross-reference stream or object stream had, and
// font resources (compressed in the original) that name it. Every form of
// the update reads as qpdf reads it, in strict and lenient documents, and a
// complete rewrite renders as the updated file does.
TEST_F(DocumentUpdate, UpdatesThatReuseNumbersReadAndRewriteAsTheUpdateSays)
{
    const std::string basePath = Path("base.pdf");
    ASSERT_TRUE(RunCommand("qpdf --object-streams=generate '" + source + "' '" + basePath + "'"));
    const ObjectStreamBase base(ReadBytes(basePath));
    ASSERT_NE(base.xrefStream, 0u);
    ASSERT_NE(base.objectStream, 0u);
    ASSERT_NE(std::find(base.members.begin(), base.members.end(), base.fontResources.number), base.members.end());
    const ObjNo x = base.xrefStream;

    struct Variant
    {
        const char* name;
        ObjNo font; // the new font's number
        std::function<std::string(Update&)> build;
        bool poppler; // the outside renderer reads it as qpdf does
    };
    // The font in the file, its resources in a new object stream that only
    // a stream section can describe.
    auto hybrid = [&](bool freeHidden) {
        return [&base, x, freeHidden](Update& u) {
            u.Add(x, l_Courier);
            const std::string header = std::to_string(base.fontResources.number) + " 0 ";
            u.AddObjectStream(x + 1, header + base.FontResources(x), static_cast<std::int64_t>(header.size()),
                              {base.fontResources.number});
            return u.Hybrid(x + 2, freeHidden);
        };
    };
    const Variant variants[] = {
        {"table", x,
         [&](Update& u) {
             u.Add(x, l_Courier);
             u.Add(base.fontResources.number, base.FontResources(x));
             return u.Table();
         },
         true},
        {"stream", x,
         [&](Update& u) {
             u.Add(x, l_Courier);
             u.Add(base.fontResources.number, base.FontResources(x));
             return u.Stream(x + 1);
         },
         true},
        // The object stream moves to the old cross-reference stream's number,
        // and the font takes the old object stream's number.
        {"stream, object stream renumbered", base.objectStream,
         [&](Update& u) {
             u.AddObjectStream(x, base.objectStreamData, base.first, base.members);
             u.Add(base.objectStream, l_Courier);
             u.Add(base.fontResources.number, base.FontResources(base.objectStream));
             return u.Stream(x + 1);
         },
         true},
        {"hybrid", x, hybrid(false), true},
        {"hybrid, its table frees the hidden object", x, hybrid(true), false},
    };

    const std::string original = Render(basePath, Path("base"));
    std::string expected;
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        Update update = base.Start();
        const std::string path = Path("updated.pdf");
        WriteBytes(path, variant.build(update));
        const std::string check = Qpdf(path);
        EXPECT_TRUE(Clean(check)) << check;
        if (variant.poppler) {
            const std::string rendered = Render(path, Path("updated"));
            if (expected.empty())
                expected = rendered;
            EXPECT_TRUE(rendered == expected);
        }
        ASSERT_FALSE(expected.empty());
        EXPECT_FALSE(expected == original); // the update shows

        for (bool strict : {false, true}) {
            SCOPED_TRACE(strict ? "strict" : "lenient");
            Bastra::Errors errors = Bastra::CaughtErrors([&] {
                Document::Ptr document = Open(path, strict);
                EXPECT_GT(CompareWithQpdf(*document, path), 10u);
                EXPECT_TRUE(document->CheckIfIndirectObjectExists(ObjID(variant.font, 0)));
                const ObjectPtr resources = document->ReadIndirectObject(base.fontResources);
                ASSERT_EQ(resources->dictItems.Size(), 1u);
                const ObjectPtr font = document->ReadIndirectObject(*resources->dictItems[0].value);
                EXPECT_EQ(font->dictItems.Get("BaseFont")->valueText, "Courier");
            });
            EXPECT_TRUE(errors.empty()) << LastCode(errors);
        }

        // Without a way into its sections, the scan that rebuilds the
        // table also keeps the newest definitions.
        const std::string damaged = Path("damaged.pdf");
        std::string bytes = ReadBytes(path);
        for (std::size_t at = bytes.find("startxref"); at != std::string::npos; at = bytes.find("startxref", at))
            bytes[at + 8] = 'F';
        WriteBytes(damaged, bytes);
        Bastra::Errors errors = Bastra::CaughtErrors([&] {
            Document::Ptr repaired = Open(damaged);
            EXPECT_EQ(repaired->startXRef, -1);
            EXPECT_GT(CompareWithQpdf(*repaired, path), 10u);
        });
        EXPECT_TRUE(errors.empty()) << LastCode(errors);

        Document::Ptr document = Open(path);
        for (bool compressed : {false, true}) {
            PDFFormat form;
            form.version = PDF_1_7;
            form.compressedStructures = compressed;
            form.flateStructures = compressed;
            const std::string rewrite = Path(compressed ? "rewrite-streams.pdf" : "rewrite-table.pdf");
            Rewrite(*document, rewrite, form);
            const std::string rewriteCheck = Qpdf(rewrite);
            EXPECT_TRUE(Clean(rewriteCheck)) << rewriteCheck;
            EXPECT_TRUE(Render(rewrite, Path("rewrite")) == expected) << rewrite;
        }
    }
}

// A free entry in a newer section hides what older sections defined, in
// an object stream or directly, whatever form the newer section has.
TEST_F(DocumentUpdate, NewerFreeEntriesHideOlderDefinitions)
{
    const std::string basePath = Path("base.pdf");
    ASSERT_TRUE(RunCommand("qpdf --object-streams=generate '" + source + "' '" + basePath + "'"));
    const ObjectStreamBase base(ReadBytes(basePath));
    Document::Ptr original = Open(basePath);
    const ObjNo info = original->GetDocInfoObjID().number; // compressed, named by the trailer only
    ASSERT_NE(original->CRTGetEntry(info).container, 0u);
    const std::string root = "/Root " + std::to_string(original->GetCatalogObjID().number) + " 0 R";
    const ObjNo x = base.xrefStream;
    for (const char* form : {"table", "stream", "hybrid"}) {
        SCOPED_TRACE(form);
        Update update(base.bytes, base.startXRef, x + 1, root);
        update.Free(info, 1);
        // The old cross-reference stream's number, freed, is free for use.
        update.Free(x, 1);
        const std::string kind(form);
        const std::string path = Path("freed.pdf");
        WriteBytes(path, kind == "table"    ? update.Table()
                         : kind == "stream" ? update.Stream(x + 1)
                                            : update.Hybrid(x + 1, false));
        // qpdf warns of the freed entries it lists, and shows them as null.
        const std::string shown = "qpdf --show-object=" + std::to_string(info) + " '" + path + "' 2>/dev/null";
        EXPECT_EQ(CommandOutput(shown), "null\n");
        Document::Ptr document = Open(path);
        EXPECT_FALSE(document->CheckIfIndirectObjectExists(ObjID(info, 0)));
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ObjID(info, 0)); })),
                  CodeOf(ERR_OBJECT_NOT_FOUND));
        EXPECT_GT(CompareWithQpdf(*document, path), 10u);
        EXPECT_NE(document->GetDocInfoObjID().number, info); // a new number is reserved
        document->CreateIndirectObject(ObjID(x, 1));
        EXPECT_TRUE(document->CheckIfIndirectObjectExists(ObjID(x, 1)));
    }
}

// qpdf's view of the cross-reference data: "number/generation" -> where.
std::map<std::string, std::string> QpdfXref(const std::string& path)
{
    std::map<std::string, std::string> entries;
    std::istringstream lines(CommandOutput("qpdf --show-xref '" + path + "' 2>&1"));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos)
            entries[line.substr(0, colon)] = line.substr(colon + 2);
        else
            entries[line] = "?";
    }
    return entries;
}

// A small original as the first section of a file: catalog 1, pages 2, a
// page 3 with content 4 and font 5, information 6; font and information
// in object stream 7; the section (a hybrid one, a stream or a table)
// numbered 8 where it is an object.
std::string SmallOriginal(const std::string& form)
{
    Update u("%PDF-1.5\n", -1, 0, "/Root 1 0 R /Info 6 0 R");
    u.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    u.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> >> "
             "/Contents 4 0 R >>");
    const std::string content = "BT /F1 24 Tf 20 100 Td (Hello) Tj ET\n";
    u.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    if (form == "table") {
        u.Add(5, l_Courier);
        u.Add(6, "<< /Title (Small) >>");
        return u.Table();
    }
    const std::string header = "5 0 6 " + std::to_string(std::strlen(l_Courier) + 1) + " ";
    u.AddObjectStream(7, header + l_Courier + "\n<< /Title (Small) >>", static_cast<std::int64_t>(header.size()),
                      {5, 6});
    return form == "hybrid" ? u.Hybrid(8, false) : u.Stream(8);
}

// An update of a file changes one object and is appended to the file as an
// incremental update: the original bytes stay as they were, the new section
// lists only what the update wrote (all entries in place of a hybrid file's
// sections), with offsets counted as the original counts them (from its
// header, where bytes come before it), and qpdf reads the result without a
// warning, as we do.
TEST_F(DocumentUpdate, UpdatesReadCleanWhateverTheOriginalsSections)
{
    const std::string junk = "0123456789abc\n"; // 14 bytes, too few for a header of our own
    ASSERT_EQ(junk.size(), 14u);
    const std::pair<const char*, std::string> originals[] = {
        {"hybrid", SmallOriginal("hybrid")},
        {"cross-reference stream", SmallOriginal("stream")},
        {"junk before the header", junk + SmallOriginal("table")},
        {"junk before a hybrid file", junk + SmallOriginal("hybrid")},
    };
    for (const auto& original : originals) {
        SCOPED_TRACE(original.first);
        const std::string path = Path("original.pdf");
        WriteBytes(path, original.second);
        ASSERT_TRUE(Clean(Qpdf(path))) << Qpdf(path);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            const std::string before = ReadBytes(path);
            const std::map<std::string, std::string> entriesBefore = QpdfXref(path);
            {
                auto file = boost::make_shared<IO::File>(
                    Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), false, false);
                Document document(file, false, SecurityHandler::Ptr(), Options(), nullptr);
                ObjectPtr page = document.ReadIndirectObject(ObjID(3, 0));
                page->dictItems.Set("Rotate", boost::make_shared<Object>(90LL * (round + 1)));
                document.WriteIndirectObject(ObjID(3, 0), *page);
                ASSERT_TRUE(document.Finalize(nullptr));
                file->Close();
            }
            const std::string after = ReadBytes(path);
            ASSERT_GT(after.size(), before.size());
            EXPECT_EQ(after.substr(0, before.size()), before);
            const std::string check = Qpdf(path);
            EXPECT_TRUE(Clean(check)) << check;
            EXPECT_EQ(CommandOutput("qpdf --show-object=3 '" + path + "' 2>&1 | grep -o '/Rotate [0-9]*'"),
                      "/Rotate " + std::to_string(90 * (round + 1)) + "\n");
            // Every object the update did not write is where it was, a
            // hybrid file's cross-reference stream (8) too: the section that
            // replaces the file's lists it as an object, which qpdf reads.
            std::map<std::string, std::string> entriesAfter = QpdfXref(path);
            for (const auto& entry : entriesBefore)
                if (entry.first != "3/0")
                    EXPECT_EQ(entriesAfter[entry.first], entry.second) << entry.first;
            Document::Ptr reopened = Open(path);
            EXPECT_GE(CompareWithQpdf(*reopened, path), 5u);
            EXPECT_NE(reopened->startXRef, -1);
        }
    }
}

// Object streams that name themselves (their /Extends, a pair of their
// own header, the /Length of their dictionary) and members of an object
// stream that a later update overrides read as qpdf reads them.
TEST_F(DocumentUpdate, ObjectStreamQuirksReadAsQpdfReadsThem)
{
    const std::string catalog = "<< /Type /Catalog /Pages 2 0 R >>";
    const std::string pages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    auto start = [&]() {
        Update u("%PDF-1.5\n", -1, 0, "/Root 1 0 R");
        u.Add(1, catalog);
        u.Add(2, pages);
        return u;
    };
    struct Variant
    {
        const char* name;
        std::function<std::string()> build;
    };
    const Variant variants[] = {
        {"extends itself",
         [&]() {
             Update u = start();
             u.Add(7, "<< /Type /ObjStm /N 1 /First 4 /Extends 7 0 R /Length " + std::to_string(4 + page.size()) +
                          " >>\nstream\n3 0 " + page + "\nendstream");
             u.Row3(3, 7, 0);
             return u.Stream(8);
         }},
        {"names itself in its header",
         [&]() {
             Update u = start();
             const std::string header = "7 0 3 2 ";
             u.Add(7, "<< /Type /ObjStm /N 2 /First " + std::to_string(header.size()) + " /Length " +
                          std::to_string(header.size() + 2 + page.size()) + " >>\nstream\n" + header + "0 " + page +
                          "\nendstream");
             u.Row3(3, 7, 1);
             return u.Stream(8);
         }},
        {"its length inside itself",
         [&]() {
             Update u = start();
             // Member 9 is the stream's length, written in four digits.
             const std::string header = "3 0 9 " + std::to_string(page.size() + 1) + " ";
             char length[8];
             std::snprintf(length, sizeof length, "%04zu", header.size() + page.size() + 1 + 4);
             const std::string data = header + page + " " + length;
             u.Add(7, "<< /Type /ObjStm /N 2 /First " + std::to_string(header.size()) +
                          " /Length 9 0 R >>\nstream\n" + data + "\nendstream");
             u.Row3(3, 7, 0);
             u.Row3(9, 7, 1);
             return u.Stream(10);
         }},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        const std::string path = Path("quirk.pdf");
        WriteBytes(path, variant.build());
        EXPECT_EQ(CommandOutput("qpdf --show-npages '" + path + "' 2>/dev/null"), "1\n");
        Document::Ptr document = Open(path);
        EXPECT_GE(CompareWithQpdf(*document, path), 3u);
        EXPECT_EQ(document->ReadIndirectObject(ObjID(3, 0))->dictItems.Get("Type")->valueText, "Page");
    }

    // Object 3 lies in object stream 7; an update gives it a new value: in
    // the file, in a new object stream, in object stream 7 written again,
    // each in a table or a stream section.
    Update original = start();
    const std::string header = "3 0 ";
    original.AddObjectStream(7, header + page, static_cast<std::int64_t>(header.size()), {3});
    const std::string base = original.Stream(8);
    const std::int64_t prev = std::stoll(base.substr(base.rfind("startxref") + 9));
    const std::string rotated = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Rotate 90 >>";
    const std::pair<const char*, std::function<std::string(Update&)>> updates[] = {
        {"in the file, table", [&](Update& u) { u.Add(3, rotated); return u.Table(); }},
        {"in the file, stream", [&](Update& u) { u.Add(3, rotated); return u.Stream(9); }},
        {"in a new object stream",
         [&](Update& u) {
             u.AddObjectStream(10, header + rotated, static_cast<std::int64_t>(header.size()), {3});
             return u.Stream(9);
         }},
        {"in object stream 7 again",
         [&](Update& u) {
             u.AddObjectStream(7, header + rotated, static_cast<std::int64_t>(header.size()), {3});
             return u.Stream(9);
         }},
    };
    for (const auto& update : updates) {
        SCOPED_TRACE(update.first);
        Update u(base, prev, 9, "/Root 1 0 R");
        const std::string path = Path("overridden.pdf");
        WriteBytes(path, update.second(u));
        const std::string check = Qpdf(path);
        EXPECT_TRUE(Clean(check)) << check;
        Document::Ptr document = Open(path);
        EXPECT_GE(CompareWithQpdf(*document, path), 3u);
        const ObjectPtr value = document->ReadIndirectObject(ObjID(3, 0));
        ASSERT_TRUE(value->dictItems.Get("Rotate"));
        EXPECT_EQ(value->dictItems.Get("Rotate")->ToInt(), 90);
    }
}

} // namespace
