// Saving opened files: incremental updates that leave the original bytes
// alone, and complete rewrites into a new document, checked against files
// from Ghostscript and qpdf with the outside tools.
#include "Folvex/COS/Store/DocumentTesting.h"

#include <algorithm>

#include "Folvex/COS/Store/DocumentCopyTesting.h"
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
    // in the given form, each under its own number; false when nothing was
    // written.
    static bool Rewrite(const Document& opened, const std::string& path, const PDFFormat& form)
    {
        std::string id0, id1;
        opened.GetID(id0, id1);
        auto file = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), true,
                                                 false);
        Document rewritten(file, false, form, SecurityHandler::Ptr(), opened.GetCatalogObjID(),
                           opened.GetDocInfoObjID(), id0, id1, Options());
        CopyEveryObject(opened, rewritten);
        const bool written = rewritten.Finalize(nullptr);
        file->Close();
        return written;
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
        ASSERT_TRUE(Rewrite(*opened, path, form.second));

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

// The first save of a hybrid-reference file replaces its table whole: one
// subsection from 0 and no /Prev; the next save is an ordinary update.
TEST_F(DocumentUpdate, HybridFileSectionListsEverything)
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
    EXPECT_EQ(section.compare(0, 8, "xref\r\n0 "), 0) << section.substr(0, 20);
    EXPECT_EQ(section.find("/Prev"), std::string::npos);
    EXPECT_EQ(std::count(section.begin(), section.end(), '\n'), static_cast<long>(document.crt.size()) + 6);

    document.WriteIndirectObject(page, *document.ReadIndirectObject(page));
    ASSERT_TRUE(document.Finalize(nullptr));
    file->GetChars(document.startXRef, static_cast<std::size_t>(file->GetLength() - document.startXRef), section);
    EXPECT_NE(section.find("/Prev " + std::to_string(first)), std::string::npos);
    file->Close();
    EXPECT_EQ(first, size);
    const std::string check = Qpdf(path);
    EXPECT_TRUE(Clean(check)) << check;
}

} // namespace
