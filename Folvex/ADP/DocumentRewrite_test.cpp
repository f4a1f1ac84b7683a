// What a full rewrite carries over unchanged: the pixels of images that had
// no filter (stored losslessly unless the caller asks for lossy), and the
// encryption of a file opened with its password (the same dictionary, key
// and first file identifier), checked with qpdf and pdftoppm.
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/Document.h"

#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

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

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
