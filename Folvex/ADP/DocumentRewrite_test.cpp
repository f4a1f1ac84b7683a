// What a full rewrite carries over unchanged: the pixels of images that had
// no filter (stored losslessly unless the caller asks for lossy), checked
// with qpdf and pdftoppm.
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/Document.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::HaveTool;
using COS::Testing::QpdfCheckClean;
using COS::Testing::Render;
using COS::Testing::Wide;
using COS::Testing::WriteBytes;

std::unique_ptr<Document> OpenWritable(const std::string& path)
{
    return std::unique_ptr<Document>(new Document(boost::make_shared<IO::File>(Wide(path), false, false),
                                                  COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr));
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
    EXPECT_EQ(Render(path, Path("after")), before) << "the rewrite changed pixels";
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
        EXPECT_EQ(stream->valueText, *image.second);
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

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
