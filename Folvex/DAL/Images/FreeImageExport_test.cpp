// Samples out to image files and encoded blocks: every export format with
// gray, RGB and RGBA samples (recognised by file(1), lossless ones decoded
// back), the file forms' path rules, masks, refusals, the byte buffer and
// rescaling.
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Images/FreeImageExport.h"

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <FreeImage.h>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace FreeImage {
namespace {

typedef std::vector<std::uint8_t> Bytes;
using DAL::BitmapFormat;
using DAL::ColorSpace;
using DAL::Testing::Wide;

// Red, green, blue and alpha of every pixel of an encoded image, top row
// first; empty when the library cannot read it. Formats without a signature
// are read as the hint says.
Bytes DecodeRgba(const std::uint8_t* data, std::size_t size, unsigned* bpp = nullptr,
                 FREE_IMAGE_FORMAT hint = FIF_UNKNOWN)
{
    Bytes pixels;
    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(data), DWORD(size));
    FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory, 0);
    // The signature wins over the hint, so a file whose bytes identify another format is still
    // decoded as what it is.
    if (format == FIF_UNKNOWN)
        format = hint;
    FIBITMAP* loaded = format == FIF_UNKNOWN ? nullptr : FreeImage_LoadFromMemory(format, memory, 0);
    // The loaded bitmap holds its own pixels, so the stream can go before the null check, which
    // leaves only one handle to release on each path.
    FreeImage_CloseMemory(memory);
    if (loaded == nullptr)
        return pixels;
    // This must be read from the loaded bitmap: the converted one has 32 bits whatever the file
    // stored.
    if (bpp != nullptr)
        *bpp = FreeImage_GetBPP(loaded);
    // The conversion returns a separate bitmap, so both need their own unload.
    FIBITMAP* wide = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    const unsigned width = FreeImage_GetWidth(wide), height = FreeImage_GetHeight(wide);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(wide, int(height - 1 - y));
        // The FI_RGBA constants give each channel's place in the library's pixel, which depends on
        // the platform's byte order; listing them in this order makes the output RGBA everywhere.
        for (unsigned x = 0; x < width; ++x)
            for (int channel : {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, FI_RGBA_ALPHA})
                pixels.push_back(row[4 * x + channel]);
    }
    FreeImage_Unload(wide);
    return pixels;
}

Bytes DecodeRgba(const MemoryObject& encoded, FREE_IMAGE_FORMAT hint = FIF_UNKNOWN)
{
    return DecodeRgba(encoded.Data(), encoded.Size(), nullptr, hint);
}

// Makes a fresh folder with a random name for each call, so that tests running at once do not meet
// each other's files. The caller removes it with its contents.
std::string Scratch()
{
    const boost::filesystem::path folder =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("export-test-%%%%-%%%%");
    boost::filesystem::create_directories(folder);
    return folder.string();
}

// The four kinds of samples, 37 x 37 pixels (icons must be square, the
// JPEG 2000 coder wants at least 32 a side), with the RGBA each should show.
struct Samples
{
    const char* name;
    ColorSpace space;
    bool alpha;
    std::uint8_t bits;
    // Bytes from one row to the next, which may be more than the pixels fill.
    std::uint32_t stride;
    Bytes data;
    // Four bytes a pixel without padding, top row first, in the same layout as DecodeRgba returns,
    // so the two can be compared byte by byte.
    Bytes rgba;
};

// An odd width that is no multiple of 8 makes rows end inside a byte at 1 bit and leaves room for
// padding at the wider depths, so a mix-up of width and stride shows in the decoded pixels.
const std::uint32_t W = 37, H = 37;

// Builds the input and the expected RGBA of each kind in the same pass. The order of the result
// matters: the format table has one column per kind in this order, and another test takes the
// 8-bit gray by its index 1.
std::vector<Samples> AllSamples()
{
    // 37 pixels at 1 bit need 5 bytes, with 3 bits to spare in the last one.
    Samples one{"1-bit gray", ColorSpace::Gray18, false, 1, 5, Bytes(5 * H), {}};
    // 37 bytes of pixels and 3 of padding in each row.
    Samples eight{"8-bit gray", ColorSpace::Gray22, false, 8, 40, Bytes(40 * H), {}};
    // 37 pixels of 3 bytes take 111 bytes, so each row has one byte of padding.
    Samples rgb{"RGB", ColorSpace::SRGB, false, 8, 112, Bytes(112 * H), {}};
    // This kind alone has no padding: 148 bytes a row.
    Samples rgba{"RGBA", ColorSpace::AdobeRGB, true, 8, 4 * W, Bytes(4 * W * H), {}};
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x) {
            // A checkerboard of blocks 3 pixels wide and 2 high; flipped rows or reversed bits
            // would give another picture.
            const bool on = (x / 3 + y / 2) % 2 == 1;
            // The leftmost pixel is the highest bit. For x = 3, y = 0 the block is on, and the bit
            // set is 7 - 3 = 4 of byte 0, that is 0x10.
            one.data[y * 5 + x / 8] |= std::uint8_t(on << (7 - x % 8));
            const std::uint8_t v = on ? 255 : 0;
            one.rgba.insert(one.rgba.end(), {v, v, v, 255});
            // At most 36 * 6 + 36 = 252, so the ramp never wraps.
            const std::uint8_t g = std::uint8_t(x * 6 + y);
            eight.data[y * 40 + x] = g;
            eight.rgba.insert(eight.rgba.end(), {g, g, g, 255});
            // The colour channels each peak at 252 and change differently with x and y, so swapped
            // channels or axes are noticed. Alpha does wrap: at x = y = 36 it is 282, stored as
            // 26, which brings in nearly transparent pixels too.
            const std::uint8_t c[4] = {std::uint8_t(x * 7), std::uint8_t(y * 7), std::uint8_t(x * 3 + y * 4),
                                       std::uint8_t(x * 5 + y * 2 + 30)};
            std::copy(c, c + 3, rgb.data.begin() + y * 112 + x * 3);
            rgb.rgba.insert(rgb.rgba.end(), {c[0], c[1], c[2], 255});
            std::copy(c, c + 4, rgba.data.begin() + y * 4 * W + x * 4);
            rgba.rgba.insert(rgba.rgba.end(), c, c + 4);
        }
    return {one, eight, rgb, rgba};
}

// Calls the form of SaveImage that returns the encoded block, with everything but the format taken
// from the samples.
MemoryObject Export(const Samples& samples, BitmapFormat format)
{
    return SaveImage(W, samples.stride, H, samples.space, samples.alpha, samples.bits, samples.data.data(), format);
}

TEST(FreeImageExportTest, EveryFormatNameResolvesInThisBuild)
{
    for (std::int32_t value = 0; value <= 22; ++value) {
        const char* name = DAL::GetBitmapFormatName(BitmapFormat(value));
        // Fatal, because the next line hands the name to the library as a C string.
        ASSERT_NE(name, nullptr) << value;
        EXPECT_NE(FreeImage_GetFIFFromFormat(name), FIF_UNKNOWN) << name;
    }
    // The values just outside 0 to 22 have no name; a format added to the enumeration moves this
    // upper bound and the loop's.
    EXPECT_EQ(DAL::GetBitmapFormatName(BitmapFormat(-1)), nullptr);
    EXPECT_EQ(DAL::GetBitmapFormatName(BitmapFormat(23)), nullptr);
}

TEST(FreeImageExportTest, EveryFormatWritesWhatTheLibraryCanStore)
{
    struct Row
    {
        BitmapFormat format;
        const char* fileSays; // in file(1)'s description; empty: file(1) does not know it
        const char* written;  // per kind of samples: 1-bit gray, 8-bit gray, RGB, RGBA; 'x' saved, '-' refused
        // Whether the decoded pixels must equal the samples; otherwise only their number is
        // checked.
        bool lossless;
    };
    // HDR, EXR and PFM store only floating-point bitmaps, GIF and WBMP only
    // palettes, and the platform's JPEG-XR encoder is never called (it fails
    // on every bitmap after an overlapping copy); gray WebP goes as RGB.
    const std::vector<Row> rows = {
        {BitmapFormat::BMP, "PC bitmap", "xxxx", true},
        {BitmapFormat::ICO, "MS Windows icon resource", "xxxx", false},
        {BitmapFormat::JPEG, "JPEG image data", "-xx-", false},
        {BitmapFormat::JNG, "JNG video data", "-xxx", false},
        {BitmapFormat::PBM, "Netpbm image data", "xxx-", true},
        {BitmapFormat::PBMRAW, "Netpbm image data", "xxx-", true},
        {BitmapFormat::PGM, "Netpbm image data", "xxx-", true},
        {BitmapFormat::PGMRAW, "Netpbm image data", "xxx-", true},
        {BitmapFormat::PNG, "PNG image data", "xxxx", true},
        {BitmapFormat::PPM, "Netpbm image data", "xxx-", true},
        {BitmapFormat::PPMRAW, "Netpbm image data", "xxx-", true},
        {BitmapFormat::TARGA, "Targa image data", "-xxx", true},
        {BitmapFormat::TIFF, "TIFF image data", "xxxx", true},
        {BitmapFormat::WBMP, "", "x---", true},
        {BitmapFormat::XPM, "X pixmap image text", "-xx-", false},
        {BitmapFormat::GIF, "GIF image data", "xx--", true},
        {BitmapFormat::HDR, "", "----", false},
        {BitmapFormat::EXR, "", "----", false},
        {BitmapFormat::J2K, "JPEG 2000 codestream", "-xxx", false},
        {BitmapFormat::JP2, "JPEG 2000", "-xxx", false},
        {BitmapFormat::PFM, "", "----", false},
        {BitmapFormat::WEBP, "Web/P image", "xxxx", false},
        {BitmapFormat::JXR, "", "----", false},
    };
    // One row for each value that has a name, so a new format cannot be left out of the table
    // unnoticed.
    ASSERT_EQ(rows.size(), 23u);
    const std::vector<Samples> kinds = AllSamples();
    const std::string folder = Scratch();
    for (const Row& row : rows) {
        for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
            const Samples& samples = kinds[kind];
            SCOPED_TRACE(std::string(DAL::GetBitmapFormatName(row.format)) + ", " + samples.name);
            if (row.written[kind] == '-') {
                // A refusal is an exception with this code, not an empty block.
                EXPECT_EQ(DAL::Testing::Failure([&] { Export(samples, row.format); }).first,
                          DAL::Testing::CodeOf(ERR_UNKNOWN));
                continue;
            }
            MemoryObject encoded;
            // Catching here turns an unexpected refusal into a failure of this one pair, and the
            // remaining formats and kinds still run.
            try {
                encoded = Export(samples, row.format);
            } catch (const Bastra::Errors& errors) {
                ADD_FAILURE() << "refused: " << std::string(errors.front().code);
                continue;
            }
            ASSERT_GT(encoded.Size(), 0u);
            // The name carries no extension, so the description can rest on the bytes alone.
            const std::string path = folder + "/" + std::to_string(int(row.format)) + "-" + std::to_string(kind);
            Bastra::FileWriteContent(Wide(path), encoded.Data(), encoded.Size());
            const std::string says = COS::Testing::CommandOutput("file -b '" + path + "'");
            // An empty fileSays is found at position 0 of any text, so such a row passes this
            // check whatever file(1) answers.
            EXPECT_NE(says.find(row.fileSays), std::string::npos) << says;
            const Bytes decoded =
                DecodeRgba(encoded, FreeImage_GetFIFFromFormat(DAL::GetBitmapFormatName(row.format)));
            // 37 * 37 * 4 = 5476 bytes. This also catches a block the library cannot read, for
            // which DecodeRgba returns nothing, and it keeps the indexing below in range.
            ASSERT_EQ(decoded.size(), std::size_t(4 * W * H));
            if (!row.lossless)
                continue;
            // Every fourth byte is alpha, compared only for the samples that carry it.
            for (std::size_t i = 0; i < decoded.size(); ++i)
                if (i % 4 != 3 || samples.alpha)
                    ASSERT_EQ(decoded[i], samples.rgba[i]) << "byte " << i;
        }
    }
    boost::filesystem::remove_all(folder);
}

TEST(FreeImageExportTest, FilesAreNewFilesInTheFormatOfTheirName)
{
    const std::string folder = Scratch();
    const Samples gray = AllSamples()[1];
    // The file form is given no format; it has to find it from the extension in the name.
    const auto save = [&](const std::string& name) {
        SaveImage(W, gray.stride, H, gray.space, false, 8, gray.data.data(), Wide(folder + "/" + name));
    };
    // Returns whether the pixels equal the samples, and the depth stored in the file. No hint is
    // passed, so the file must be recognised by its signature.
    const auto read = [&](const std::string& name) {
        const std::string bytes = Bastra::FileReadContent(Wide(folder + "/" + name));
        unsigned bpp = 0;
        const Bytes decoded = DecodeRgba(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &bpp);
        return std::make_pair(decoded == gray.rgba, bpp);
    };
    // Gray WebP goes as 24-bit RGB, whatever the case of the extension;
    // PNG keeps the gray depth.
    save("gray.WebP");
    // Only the depth is checked here, as WebP is not in the table of lossless formats above.
    EXPECT_EQ(read("gray.WebP").second, 24u);
    save("gray.png");
    EXPECT_EQ(read("gray.png"), std::make_pair(true, 8u));
    EXPECT_NE(COS::Testing::CommandOutput("file -b '" + folder + "/gray.png'").find("8-bit grayscale"),
              std::string::npos);

    // Nothing that exists is written: a file, nor the target of a link.
    COS::Testing::CommandOutput("printf old > '" + folder + "/old.png'");
    // The link's target does not exist, so a check that follows links would take the path for
    // free. Without the link the save would simply succeed, hence the fatal assertion.
    ASSERT_EQ(symlink((folder + "/target.png").c_str(), (folder + "/link.png").c_str()), 0);
    struct Row
    {
        const char* name;
        // The whole path rather than a name: the save helper puts the folder in front, which would
        // make an empty path impossible to pass.
        std::string path;
        ErrorCode code;
    };
    const std::vector<Row> rows = {
        {"an existing file", folder + "/old.png", ERR_FILE_SAVE},
        {"a link to a missing file", folder + "/link.png", ERR_FILE_SAVE},
        {"an empty path", "", ERR_WRONG_PARAM},
        {"a name of no known format", folder + "/gray.unknown", ERR_UNKNOWN},
        {"a folder that is not there", folder + "/missing/gray.png", ERR_UNKNOWN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bastra::Errors errors = Bastra::ExpectErrors([&] {
            SaveImage(W, gray.stride, H, gray.space, false, 8, gray.data.data(), Wide(row.path));
        });
        // Must be fatal, since back() on an empty list is undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().code, DAL::Testing::CodeOf(row.code));
    }
    // The refusals must also leave the disk as it was: the old content is intact, the link's
    // target was not created, and the unknown extension left no file behind.
    EXPECT_EQ(Bastra::FileReadContent(Wide(folder + "/old.png")), "old");
    EXPECT_FALSE(Bastra::FileDirExists(Wide(folder + "/target.png")));
    EXPECT_FALSE(Bastra::FileDirExists(Wide(folder + "/gray.unknown")));
    boost::filesystem::remove_all(folder);
}

TEST(FreeImageExportTest, MasksBecomeTheAlphaChannel)
{
    // A 2 x 2 RGB image; each mask ends up as the alpha of the four pixels.
    const Bytes image = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    struct Row
    {
        const char* name;
        std::uint32_t width, stride, height;
        std::uint8_t bits;
        Bytes mask;
        // Samples below 8 bits are spread over the full range by 255 / (2^bits - 1): at 4 bits
        // 0x1F holds 1 and 15, giving 17 and 255; at 2 bits 0xB0 starts with 2 and 3, giving 170
        // and 255. The highest bits come first, and each row starts on a new byte.
        Bytes alpha;
    };
    const std::vector<Row> rows = {
        {"8 bits", 2, 2, 2, 8, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"one pixel, resampled", 1, 1, 1, 8, {77}, {77, 77, 77, 77}},
        {"4 bits", 2, 1, 2, 4, {0x1F, 0x80}, {17, 255, 136, 0}},
        {"2 bits", 2, 1, 2, 2, {0x10, 0xB0}, {0, 85, 170, 255}},
        {"1 bit", 2, 1, 2, 1, {0x40, 0x80}, {0, 255, 255, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MemoryObject encoded = SaveImage(2, 6, 2, ColorSpace::SRGB, 8, image.data(), row.width, row.stride,
                                               row.height, false, row.bits, row.mask.data(), BitmapFormat::PNG);
        const Bytes decoded = DecodeRgba(encoded);
        // 2 x 2 pixels of four bytes.
        ASSERT_EQ(decoded.size(), 16u);
        for (int pixel = 0; pixel < 4; ++pixel) {
            EXPECT_EQ(decoded[4 * pixel + 3], row.alpha[pixel]) << "pixel " << pixel;
            // Red must come through unchanged, so the mask is stored beside the colours and not
            // multiplied into them.
            EXPECT_EQ(decoded[4 * pixel], image[3 * pixel]) << "pixel " << pixel;
        }
    }
}

TEST(FreeImageExportTest, RefusedArguments)
{
    const Bytes samples(64, 9);
    const Bytes mask(16, 255);
    struct Row
    {
        const char* name;
        std::function<void()> call;
        ErrorCode code;
        // The values attached to the error, as text and in order.
        std::vector<std::wstring> data;
    };
    // Runs the form with a mask on a 2 x 2 image. maskSize serves as the mask's width, stride and
    // height at once, so 0 with a null pointer means no mask, while 2 with a null pointer reports
    // three values.
    const auto full = [&](ColorSpace space, std::uint8_t bits, std::uint32_t maskSize, std::uint8_t maskBits,
                          const std::uint8_t* maskData, BitmapFormat format) {
        SaveImage(2, 8, 2, space, bits, samples.data(), maskSize, maskSize, maskSize, false, maskBits, maskData,
                  format);
    };
    // The last two rows differ in kind: 32768 * 32769 is 2^30 + 32768 bytes, merely too large,
    // while 65536 * 65537 is 2^32 + 65536, which 32-bit arithmetic would cut to a harmless-looking
    // 65536.
    const std::vector<Row> rows = {
        {"format 23", [&] { full(ColorSpace::SRGB, 8, 0, 1, nullptr, BitmapFormat(23)); }, ERR_WRONG_PARAM, {L"23"}},
        {"format -1", [&] { full(ColorSpace::SRGB, 8, 0, 1, nullptr, BitmapFormat(-1)); }, ERR_WRONG_PARAM, {L"-1"}},
        {"CMYK", [&] { full(ColorSpace::CMYK, 8, 0, 1, nullptr, BitmapFormat::PNG); }, ERR_WRONG_PARAM, {L"6"}},
        {"RGB at 4 bits", [&] { full(ColorSpace::SRGB, 4, 0, 1, nullptr, BitmapFormat::PNG); }, ERR_WRONG_PARAM,
         {L"4"}},
        {"gray at 2 bits", [&] { full(ColorSpace::Gray18, 2, 0, 1, nullptr, BitmapFormat::PNG); }, ERR_WRONG_PARAM,
         {L"2"}},
        {"a gray image with a mask", [&] { full(ColorSpace::Gray18, 8, 2, 8, mask.data(), BitmapFormat::PNG); },
         ERR_UNKNOWN, {}},
        {"a mask of 3 bits", [&] { full(ColorSpace::SRGB, 8, 2, 3, mask.data(), BitmapFormat::PNG); },
         ERR_WRONG_PARAM, {L"3"}},
        {"mask sizes without a mask", [&] { full(ColorSpace::SRGB, 8, 2, 8, nullptr, BitmapFormat::PNG); },
         ERR_WRONG_PARAM, {L"2", L"2", L"2"}},
        {"a stride below the row",
         [&] { SaveImage(3, 8, 2, ColorSpace::SRGB, false, 8, samples.data(), BitmapFormat::PNG); },
         ERR_WRONG_PARAM, {L"8", L"3"}},
        {"no width", [&] { SaveImage(0, 8, 2, ColorSpace::SRGB, false, 8, samples.data(), BitmapFormat::PNG); },
         ERR_WRONG_PARAM, {L"0", L"8", L"2"}},
        {"alpha with a stride of 6",
         [&] { SaveImage(2, 6, 2, ColorSpace::SRGB, true, 8, samples.data(), BitmapFormat::PNG); },
         ERR_INCONSISTENCY, {L"6", L"2"}},
        // The colour half of the alpha form has a stride of three bytes a
        // pixel, and no samples carry nothing, as the full form says them.
        {"alpha without rows",
         [&] { SaveImage(2, 8, 0, ColorSpace::SRGB, true, 8, samples.data(), BitmapFormat::PNG); },
         ERR_WRONG_PARAM, {L"2", L"6", L"0"}},
        {"alpha without samples", [&] { SaveImage(2, 8, 2, ColorSpace::SRGB, true, 8, nullptr, BitmapFormat::PNG); },
         ERR_WRONG_PARAM, {}},
        {"alpha over gray",
         [&] { SaveImage(2, 8, 2, ColorSpace::Gray18, true, 8, samples.data(), BitmapFormat::PNG); },
         ERR_WRONG_PARAM, {L"1", L"8"}},
        {"rescaling two components", [&] { Rescale(2, 4, 1, 8, 2, samples.data(), 4, 8, 1, false); },
         ERR_WRONG_PARAM, {L"2"}},
        {"rescaling beyond the limit", [&] { Rescale(2, 2, 2, 8, 1, samples.data(), 32768, 32768, 32769, false); },
         ERR_WRONG_PARAM, {L"32768", L"32769"}},
        {"rescaling to a size that wraps in 32 bits",
         [&] { Rescale(2, 2, 2, 8, 1, samples.data(), 65536, 65536, 65537, false); }, ERR_WRONG_PARAM,
         {L"65536", L"65537"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto failure = DAL::Testing::Failure(row.call);
        EXPECT_EQ(failure.first, DAL::Testing::CodeOf(row.code));
        // The whole list is compared, so a missing, extra or reordered value fails as well.
        EXPECT_EQ(failure.second, row.data);
    }
}

TEST(FreeImageExportTest, RescalingKeepsComponentOrderAndRowOrder)
{
    // Top row red, bottom row blue, 2 x 2 to 4 x 4 with a padded stride.
    const Bytes src = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
    // The target stride is 13: 4 pixels of 3 bytes and one byte of padding, hence 4 * 13 = 52
    // bytes in all.
    const MemoryObject scaled = Rescale(2, 6, 2, 8, 3, src.data(), 4, 13, 4, false);
    ASSERT_EQ(scaled.Size(), 52u);
    // Rows 0 and 3, the latter starting at 3 * 13 = 39. The two rows between them, where red meets
    // blue, are not compared.
    const Bytes top(scaled.Data(), scaled.Data() + 13), bottom(scaled.Data() + 39, scaled.Data() + 52);
    // The thirteenth byte is the padding, which is expected to be zero.
    EXPECT_EQ(top, (Bytes{255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}));
    EXPECT_EQ(bottom, (Bytes{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0}));
}

TEST(FreeImageExportTest, TheBufferResizesAndCopies)
{
    MemoryObject buffer;
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0u);
    // The second argument is the fill for bytes that are added; here the loop overwrites it.
    buffer.Realloc(10, 7);
    for (int i = 0; i < 10; ++i)
        buffer.data[i] = std::uint8_t(i);
    buffer.Realloc(4, 0);
    EXPECT_EQ(buffer.size, 4u);
    EXPECT_EQ(Bytes(buffer.data, buffer.data + 4), (Bytes{0, 1, 2, 3}));
    // The four bytes kept stay as they are, and only the six added ones take the fill, not the
    // values 4 to 9 that stood there before the shrink.
    buffer.Realloc(10, 9);
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + 10), (Bytes{0, 1, 2, 3, 9, 9, 9, 9, 9, 9}));
    const std::uint8_t* block = buffer.Data();
    // The same size changes nothing: the block stays in place and the fill of 1 is not applied.
    buffer.Realloc(10, 1);
    EXPECT_EQ(buffer.Data(), block);
    EXPECT_EQ(buffer.Data()[9], 9);

    MemoryObject copy(buffer);
    EXPECT_NE(copy.Data(), buffer.Data());
    EXPECT_EQ(Bytes(copy.Data(), copy.Data() + 10), Bytes(buffer.Data(), buffer.Data() + 10));
    const MemoryObject& same = copy;
    // Assigning the object to itself must not free the block it is about to copy from.
    copy = same;
    EXPECT_EQ(copy.Size(), 10u);
    MemoryObject other;
    other = buffer;
    // Writing to the assigned object must leave the source alone, so assignment copies the bytes
    // as the constructor does.
    other.Data()[0] = 42;
    EXPECT_EQ(buffer.Data()[0], 0);

    // Size zero brings the buffer back to the state of a new one, with a null pointer and not an
    // empty block.
    buffer.Realloc(0, 0);
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Size(), 0u);
}

} // namespace
} // namespace FreeImage
} // namespace Folvex
} // namespace Vantrelle
