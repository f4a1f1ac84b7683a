/*
 * Runs synthetic images through DCTEncode and DCTDecode and checks what comes back, including the
 * error code when either call refuses its input. JPEG is lossy, so round trips are judged by the
 * mean difference of samples against a small bound, while exact comparison is kept for data that
 * must stay untouched and for two decodes of the same JPEG. Small helpers build the samples, the
 * image dictionary and the decode parameters. YCCK data comes from libjpeg directly, and the tests
 * at the end set the codec against djpeg, cjpeg and qpdf where those are installed.
 */
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS::Filter::Testing;
namespace Filter = Vantrelle::Folvex::COS::Filter;

namespace {

// Smooth samples, which JPEG keeps close at any reasonable quality.
std::string Image(std::uint32_t width, std::uint32_t height, int components)
{
    std::string samples;
    // Rows run top to bottom with the components of a pixel side by side, the layout the encoder
    // expects. The sine keeps values between 28 and 228, so the cast to a byte can't wrap, and
    // each component has its own frequency and phase, so swapped channels would show as a large
    // difference.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                samples.push_back(static_cast<char>(static_cast<std::uint8_t>(
                    128 + 100 * std::sin(0.05 * x * (c + 1) + 0.07 * y + c))));
    return samples;
}

// The length of pixel sets the component count: three bytes give RGB samples, four give CMYK. A
// flat colour loses nothing to chroma subsampling, which leaves only colour conversion and
// rounding to shift the values.
std::string Uniform(std::uint32_t width, std::uint32_t height, const std::string& pixel)
{
    std::string samples;
    for (std::uint32_t i = 0; i < width * height; ++i)
        samples += pixel;
    return samples;
}

// The mean absolute difference of two equally long sample strings.
double MeanDifference(const std::string& a, const std::string& b)
{
    EXPECT_EQ(a.size(), b.size());
    // EXPECT_EQ records a failure but carries on, so unequal lengths must leave here before the
    // loop indexes past the shorter string. The huge result also fails the caller's bound. Two
    // empty strings take the same way out, which avoids a division by zero and keeps an empty
    // decode from passing as a perfect one.
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    // The cast to uint8_t comes first because plain char may be signed: 0xff against 0x00 must
    // count as 255, not as 1.
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(std::uint8_t(a[i])) - int(std::uint8_t(b[i])));
    return sum / a.size();
}

// Takes the samples by value because DCTEncode replaces its argument with the JPEG. The caller's
// string survives for the comparison after decoding.
std::string Encode(std::string samples, std::uint32_t width, std::uint32_t height,
                   const std::string& colorSpace, int quality = 90)
{
    COS::ObjectPtr parameters;
    Filter::DCTEncode(samples, parameters, width, height, 8, colorSpace, quality);
    return samples;
}

COS::ObjectPtr Number(long long value)
{
    return COS::ObjectPtr(new COS::Object(value));
}

COS::ObjectPtr Name(const std::string& name)
{
    return COS::ObjectPtr(new COS::Object(name, true));
}

typedef std::vector<std::pair<std::string, COS::ObjectPtr>> Entries;

COS::Object ImageStream(const Entries& entries)
{
    COS::Object image;
    // The stream's body stays empty: DCTDecode gets the JPEG bytes as a separate argument and
    // reads just the dictionary entries from this object.
    image.MakeStream(std::string());
    for (const auto& entry : entries)
        image.dictItems.Set(entry.first, entry.second);
    return image;
}

// The sizes are signed so that a test can describe an image with a negative height.
Entries SizeEntries(long long width, long long height)
{
    return {{"Width", Number(width)}, {"Height", Number(height)}, {"BitsPerComponent", Number(8)}};
}

// An empty list gives an empty dictionary, not a null pointer. Decode's default argument covers
// the null case, so the tests exercise both forms of absent parameters.
COS::ConstObjectPtr Parameters(const Entries& entries)
{
    COS::ObjectPtr parameters(new COS::Object());
    parameters->MakeDictionary();
    for (const auto& entry : entries)
        parameters->dictItems.Set(entry.first, entry.second);
    return parameters;
}

// Width and height go into the dictionary alone. The length of the result follows from the JPEG's
// own header, so a caller that compares lengths checks the codec and not these arguments.
std::string Decode(std::string data, std::uint32_t width, std::uint32_t height,
                   COS::ConstObjectPtr parameters = COS::ConstObjectPtr())
{
    Filter::DCTDecode(data, ImageStream(SizeEntries(width, height)), parameters, nullptr);
    return data;
}

// A PGM (one component) or PPM (three) file.
std::string Pnm(const std::string& samples, std::uint32_t width, std::uint32_t height, int components)
{
    return std::string(components == 1 ? "P5" : "P6") + "\n" + std::to_string(width) + " "
           + std::to_string(height) + "\n255\n" + samples;
}

// The samples of a binary PGM or PPM with a maxval of 255.
std::string PnmSamples(const std::string& file, std::uint32_t& width, std::uint32_t& height)
{
    unsigned w = 0, h = 0, maxval = 0;
    int consumed = 0;
    // The suppressed %*[56] and the %n don't count as conversions, so a full header gives 3. For
    // "P5", "3 3" and "255" on lines of their own, consumed is 10, the offset just after the
    // maxval.
    if (std::sscanf(file.c_str(), "P%*[56] %u %u %u%n", &w, &h, &maxval, &consumed) != 3)
        return std::string();
    width = w;
    height = h;
    // Exactly one whitespace byte separates the maxval from the samples. Skipping more, as a
    // trailing space in the format would, could swallow samples whose values happen to be
    // whitespace characters.
    return file.substr(consumed + 1);
}

// A YCCK JPEG of CMYK samples, made with libjpeg directly: no tool writes one.
std::string YcckJpeg(const std::string& cmyk, std::uint32_t width, std::uint32_t height)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // an error through it. The standard handler ends the process on a fatal error, so there is no
    // failure path to handle below.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer with size 0 makes jpeg_mem_dest allocate and grow the output itself. That
    // memory belongs to the caller afterwards.
    unsigned char* output = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &output, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, so that is set first. For CMYK input they choose an
    // untransformed CMYK file, hence the switch to YCCK has to follow; the other way round it
    // would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own. The
    // row pointer is rebuilt from it each time, at four bytes a pixel.
    while (info.next_scanline < height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(cmyk.data()))
                       + std::size_t(info.next_scanline) * width * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last bytes and stores the final pointer and length in output and size,
    // so neither may be read earlier. Destroying the compressor doesn't release the buffer, which
    // is why it is copied and then freed by hand.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string jpeg(reinterpret_cast<char*>(output), size);
    std::free(output);
    return jpeg;
}

class DCTTest : public FilterTest
{
};

TEST_F(DCTTest, EncodesBaselineWithoutJfifHeader)
{
    const std::string samples = Uniform(2, 2, "\xc8\x32\x64");
    const std::string jpeg = Encode(samples, 2, 2, "DeviceRGB", 100);
    EXPECT_EQ(jpeg.substr(0, 2), "\xff\xd8");
    // FF C0 is the frame marker of baseline JPEG; a progressive file would have FF C2 instead.
    EXPECT_NE(jpeg.find("\xff\xc0"), std::string::npos);
    EXPECT_EQ(jpeg.find("JFIF"), std::string::npos);
    EXPECT_LT(MeanDifference(Decode(jpeg, 2, 2), samples), 2.0);
    EXPECT_TRUE(BufferGivenBack());

    // Output larger than the buffer's standing size of 4 KiB.
    const std::string large = Image(300, 200, 3);
    std::string jpegLarge = Encode(large, 300, 200, "RGB", 100);
    // Guards the premise of this case: 180000 samples at quality 100 have to give more than 4096
    // bytes, or the growth of the buffer would go untested.
    EXPECT_GT(jpegLarge.size(), 4096u);
    EXPECT_LT(MeanDifference(Decode(jpegLarge, 300, 200), large), 2.0);
}

TEST_F(DCTTest, ColorSpaceNamesGiveTheComponents)
{
    struct Case
    {
        const char* name;
        int components;
    } cases[] = {{"DeviceGray", 1}, {"G", 1},    {"CalGray", 1},    {"DeviceRGB", 3}, {"RGB", 3},
                 {"CalRGB", 3},     {"CMYK", 4}, {"DeviceCMYK", 4}};
    // The length check in MeanDifference proves the component count too: 24 by 16 pixels give 384
    // bytes for gray, 1152 for RGB and 1536 for CMYK.
    for (const Case& c : cases) {
        const std::string samples = Image(24, 16, c.components);
        std::string decoded = Decode(Encode(samples, 24, 16, c.name), 24, 16);
        EXPECT_LT(MeanDifference(decoded, samples), 3.0) << c.name;
    }
    for (const char* name : {"Indexed", "Lab", "ICCBased", "CalCMYK", ""}) {
        std::string data = Image(8, 8, 3);
        COS::ObjectPtr parameters;
        Bastra::Errors errors = Bastra::ExpectErrors(
            [&] { Filter::DCTEncode(data, parameters, 8, 8, 8, name, 90); });
        EXPECT_EQ(FirstCode(errors), Code(ERR_INCONSISTENCY)) << name;
        // The name is looked up before anything else happens, so a refused one leaves the samples
        // as they were.
        EXPECT_EQ(data, Image(8, 8, 3));
    }
}

TEST_F(DCTTest, EncodingChecksTheSamples)
{
    // The samples are 8 by 8 RGB, 192 bytes at 8 bits. The 4-bit case has just 96 bytes, yet
    // expects the format error, so the depth has to be checked before the length. The 16-bit case
    // has 384, which passes the length check and leaves the depth check as the one to stop it.
    struct Case
    {
        const char* name;
        std::size_t size;
        int bits;
        ErrorCode expected;
    } cases[] = {
        {"one byte short", 8 * 8 * 3 - 1, 8, ERR_PDF_OBJECT_DAMAGED},
        // Read as bytes, 4-bit samples would be read past the data's end.
        {"4-bit samples", 8 * 8 * 3 / 2, 4, ERR_IMG_UNRECOGNIZED_FORMAT},
        {"16-bit samples", 8 * 8 * 3 * 2, 16, ERR_IMG_UNRECOGNIZED_FORMAT},
    };
    for (const Case& c : cases) {
        std::string data(c.size, 'x');
        COS::ObjectPtr parameters;
        Bastra::Errors errors = Bastra::ExpectErrors([&] {
            Filter::DCTEncode(data, parameters, 8, 8, static_cast<std::uint8_t>(c.bits), "RGB", 90);
        });
        EXPECT_EQ(FirstCode(errors), Code(c.expected)) << c.name;
        EXPECT_EQ(data, std::string(c.size, 'x')) << c.name;
        EXPECT_TRUE(BufferGivenBack());
    }
    // Sizes libjpeg refuses are codec failures.
    std::string data = Image(70000, 1, 1);
    COS::ObjectPtr parameters;
    // 70000 gray bytes match the stated size, so the encoder's own checks pass and the refusal
    // comes from Compress. JPEG stores each dimension in 16 bits, at most 65535.
    Bastra::Errors errors = Bastra::ExpectErrors(
        [&] { Filter::DCTEncode(data, parameters, 70000, 1, 8, "G", 90); });
    EXPECT_EQ(FirstCode(errors), Code(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_TRUE(BufferGivenBack());
}

TEST_F(DCTTest, DecodingChecksTheImageDictionary)
{
    const std::string jpeg = Encode(Image(16, 8, 1), 16, 8, "G");
    COS::ObjectPtr yes(new COS::Object(true));
    COS::ObjectPtr no(new COS::Object(false));
    // Most failing cases stop while the dictionary is read, before the JPEG is looked at. The
    // image mask gets further: it sets a depth of 1, which then disagrees with the JPEG's
    // precision of 8, hence its different code.
    struct Case
    {
        const char* name;
        Entries image;
        Entries parameters;
        std::string expected; // empty: decodes
    } cases[] = {
        {"full keys", SizeEntries(16, 8), {}, ""},
        {"inline abbreviations", {{"W", Number(16)}, {"H", Number(8)}, {"BPC", Number(8)}}, {}, ""},
        {"ImageMask false", {{"Width", Number(16)}, {"Height", Number(8)}, {"BPC", Number(8)},
                             {"ImageMask", no}}, {}, ""},
        // The JPEG's own size and depth give its samples, as other readers
        // take them; the image's reader holds them to the dictionary.
        {"width one larger", SizeEntries(17, 8), {}, ""},
        {"height one smaller", SizeEntries(16, 7), {}, ""},
        {"width 0", SizeEntries(0, 8), {}, Code(ERR_PDF_OBJECT_DAMAGED)},
        {"negative height", SizeEntries(16, -8), {}, Code(ERR_PDF_OBJECT_DAMAGED)},
        {"no height", {{"Width", Number(16)}, {"BitsPerComponent", Number(8)}}, {},
         Code(ERR_PDF_OBJECT_DAMAGED)},
        {"width a name", {{"Width", Name("W")}, {"Height", Number(8)}, {"BPC", Number(8)}}, {},
         Code(ERR_PDF_SYNTAX)},
        {"16 bits", {{"Width", Number(16)}, {"Height", Number(8)}, {"BPC", Number(16)}}, {},
         Code(ERR_IMG_UNRECOGNIZED_FORMAT)},
        {"bits a name", {{"Width", Number(16)}, {"Height", Number(8)}, {"BPC", Name("B")}}, {},
         Code(ERR_PDF_SYNTAX)},
        {"no depth", {{"Width", Number(16)}, {"Height", Number(8)}}, {}, ""},
        {"image mask", {{"Width", Number(16)}, {"Height", Number(8)}, {"ImageMask", yes}}, {},
         Code(ERR_PDF_STREAM_CORRUPTED)},
        {"mask flag a number", {{"Width", Number(16)}, {"Height", Number(8)}, {"IM", Number(1)}}, {},
         Code(ERR_PDF_SYNTAX)},
        {"ColorTransform a name", SizeEntries(16, 8), {{"ColorTransform", Name("Yes")}},
         Code(ERR_PDF_SYNTAX)},
        {"ColorTransform undefined", SizeEntries(16, 8), {{"ColorTransform", Number(7)}}, ""},
    };
    for (const Case& c : cases) {
        std::string data = jpeg;
        Bastra::Errors errors = Bastra::CaughtErrors([&] {
            Filter::DCTDecode(data, ImageStream(c.image), Parameters(c.parameters), nullptr);
        });
        EXPECT_EQ(FirstCode(errors), c.expected) << c.name;
        // A decode gives the JPEG's own 128 samples even where the dictionary says 17 by 8, which
        // would be 136. After a failure the data must still have the length of the JPEG.
        EXPECT_EQ(data.size(), c.expected.empty() ? 16u * 8u : jpeg.size()) << c.name;
        EXPECT_TRUE(BufferGivenBack()) << c.name;
    }

    // An indirect Width is read through the document, and without one is an
    // error of the data.
    COS::Object image = ImageStream({{"Width", COS::ObjectPtr(new COS::Object(COS::ObjID(1, 0)))},
                                     {"Height", Number(8)},
                                     {"BitsPerComponent", Number(8)}});
    std::string data = jpeg;
    Bastra::Errors errors =
        Bastra::ExpectErrors([&] { Filter::DCTDecode(data, image, COS::ConstObjectPtr(), nullptr); });
    EXPECT_EQ(FirstCode(errors), Code(ERR_PDF_SYNTAX));
    TestDocument document;
    document.objects[1] = Number(16);
    // Decodes the same string that the failed call above was given. That works because a failure
    // leaves the JPEG in place.
    Filter::DCTDecode(data, image, COS::ConstObjectPtr(), &document);
    EXPECT_EQ(data.size(), 16u * 8u);
}

TEST_F(DCTTest, BrokenDataFails)
{
    const std::string jpeg = Encode(Image(64, 64, 3), 64, 64, "RGB");
    // The 40-byte piece ends within the tables ahead of the frame header, since one 8-bit
    // quantisation table alone takes 64 bytes of values. The last entry is a start marker followed
    // directly by an end marker, so it has valid markers but no image.
    for (const std::string& bad :
         {std::string(), std::string("not a JPEG at all"), jpeg.substr(0, 40),
          std::string("\xff\xd8\xff\xd9", 4)}) {
        std::string data = bad;
        Bastra::Errors errors = Bastra::ExpectErrors([&] {
            Filter::DCTDecode(data, ImageStream(SizeEntries(64, 64)), COS::ConstObjectPtr(), nullptr);
        });
        // The four inputs are 0, 17, 40 and 4 bytes long, so the size is enough to tell which one
        // failed.
        EXPECT_EQ(FirstCode(errors), Code(ERR_PDF_STREAM_CORRUPTED)) << bad.size();
        EXPECT_EQ(data, bad);
        EXPECT_TRUE(BufferGivenBack());
    }
    // Data cut short after the header is completed by the codec, as readers
    // show such images.
    EXPECT_EQ(Decode(jpeg.substr(0, jpeg.size() / 2), 64, 64).size(), 64u * 64u * 3u);
}

TEST_F(DCTTest, SizeAboveTheDecodedLimitFails)
{
    const std::string jpeg = Encode(Image(64, 32, 3), 64, 32, "RGB");
    // The image decodes to 6144 bytes and the limit is one less. The decoder compares the size
    // from the header, so it stops before it reserves the samples.
    Filter::SetDecodedSizeLimit(64 * 32 * 3 - 1);
    std::string data = jpeg;
    Bastra::Errors errors = Bastra::ExpectErrors([&] {
        Filter::DCTDecode(data, ImageStream(SizeEntries(64, 32)), COS::ConstObjectPtr(), nullptr);
    });
    EXPECT_EQ(FirstCode(errors), Code(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_EQ(data, jpeg);
    EXPECT_TRUE(BufferGivenBack());
    // A size equal to the limit is still allowed; the check refuses only what exceeds it.
    Filter::SetDecodedSizeLimit(64 * 32 * 3);
    EXPECT_EQ(Decode(jpeg, 64, 32).size(), 64u * 32u * 3u);
}

TEST_F(DCTTest, HonoursColorTransform)
{
    // Our RGB JPEGs carry no marker that names their colour coding, so the
    // parameter decides: 0 reads the stored YCbCr values as RGB.
    const std::string red = Uniform(16, 16, std::string("\xff\x00\x00", 3));
    const std::string jpeg = Encode(red, 16, 16, "DeviceRGB", 100);
    const std::string plain = Decode(jpeg, 16, 16);
    EXPECT_LT(MeanDifference(plain, red), 3.0);
    EXPECT_EQ(Decode(jpeg, 16, 16, Parameters({{"ColorTransform", Number(1)}})), plain);
    // Full red gives Y = 0.299 * 255 = 76 (0x4c), Cb = 128 - 0.169 * 255 = 85 (0x55) and Cr = 128
    // + 0.5 * 255, held to 255 (0xff). With the transform off these stored values come out
    // unconverted.
    const std::string raw = Decode(jpeg, 16, 16, Parameters({{"ColorTransform", Number(0)}}));
    // Red as Y, Cb, Cr.
    EXPECT_LT(MeanDifference(raw, Uniform(16, 16, std::string("\x4c\x55\xff", 3))), 3.0);

    // A CMYK JPEG written without transform says so in its Adobe marker,
    // which holds whatever the parameter says.
    const std::string cmyk = Image(16, 16, 4);
    const std::string cmykJpeg = Encode(cmyk, 16, 16, "DeviceCMYK", 100);
    const std::string cmykPlain = Decode(cmykJpeg, 16, 16);
    EXPECT_LT(MeanDifference(cmykPlain, cmyk), 3.0);
    // Equality is exact because the marker makes the decoder skip the parameter, so both calls run
    // the same decode.
    EXPECT_EQ(Decode(cmykJpeg, 16, 16, Parameters({{"ColorTransform", Number(1)}})), cmykPlain);
}

TEST_F(DCTTest, DecodesYcckToCmyk)
{
    const std::string cmyk = Image(40, 24, 4);
    const std::string jpeg = YcckJpeg(cmyk, 40, 24);
    EXPECT_LT(MeanDifference(Decode(jpeg, 40, 24), cmyk), 3.0);
    // libjpeg writes an Adobe marker into YCCK files, so a ColorTransform of 0 must not stop the
    // conversion back to CMYK.
    EXPECT_LT(MeanDifference(Decode(jpeg, 40, 24, Parameters({{"ColorTransform", Number(0)}})), cmyk),
              3.0);
}

TEST_F(DCTTest, ToolsDecodeOurEncoding)
{
    TempDir folder;
    const std::uint32_t width = 120, height = 80;
    if (HaveTool("djpeg")) {
        // PGM and PPM have no four-component form, so CMYK is left to the qpdf part below.
        for (int components : {1, 3}) {
            const std::string samples = Image(width, height, components);
            WriteFile(folder.File("ours.jpg"),
                      Encode(samples, width, height, components == 1 ? "DeviceGray" : "DeviceRGB"));
            std::string pnm;
            ASSERT_TRUE(RunCommand("djpeg -pnm '" + folder.File("ours.jpg") + "'", pnm) == 0);
            std::uint32_t w = 0, h = 0;
            std::string decoded = PnmSamples(pnm, w, h);
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, height);
            EXPECT_LT(MeanDifference(decoded, samples), 3.0) << components;
        }
    }
    if (HaveTool("qpdf")) {
        for (int components : {1, 3, 4}) {
            const std::string samples = Image(width, height, components);
            const char* space = components == 1 ? "DeviceGray" : components == 3 ? "DeviceRGB" : "DeviceCMYK";
            std::string decoded;
            // The size is written out in the text and has to change together with width and height
            // above.
            const std::string entries = "/Type /XObject /Subtype /Image /Width 120 /Height 80 "
                                        "/BitsPerComponent 8 /ColorSpace /"
                                        + std::string(space) + " /Filter /DCTDecode";
            ASSERT_TRUE(QpdfDecodedStream(
                folder, PdfWithStream(entries, Encode(samples, width, height, space)), decoded));
            EXPECT_LT(MeanDifference(decoded, samples), 3.0) << components;
        }
    }
}

TEST_F(DCTTest, DecodesWhatCjpegMakes)
{
    if (!HaveTool("cjpeg"))
        GTEST_SKIP() << "cjpeg is not installed";
    TempDir folder;
    const std::uint32_t width = 101, height = 67;
    // The odd size of 101 by 67 leaves partial blocks at the right and bottom edges. The options
    // add progressive scans, chroma without subsampling, and with -rgb a file whose components are
    // stored as RGB and must not be converted from YCbCr.
    struct Case
    {
        int components;
        const char* options;
    } cases[] = {{1, ""}, {3, ""}, {3, "-progressive"}, {3, "-sample 1x1"}, {3, "-rgb"}};
    for (const Case& c : cases) {
        const std::string samples = Image(width, height, c.components);
        WriteFile(folder.File("in.pnm"), Pnm(samples, width, height, c.components));
        std::string jpeg;
        ASSERT_TRUE(RunCommand("cjpeg -quality 95 " + std::string(c.options) + " '"
                                + folder.File("in.pnm") + "'", jpeg) == 0);
        EXPECT_LT(MeanDifference(Decode(jpeg, width, height), samples), 3.0)
            << c.components << c.options;
    }
}

// Images smaller than one block (3 by 3 pixels, as cjpeg makes them from a
// PPM, subsampled or not; 1 by 1 gray) decode to exactly the samples
// libjpeg's own djpeg gives.
TEST_F(DCTTest, TinyImagesDecodeAsDjpegDecodesThem)
{
    if (!HaveTool("cjpeg") || !HaveTool("djpeg"))
        GTEST_SKIP() << "cjpeg and djpeg are needed";
    TempDir folder;
    struct Case
    {
        std::uint32_t width, height;
        int components;
        const char* options;
    } cases[] = {{3, 3, 3, ""}, {3, 3, 3, "-sample 1x1"}, {3, 3, 1, ""}, {1, 1, 1, ""}, {2, 5, 3, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.options);
        std::string samples;
        // The values jump by 37 and wrap at 256 (0, 37, up to 222, then 3), so lossy coding
        // changes them visibly. That is why the reference is djpeg's output and not these samples.
        for (std::uint32_t i = 0; i < c.width * c.height * c.components; ++i)
            samples.push_back(static_cast<char>(i * 37));
        WriteFile(folder.File("tiny.pnm"), Pnm(samples, c.width, c.height, c.components));
        std::string jpeg;
        ASSERT_EQ(RunCommand("cjpeg " + std::string(c.options) + " '" + folder.File("tiny.pnm") + "'", jpeg), 0);
        WriteFile(folder.File("tiny.jpg"), jpeg);
        std::string pnm;
        ASSERT_EQ(RunCommand("djpeg -pnm '" + folder.File("tiny.jpg") + "'", pnm), 0);
        std::uint32_t w = 0, h = 0;
        const std::string theirs = PnmSamples(pnm, w, h);
        // PnmSamples returns an empty string for a header it can't read, so this stops the case
        // before it compares with a useless reference.
        ASSERT_EQ(theirs.size(), samples.size());
        std::string ours;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { ours = Decode(jpeg, c.width, c.height); });
        EXPECT_EQ(FirstCode(errors), "");
        // No tolerance here: the decoder has to agree with djpeg's default inverse transform and
        // chroma upsampling, as another choice may shift single samples.
        EXPECT_EQ(ours, theirs);
        // Dictionaries that djpeg never sees: without /BitsPerComponent, or
        // with another size, the JPEG still gives its own samples.
        for (const Entries& image : {Entries{{"Width", Number(c.width)}, {"Height", Number(c.height)}},
                                     SizeEntries(c.width + 1, c.height + 2)}) {
            std::string data = jpeg;
            EXPECT_EQ(FirstCode(Bastra::CaughtErrors(
                          [&] { Filter::DCTDecode(data, ImageStream(image), COS::ConstObjectPtr(), nullptr); })),
                      "");
            // A 3 by 3 RGB image described as 4 by 5 still gives 27 bytes, not 60.
            EXPECT_EQ(data, theirs);
        }
    }
}

} // namespace
