// Image files into image XObjects: files of several formats and layouts made
// with FreeImage, imported, placed on a page and read back by poppler, and
// hand-made bitmaps for the layouts files cannot give.
#include "Folvex/DAL/Images/FreeImageImport.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <FreeImagePlus.h>
#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/DAL/Document/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace FreeImage {
namespace {

typedef std::vector<std::uint8_t> Bytes;
using COS::Testing::CommandOutput;
using DAL::Testing::Wide;

// Red, green, blue and alpha of every pixel, top row first.
struct Rgba
{
    // Both sizes stay 0 and the pixels stay empty when a bitmap cannot be loaded or converted, so
    // a failed load shows up in the callers' size checks or comparisons.
    std::uint32_t width = 0, height = 0;
    // Four bytes a pixel without row padding: pixel (x, y) starts at 4 * (y * width + x).
    Bytes pixels;
};

// Takes over the loaded bitmap and unloads it on every path, so callers can pass the result of a
// load straight in, null included.
Rgba ToRgba(FIBITMAP* loaded)
{
    Rgba result;
    if (loaded == nullptr)
        return result;
    // The conversion returns a new bitmap and resolves palette and transparency table into plain
    // colour and alpha. Source and copy are therefore unloaded separately, and images of any depth
    // used here can be compared byte by byte.
    FIBITMAP* wide = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    if (wide == nullptr)
        return result;
    result.width = FreeImage_GetWidth(wide);
    result.height = FreeImage_GetHeight(wide);
    for (std::uint32_t y = 0; y < result.height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(wide, int(result.height - 1 - y));
        for (std::uint32_t x = 0; x < result.width; ++x)
            for (int channel : {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, FI_RGBA_ALPHA})
                result.pixels.push_back(row[4 * x + channel]);
    }
    FreeImage_Unload(wide);
    return result;
}

Rgba LoadRgba(const std::string& path)
{
    // The format comes from the file's leading bytes, not from its extension. An unknown format is
    // turned into a null bitmap, which ToRgba answers with an empty result.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    return ToRgba(format == FIF_UNKNOWN ? nullptr : FreeImage_Load(format, path.c_str(), 0));
}

// One channel of every pixel.
Bytes Channel(const Rgba& image, int channel)
{
    // Starts at the channel's own offset and steps over whole pixels: 0 is red, 3 is alpha, in the
    // order ToRgba stores them. A 7 x 5 image gives 35 values.
    Bytes values;
    for (std::size_t i = channel; i < image.pixels.size(); i += 4)
        values.push_back(image.pixels[i]);
    return values;
}

// A source bitmap of 7 x 5 pixels whose every sample depends on its place.
FIBITMAP* MakeBitmap(unsigned bpp, bool grayPalette, const std::vector<BYTE>& transparency)
{
    const unsigned width = 7, height = 5;
    // The new bitmap's samples are all zero, which the |= of the 1-bit and 4-bit cases below
    // relies on. Whoever receives the bitmap has to unload it.
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, bpp);
    // Bitmaps of 24 and 32 bits have no palette, so the pointer is null and the block is skipped.
    if (RGBQUAD* palette = FreeImage_GetPalette(bitmap)) {
        const unsigned entries = 1u << bpp;
        for (unsigned i = 0; i < entries; ++i) {
            // Spreads the entries evenly from black to white: steps of 1 for 8 bits, 17 for 4
            // bits, and just 0 and 255 for 1 bit.
            const unsigned gray = i * 255 / (entries - 1);
            // Colour entries differ from one another because red advances by 97, an odd step
            // modulo 256. Entry 0 is (40, 255, 3) and entry 1 is (137, 239, 10), so swapped
            // entries or swapped channels are noticed.
            palette[i].rgbRed = BYTE(grayPalette ? gray : (i * 97 + 40) % 256);
            palette[i].rgbGreen = BYTE(grayPalette ? gray : (255 - i * 16) % 256);
            palette[i].rgbBlue = BYTE(grayPalette ? gray : (i * 7 + 3) % 256);
        }
    }
    for (unsigned y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, int(y));
        for (unsigned x = 0; x < width; ++x) {
            const unsigned value = x * 37 + y * 11;
            // Packed samples start at the high bits of a byte. For y = 0 the 1-bit checkerboard
            // gives the byte 0x54, and the 4-bit indexes 0, 3, 6, 9, 12, 15, 2 give 03 69 CF 20.
            // In the wider formats each byte of a pixel gets its own formula: x = 1, y = 0 has
            // value 37 and bytes 37, 134, 231 and, at 32 bits, 72.
            if (bpp == 1)
                row[x / 8] |= BYTE(((x + y) % 2) << (7 - x % 8));
            else if (bpp == 4)
                row[x / 2] |= BYTE(((x * 3 + y) % 16) << (x % 2 == 0 ? 4 : 0));
            else if (bpp == 8)
                row[x] = BYTE(value % 256);
            else
                for (unsigned c = 0; c < bpp / 8; ++c)
                    row[x * (bpp / 8) + c] = BYTE((value * (c + 1) + c * 60) % 256);
        }
    }
    // The table may be shorter than the palette; entries beyond it stay opaque. The library copies
    // the table, and the cast is there because its parameter is not const.
    if (!transparency.empty())
        FreeImage_SetTransparencyTable(bitmap, const_cast<BYTE*>(transparency.data()), int(transparency.size()));
    if (bpp == 32)
        FreeImage_SetTransparent(bitmap, TRUE);
    return bitmap;
}

class FreeImageImportTest : public DAL::Testing::CoreTest
{
protected:
    // The image placed alone on the first page of a new document, saved; the
    // path, once qpdf finds the file clean.
    std::string SaveWithImage(DAL::Document& document, const ADP::Stream_XObject_ImagePtr& image,
                              const std::string& name)
    {
        const DAL::Core::Ptr core = document.GetCore();
        // The document must already have a page; at() throws otherwise.
        ADP::Dictionary_PagePtr page = core->m_Pages.at(0);
        if (page->resources.IsEmpty())
            page->resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
        page->resources->xObject.first["Im0"] = image;
        ADP::StreamPtr contents(new ADP::Stream());
        // An image XObject fills the unit square, so the matrix scales it to one user unit a
        // pixel: a 7 x 5 image is drawn with "q 7 0 0 5 0 0 cm /Im0 Do Q". The q and Q keep that
        // matrix from outliving the drawing.
        contents->data = "q " + std::to_string(image->Width) + " 0 0 " + std::to_string(image->Height) +
                         " 0 0 cm /Im0 Do Q";
        // A PDF stream has to be an indirect object, so the contents are registered with the
        // document before the page refers to them.
        core->m_Document.AddNewObject(contents);
        page->contentsStream = contents;
        const std::string path = Path(name);
        document.SaveTo(Wide(path), nullptr);
        // An ASSERT cannot be used in a function that returns a value, so a failed check is
        // recorded with qpdf's output and the path is returned all the same.
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }
};

// pdfimages -list: type, width, height, color, comp and bpc of each image.
std::vector<std::string> ListImages(const std::string& path)
{
    std::vector<std::string> rows;
    // Columns 0 and 1, page and image number, are left out; the rest is joined into a line such as
    // "image 7x5 index 1 8". Every row must have at least eight columns.
    for (const std::vector<std::string>& c : COS::Testing::PdfImagesList(path))
        rows.push_back(c[2] + " " + c[3] + "x" + c[4] + " " + c[5] + " " + c[6] + " " + c[7]);
    return rows;
}

// Each row goes through a full round trip: a bitmap is made and saved, the file is imported and
// placed in a PDF, and pdfimages extracts the pixels again. They are compared with what the
// library itself reads from the source file.
TEST_F(FreeImageImportTest, FilesBecomeImagesThatPopplerReadsBackUnchanged)
{
    struct Row
    {
        const char* name;
        FREE_IMAGE_FORMAT format;
        const char* extension;
        unsigned bpp;
        bool grayPalette;
        std::vector<BYTE> transparency;
        // Chooses the overload under test: the encoded bytes when true, the path when false.
        bool fromMemory;
        std::vector<std::string> listed; // pdfimages -list
    };
    // A second "smask" line is expected exactly where the source has a transparency table or 32
    // bits. Gray sources are listed as "index" rather than "gray" because they keep their colour
    // table.
    const std::vector<Row> rows = {
        {"PNG, 1-bit palette", FIF_PNG, "png", 1, false, {}, false, {"image 7x5 index 1 1"}},
        // The library widens a 4-bit palette with transparency to 8 bits.
        {"PNG, 4-bit palette with three transparency entries", FIF_PNG, "png", 4, false, {0, 100, 200}, false,
         {"image 7x5 index 1 8", "smask 7x5 gray 1 8"}},
        {"PNG, 8-bit gray", FIF_PNG, "png", 8, true, {}, true, {"image 7x5 index 1 8"}},
        {"PNG, RGB", FIF_PNG, "png", 24, false, {}, false, {"image 7x5 rgb 3 8"}},
        {"PNG, RGBA", FIF_PNG, "png", 32, false, {}, true, {"image 7x5 rgb 3 8", "smask 7x5 gray 1 8"}},
        {"JPEG, RGB", FIF_JPEG, "jpg", 24, false, {}, false, {"image 7x5 rgb 3 8"}},
        {"JPEG, gray", FIF_JPEG, "jpg", 8, true, {}, false, {"image 7x5 index 1 8"}},
        {"TIFF, 1-bit palette", FIF_TIFF, "tif", 1, false, {}, false, {"image 7x5 index 1 1"}},
        {"TIFF, RGBA", FIF_TIFF, "tif", 32, false, {}, false, {"image 7x5 rgb 3 8", "smask 7x5 gray 1 8"}},
        {"GIF, 8-bit palette with a transparent entry",
         FIF_GIF,
         "gif",
         8,
         false,
         {255, 255, 255, 255, 255, 0},
         false,
         {"image 7x5 index 1 8", "smask 7x5 gray 1 8"}},
        {"BMP, 4-bit palette", FIF_BMP, "bmp", 4, false, {}, true, {"image 7x5 index 1 4"}},
        {"BMP, RGB", FIF_BMP, "bmp", 24, false, {}, false, {"image 7x5 rgb 3 8"}},
    };
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A number of its own keeps the files of one row apart from the others: source1.png,
        // source1.pdf and source1-000.png belong together.
        const std::string stem = "source" + std::to_string(++number);
        const std::string source = Path(stem + "." + row.extension);
        FIBITMAP* bitmap = MakeBitmap(row.bpp, row.grayPalette, row.transparency);
        ASSERT_TRUE(FreeImage_Save(row.format, bitmap, source.c_str(), 0));
        FreeImage_Unload(bitmap);
        // What the library itself decodes: lossy formats are compared with
        // their decoded pixels.
        const Rgba expected = LoadRgba(source);
        // 140 bytes. A source that failed to load would give none, and the row stops here instead
        // of comparing against nothing.
        ASSERT_EQ(expected.pixels.size(), 7u * 5u * 4u);

        DAL::Document document(DAL::Testing::StandardOptions());
        ADP::Stream_XObject_ImagePtr image;
        if (row.fromMemory) {
            const std::string bytes = Bastra::FileReadContent(Wide(source));
            image = CreateImageADP(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                   document.GetCore());
        } else {
            image = CreateImageADP(Wide(source), document.GetCore());
        }
        const std::string pdf = SaveWithImage(document, image, stem + ".pdf");
        EXPECT_EQ(ListImages(pdf), row.listed);

        // pdfimages numbers its output in listing order, so the image becomes stem-000.png and a
        // soft mask, when there is one, stem-001.png. The quotes keep the shell from splitting the
        // paths.
        ASSERT_TRUE(COS::Testing::RunCommand("pdfimages -png '" + pdf + "' '" + Path(stem) + "'"));
        const Rgba shown = LoadRgba(Path(stem + "-000.png"));
        ASSERT_EQ(shown.width, 7u);
        ASSERT_EQ(shown.height, 5u);
        if (image->BitsPerComponent == 1) {
            // pdfimages writes 1-bit images as black and white: the pixels
            // must split alike, and the colours sit in the lookup.
            const Bytes light = Channel(shown, 0), red = Channel(expected, 0), green = Channel(expected, 1);
            // Both sides are compared with their own first pixel, so it does not matter which of
            // the two indexes comes out white.
            for (std::size_t i = 0; i < light.size(); ++i)
                EXPECT_EQ(light[i] == light[0], red[i] == red[0] && green[i] == green[0]) << "pixel " << i;
            const std::string& lookup = image->ColorSpace->IndexedParams.Lookup_Stream->data;
            // Two entries of three bytes, with the reds at offsets 0 and 3. The top left pixel (x
            // = 0, y = 4 in the bitmap) has index 0, whose red was made as 40.
            ASSERT_EQ(lookup.size(), 6u);
            EXPECT_TRUE(std::uint8_t(lookup[0]) == red[0] || std::uint8_t(lookup[3]) == red[0]);
        } else {
            // Alpha is left out here because the PDF keeps it apart from the colours, in the soft
            // mask.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_EQ(Channel(shown, channel), Channel(expected, channel)) << "channel " << channel;
        }
        // The extracted mask is a gray image, so after widening any colour channel holds its
        // values; red is compared with the alpha the library decoded.
        if (row.listed.size() == 2)
            EXPECT_EQ(Channel(LoadRgba(Path(stem + "-001.png")), 0), Channel(expected, 3));
    }
}

// A bitmap that the test hands over directly.
struct Owned
{
    // The wrapper takes the bitmap over and unloads it in its destructor, so a bitmap handed in
    // here must not be unloaded by the test.
    explicit Owned(FIBITMAP* bitmap) { image = bitmap; }
    fipImage image;
};

// A 32-bit bitmap the library takes for CMYK: one whose profile says so.
FIBITMAP* MakeCMYK()
{
    FIBITMAP* bitmap = FreeImage_Allocate(2, 1, 32);
    BYTE* pixels = FreeImage_GetBits(bitmap);
    // Two pixels of four bytes fill the row without padding. The values 1 to 8 make the byte order
    // visible after the conversion.
    for (int i = 0; i < 8; ++i)
        pixels[i] = BYTE(i + 1);
    BYTE profile[4] = {0, 0, 0, 0};
    // The flag alone makes the library report CMYK; the four zero bytes merely give the profile
    // some content. The library keeps its own copy, so the local array may go out of scope.
    FreeImage_CreateICCProfile(bitmap, profile, sizeof profile)->flags |= FIICC_COLOR_IS_CMYK;
    return bitmap;
}

std::string Text(const char* data, std::size_t size)
{
    // The explicit size matters because the expected bytes contain zeros, at which a string built
    // from the bare pointer would end.
    return std::string(data, size);
}

TEST_F(FreeImageImportTest, BitmapsMapOntoSamplesSpacesAndMasks)
{
    DAL::Document document(DAL::Testing::StandardOptions());
    const DAL::Core::Ptr core = document.GetCore();
    typedef ADP::ColorSpace::Type Family;

    // An 8-bit gray bitmap keeps its colour table: Indexed, hival 255.
    Owned gray(MakeBitmap(8, true, {}));
    const ADP::Stream_XObject_ImagePtr indexed = FIToImage(gray.image, core);
    ASSERT_EQ(indexed->ColorSpace->Family, Family::Indexed);
    EXPECT_EQ(indexed->ColorSpace->IndexedParams.Base->Family, Family::DeviceRGB);
    EXPECT_EQ(indexed->ColorSpace->IndexedParams.HiVal, 255);
    ASSERT_EQ(indexed->ColorSpace->IndexedParams.Lookup_Stream->data.size(), 768u);
    // Entry 200, green byte: the gray ramp of an 8-bit palette has entry i equal to i.
    EXPECT_EQ(std::uint8_t(indexed->ColorSpace->IndexedParams.Lookup_Stream->data[3 * 200 + 1]), 200);
    EXPECT_EQ(indexed->BitsPerComponent, 8);
    // 7 x 5 samples at the minimal stride. The bitmap's own rows take 8 bytes, so the padding byte
    // of every row has to be dropped.
    EXPECT_EQ(indexed->data.size(), 35u);
    EXPECT_TRUE(indexed->SMask.IsEmpty());

    // A 4-bit palette with three transparency entries: the mask takes them
    // for indexes 0 to 2 and 255 for the others.
    Owned transparent(MakeBitmap(4, false, {0, 100, 200}));
    const ADP::Stream_XObject_ImagePtr masked = FIToImage(transparent.image, core);
    // Handed over directly, the bitmap keeps its 4 bits; the 8 bits expected for the PNG above
    // come from reading that file.
    EXPECT_EQ(masked->BitsPerComponent, 4);
    EXPECT_EQ(masked->ColorSpace->IndexedParams.HiVal, 15);
    ASSERT_FALSE(masked->SMask.IsEmpty());
    EXPECT_EQ(masked->SMask->BitsPerComponent, 8);
    EXPECT_EQ(masked->SMask->ColorSpace->Family, Family::DeviceGray);
    // Top row (y = 4 in the bitmap): indexes (3x + 4) mod 16 = 4, 7, 10, 13,
    // 0, 3, 6; bottom row (y = 0): 0, 3, 6, 9, 12, 15, 2.
    const std::string& alpha = masked->SMask->data;
    ASSERT_EQ(alpha.size(), 35u);
    // Index 0 stands only in the fifth place of the top row, and index 3 already lies beyond the
    // table, hence a single zero.
    EXPECT_EQ(alpha.substr(0, 7), Text("\xff\xff\xff\xff\x00\xff\xff", 7));
    // Index 0 comes first and index 2 last, so the row starts with 0 and ends with 200 (0xC8).
    EXPECT_EQ(alpha.substr(28, 7), Text("\x00\xff\xff\xff\xff\xff\xc8", 7));

    // 24 bits, width 3: rows of 9 bytes, red first, top row first.
    FIBITMAP* rgbBitmap = FreeImage_Allocate(3, 2, 24);
    // Of two scan lines, number 1 is the top one, so the pixel set here must come first in the
    // samples.
    BYTE* top = FreeImage_GetScanLine(rgbBitmap, 1);
    top[FI_RGBA_RED] = 1;
    top[FI_RGBA_GREEN] = 2;
    top[FI_RGBA_BLUE] = 3;
    Owned rgb(rgbBitmap);
    const ADP::Stream_XObject_ImagePtr colour = FIToImage(rgb.image, core);
    EXPECT_EQ(colour->ColorSpace->Family, Family::DeviceRGB);
    // Two rows of 9 bytes make 18: the three set bytes and 15 zeros. The bitmap pads its rows to
    // 12 bytes, so copied padding would make the data longer.
    EXPECT_EQ(colour->data, Text("\x01\x02\x03", 3) + std::string(15, '\0'));

    // CMYK: each pixel's four bytes reversed, the manager's CMYK space.
    Owned cmyk(MakeCMYK());
    // Makes sure the library sees CMYK before the conversion is judged; otherwise a wrong colour
    // space could come from the test bitmap itself.
    ASSERT_EQ(cmyk.image.getColorType(), FIC_CMYK);
    const ADP::Stream_XObject_ImagePtr fourComponents = FIToImage(cmyk.image, core);
    EXPECT_EQ(fourComponents->ColorSpace->Family, Family::DeviceCMYK);
    EXPECT_EQ(fourComponents->data, Text("\x04\x03\x02\x01\x08\x07\x06\x05", 8));
}

TEST_F(FreeImageImportTest, RefusedInputsAndLayouts)
{
    DAL::Document document(DAL::Testing::StandardOptions());
    const DAL::Core::Ptr core = document.GetCore();
    const std::string text = Path("not-an-image.png");
    COS::Testing::WriteBytes(text, "plain text, no image");
    const Bytes garbage(64, 0x5A);
    Owned sixteen(FreeImage_Allocate(4, 4, 16));
    // Same depth as the bitmap before it but not a standard type. The two rows below tell the
    // checks apart: this one must report the type, 2, and the other the depth, 16.
    Owned integers(FreeImage_AllocateT(FIT_UINT16, 4, 4, 16));
    Bytes buffer(64);
    // A BMP whose header claims 2^30 rows of 7 pixels.
    FIBITMAP* small = MakeBitmap(24, false, {});
    FIMEMORY* memory = FreeImage_OpenMemory();
    ASSERT_TRUE(FreeImage_SaveToMemory(FIF_BMP, small, memory, 0));
    FreeImage_Unload(small);
    BYTE* encoded = nullptr;
    DWORD encodedSize = 0;
    FreeImage_AcquireMemory(memory, &encoded, &encodedSize);
    // The encoded bytes belong to the memory stream, so they are copied before it is closed.
    Bytes huge(encoded, encoded + encodedSize);
    FreeImage_CloseMemory(memory);
    // Bytes 22 to 25 of a BMP file hold the height, lowest byte first: 00 00 00 40 is 2^30, or
    // 1073741824. The width of 7 and the 24 bits stay as saved.
    huge[22] = huge[23] = huge[24] = 0;
    huge[25] = 0x40;
    const std::string hugeFile = Path("huge.bmp");
    COS::Testing::WriteBytes(hugeFile, std::string(huge.begin(), huge.end()));
    // Headers of a few bytes that claim gigabytes once rows are padded, or in
    // formats whose plug-ins cannot read a header alone.
    const std::string tallPGM = "P5\n1 900000000\n255\n";
    // Rows of 65535 one-byte pixels are padded to 65536 bytes; times 65535 rows that is the
    // expected 4294901760.
    const std::string wideGIF = std::string("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00,", 14);
    std::string bigJ2K("\xFF\x4F\xFF\x51\x00\x29\x00\x00", 8);
    // Appends each number as four bytes, highest first: 100000 becomes 00 01 86 A0. The expected
    // 60000000000 is 100000 x 100000 pixels at 6 bytes, two for each of the three components.
    for (std::uint32_t value : {100000u, 100000u, 0u, 0u, 100000u, 100000u, 0u, 0u})
        for (int shift = 24; shift >= 0; shift -= 8)
            bigJ2K += char((value >> shift) & 0xFF);
    bigJ2K += std::string("\x00\x03\x07\x01\x01\x07\x01\x01\x07\x01\x01", 11);
    // An SGI header claiming 65535 x 65535 pixels of four channels.
    std::string sgi("\x01\xDA\x00\x01\x00\x03\xFF\xFF\xFF\xFF\x00\x04", 12);
    // An SGI header takes 512 bytes, so the zeros complete it and leave a few bytes of data after
    // it. The expected 137434759200 equals 65535 x 65535 x 4 x 8.
    sgi.resize(600, '\0');
    // XBM files, a valid one and one whose bits open a comment, which the
    // library's reader never returns from.
    const std::string xbm = "#define t_width 8\n#define t_height 2\nstatic unsigned char t_bits[] = { 0x0f, 0xf0 };\n";
    const std::string xbmComment =
        "#define t_width 8\n#define t_height 2\nstatic unsigned char t_bits[] =/* XPM8f, 0xf0 };\n";
    const auto fromText = [&](const std::string& bytes) {
        CreateImageADP(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), core);
    };

    struct Row
    {
        const char* name;
        std::function<void()> call;
        ErrorCode code;
        // The values the error has to carry, as text and in order; an empty list means that it
        // carries none.
        std::vector<std::wstring> data;
    };
    // Some rows depend on order of checks. The path with a zero begins with the name of an
    // existing file, so cutting it at the zero would give ERR_WRONG_FORMAT instead. The 4 GiB row
    // passes a pointer to just 64 bytes, so the size must be refused before anything is read; its
    // shift needs a 64-bit size_t.
    const std::vector<Row> rows = {
        {"a missing file", [&] { CreateImageADP(Wide(Path("missing.png")), core); }, ERR_FILE_OPEN, {}},
        {"a path holding a zero", [&] { CreateImageADP(Wide(text) + std::wstring(1, L'\0') + L"x", core); },
         ERR_WRONG_PARAM, {}},
        {"a file that is no image", [&] { CreateImageADP(Wide(text), core); }, ERR_WRONG_FORMAT, {}},
        {"bytes that are no image", [&] { CreateImageADP(garbage.data(), garbage.size(), core); }, ERR_WRONG_FORMAT,
         {}},
        {"4 GiB of bytes", [&] { CreateImageADP(garbage.data(), std::size_t(1) << 32, core); }, ERR_WRONG_PARAM,
         {L"4294967296"}},
        {"a header claiming 2^30 rows, in memory", [&] { CreateImageADP(huge.data(), huge.size(), core); },
         ERR_WRONG_FORMAT, {L"7", L"1073741824", L"24"}},
        {"a header claiming 2^30 rows, in a file", [&] { CreateImageADP(Wide(hugeFile), core); }, ERR_WRONG_FORMAT,
         {L"7", L"1073741824", L"24"}},
        {"a PGM of one pixel by 900,000,000 rows", [&] { fromText(tallPGM); }, ERR_WRONG_FORMAT,
         {L"1", L"900000000", L"8"}},
        {"a GIF claiming 65535 x 65535", [&] { fromText(wideGIF); }, ERR_WRONG_FORMAT, {L"4294901760"}},
        {"a JPEG 2000 codestream claiming 100000 x 100000", [&] { fromText(bigJ2K); }, ERR_WRONG_FORMAT,
         {L"60000000000"}},
        {"an SGI header claiming 65535 x 65535 x 4", [&] { fromText(sgi); }, ERR_WRONG_FORMAT, {L"137434759200"}},
        {"an XBM file", [&] { fromText(xbm); }, ERR_WRONG_FORMAT, {L"XBM"}},
        {"an XBM file whose bits open a comment", [&] { fromText(xbmComment); }, ERR_WRONG_FORMAT, {L"XBM"}},
        {"16 bits per pixel", [&] { FIToImage(sixteen.image, core); }, ERR_NOT_IMPLEMENTED, {L"16"}},
        {"a bitmap of integers", [&] { FIToImage(integers.image, core); }, ERR_NOT_IMPLEMENTED, {L"2"}},
        {"rows from 8 to 24 bits", [&] { CopyFlipChannelsRows(1, 4, 1, 8, buffer.data(), 4, 24, buffer.data()); },
         ERR_WRONG_PARAM, {L"8", L"24"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto failure = DAL::Testing::Failure(row.call);
        EXPECT_EQ(failure.first, DAL::Testing::CodeOf(row.code));
        EXPECT_EQ(failure.second, row.data);
    }
}

// A format whose plug-in reads no header alone is read once its own header
// shows the image within the cap: a verbatim SGI of 16 x 16 RGB pixels.
TEST_F(FreeImageImportTest, AFormatReadOnlyInFullIsImportedWithinTheCap)
{
    DAL::Document document(DAL::Testing::StandardOptions());
    std::string sgi("\x01\xDA\x00\x01\x00\x03\x00\x10\x00\x10\x00\x03\x00\x00\x00\x00\x00\x00\x00\xFF", 20);
    // The pixel data of an SGI file starts after a header of 512 bytes.
    sgi.resize(512, '\0');
    // SGI stores whole planes one after another, 256 bytes each for red, green and blue, while the
    // imported samples are interleaved: the first pixel must read 200, 100, 50.
    for (int plane = 0; plane < 3; ++plane)
        sgi += std::string(256, char(plane == 0 ? 200 : plane == 1 ? 100 : 50));
    const ADP::Stream_XObject_ImagePtr image =
        CreateImageADP(reinterpret_cast<const std::uint8_t*>(sgi.data()), sgi.size(), document.GetCore());
    EXPECT_EQ(image->Width, 16u);
    EXPECT_EQ(image->Height, 16u);
    ASSERT_EQ(image->data.size(), 16u * 16u * 3u);
    EXPECT_EQ(std::uint8_t(image->data[0]), 200);
    EXPECT_EQ(std::uint8_t(image->data[1]), 100);
    EXPECT_EQ(std::uint8_t(image->data[2]), 50);

    // The cap is the library's decoded-size limit: below these 768 bytes the
    // same file is refused before it is decoded.
    const std::size_t limit = COS::Filter::GetDecodedSizeLimit();
    COS::Filter::SetDecodedSizeLimit(700);
    // The error is caught here, so control reaches the line that restores the limit.
    const Bastra::Errors refused = Bastra::CaughtErrors([&] {
        CreateImageADP(reinterpret_cast<const std::uint8_t*>(sgi.data()), sgi.size(), document.GetCore());
    });
    // Restored before the assertions: a failing ASSERT leaves the test at once and would let the
    // limit of 700 bytes reach later tests.
    COS::Filter::SetDecodedSizeLimit(limit);
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.front().code, DAL::Testing::CodeOf(ERR_WRONG_FORMAT));
}

TEST(FreeImageRowsTest, RowsAreReversedAndPixelBytesSwapped)
{
    // Two rows of two pixels; the destination starts filled with 0xEE.
    const Bytes source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    struct Row
    {
        std::uint8_t srcBpp, dstBpp;
        std::uint32_t srcStride, dstStride;
        Bytes expected;
    };
    // Each source row holds 8 bytes, and the second one, 9 to 16, must come out first. From 8 to 8
    // bits the smaller stride decides, so 6 bytes a row are copied and 15 and 16 are lost. From 32
    // to 24 bits the pixel 9, 10, 11, 12 becomes 11, 10, 9.
    const std::vector<Row> rows = {
        {8, 8, 8, 6, {9, 10, 11, 12, 13, 14, 1, 2, 3, 4, 5, 6}},
        {24, 24, 8, 6, {11, 10, 9, 14, 13, 12, 3, 2, 1, 6, 5, 4}},
        {24, 32, 8, 8, {11, 10, 9, 0xEE, 14, 13, 12, 0xEE, 3, 2, 1, 0xEE, 6, 5, 4, 0xEE}},
        {32, 24, 8, 6, {11, 10, 9, 15, 14, 13, 3, 2, 1, 7, 6, 5}},
        {32, 32, 8, 8, {12, 11, 10, 9, 16, 15, 14, 13, 4, 3, 2, 1, 8, 7, 6, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.srcBpp) + " to " + std::to_string(row.dstBpp));
        // The filler shows which bytes the copier leaves alone: from 24 to 32 bits the fourth byte
        // of each pixel must still be 0xEE.
        Bytes target(row.expected.size(), 0xEE);
        CopyFlipChannelsRows(2, row.srcStride, 2, row.srcBpp, source.data(), row.dstStride, row.dstBpp,
                             target.data());
        EXPECT_EQ(target, row.expected);
    }
}

} // namespace
} // namespace FreeImage
} // namespace Folvex
} // namespace Vantrelle
