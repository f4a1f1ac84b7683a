// The image handle: images Ghostscript wrote, converted and compared with
// poppler's rendering; hand-made XObjects and inline images for the getters,
// masks, damaged data, copies and export.
#include "Folvex/DAL/Images/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "Folvex/DAL/Document/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

typedef std::vector<std::uint8_t> Bytes;
typedef ADP::ColorSpace::Type Family;
using COS::Testing::CommandOutput;
using Testing::Wide;

// A vector lets gtest compare whole buffers and print both sides when they differ.
Bytes ToBytes(const Folvex::MemoryObject& memory)
{
    return Bytes(memory.Data(), memory.Data() + memory.Size());
}

// Two digits per byte with the leading zero kept, so 0x0B becomes 0b; PostScript pairs the digits
// of a hex string, and a dropped zero would shift all that follow.
std::string Hex(const Bytes& bytes)
{
    std::string text;
    // Two digits and the terminating null.
    char digits[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// The pixels of a binary PPM, RGB, top row first; empty when it is none.
Bytes ReadPpm(const std::string& bytes, unsigned width, unsigned height)
{
    std::istringstream in(bytes);
    std::string magic;
    unsigned w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Takes exactly one whitespace byte after the maximum. Skipping whitespace in general would
    // also swallow leading pixels with values such as 10 or 32.
    in.get();
    // An unreadable file ends here as well, with an empty magic. The empty result then fails the
    // size check in the calling test.
    if (magic != "P6" || w != width || h != height || max != 255)
        return Bytes();
    Bytes pixels(std::size_t(w) * h * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    return pixels;
}

// Red, green, blue and alpha of an encoded image, top row first.
Bytes DecodeRgba(const Folvex::MemoryObject& encoded)
{
    Bytes pixels;
    // The stream wraps the caller's bytes without copying them, so encoded must live until it is
    // closed. The cast is needed because the function takes a non-const pointer.
    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(encoded.Data()), DWORD(encoded.Size()));
    FIBITMAP* loaded = FreeImage_LoadFromMemory(FreeImage_GetFileTypeFromMemory(memory, 0), memory, 0);
    FreeImage_CloseMemory(memory);
    // Data that FreeImage cannot load give an empty vector, which callers catch by asserting the
    // size.
    if (loaded == nullptr)
        return pixels;
    // The conversion makes a new bitmap and leaves the old one alone, so both have to be unloaded.
    // With 32 bits a pixel is 4 bytes, which the index 4 * x below relies on.
    FIBITMAP* wide = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    const unsigned width = FreeImage_GetWidth(wide), height = FreeImage_GetHeight(wide);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(wide, int(height - 1 - y));
        // The FI_RGBA constants are byte offsets that depend on the platform's channel order;
        // going through them gives red, green, blue, alpha whatever that order is.
        for (unsigned x = 0; x < width; ++x)
            for (int channel : {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, FI_RGBA_ALPHA})
                pixels.push_back(row[4 * x + channel]);
    }
    FreeImage_Unload(wide);
    return pixels;
}

// Gives each test a Core of its own and builders for image objects made in memory, without a PDF
// file behind them.
class ImageTest : public Testing::CoreTest
{
protected:
    void SetUp() override
    {
        Testing::CoreTest::SetUp();
        core = boost::make_shared<Core>(Testing::StandardOptions());
    }

    // Sets the family alone. An Indexed space still needs its base and highest index filled in by
    // the test.
    static ADP::ColorSpacePtr Space(Family family)
    {
        return ADP::ColorSpacePtr(new ADP::ColorSpace(family));
    }
    // Stores data as given, without comparing its length with the dimensions; the tests for
    // truncated data depend on that. The handle returned can still be changed after an Image has
    // been built on it.
    static ADP::Stream_XObject_ImagePtr XObject(std::uint32_t width, std::uint32_t height, Family family,
                                                std::uint8_t bits, const Bytes& data)
    {
        ADP::Stream_XObject_ImagePtr image(new ADP::Stream_XObject_Image());
        image->Width = width;
        image->Height = height;
        image->ColorSpace = Space(family);
        image->BitsPerComponent = bits;
        image->data.assign(data.begin(), data.end());
        return image;
    }

    Core::Ptr core;
};

// Builds one PostScript page per case, has Ghostscript turn them into a PDF, and compares
// GetSamples with the pixels pdftoppm paints. Both programs must be installed, as a failing
// command ends the test.
TEST_F(ImageTest, SamplesAgreeWithPopplersRendering)
{
    // One 8 x 6 image a page; at 720 dpi each image pixel is a block of 10
    // x 10, whose centre poppler paints with that pixel alone.
    const unsigned W = 8, H = 6;
    struct Row
    {
        const char* name;
        const char* setup; // colour space, or the fill of a stencil
        // Here converted is the number of components per pixel expected from GetSamples: gray
        // stays at 1, while Indexed and Separation over RGB come out as 3.
        unsigned bits, components, converted;
        bool stencil;
    };
    const std::vector<Row> rows = {
        {"8-bit gray", "/DeviceGray setcolorspace", 8, 1, 1, false},
        {"8-bit RGB", "/DeviceRGB setcolorspace", 8, 3, 3, false},
        {"4-bit RGB", "/DeviceRGB setcolorspace", 4, 3, 3, false},
        {"1-bit gray", "/DeviceGray setcolorspace", 1, 1, 1, false},
        {"a stencil mask", "0 0 0 setrgbcolor", 1, 1, 1, true},
        {"2-bit Indexed", "[/Indexed /DeviceRGB 3 <ff0000 00ff00 0000ff 80c040>] setcolorspace", 2, 1, 3, false},
        {"8-bit Separation over RGB",
         "[/Separation /Spot /DeviceRGB {dup 0.5 mul exch 1 exch sub 0.2}] setcolorspace", 8, 1, 3, false},
    };
    // A page of 8 x 6 points at 720 dpi has 10 dots per point, so it renders as 80 x 60.
    std::string ps = "%!PS\n<< /PageSize [8 6] >> setpagedevice\n";
    for (const Row& row : rows) {
        // Rows are padded to whole bytes: 8 pixels of 4-bit RGB take 96 bits, or 12 bytes.
        const unsigned rowBytes = (W * row.components * row.bits + 7) / 8;
        Bytes data(rowBytes * H);
        // As 37 is odd, the values do not repeat within 256 bytes, and the largest image here has
        // 144. A swapped row or component therefore changes the data.
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = std::uint8_t(i * 37 + 11);
        ps += std::string(row.setup) + " 8 6 scale\n";
        // The matrix flips the y axis so that the first data row lands at the top, the order in
        // which samples and rendering are compared. The 2-bit case needs Decode 0 3 because
        // Indexed samples decode to table indexes, not to the range 0 to 1.
        if (row.stencil)
            ps += "8 6 true [8 0 0 -6 0 6] {<" + Hex(data) + ">} imagemask\n";
        else
            ps += "<< /ImageType 1 /Width 8 /Height 6 /BitsPerComponent " + std::to_string(row.bits) +
                  " /Decode [" + (row.components == 1 ? (row.bits == 2 ? "0 3" : "0 1") : "0 1 0 1 0 1") +
                  "] /ImageMatrix [8 0 0 -6 0 6] /DataSource <" + Hex(data) + "> >> image\n";
        ps += "showpage\n";
    }
    COS::Testing::WriteBytes(Path("images.ps"), ps);
    const std::string pdf = Path("images.pdf");
    // An inline limit of 0 makes the images XObjects, which the lookup in the page resources
    // needs. Flate without automatic filter choice, no downsampling and unchanged colours keep the
    // samples exact; a lossy codec would spoil the comparison.
    ASSERT_TRUE(COS::Testing::RunCommand(
        "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dMaxInlineImageSize=0 -dAutoFilterColorImages=false "
        "-dAutoFilterGrayImages=false -dColorImageFilter=/FlateEncode -dGrayImageFilter=/FlateEncode "
        "-dDownsampleColorImages=false -dDownsampleGrayImages=false -dDownsampleMonoImages=false "
        "-dColorConversionStrategy=/LeaveColorUnchanged -sOutputFile='" +
        pdf + "' '" + Path("images.ps") + "' 2>&1"));

    const Core::Ptr opened = OpenCore(pdf);
    // The loop indexes pages and rows together, so the counts must agree before it starts.
    ASSERT_EQ(opened->m_Pages.size(), rows.size());
    for (std::size_t page = 0; page < rows.size(); ++page) {
        const Row& row = rows[page];
        SCOPED_TRACE(row.name);
        const ADP::Dictionary_ResourcePtr resources = opened->m_Pages[page]->resources;
        ASSERT_FALSE(resources.IsEmpty());
        // With exactly one entry, begin() is the page's image whatever name Ghostscript gave it.
        ASSERT_EQ(resources->xObject.first.size(), 1u);
        const Image image(opened, resources->xObject.first.begin()->second);
        EXPECT_EQ(image.IsMask(), row.stencil);
        // Holds for the sources of 1, 2 and 4 bits too: their converted samples have 8.
        EXPECT_EQ(image.GetBPC(), 8);
        const Bytes samples = ToBytes(image.GetSamples());
        const unsigned components = row.converted;
        ASSERT_EQ(samples.size(), std::size_t(W * H * components));

        const std::string stem = Path("page" + std::to_string(page + 1));
        // With -singlefile the output is named stem.ppm, without a page number added.
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 720 -singlefile -f " + std::to_string(page + 1) + " -l " +
                                             std::to_string(page + 1) + " '" + pdf + "' '" + stem + "'"));
        const Bytes shown = ReadPpm(COS::Testing::ReadBytes(stem + ".ppm"), 10 * W, 10 * H);
        // 100 dots per image pixel x 3 bytes. This also rejects the empty result of ReadPpm before
        // it is indexed.
        ASSERT_EQ(shown.size(), std::size_t(300 * W * H));
        int worst = 0;
        for (std::size_t pixel = 0; pixel < W * H; ++pixel) {
            // Index of the dot at the middle of the pixel's block. Pixel 9 is column 1 of row 1:
            // (5 + 10) x 80 + 5 + 10 = 1215.
            const std::size_t centre = (5 + 10 * (pixel / W)) * 10 * W + 5 + 10 * (pixel % W);
            for (unsigned c = 0; c < 3; ++c) {
                // A gray sample is compared with red, green and blue in turn, since the PPM has
                // three channels even for gray.
                const int ours = samples[pixel * components + (components == 1 ? 0 : c)];
                worst = std::max(worst, std::abs(ours - int(shown[centre * 3 + c])));
            }
        }
        // The largest difference on the page is checked once, which gives one message instead of
        // one per sample. Two levels out of 255 are tolerated.
        EXPECT_LE(worst, 2);
    }
}

TEST_F(ImageTest, GettersAndSamplesOfXObjects)
{
    // 16-bit DeviceRGB, 2 x 1: kept at 16 bits in the default RGB space.
    const Bytes wide = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22, 0x33, 0x44};
    // The test keeps this handle and changes the image through it later, while plain stays the
    // same object.
    const ADP::Stream_XObject_ImagePtr deep = XObject(2, 1, Family::DeviceRGB, 16, wide);
    const Image plain(core, deep);
    EXPECT_FALSE(plain.IsInline());
    EXPECT_EQ(plain.GetWidth(), 2u);
    EXPECT_EQ(plain.GetBPCADP(), 16);
    EXPECT_EQ(plain.GetBPC(), 16);
    EXPECT_FALSE(plain.HasMask());
    EXPECT_EQ(plain.GetColorSpace(), ColorSpace::SRGB);
    // The bytes come back unchanged, so 16-bit samples are given with the high byte first, as PDF
    // stores them.
    EXPECT_EQ(ToBytes(plain.GetSamples()), wide);

    // With a soft mask: RGBA in Adobe RGB at 8 bits, the mask as alpha. The
    // getters see the change of the XObject.
    ADP::Stream_XObject_ImagePtr softMask = XObject(2, 1, Family::DeviceGray, 8, {40, 200});
    deep->SMask = softMask;
    EXPECT_TRUE(plain.HasMask());
    EXPECT_EQ(plain.GetBPC(), 8);
    EXPECT_EQ(plain.GetColorSpace(), ColorSpace::AdobeRGB);
    const Bytes rgba = ToBytes(plain.GetSamples());
    // Two pixels of four bytes; the alpha values are therefore at offsets 3 and 7.
    ASSERT_EQ(rgba.size(), 8u);
    EXPECT_EQ(rgba[3], 40);
    EXPECT_EQ(rgba[7], 200);
    // A matte whose mask is of another size fails in the de-blending.
    softMask->Width = 3;
    softMask->Matte = {0, 0, 0};
    EXPECT_EQ(Testing::Failure([&] { plain.GetSamples(); }).first, Testing::CodeOf(ERR_WRONG_PARAM));

    // CMYK goes to Adobe RGB, three components a pixel.
    const Image cmyk(core, XObject(2, 2, Family::DeviceCMYK, 8, Bytes(16, 30)));
    EXPECT_EQ(cmyk.GetColorSpace(), ColorSpace::AdobeRGB);
    EXPECT_EQ(cmyk.GetSamples().Size(), 12u);

    // Indexed images come out at 8 bits.
    ADP::Stream_XObject_ImagePtr indexed = XObject(2, 2, Family::Indexed, 4, Bytes(2));
    indexed->ColorSpace->IndexedParams.Base = Space(Family::DeviceRGB);
    indexed->ColorSpace->IndexedParams.HiVal = 15;
    EXPECT_EQ(Image(core, indexed).GetBPC(), 8);

    // An image that is no mask and has no colour space has no depth of its
    // converted samples either: reading the missing space fails.
    const ADP::Stream_XObject_ImagePtr bare = XObject(2, 2, Family::DeviceGray, 8, Bytes(4));
    bare->ColorSpace = ADP::ColorSpacePtr();
    const Image spaceless(core, bare);
    // This getter gives the image's own depth and works without a colour space; GetBPC describes
    // the converted samples and cannot.
    EXPECT_EQ(spaceless.GetBPCADP(), 8);
    EXPECT_EQ(Testing::Failure([&] { spaceless.GetBPC(); }).first, Testing::CodeOf(ERR_MM_GENERAL_FAILURE));

    // Data cut short read as zeros: 4 x 3 gray holding two rows.
    const Image cut(core, XObject(4, 3, Family::DeviceGray, 8, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ToBytes(cut.GetSamples()), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}));
    // ... unless the padding would exceed the limit.
    const Image huge(core, XObject(65536, 65536, Family::DeviceGray, 8, {1}));
    EXPECT_EQ(Testing::Failure([&] { huge.GetSamples(); }).first, Testing::CodeOf(ERR_PDF_STREAM_CORRUPTED));
}

TEST_F(ImageTest, InlineImagesAreCheckedAndCopiedOnlyWhenSelfContained)
{
    const COS::NameString none;
    // A stencil of 4 x 1: bits 0101 show black, white, black, white.
    const Image stencil(core, 4, 1, ADP::ColorSpacePtr(), 1, none, true, {}, false, std::string(1, '\x50'));
    EXPECT_TRUE(stencil.IsInline());
    EXPECT_EQ(stencil.GetBPCADP(), 1);
    // No space was passed for the stencil, and the getter is expected to answer with DeviceGray
    // rather than an empty handle.
    EXPECT_EQ(stencil.GetColorSpaceADP()->Family, Family::DeviceGray);
    EXPECT_FALSE(stencil.HasMask());
    EXPECT_EQ(ToBytes(stencil.GetSamples()), (Bytes{0, 255, 0, 255}));

    ADP::ColorSpacePtr indexedString = Space(Family::Indexed);
    indexedString->IndexedParams.Base = Space(Family::DeviceRGB);
    // Two RGB entries of 3 bytes, matching the highest index of 1 set below.
    indexedString->IndexedParams.Lookup_String = std::string(6, '\x10');
    indexedString->IndexedParams.HiVal = 1;
    const Image indexed(core, 2, 1, indexedString, 8, none, false, {}, false, std::string(2, '\1'));
    EXPECT_EQ(indexed.GetBPC(), 8);
    ADP::ColorSpacePtr indexedStream = Space(Family::Indexed);
    indexedStream->IndexedParams.Base = Space(Family::DeviceRGB);
    // Differs from the space above in keeping its table in a stream instead of a string, which the
    // constructor must refuse for an inline image.
    indexedStream->IndexedParams.Lookup_Stream = ADP::StreamPtr(new ADP::Stream());

    struct Row
    {
        const char* name;
        std::function<void()> call;
        // The values the error must carry besides its code. Among these cases the wrong depth is
        // the one that has any.
        std::vector<std::wstring> data;
    };
    // One byte is a complete 1 x 1 image at 8-bit gray, so the cases using that form fail for the
    // reason in their name and not for missing data.
    const std::string one(1, '\0');
    const std::vector<Row> rows = {
        {"no core", [&] { Image(Core::Ptr(), 1, 1, Space(Family::DeviceGray), 8, none, false, {}, false, one); }, {}},
        {"no width", [&] { Image(core, 0, 1, Space(Family::DeviceGray), 8, none, false, {}, false, one); }, {}},
        {"3 bits", [&] { Image(core, 1, 1, Space(Family::DeviceGray), 3, none, false, {}, false, one); }, {L"3"}},
        {"no colour space", [&] { Image(core, 1, 1, ADP::ColorSpacePtr(), 8, none, false, {}, false, one); }, {}},
        {"a direct CalRGB space", [&] { Image(core, 1, 1, Space(Family::CalRGB), 8, none, false, {}, false, one); },
         {}},
        {"a lookup in a stream", [&] { Image(core, 1, 1, indexedStream, 8, none, false, {}, false, one); }, {}},
        {"a stencil without samples", [&] { Image(core, 1, 1, ADP::ColorSpacePtr(), 1, none, true, {}, false, ""); },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto failure = Testing::Failure(row.call);
        EXPECT_EQ(failure.first, Testing::CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(failure.second, row.data);
    }

    // Into another document: a plain inline image goes, an XObject and an
    // image whose space is an object of this document do not.
    const Core::Ptr other = boost::make_shared<Core>(Testing::StandardOptions());
    const Image rgb(core, 1, 1, Space(Family::DeviceRGB), 8, none, false, {}, false, std::string(3, '\x7f'));
    EXPECT_EQ(Image(other, rgb).m_Core, other);
    // An Indexed space can go along because its base is a device space and its table is a string,
    // so nothing refers to an object of the first document.
    EXPECT_EQ(Image(other, indexed).GetBPC(), 8);
    const ADP::ColorSpacePtr named = Space(Family::DeviceRGB);
    // Registering the space makes it an object of core's document, and that is what keeps the
    // image below from being copied into other.
    core->m_Document.AddNewObject(named);
    const Image usesObject(core, 1, 1, named, 8, none, false, {}, false, std::string(3, '\x7f'));
    // Within the same Core the copy is allowed, since the object it refers to is still at hand.
    EXPECT_EQ(Image(core, usesObject).m_Core, core);
    const Image xobject(core, XObject(1, 1, Family::DeviceGray, 8, {9}));
    for (const Image* image : {&usesObject, &xobject})
        EXPECT_EQ(Testing::Failure([&] { Image(other, *image); }).first,
                  Testing::CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

TEST_F(ImageTest, ExportWritesTheConvertedSamples)
{
    Bytes data(4 * 3 * 3);
    // The largest value is 35 x 7 = 245, so nothing wraps and all 36 bytes differ.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i * 7);
    const ADP::Stream_XObject_ImagePtr xobject = XObject(4, 3, Family::DeviceRGB, 8, data);
    const Image image(core, xobject);
    // The export is compared with these rather than with data, because the file is to hold the
    // converted colours.
    const Bytes samples = ToBytes(image.GetSamples());
    Bytes decoded = DecodeRgba(image.Export(BitmapFormat::PNG));
    // 12 pixels of four bytes. The file has no mask yet, but DecodeRgba returns four channels in
    // any case, which is why the loop steps by 4 on one side and by 3 on the other.
    ASSERT_EQ(decoded.size(), 48u);
    for (std::size_t pixel = 0; pixel < 12; ++pixel)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(decoded[4 * pixel + c], samples[3 * pixel + c]);

    // With a mask the file carries it as alpha.
    xobject->SMask = XObject(4, 3, Family::DeviceGray, 8, Bytes(12, 99));
    decoded = DecodeRgba(image.Export(BitmapFormat::TIFF));
    ASSERT_EQ(decoded.size(), 48u);
    // Offsets 3 and 47 are the alpha of the first and the last pixel.
    EXPECT_EQ(decoded[3], 99);
    EXPECT_EQ(decoded[47], 99);

    const std::string path = Path("image.png");
    // This overload gets a path and no format. The file command must then recognise a PNG, with
    // RGBA because the soft mask set above is still attached.
    image.Export(Wide(path));
    EXPECT_NE(CommandOutput("file -b '" + path + "'").find("PNG image data, 4 x 3, 8-bit/color RGBA"),
              std::string::npos);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
