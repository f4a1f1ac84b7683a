// What a full rewrite carries over unchanged: the pixels of images that had
// no filter (stored losslessly unless the caller asks for lossy, as stored
// where the encoder cannot take them), and the encryption of a file opened
// with its password (the same dictionary, key and first file identifier),
// checked with qpdf and pdftoppm; and what it leaves behind: every object
// the document no longer reaches, and earlier revisions.
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/Document.h"

#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::QpdfCheckClean;
using COS::Testing::ReadBytes;
using COS::Testing::Render;
using COS::Testing::RunCommand;
using COS::Testing::Wide;
using COS::Testing::WriteBytes;

std::unique_ptr<Document> OpenWritable(const std::string& path,
                                       COS::SecurityHandler::Ptr handler = COS::SecurityHandler::Ptr())
{
    return std::unique_ptr<Document>(
        new Document(boost::make_shared<IO::File>(Wide(path), false, false), handler, DocumentOptions(), nullptr));
}

// Samples that no lossy codec keeps as they are: a different value at every
// position.
std::string Noise(std::size_t count, unsigned seed)
{
    std::string samples(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        samples[i] = static_cast<char>(seed >> 16);
    }
    return samples;
}

// One page showing three images without a filter, side by side: 8-bit RGB,
// 8-bit gray and 1-bit gray, each 16 by 16 samples.
struct ImageFile
{
    std::string bytes;
    std::string rgb = Noise(16 * 16 * 3, 1);
    std::string gray = Noise(16 * 16, 2);
    std::string bilevel = Noise(16 * 2, 3);

    ImageFile()
    {
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 144 48] /Contents 4 0 R "
                   "/Resources << /XObject << /A 5 0 R /B 6 0 R /C 7 0 R >> >> >>");
        const std::string content = "q 48 0 0 48 0 0 cm /A Do Q q 48 0 0 48 48 0 cm /B Do Q "
                                    "q 48 0 0 48 96 0 cm /C Do Q\n";
        pdf.Add(4, Stream("", content));
        pdf.Add(5, Stream("/ColorSpace /DeviceRGB /BitsPerComponent 8 ", rgb));
        pdf.Add(6, Stream("/ColorSpace /DeviceGray /BitsPerComponent 8 ", gray));
        pdf.Add(7, Stream("/ColorSpace /DeviceGray /BitsPerComponent 1 ", bilevel));
        pdf.StartXRef(pdf.Table("/Size 8 /Root 1 0 R /ID [<00112233445566778899aabbccddeeff> "
                                "<00112233445566778899aabbccddeeff>]"));
        bytes = pdf.bytes;
    }

    static std::string Stream(const std::string& image, const std::string& data)
    {
        const std::string head = image.empty() ? std::string()
                                               : "/Type /XObject /Subtype /Image /Width 16 /Height 16 " + image;
        return "<< " + head + "/Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    }
};

// The object number that qpdf's output for the option shows in the pattern's
// first group; empty when it shows none.
std::string Number(const std::string& path, const std::string& option, const std::string& pattern)
{
    const std::string output = CommandOutput("qpdf --password= " + option + " '" + path + "' 2>/dev/null");
    std::smatch match;
    return std::regex_search(output, match, std::regex(pattern)) ? match[1].str() : std::string();
}

class DocumentRewriteTest : public Testing::TypedSuite
{
};

TEST_F(DocumentRewriteTest, ImagesWithoutAFilterAreStoredLosslesslyUnlessLossyIsAsked)
{
    if (!HaveTool("qpdf") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf and pdftoppm";
    const ImageFile file;
    const std::string path = Path("images.pdf");
    WriteBytes(path, file.bytes);
    const std::string before = Render(path, Path("before"));
    ASSERT_FALSE(before.empty());

    {
        std::unique_ptr<Document> document = OpenWritable(path);
        document->Rebuild();
        document->Save(nullptr);
    }
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    EXPECT_TRUE(Render(path, Path("after")) == before) << "the rewrite changed pixels";
    const COS::Document::Ptr rewritten = Open(path);
    const std::pair<COS::ObjNo, const std::string*> images[] = {{5, &file.rgb}, {6, &file.gray}, {7, &file.bilevel}};
    for (const auto& image : images) {
        SCOPED_TRACE(image.first);
        COS::ObjectPtr stream = rewritten->ReadIndirectObject(COS::ObjID(image.first, 0));
        const COS::ConstObjectPtr filter = stream->dictItems.Get("Filter");
        ASSERT_TRUE(filter);
        EXPECT_NE(filter->valueText, "DCTDecode");
        EXPECT_NE(filter->valueText, "JPXDecode");
        ASSERT_TRUE(rewritten->DecodeIndirectObject(*stream));
        EXPECT_TRUE(stream->valueText == *image.second) << "the samples changed";
    }

    // A caller that asks for lossy compression gets it.
    WriteBytes(path, file.bytes);
    {
        std::unique_ptr<Document> document = OpenWritable(path);
        COS::Compression lossy = document->GetCOSDocument()->GetCompression();
        lossy.imageCompr = COS::Compression::IMAGE_COMPR_LOSSY;
        document->GetCOSDocument()->SetCompression(lossy);
        document->Rebuild();
        document->Save(nullptr);
    }
    const std::string lossy =
        Open(path)->ReadIndirectObjectSkeleton(COS::ObjID(5, 0))->dictItems.Get("Filter")->valueText;
    EXPECT_TRUE(lossy == "DCTDecode" || lossy == "JPXDecode") << lossy;
}

// The encryption a file was opened with, with its empty user password, is
// the encryption of its rewrite: qpdf checks the rewrite with the same
// password, finds the same method, permissions and title, and the content
// deciphers to what it was.
TEST_F(DocumentRewriteTest, AnEncryptedFileIsRewrittenWithItsOwnEncryption)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
    const std::string content = "0 0 1 rg 10 10 100 100 re f\n";
    pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    pdf.Add(5, "<< /Title (Kept title) >>");
    pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R /Info 5 0 R"));
    const std::string plain = Path("plain.pdf");
    WriteBytes(plain, pdf.bytes);

    const struct
    {
        const char* name;
        const char* options;
    } methods[] = {
        {"rc4-40", "40 --"},
        {"rc4-128", "128 --use-aes=n --"},
        {"aes-128", "128 --use-aes=y --"},
    };
    for (const auto& method : methods) {
        SCOPED_TRACE(method.name);
        const std::string path = Path(std::string(method.name) + ".pdf");
        ASSERT_TRUE(RunCommand(std::string("qpdf --allow-weak-crypto --encrypt '' '' ") + method.options + " '" +
                               plain + "' '" + path + "' 2>/dev/null"));
        const std::string encryption = CommandOutput("qpdf --show-encryption --password= '" + path + "' 2>&1");
        // qpdf numbers the objects anew; the rewrite keeps its numbers.
        const std::string contents = Number(path, "--show-pages", "content:\\s+(\\d+) 0 R");
        const std::string info = Number(path, "--show-object=trailer", "/Info (\\d+) 0 R");
        ASSERT_FALSE(contents.empty() || info.empty());
        std::string id0, id1;
        {
            std::unique_ptr<Document> document =
                OpenWritable(path, boost::make_shared<COS::StandardSecurityHandler>(""));
            document->GetID(id0, id1);
            document->Rebuild();
            document->Save(nullptr);
        }
        EXPECT_EQ(ReadBytes(path).compare(0, 8, "%PDF-1.7"), 0);
        const std::string check = CommandOutput("qpdf --check --password= '" + path + "' 2>&1; echo \"exit=$?\"");
        EXPECT_NE(check.find("exit=0"), std::string::npos) << check;
        EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
        EXPECT_EQ(CommandOutput("qpdf --show-encryption --password= '" + path + "' 2>&1"), encryption);
        EXPECT_EQ(CommandOutput("qpdf --password= --show-object=" + contents +
                                " --filtered-stream-data '" + path + "' 2>/dev/null"),
                  content);
        EXPECT_NE(CommandOutput("qpdf --password= --show-object=" + info + " '" + path + "' 2>/dev/null")
                      .find("(Kept title)"),
                  std::string::npos);
        // Only ciphered bytes in the file.
        EXPECT_EQ(ReadBytes(path).find("Kept title"), std::string::npos);

        const std::unique_ptr<Document> reopened =
            OpenWritable(path, boost::make_shared<COS::StandardSecurityHandler>(""));
        std::string newID0, newID1;
        reopened->GetID(newID0, newID1);
        EXPECT_EQ(newID0, id0);
    }
}

// Only what the catalog and the information dictionary lead to goes into a
// rewrite, followed through changed objects as well: objects nothing
// refers to, a new object never linked and the objects of an earlier
// revision are left behind,
// with nothing of them in the file's bytes.
TEST_F(DocumentRewriteTest, ARewriteWritesOnlyWhatTheDocumentReaches)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    COS::Testing::PdfBuilder pdf("%PDF-1.5\n");
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
    pdf.Add(4, ImageFile::Stream("", "0 0 1 rg 10 10 20 20 re f (Old revision text) pop"));
    pdf.Add(5, "<< /Title (Kept title) >>");
    // Nobody refers to 6 and 7; 6 leads to 8.
    pdf.Add(6, "<< /Next 8 0 R /Note (Nobody uses me) >>");
    pdf.Add(7, ImageFile::Stream("", "Unused stream data"));
    pdf.Add(8, "<< /Note (Only an orphan uses me) >>");
    const std::int64_t first = pdf.Table("/Size 9 /Root 1 0 R /Info 5 0 R");
    pdf.StartXRef(first);
    // The update replaces the content.
    pdf.Add(4, ImageFile::Stream("", "0 0 1 rg 10 10 20 20 re f"));
    pdf.StartXRef(pdf.Table("/Size 9 /Root 1 0 R /Info 5 0 R /Prev " + std::to_string(first), {4}));
    const std::string path = Path("reach.pdf");
    WriteBytes(path, pdf.bytes);

    {
        std::unique_ptr<Document> document = OpenWritable(path);
        // A new object linked from a changed one goes in; one never linked
        // does not.
        StreamPtr linked(new Stream());
        linked->data = "Linked new stream";
        document->AddNewObject(linked);
        StreamPtr lost(new Stream());
        lost->data = "Never linked";
        document->AddNewObject(lost);
        document->catalog.PrepareChange();
        const COS::ObjID linkedID = linked.GetObjID();
        document->catalog->keptEntries.Set("Extra", boost::make_shared<COS::Object>(linkedID));
        document->Rebuild();
        document->Save(nullptr);
        EXPECT_FALSE(document->IsModified());
    }
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.find("%%EOF"), bytes.rfind("%%EOF")) << "one revision";
    const COS::Document::Ptr after = Open(path);
    for (COS::ObjNo gone : {6, 7, 8})
        EXPECT_FALSE(after->CheckIfIndirectObjectExists(COS::ObjID(gone, 0))) << gone;
    for (COS::ObjNo kept : {1, 2, 3, 4, 5})
        EXPECT_TRUE(after->CheckIfIndirectObjectExists(COS::ObjID(kept, 0))) << kept;
    COS::ObjectPtr content = after->ReadIndirectObject(COS::ObjID(4, 0));
    after->DecodeIndirectObject(*content);
    EXPECT_EQ(content->valueText, "0 0 1 rg 10 10 20 20 re f");
    const COS::ObjectPtr catalog = after->ReadIndirectObject(after->GetCatalogObjID());
    const COS::ConstObjectPtr extra = catalog->dictItems.Get("Extra");
    ASSERT_TRUE(extra && extra->kind == COS::Object::Type::Reference);
    COS::ObjectPtr linkedAfter = after->ReadIndirectObject(extra->objID);
    after->DecodeIndirectObject(*linkedAfter);
    EXPECT_EQ(linkedAfter->valueText, "Linked new stream");
    // Nothing of what was left behind, not even compressed.
    const std::string qdf = CommandOutput("qpdf --qdf --object-streams=disable '" + path + "' - 2>/dev/null");
    std::vector<std::string> views = {bytes, qdf};
    for (COS::ObjNo number = 1; number < 40; ++number)
        if (after->CheckIfIndirectObjectExists(COS::ObjID(number, 0))) {
            COS::ObjectPtr object = after->ReadIndirectObject(COS::ObjID(number, 0));
            if (object->kind == COS::Object::Type::Stream)
                after->DecodeIndirectObject(*object);
            views.push_back(object->valueText);
        }
    for (const char* gone : {"Old revision", "Nobody uses", "Unused stream", "Only an orphan", "Never linked"})
        for (const std::string& view : views)
            EXPECT_EQ(view.find(gone), std::string::npos) << gone;
}

// An image the rewrite cannot encode (16 bits a component, which the old
// file's version does not allow the encoder) keeps its data as stored: the
// save succeeds, qpdf finds the file clean and pdftoppm draws what it drew.
TEST_F(DocumentRewriteTest, ImagesTheEncoderCannotTakeKeepTheirStoredData)
{
    if (!HaveTool("qpdf") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf and pdftoppm";
    const std::string samples = Noise(16 * 16 * 2, 4);
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 48 48] /Contents 4 0 R "
               "/Resources << /XObject << /A 5 0 R >> >> >>");
    pdf.Add(4, ImageFile::Stream("", "q 48 0 0 48 0 0 cm /A Do Q\n"));
    pdf.Add(5, ImageFile::Stream("/ColorSpace /DeviceGray /BitsPerComponent 16 ", samples));
    pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R"));
    const std::string path = Path("deep.pdf");
    WriteBytes(path, pdf.bytes);
    const std::string before = Render(path, Path("before"));
    ASSERT_FALSE(before.empty());
    {
        std::unique_ptr<Document> document = OpenWritable(path);
        document->Rebuild();
        EXPECT_TRUE(Bastra::CaughtErrors([&] { document->Save(nullptr); }).empty());
    }
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    EXPECT_TRUE(Render(path, Path("after")) == before) << "the rewrite changed pixels";
    COS::ObjectPtr image = Open(path)->ReadIndirectObject(COS::ObjID(5, 0));
    EXPECT_FALSE(image->dictItems.Get("Filter"));
    EXPECT_TRUE(image->valueText == samples);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
