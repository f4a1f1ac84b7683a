// Images the document store writes when asked for lossy compression, which
// codes grey, RGB and CMYK images of 4, 8 and 16 bits as JPEG 2000: the file
// passes qpdf, renders in pdftoppm and mutool as the same file written
// losslessly (within a few steps), and the images decode back to nearly
// their samples.
#include "Folvex/COS/Store/DocumentWriteTesting.h"

#include "Folvex/COS/Filter/JpxTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;
namespace Jpx = Vantrelle::Folvex::COS::Filter::JpxTesting;

namespace {

class DocumentJpx : public DocumentWriteTest
{
};

const std::uint32_t c_Width = 40, c_Height = 30;

struct Picture
{
    unsigned components, bits;
};
const Picture c_Pictures[] = {{1, 8}, {3, 8}, {4, 8}, {1, 16}, {3, 16}, {1, 4}};

// A PDF 1.7 file of one page showing every picture side by side, each
// encoded by the document as the settings say; the encoded images are kept.
std::string WritePictures(const Compression& settings, std::vector<Object>& images)
{
    std::string file;
    Document::Ptr document = NewDocument(file, Format(PDF_1_7));
    document->SetCompression(settings);
    const ObjID pages = document->CreateIndirectObject();
    const ObjID page = document->CreateIndirectObject();
    const ObjID contents = document->CreateIndirectObject();
    Object xobjects = Dict({});
    std::string content;
    images.clear();
    for (std::size_t k = 0; k < std::size(c_Pictures); ++k) {
        const Picture& p = c_Pictures[k];
        Object image;
        image.MakeStream(Jpx::SmoothAtDepth(c_Width, c_Height, p.components, p.bits));
        image.dictItems.Set("Type", Name("XObject"));
        image.dictItems.Set("Subtype", Name("Image"));
        image.dictItems.Set("Width", Int(c_Width));
        image.dictItems.Set("Height", Int(c_Height));
        image.dictItems.Set("ColorSpace", Name(Jpx::SpaceOf(p.components)));
        image.dictItems.Set("BitsPerComponent", Int(p.bits));
        document->EncodeIndirectObject(image, nullptr, false);
        const ObjID id = document->CreateIndirectObject();
        document->WriteIndirectObject(id, image);
        images.push_back(image);
        const std::string name = "Im" + std::to_string(k);
        xobjects.dictItems.Set(name, Ref(id));
        content += "q " + std::to_string(c_Width) + " 0 0 " + std::to_string(c_Height) + " " +
                   std::to_string(k * c_Width) + " 0 cm /" + name + " Do Q\n";
    }
    document->WriteIndirectObject(document->GetCatalogObjID(), Dict({{"Pages", Ref(pages)}}));
    ObjectPtr kids = boost::make_shared<Object>();
    kids->MakeArray();
    kids->arrayItems.PushBack(Ref(page));
    document->WriteIndirectObject(pages, Dict({{"Type", Name("Pages")}, {"Kids", kids}, {"Count", Int(1)}}));
    ObjectPtr resources = boost::make_shared<Object>(Dict({{"XObject", boost::make_shared<Object>(xobjects)}}));
    document->WriteIndirectObject(
        page, Dict({{"Type", Name("Page")},
                    {"Parent", Ref(pages)},
                    {"MediaBox", IntArray({0, 0, static_cast<long long>(c_Width * std::size(c_Pictures)), c_Height})},
                    {"Resources", resources},
                    {"Contents", Ref(contents)}}));
    Object stream;
    stream.MakeStream(content);
    document->EncodeIndirectObject(stream, nullptr, false);
    document->WriteIndirectObject(contents, stream);
    EXPECT_TRUE(document->Finalize(nullptr));
    return file;
}

// The page at one pixel a point, as PPM samples.
std::string Rendered(const std::string& tool, const std::string& path, const std::string& output)
{
    const std::string command = tool == "pdftoppm"
                                    ? "pdftoppm -r 72 -singlefile '" + path + "' '" + output + "'"
                                    : "mutool draw -q -r 72 -o '" + output + ".ppm' '" + path + "'";
    if (!RunCommand(command + " 2>/dev/null"))
        return std::string();
    std::uint32_t width = 0, height = 0;
    unsigned maximum = 0;
    return Jpx::PnmSamples(ReadBytes(output + ".ppm"), width, height, maximum);
}

TEST_F(DocumentJpx, LossySettingsWriteJpegTwoThousand)
{
    std::vector<Object> jpx, flate;
    Compression lossy;
    lossy.imageCompr = Compression::IMAGE_COMPR_LOSSY;
    const std::string jpxFile = WritePictures(lossy, jpx);
    Compression lossless;
    lossless.imageCompr = Compression::IMAGE_COMPR_LOSSLESS;
    const std::string flateFile = WritePictures(lossless, flate);

    std::string bytes;
    Document::Ptr reader = NewDocument(bytes, Format(PDF_1_7));
    for (std::size_t k = 0; k < jpx.size(); ++k) {
        const Picture& p = c_Pictures[k];
        SCOPED_TRACE(std::to_string(p.components) + " components of " + std::to_string(p.bits) + " bits");
        ASSERT_EQ(jpx[k].dictItems.Get("Filter")->valueText, "JPXDecode");
        // The default quality, 100, moves samples by a step or two.
        Object image = jpx[k];
        ASSERT_TRUE(reader->DecodeIndirectObject(image));
        const std::string samples = Jpx::SmoothAtDepth(c_Width, c_Height, p.components, p.bits);
        EXPECT_LE(Jpx::LargestDifference(image.valueText, Jpx::Widened(samples, c_Width, c_Height, p.components, p.bits),
                                         p.bits),
                  p.bits > 8 ? 16u : 4u);
        EXPECT_EQ(image.dictItems.Get("BitsPerComponent")->ToInt(), std::max(p.bits, 8u));
    }

    const std::string jpxPath = PathOf("jpx.pdf"), flatePath = PathOf("flate.pdf");
    WriteBytes(jpxPath, jpxFile);
    WriteBytes(flatePath, flateFile);
    if (HaveTool("qpdf")) {
        std::string output;
        EXPECT_TRUE(QpdfCheckClean(jpxPath, &output)) << output;
    }
    for (const char* tool : {"pdftoppm", "mutool"}) {
        if (!HaveTool(tool))
            continue;
        SCOPED_TRACE(tool);
        const std::string expected = Rendered(tool, flatePath, PathOf("flate"));
        const std::string rendered = Rendered(tool, jpxPath, PathOf("jpx"));
        ASSERT_EQ(expected.size(), std::size_t(c_Width) * std::size(c_Pictures) * c_Height * 3);
        ASSERT_EQ(rendered.size(), expected.size());
        // The irreversible wavelet moves samples by a step or two, and
        // 16-bit samples are narrowed to 8 bits differently on the two
        // roads.
        EXPECT_LE(Jpx::LargestDifference(rendered, expected), 5u);
    }
}

} // namespace
