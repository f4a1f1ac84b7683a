// Images of the document: raw samples packed row by row with and without a
// soft mask, refused arguments (a stride shorter than its row among them)
// that leave the document untouched, image files and encoded images, and
// deletion; the saved files as qpdf and pdfimages read them.
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <FreeImagePlus.h>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using Testing::CodeOf;
using Testing::Failure;
using Testing::Wide;

// Exercises Document::AddImage and DeleteImage through a fixture that gives each test a new
// document. Counted sample bytes go in, and the stream data of the resulting image object is
// compared with the slices that should survive packing. To see the result from outside, the
// fixture draws the image on the first page, saves the file and hands its path to pdfimages and
// qpdf. Refusals are caught as pairs of error code and data strings, and object numbers taken
// before and after a refused AddImage show whether it created anything.
typedef std::vector<std::uint8_t> Bytes;

// Bytes 0, 1, 2, ... of the given count.
Bytes Counting(std::size_t count)
{
    // Each byte equals its index, so a slice tells which sample positions it came from. Values
    // wrap to 0 after 255; the buffers here hold 64 bytes or fewer, so no value repeats within
    // one.
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// Half-open range: from is included, to is not, so Slice(mask, 8, 13) gives the five bytes 8 to
// 12. The caller must keep to within the size.
std::string Slice(const Bytes& bytes, std::size_t from, std::size_t to)
{
    return std::string(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(to));
}

// pdfimages -list: type, width, height, colour, components and bits.
std::vector<std::string> ListImages(const std::string& path)
{
    std::vector<std::string> rows;
    for (const std::vector<std::string>& c : COS::Testing::PdfImagesList(path))
        rows.push_back(c[2] + " " + c[3] + "x" + c[4] + " " + c[5] + " " + c[6] + " " + c[7]);
    return rows;
}

class DocumentImagesTest : public Testing::DocumentFacadeTest
{
protected:
    std::vector<std::string> NeededTools() const override { return {"qpdf", "pdfimages"}; }

    void SetUp() override
    {
        Testing::DocumentFacadeTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be looked for
        // here before a document is made.
        if (IsSkipped())
            return;
        document.reset(new Document(Testing::StandardOptions()));
    }

    // The next object number the document hands out: the same before and
    // after a call that made nothing (each probe takes one number).
    COS::ObjNo NextNumberAfterProbe() { return document->GetCore()->m_Document.AddNewObject().number; }

    // The image drawn over the whole first page, saved; the path, once qpdf
    // finds the file clean.
    std::string SaveWithImage(const Image::Ptr& image, const std::string& name)
    {
        const Core::Ptr core = document->GetCore();
        ADP::Dictionary_PagePtr page = core->m_Pages.at(0);
        if (page->resources.IsEmpty())
            page->resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
        page->resources->xObject.first["Im0"] = image->m_XObject;
        ADP::StreamPtr contents(new ADP::Stream());
        // An image fills the unit square in PDF, so the matrix scales it to 612 x 792 points, and
        // q and Q keep that scaling from reaching anything else on the page.
        contents->data = "q 612 0 0 792 0 0 cm /Im0 Do Q";
        core->m_Document.AddNewObject(contents);
        page->contentsStream = contents;
        const std::string path = Path(name);
        document->SaveTo(Wide(path), nullptr);
        std::string check;
        // EXPECT rather than ASSERT, because a function that returns a value cannot use gtest's
        // ASSERT macros; the path comes back even when the check fails.
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }

    // A 6 x 4 RGB picture in the given format, written by FreeImage.
    std::string MakePicture(const std::string& name, FREE_IMAGE_FORMAT format)
    {
        fipImage picture(FIT_BITMAP, 6, 4, 24);
        for (unsigned y = 0; y < 4; ++y) {
            BYTE* row = picture.getScanLine(y);
            // Six pixels of three bytes make 18 bytes; FreeImage pads the scan line to 20, and the
            // last two are left alone. Values are cut to a byte: i = 17, y = 3 gives 371, stored
            // as 115.
            for (unsigned i = 0; i < 18; ++i)
                row[i] = BYTE(i * 13 + y * 50);
        }
        const std::string path = Path(name);
        EXPECT_TRUE(picture.save(format, path.c_str()));
        return path;
    }

    boost::shared_ptr<Document> document;
};

TEST_F(DocumentImagesTest, RawSamplesArePackedRowByRow)
{
    struct Row
    {
        const char* name;
        std::uint32_t width, stride, height;
        ColorSpace space;
        std::uint8_t bits;
        // What falls between these half-open ranges is row padding that must not reach the stream.
        std::vector<std::pair<std::size_t, std::size_t>> kept; // byte ranges of the samples, in order
        const char* listed;                                    // pdfimages -list
    };
    // Row lengths round up to whole bytes: 3 RGB pixels at 8 bits take 9 bytes, so a stride of 12
    // leaves 3 to drop; 10 one-bit pixels take 2 of 3; one 16-bit CMYK pixel takes 4 x 2 = 8, the
    // full stride.
    const std::vector<Row> rows = {
        {"RGB, padded rows", 3, 12, 2, ColorSpace::SRGB, 8, {{0, 9}, {12, 21}}, "image 3x2 rgb 3 8"},
        {"RGB, packed rows", 3, 9, 2, ColorSpace::SRGB, 8, {{0, 18}}, "image 3x2 rgb 3 8"},
        {"1-bit gray of width 10", 10, 3, 3, ColorSpace::Gray18, 1, {{0, 2}, {3, 5}, {6, 8}}, "image 10x3 gray 1 1"},
        {"16-bit CMYK of width 1", 1, 8, 2, ColorSpace::CMYK, 16, {{0, 16}}, "image 1x2 cmyk 4 16"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        document.reset(new Document(Testing::StandardOptions()));
        const Bytes samples = Counting(std::size_t(row.stride) * row.height);
        const Image::Ptr image = document->AddImage(row.width, row.stride, row.height, row.space, row.bits,
                                                    samples.data(), 0, 0, 0, 0, nullptr);
        ASSERT_TRUE(image && !image->m_XObject.IsEmpty());
        std::string expected;
        for (const auto& range : row.kept)
            expected += Slice(samples, range.first, range.second);
        EXPECT_EQ(image->m_XObject->data, expected);
        EXPECT_EQ(image->GetWidth(), row.width);
        EXPECT_EQ(image->GetHeight(), row.height);
        EXPECT_EQ(image->GetBPCADP(), row.bits);
        EXPECT_TRUE(image->m_XObject->SMask.IsEmpty());
        // Placed on no page, yet saved with the document.
        const std::string unplaced = Path("unplaced.pdf");
        document->SaveTo(Wide(unplaced), nullptr);
        // The object is looked up by the number it has in memory, so the save has to keep that
        // number. An image that no page refers to would be missing here if the save wrote only
        // what the pages reach.
        EXPECT_NE(CommandOutput("qpdf --show-object=" +
                                std::to_string(image->m_XObject.GetObjID().number) + " '" + unplaced + "' 2>&1")
                      .find("/Subtype /Image"),
                  std::string::npos);
        document.reset(new Document(Testing::StandardOptions()));
        const Image::Ptr placed = document->AddImage(row.width, row.stride, row.height, row.space, row.bits,
                                                     samples.data(), 0, 0, 0, 0, nullptr);
        EXPECT_EQ(ListImages(SaveWithImage(placed, "placed.pdf")), std::vector<std::string>{row.listed});
    }
}

TEST_F(DocumentImagesTest, MaskSamplesBecomeAGraySoftMaskOfTheirOwnSize)
{
    const Bytes samples = Counting(2 * 2 * 3);
    const Bytes mask = Counting(8 * 3); // stride 8, rows of 5 kept
    // After the colour samples come the mask's width 5, stride 8, height 3 and bits 8. The mask
    // has neither the size nor the padding of the 2 x 2 image, so mixing up the two sets of
    // arguments would show.
    const Image::Ptr image =
        document->AddImage(2, 6, 2, ColorSpace::SRGB, 8, samples.data(), 5, 8, 3, 8, mask.data());
    const ADP::Stream_XObject_ImagePtr soft = image->m_XObject->SMask;
    ASSERT_FALSE(soft.IsEmpty());
    EXPECT_EQ(soft->Width, 5u);
    EXPECT_EQ(soft->Height, 3u);
    EXPECT_EQ(soft->BitsPerComponent, 8);
    EXPECT_EQ(soft->data, Slice(mask, 0, 5) + Slice(mask, 8, 13) + Slice(mask, 16, 21));
    EXPECT_TRUE(image->HasMask());
    EXPECT_EQ(ListImages(SaveWithImage(image, "masked.pdf")),
              (std::vector<std::string>{"image 2x2 rgb 3 8", "smask 5x3 gray 1 8"}));
}

TEST_F(DocumentImagesTest, RefusedArgumentsMakeNothing)
{
    const Bytes samples = Counting(64);
    const std::uint8_t* s = samples.data();
    const std::string wrongParam = CodeOf(ERR_WRONG_PARAM);
    struct Row
    {
        const char* name;
        std::function<void()> call;
        std::vector<std::wstring> data;
    };
    Document& d = *document;
    // The refused strides miss by one byte: RGB of width 3 needs 9 and gets 8, a 17-pixel mask at
    // 1 bit needs 3 and gets 2. In the 32-bit case the row takes 4294967295 x 8 = 34359738360
    // bytes, which cut to 32 bits is 4294967288, less than the stride; a 32-bit product would let
    // it pass.
    const std::vector<Row> rows = {
        {"zero width", [&] { d.AddImage(0, 3, 1, ColorSpace::SRGB, 8, s, 0, 0, 0, 0, nullptr); }, {L"0", L"3", L"1"}},
        {"zero stride", [&] { d.AddImage(1, 0, 1, ColorSpace::SRGB, 8, s, 0, 0, 0, 0, nullptr); }, {L"1", L"0", L"1"}},
        {"zero height", [&] { d.AddImage(1, 3, 0, ColorSpace::SRGB, 8, s, 0, 0, 0, 0, nullptr); }, {L"1", L"3", L"0"}},
        {"no samples",
         [&] { d.AddImage(1, 3, 1, ColorSpace::SRGB, 8, nullptr, 0, 0, 0, 0, nullptr); },
         {L"1", L"3", L"1"}},
        {"3 bits", [&] { d.AddImage(1, 3, 1, ColorSpace::SRGB, 3, s, 0, 0, 0, 0, nullptr); }, {L"3"}},
        {"0 bits", [&] { d.AddImage(1, 3, 1, ColorSpace::SRGB, 0, s, 0, 0, 0, 0, nullptr); }, {L"0"}},
        // A stride below the row would read past the caller's rows.
        {"stride below the RGB row",
         [&] { d.AddImage(3, 8, 2, ColorSpace::SRGB, 8, s, 0, 0, 0, 0, nullptr); },
         {L"3", L"8", L"2"}},
        {"stride below the 16-bit CMYK row",
         [&] { d.AddImage(1, 7, 1, ColorSpace::CMYK, 16, s, 0, 0, 0, 0, nullptr); },
         {L"1", L"7", L"1"}},
        // A width whose row needs more than 32 bits cannot fit any stride.
        {"row length beyond 32 bits",
         [&] { d.AddImage(0xFFFFFFFFu, 0xFFFFFFFFu, 1, ColorSpace::CMYK, 16, s, 0, 0, 0, 0, nullptr); },
         {L"4294967295", L"4294967295", L"1"}},
        {"mask of zero height",
         [&] { d.AddImage(1, 3, 1, ColorSpace::SRGB, 8, s, 2, 2, 0, 8, s); },
         {L"2", L"2", L"0"}},
        {"mask of 12 bits", [&] { d.AddImage(1, 3, 1, ColorSpace::SRGB, 8, s, 2, 2, 1, 12, s); }, {L"12"}},
        {"mask stride below its row",
         [&] { d.AddImage(1, 3, 1, ColorSpace::SRGB, 8, s, 9, 8, 1, 8, s); },
         {L"9", L"8", L"1"}},
        {"mask stride below its 1-bit row",
         [&] { d.AddImage(1, 3, 1, ColorSpace::SRGB, 8, s, 17, 2, 1, 1, s); },
         {L"17", L"2", L"1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The probe itself uses a number. With 12 here, the probe after the call must give 13; 14
        // or more would mean the refused call had made an object.
        const COS::ObjNo before = NextNumberAfterProbe();
        const auto failure = Failure(row.call);
        EXPECT_EQ(failure.first, wrongParam);
        EXPECT_EQ(failure.second, row.data);
        EXPECT_EQ(NextNumberAfterProbe(), before + 1);
    }
    // Without mask samples the other mask arguments are not looked at.
    const Image::Ptr image = d.AddImage(1, 3, 1, ColorSpace::SRGB, 8, s, 0, 0, 0, 3, nullptr);
    // The call passes 3 mask bits, a depth refused for samples, and still succeeds because the
    // mask pointer is null.
    EXPECT_TRUE(image->m_XObject->SMask.IsEmpty());
}

TEST_F(DocumentImagesTest, FilesAndEncodedImages)
{
    const std::string png = MakePicture("six.png", FIF_PNG);
    const Image::Ptr fromFile = document->AddImage(Wide(png));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->GetWidth(), 6u);
    EXPECT_EQ(fromFile->GetHeight(), 4u);

    std::ifstream in(MakePicture("six.jpg", FIF_JPEG), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Image::Ptr fromMemory =
        document->AddImage(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    EXPECT_EQ(fromMemory->GetWidth(), 6u);
    EXPECT_EQ(ListImages(SaveWithImage(fromMemory, "jpeg.pdf")), std::vector<std::string>{"image 6x4 rgb 3 8"});

    const std::string missing = Path("missing.png");
    const std::uint8_t byte = 0;
    struct Row
    {
        const char* name;
        std::function<void()> call;
        std::string code;
        std::vector<std::wstring> data;
    };
    // For data in memory the two strings are flags, null pointer and zero size: {1, 0} is a null
    // pointer with size 4, {0, 1} a valid pointer with size 0.
    const std::vector<Row> rows = {
        {"empty path", [&] { document->AddImage(std::wstring()); }, CodeOf(ERR_WRONG_PARAM), {}},
        {"nothing at the path", [&] { document->AddImage(Wide(missing)); }, CodeOf(ERR_WRONG_PARAM),
         {Wide(missing)}},
        {"a folder passes the check and fails in the import", [&] { document->AddImage(Wide(Path(""))); },
         CodeOf(ERR_WRONG_FORMAT), {}},
        {"null data", [&] { document->AddImage(nullptr, 4); }, CodeOf(ERR_WRONG_PARAM), {L"1", L"0"}},
        {"zero size", [&] { document->AddImage(&byte, 0); }, CodeOf(ERR_WRONG_PARAM), {L"0", L"1"}},
        {"bytes of no image", [&] { document->AddImage(&byte, 1); }, CodeOf(ERR_WRONG_FORMAT), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto failure = Failure(row.call);
        EXPECT_EQ(failure.first, row.code);
        if (row.code == CodeOf(ERR_WRONG_PARAM))
            EXPECT_EQ(failure.second, row.data);
    }
}

TEST_F(DocumentImagesTest, DeletingAnImage)
{
    const Bytes samples = Counting(3);
    const Image::Ptr image = document->AddImage(1, 3, 1, ColorSpace::SRGB, 8, samples.data(), 0, 0, 0, 0, nullptr);
    const COS::ObjNo number = image->m_XObject.GetObjID().number;
    document->DeleteImage(image);
    const std::string path = Path("deleted.pdf");
    document->SaveTo(Wide(path), nullptr);
    std::string check;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    // Searching for the image type rather than for an error keeps the check valid whether the
    // number is absent or used again by another kind of object.
    EXPECT_EQ(CommandOutput("qpdf --show-object=" + std::to_string(number) + " '" + path + "' 2>/dev/null")
                  .find("/Image"),
              std::string::npos);

    // Built directly instead of through AddImage. One gray pixel of 8 bits needs one byte, and
    // std::string(1, '\0') holds it where a bare "\0" literal would give an empty string. Deleting
    // it must fail with another code than the null pointer does.
    const Image::Ptr inlineImage(new Image(document->GetCore(), 1, 1, ADP::ColorSpacePtr(new ADP::ColorSpace(
                                                                             ADP::ColorSpace::Type::DeviceGray)),
                                           8, COS::NameString(), false, {}, false, std::string(1, '\0')));
    EXPECT_EQ(Failure([&] { document->DeleteImage(Image::Ptr()); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { document->DeleteImage(inlineImage); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

TEST_F(DocumentImagesTest, AnImageOfAnotherDocumentIsRefusedAndNothingIsDeleted)
{
    // Two new documents hand out the same numbers: this document's image and
    // the other's share theirs.
    const Bytes samples = Counting(3);
    const Image::Ptr own = document->AddImage(1, 3, 1, ColorSpace::SRGB, 8, samples.data(), 0, 0, 0, 0, nullptr);
    Document other(Testing::StandardOptions());
    const Image::Ptr foreign = other.AddImage(1, 3, 1, ColorSpace::SRGB, 8, samples.data(), 0, 0, 0, 0, nullptr);
    const COS::ObjNo number = own->m_XObject.GetObjID().number;
    // The premise of the test: with different numbers, a deletion that went by number alone would
    // miss this document's image and the mistake would stay hidden.
    ASSERT_EQ(foreign->m_XObject.GetObjID().number, number);

    EXPECT_EQ(Failure([&] { document->DeleteImage(foreign); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    const std::string path = SaveWithImage(own, "kept.pdf");
    ASSERT_FALSE(path.empty());
    // The image with the shared number must still be there, so the refused call removed nothing on
    // its way.
    EXPECT_NE(CommandOutput("qpdf --show-object=" + std::to_string(number) + " '" + path + "' 2>/dev/null")
                  .find("/Image"),
              std::string::npos);
    EXPECT_EQ(ListImages(path).size(), 1u);
    // Its own document deletes it.
    other.DeleteImage(foreign);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
