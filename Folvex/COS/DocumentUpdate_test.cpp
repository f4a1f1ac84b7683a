// Saving opened files: incremental updates that leave the original bytes
// alone, and complete rewrites into a new document, checked against files
// from Ghostscript and qpdf with the outside tools.
#include "Folvex/COS/DocumentTesting.h"

#include "Folvex/IO/File.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

// Each test starts from a newly made Ghostscript file. Where one of the three tools is missing the
// test is skipped, not failed, since the tools are what judges the saved files.
class DocumentUpdate : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (!HaveTool("gs") || !HaveTool("qpdf") || !HaveTool("pdftoppm"))
            GTEST_SKIP() << "gs, qpdf or pdftoppm missing";
        source = MakeGhostscriptFile("gs.pdf");
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // usable path.
        ASSERT_FALSE(source.empty());
    }

    // The source in the forms a save meets: as Ghostscript wrote it, with
    // object and cross-reference streams, and ending without a line end.
    std::vector<std::pair<std::string, std::string>> Variants()
    {
        std::vector<std::pair<std::string, std::string>> files = {{"ghostscript", source}};
        const std::string streams = Path("streams.pdf");
        // An EXPECT, because the ASSERT macros can be used only in functions returning void.
        EXPECT_TRUE(RunCommand("qpdf --object-streams=generate '" + source + "' '" + streams + "'"));
        files.push_back({"object streams", streams});
        const std::string noEol = Path("no-eol.pdf");
        std::string bytes = ReadBytes(source);
        // Takes off each trailing CR and LF, so the update meets a file whose last byte is not a
        // line end.
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
            bytes.pop_back();
        WriteBytes(noEol, bytes);
        files.push_back({"no line end", noEol});
        return files;
    }

    // Draws the pages at 30 dpi and returns the picture files joined into one string, or "" when
    // the drawing fails. Each file drawn in a test needs its own stem, because the pattern
    // stem-*.ppm would also pick up pages left by an earlier call.
    static std::string Render(const std::string& path, const std::string& stem)
    {
        if (!RunCommand("pdftoppm -r 30 '" + path + "' '" + stem + "' 2>/dev/null"))
            return std::string();
        return CommandOutput("cat '" + stem + "'-*.ppm");
    }

    // Error output is merged in and the exit status added as a last line such as "exit=0", so one
    // string serves for the verdict and for the failure message.
    static std::string Qpdf(const std::string& path)
    {
        return CommandOutput("qpdf --check '" + path + "' 2>&1; echo \"exit=$?\"");
    }
    static bool Clean(const std::string& check)
    {
        return check.find("exit=0") != std::string::npos && check.find("WARNING") == std::string::npos;
    }

    // The first page's id, through the catalog and the page tree.
    static ObjID FirstPage(const Document& document)
    {
        const ObjectPtr catalog = document.ReadIndirectObject(document.GetCatalogObjID());
        const ObjectPtr pages = document.ReadIndirectObject(*catalog->dictItems.Get("Pages"));
        // Kids must be a direct array here, as it is read without resolving a reference. Its first
        // entry is taken as the page, with no descent into a deeper page tree.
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
            // The changed dictionary is written back under its old id, so the reference in the
            // page tree stays valid.
            document.WriteIndirectObject(page, *dictionary);
            // The order counts: Finalize completes the save, Close lets go of the file, and only
            // then do the outside tools read it by its path.
            ASSERT_TRUE(document.Finalize(nullptr));
            file->Close();
        }
        // The original bytes are untouched; only an update was appended.
        EXPECT_TRUE(RunCommand("cmp -s -n " + std::to_string(original.size()) + " '" + variant.second + "' '" +
                               path + "'"));
        // The size must really grow, because a file without any update would pass the comparison
        // of the leading bytes as well.
        EXPECT_GT(ReadBytes(path).size(), original.size());
        const std::string check = Qpdf(path);
        EXPECT_TRUE(Clean(check)) << check;
        const std::string rotation = CommandOutput("qpdf --show-npages '" + path + "'; qpdf --json=2 --json-key=qpdf '" +
                                                   path + "' | grep -c '\"/Rotate\": 90'");
        // The first line is the page count, the second the number of lines grep matched: all 3
        // pages are there and exactly one is rotated.
        EXPECT_EQ(rotation, "3\n1\n");

        // Everything the file holds reads back as qpdf sees it.
        Document::Ptr reopened = Open(path);
        EXPECT_GT(CompareWithQpdf(*reopened, path), 5u);
    }
}

TEST_F(DocumentUpdate, FullRewriteRendersAlike)
{
    // An empty result must stop the test here; otherwise a failed drawing of the rewritten file
    // would compare equal to it.
    const std::string expected = Render(source, Path("source"));
    ASSERT_FALSE(expected.empty());
    const std::pair<const char*, PDFFormat> forms[] = {
        {"table", []() {
             PDFFormat f;
             f.version = PDF_1_4;
             return f;
         }()},
        {"streams", []() {
             // PDF has object and cross-reference streams only from version 1.5 on, so the
             // compressed form needs a later version than the 1.4 of the plain one.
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
        // The new document takes over the catalog and info ids and both parts of the file
        // identifier, so references between the copied objects need no renumbering.
        Document rewritten(file, false, form.second, SecurityHandler::Ptr(), opened->GetCatalogObjID(),
                           opened->GetDocInfoObjID(), id0, id1, Options());
        std::vector<ObjID> ids;
        opened->GetExistingIndirectObjects(ids, 0, 0);
        // The ids are all created before the first object is written, so an object may refer to
        // one that follows later. The catalog and info ids are left out because the constructor
        // already received them.
        for (const ObjID& id : ids)
            if (id != opened->GetCatalogObjID() && id != opened->GetDocInfoObjID())
                rewritten.CreateIndirectObject(id);
        for (const ObjID& id : ids) {
            ObjectPtr object = opened->ReadIndirectObject(id);
            if (object->kind == Object::Type::Stream)
                rewritten.EncodeIndirectObject(*object, nullptr, false);
            rewritten.WriteIndirectObject(id, *object);
        }
        ASSERT_TRUE(rewritten.Finalize(nullptr));
        file->Close();

        const std::string check = Qpdf(path);
        EXPECT_TRUE(Clean(check)) << check;
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both pictures on a mismatch.
        EXPECT_TRUE(Render(path, Path(form.first)) == expected);
        Document::Ptr reopened = Open(path);
        std::string r0, r1;
        reopened->GetID(r0, r1);
        // Only the first part is compared: in PDF it stays with a file for good, while the second
        // may change with each save.
        EXPECT_EQ(r0, id0);
        EXPECT_EQ(reopened->GetFormat().compressedStructures, form.second.compressedStructures);
    }
}

} // namespace
