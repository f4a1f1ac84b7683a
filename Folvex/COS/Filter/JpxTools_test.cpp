// The JPEG 2000 filters against outside tools: opj_decompress reads our
// files to the source (within a step or two at quality 100), we read what opj_compress
// makes as opj_decompress does, and PDF files holding our images render in
// pdftoppm and mutool as the same images stored raw.
#include <tiffio.h>

#include "Folvex/COS/Filter/FaxTesting.h"
#include "Folvex/COS/Filter/JpxTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;
using namespace Vantrelle::Folvex::COS::Filter::JpxTesting;

namespace {

// Adds nothing to FilterTest but a common name for the tests that run outside programs. They ask
// HaveTool before they use a tool, so a machine without it skips those checks instead of failing
// them.
class JpxTools : public FilterTest
{
};

// One number per sample, whatever its depth or byte order was in the file it came from, so that
// images packed in different ways can be compared with a plain ==.
typedef std::vector<std::uint32_t> Values;

// Unpacks row by row, since each row starts on a byte of its own: 37 one-bit samples take 5 bytes,
// and the 3 padding bits are left out of the result. The loop ends at the last row that is wholly
// present, so data cut short gives fewer values and fails the caller's comparison instead of being
// read past its end.
Values PackedValues(const std::string& packed, std::uint32_t width, std::uint32_t height, unsigned components,
                    unsigned bits)
{
    Values values;
    const std::uint64_t rowBytes = Filter::PackedRowBytes(width, components, bits);
    for (std::uint32_t y = 0; y < height && (y + 1) * rowBytes <= packed.size(); ++y)
        for (std::uint64_t s = 0; s < std::uint64_t(width) * components; ++s)
            values.push_back(
                Filter::GetPackedSample(reinterpret_cast<const std::uint8_t*>(packed.data()) + y * rowBytes, s, bits));
    return values;
}

// Samples of one (up to 255) or two bytes, in the given order.
Values ByteValues(const std::string& bytes, unsigned sampleBytes, bool bigEndian = true)
{
    Values values;
    // An odd byte left at the end of two-byte samples is dropped, as the loop needs a whole sample
    // to go on.
    for (std::size_t i = 0; i + sampleBytes <= bytes.size(); i += sampleBytes) {
        const std::uint32_t a = std::uint8_t(bytes[i]);
        const std::uint32_t b = sampleBytes == 2 ? std::uint8_t(bytes[i + 1]) : 0;
        // The bytes 12 34 (hex) give 0x1234 with the high byte first and 0x3412 with the low byte
        // first.
        values.push_back(sampleBytes == 1 ? a : bigEndian ? a << 8 | b : b << 8 | a);
    }
    return values;
}

// The interleaved samples of a TIFF file of contiguous samples, as values.
Values TiffValues(const std::string& path, std::uint32_t& width, std::uint32_t& height, std::uint16_t& components)
{
    // Stays empty when the file cannot be opened; width, height and components then keep what the
    // caller put there, so callers set them to 0 beforehand.
    Values values;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr)
        return values;
    std::uint16_t bits = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &components);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    std::string row(std::size_t(TIFFScanlineSize(tiff)), '\0');
    for (std::uint32_t y = 0; y < height; ++y) {
        // A row that cannot be read ends the image early. The rows before it are kept, and the
        // missing values show in the caller's comparison of sizes.
        if (TIFFReadScanline(tiff, &row[0], y, 0) < 0)
            break;
        // libtiff hands over 16-bit samples in the machine's own byte order, not the file's; this
        // takes that order to be low byte first.
        const Values rowValues = ByteValues(row, bits / 8, false);
        values.insert(values.end(), rowValues.begin(), rowValues.end());
    }
    TIFFClose(tiff);
    return values;
}

// opj_decompress's reading of a file or code-stream, as values: PGM or PPM
// for one or three components, TIFF (which keeps CMYK) for four.
Values OpjDecompressed(const TempDir& dir, const std::string& file, unsigned components, std::uint32_t& width,
                       std::uint32_t& height, unsigned& maximum)
{
    // A bare code-stream starts with the marker FF 4F, while a JP2 file starts with a box, so the
    // first two bytes are enough to choose the extension under which the tool is given the data.
    const std::string input = dir.File(file.compare(0, 2, "\xff\x4f") == 0 ? "in.j2k" : "in.jp2");
    WriteFile(input, file);
    // The tool picks its output format by this extension, and the reading below must follow the
    // same choice.
    const std::string output = dir.File(components == 4 ? "out.tif" : components == 1 ? "out.pgm" : "out.ppm");
    std::string messages;
    // EXPECT and not ASSERT, as the fatal form can only be used in a function that returns void.
    // The tool's error output is joined to its normal output so that a failure shows it.
    EXPECT_EQ(RunCommand("opj_decompress -quiet -i '" + input + "' -o '" + output + "' 2>&1", messages), 0)
        << messages;
    if (components == 4) {
        std::uint16_t count = 0;
        const Values values = TiffValues(output, width, height, count);
        EXPECT_EQ(count, 4);
        // No maximum is read from the TIFF, so this is the largest sample found, not the top of
        // the range. Random samples need not reach the top, so callers should not compare it with
        // a full-scale value.
        maximum = 0;
        for (std::uint32_t v : values)
            maximum = std::max(maximum, v);
        return values;
    }
    const std::string pnm = ReadFile(output);
    const std::string samples = PnmSamples(pnm, width, height, maximum);
    // For PGM and PPM the maximum comes from the file's header, and above 255 each sample takes
    // two bytes, high byte first. If the output is no such file, samples is empty and so is the
    // result.
    return ByteValues(samples, maximum > 255 ? 2 : 1);
}

// The tool's exit status is not looked at: when it fails, the text lacks what the caller searches
// for, and that check fails instead.
std::string OpjDump(const TempDir& dir, const std::string& file)
{
    WriteFile(dir.File("dump.jp2"), file);
    std::string dump;
    RunCommand("opj_dump -i '" + dir.File("dump.jp2") + "' 2>/dev/null", dump);
    return dump;
}

// Encodes random samples at each depth and component count, lets the outside tool decode them, and
// compares sample by sample. Then it looks at the lossy path and at the parameters written in the
// code-stream.
TEST_F(JpxTools, OpjDecompressReadsOurFiles)
{
    if (!HaveTool("opj_decompress"))
        GTEST_SKIP() << "opj_decompress is not installed";
    TempDir dir;
    const std::uint32_t width = 37, height = 23;
    const struct
    {
        unsigned components, bits;
    } cases[] = {{1, 1}, {1, 2}, {1, 4}, {1, 8}, {3, 8}, {1, 16}, {3, 16}, {4, 8}, {4, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.components) + " components of " + std::to_string(c.bits) + " bits");
        // The seed changes with the case, so that no two cases share their samples.
        const std::string samples = RandomSamples(width, height, c.components, c.bits, c.bits + c.components);
        std::uint32_t w = 0, h = 0;
        unsigned maximum = 0;
        const Values decoded = OpjDecompressed(dir, Encode(samples, width, height, c.components, c.bits),
                                               c.components, w, h, maximum);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        // Samples of fewer than 8 bits are coded as 8-bit ones, so the 2-bit values 0 to 3 are
        // expected back as 0, 85, 170 and 255, with a maximum of 255 in the file.
        const unsigned coded = std::max(c.bits, 8u);
        // With four components the maximum is only the largest sample seen, so it says nothing
        // about the coded depth.
        if (c.components != 4)
            EXPECT_EQ(maximum, (1u << coded) - 1);
        const Values expected =
            PackedValues(Widened(samples, width, height, c.components, c.bits), width, height, c.components, coded);
        // Must stop the test here: the loop below indexes expected by the size of decoded.
        ASSERT_EQ(decoded.size(), expected.size());
        // The irreversible wavelet moves samples by a step or two even when
        // every coding pass is kept.
        std::uint32_t largest = 0;
        // The smaller is taken from the larger because the values are unsigned, and a negative
        // difference would wrap to a huge one.
        for (std::size_t i = 0; i < decoded.size(); ++i)
            largest = std::max(largest, decoded[i] > expected[i] ? decoded[i] - expected[i] : expected[i] - decoded[i]);
        EXPECT_LE(largest, coded > 8 ? 16u : 4u);
    }

    // Lossy: within the quality's aim, with the irreversible wavelet.
    const std::string smooth = SmoothSamples(96, 64, 3);
    const std::string lossy = Encode(smooth, 96, 64, 3, 8, 90);
    std::uint32_t w = 0, h = 0;
    unsigned maximum = 0;
    const Values decoded = OpjDecompressed(dir, lossy, 3, w, h, maximum);
    std::string bytes;
    for (std::uint32_t v : decoded)
        bytes += char(v);
    // At quality 90 the bound is 22 + 21.6 = 43.6 decibels. PSNR gives 0 for images of different
    // sizes, so a wrong size fails here too.
    EXPECT_GT(PSNR(bytes, smooth), 22 + 0.24 * 90);
    // In the dump, qmfbid=0 stands for the irreversible wavelet and mct=1 for the colour transform
    // across the components.
    EXPECT_NE(OpjDump(dir, lossy).find("qmfbid=0"), std::string::npos);
    EXPECT_NE(OpjDump(dir, lossy).find("mct=1"), std::string::npos);
    // Quality 100 too codes with the irreversible wavelet.
    EXPECT_NE(OpjDump(dir, Encode(smooth, 96, 64, 3)).find("qmfbid=0"), std::string::npos);

    // CMYK is marked as such, which opj_decompress keeps in TIFF.
    const std::string cmyk = Encode(RandomSamples(8, 8, 4, 8, 1), 8, 8, 4);
    const std::size_t colr = cmyk.find("colr");
    ASSERT_NE(colr, std::string::npos);
    // After the box type come the method (1, an enumerated space), two zero bytes and the space as
    // four bytes, here 12 for CMYK. The length 7 is given because the text holds zero bytes, at
    // which a plain literal would end.
    EXPECT_EQ(cmyk.substr(colr + 4, 7), std::string("\x01\x00\x00\x00\x00\x00\x0c", 7));
}

// Our decoding of a file beside opj_decompress's, as values.
void ExpectDecodedAsOpjDecompress(const TempDir& dir, const std::string& file, unsigned components,
                                  std::uint32_t width, std::uint32_t height, const char* colorSpace = nullptr)
{
    // Lossy files are held to exact equality as well, so our decoder has to round as the tool
    // does. A failing ASSERT leaves only this function; the calling test goes on with its next
    // case.
    std::uint32_t w = 0, h = 0;
    unsigned maximum = 0;
    const Values expected = OpjDecompressed(dir, file, components, w, h, maximum);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    std::string data = file;
    Object image = ImageStream({{"Width", Num(width)}, {"Height", Num(height)}});
    if (colorSpace != nullptr)
        image.dictItems.Set("ColorSpace", Name(colorSpace));
    Filter::JPXDecode(data, image, nullptr);
    // The dictionary was given no depth, so the one read here was set by the decoder. It tells how
    // data is packed: shallow samples stay at their own depth, and only then do their values equal
    // the tool's.
    const unsigned bits = unsigned(image.dictItems.Get("BitsPerComponent")->ToInt());
    EXPECT_EQ(PackedValues(data, width, height, components, bits), expected);
}

// The tool compresses known images with many options, and both decoders then read the result.
// After that come shallow samples, four components and 12 bits, which go in as raw files because
// those are described on the command line.
TEST_F(JpxTools, WeReadWhatOpjCompressMakes)
{
    if (!HaveTool("opj_compress") || !HaveTool("opj_decompress"))
        GTEST_SKIP() << "the OpenJPEG tools are not installed";
    TempDir dir;
    const std::uint32_t width = 70, height = 50;
    const std::string gray8 = Pnm(RandomSamples(width, height, 1, 8, 1), width, height, 1, 8);
    const std::string smoothRGB = Pnm(SmoothSamples(width, height, 3), width, height, 3, 8);
    const std::string gray16 = Pnm(RandomSamples(width, height, 1, 16, 2), width, height, 1, 16);
    const std::string rgb16 = Pnm(RandomSamples(width, height, 3, 16, 3), width, height, 3, 16);
    const std::string cmyk = RandomSamples(width, height, 4, 8, 4);
    // Raw input holds one component after the other, so each pass of the loop gathers every fourth
    // byte, starting at component c.
    std::string planar;
    for (unsigned c = 0; c < 4; ++c)
        for (std::size_t i = c; i < cmyk.size(); i += 4)
            planar += cmyk[i];
    // The inputs are held by reference, so the strings above must outlive this table.
    const struct
    {
        const char* what;
        const std::string& input;
        const char* extension;
        std::string options;
        unsigned components;
    } cases[] = {
        {"grey", gray8, "pgm", "", 1},
        {"grey, lossy", gray8, "pgm", "-I -r 20", 1},
        {"grey, tiles, RPCL, 3 levels", gray8, "pgm", "-t 32,32 -p RPCL -n 3", 1},
        {"grey, precincts, small code-blocks, markers, mode switches", gray8, "pgm",
         "-c [64,64],[32,32] -b 16,16 -SOP -EPH -M 63", 1},
        {"grey, several layers", gray8, "pgm", "-r 40,10,1", 1},
        {"RGB", smoothRGB, "ppm", "", 3},
        {"RGB, lossy", smoothRGB, "ppm", "-I -q 30", 3},
        {"RGB without colour transform", smoothRGB, "ppm", "-mct 0", 3},
        {"16-bit grey", gray16, "pgm", "", 1},
        {"16-bit grey, lossy", gray16, "pgm", "-I -r 10", 1},
        {"16-bit RGB", rgb16, "ppm", "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir.File(std::string("in.") + c.extension), c.input);
        std::string messages;
        ASSERT_EQ(RunCommand("opj_compress -i '" + dir.File(std::string("in.") + c.extension) + "' -o '" +
                                 dir.File("made.jp2") + "' " + c.options + " 2>&1",
                             messages),
                  0)
            << messages;
        ExpectDecodedAsOpjDecompress(dir, ReadFile(dir.File("made.jp2")), c.components, width, height);
        // The bare code-stream of the same.
        ASSERT_EQ(RunCommand("opj_compress -i '" + dir.File(std::string("in.") + c.extension) + "' -o '" +
                                 dir.File("made.j2k") + "' " + c.options + " 2>&1",
                             messages),
                  0);
        // Without the boxes of a JP2 file, the decoder has only the code-stream to tell it size,
        // depth and components.
        ExpectDecodedAsOpjDecompress(dir, ReadFile(dir.File("made.j2k")), c.components, width, height);
    }

    // Samples of fewer than 8 bits, packed at their depth. (opj_compress
    // refuses raw input of three 2-bit components.)
    const struct
    {
        unsigned bits, components;
    } shallow[] = {{1, 1}, {2, 1}, {4, 1}, {1, 3}, {4, 3}};
    for (const auto& d : shallow) {
        const unsigned bits = d.bits, components = d.components;
        SCOPED_TRACE(std::to_string(components) + " components of " + std::to_string(bits) + " bits");
        const std::string samples = RandomSamples(width, height, components, 8, bits + components);
        // Hides the outer planar inside this loop; the outer one still holds the CMYK samples,
        // which are written out after the loop.
        std::string planar;
        // Raw input takes a whole byte for each shallow sample, so the top bits are moved down: at
        // 2 bits, 0xB7 becomes 2.
        for (unsigned c = 0; c < components; ++c)
            for (std::size_t i = c; i < samples.size(); i += components)
                planar += char(std::uint8_t(samples[i]) >> (8 - bits));
        WriteFile(dir.File("in.raw"), planar);
        std::string messages;
        ASSERT_EQ(RunCommand("opj_compress -i '" + dir.File("in.raw") + "' -o '" + dir.File("made.jp2") +
                                 "' -F " + std::to_string(width) + "," + std::to_string(height) + "," +
                                 std::to_string(components) + "," + std::to_string(bits) + ",u 2>&1",
                             messages),
                  0)
            << messages;
        ExpectDecodedAsOpjDecompress(dir, ReadFile(dir.File("made.jp2")), components, width, height);
        Object image;
        Decode(ReadFile(dir.File("made.jp2")), width, height, &image);
        // Decoding keeps the depth of the file, unlike our encoder, which widens shallow samples
        // to 8 bits.
        EXPECT_EQ(image.dictItems.Get("BitsPerComponent")->ToInt(), bits);
    }

    // Four components, which opj_compress labels RGB: the dictionary's CMYK
    // holds, and every channel is read.
    WriteFile(dir.File("in.raw"), planar);
    std::string messages;
    ASSERT_EQ(RunCommand("opj_compress -i '" + dir.File("in.raw") + "' -o '" + dir.File("made.jp2") + "' -F " +
                             std::to_string(width) + "," + std::to_string(height) + ",4,8,u 2>&1",
                         messages),
              0)
        << messages;
    std::string data = ReadFile(dir.File("made.jp2"));
    Object image = ImageStream({{"Width", Num(width)}, {"Height", Num(height)}, {"ColorSpace", Name("DeviceCMYK")}});
    Filter::JPXDecode(data, image, nullptr);
    EXPECT_EQ(data, cmyk);
    WriteFile(dir.File("in.jp2"), ReadFile(dir.File("made.jp2")));
    ASSERT_EQ(RunCommand("opj_decompress -quiet -i '" + dir.File("in.jp2") + "' -o '" + dir.File("out.raw") + "'",
                         messages),
              0);
    // The tool writes raw output one component after the other, so it is interleaved before it is
    // compared with the source.
    EXPECT_EQ(Interleaved(ReadFile(dir.File("out.raw")), 4, 1), cmyk);

    // 12 bits are delivered as 16, each value scaled to the full range.
    const std::string gray12 = RandomSamples(width, height, 1, 16, 5);
    std::string twelve;
    for (std::size_t i = 0; i < gray12.size(); i += 2) {
        // Keeps the top 12 of 16 random bits: 0xABCD becomes 0xABC, stored as the bytes 0A BC,
        // since a raw sample above 8 bits takes two bytes.
        const unsigned v = (unsigned(std::uint8_t(gray12[i])) << 8 | std::uint8_t(gray12[i + 1])) >> 4;
        twelve += BigEndian(v, 2);
    }
    WriteFile(dir.File("in.raw"), twelve);
    ASSERT_EQ(RunCommand("opj_compress -i '" + dir.File("in.raw") + "' -o '" + dir.File("made.jp2") + "' -F " +
                             std::to_string(width) + "," + std::to_string(height) + ",1,12,u 2>&1",
                         messages),
              0)
        << messages;
    std::uint32_t w = 0, h = 0;
    unsigned maximum = 0;
    const Values expected = OpjDecompressed(dir, ReadFile(dir.File("made.jp2")), 1, w, h, maximum);
    EXPECT_EQ(maximum, 4095u);
    Object decoded;
    const Values values =
        PackedValues(Decode(ReadFile(dir.File("made.jp2")), width, height, &decoded), width, height, 1, 16);
    EXPECT_EQ(decoded.dictItems.Get("BitsPerComponent")->ToInt(), 16);
    ASSERT_EQ(values.size(), expected.size());
    // Scales 0..4095 to 0..65535, and adding 2047 before the division rounds to the nearest: 2048
    // gives 32776, where plain division would give 32775. The largest product, 4095 * 65535, still
    // fits in 32 bits.
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(values[i], (expected[i] * 65535 + 2047) / 4095) << i;
}

// The second and third components have half the width and height of the first. Decoding must bring
// them to the first one's grid by repeating samples; as the data is random, any smoothing between
// neighbours would show.
TEST_F(JpxTools, SubsampledComponentsTakeTheFirstGrid)
{
    if (!HaveTool("opj_compress"))
        GTEST_SKIP() << "opj_compress is not installed";
    TempDir dir;
    const std::uint32_t width = 70, height = 50;
    const std::string full = RandomSamples(width, height, 1, 8, 6);
    const std::string half1 = RandomSamples(width / 2, height / 2, 1, 8, 7);
    const std::string half2 = RandomSamples(width / 2, height / 2, 1, 8, 8);
    // 3500 bytes of the full component, then 875 for each halved one, in the order that the
    // sampling factors 1x1:2x2:2x2 below describe.
    WriteFile(dir.File("in.raw"), full + half1 + half2);
    std::string messages;
    ASSERT_EQ(RunCommand("opj_compress -i '" + dir.File("in.raw") + "' -o '" + dir.File("made.jp2") + "' -F " +
                             std::to_string(width) + "," + std::to_string(height) + ",3,8,u@1x1:2x2:2x2 2>&1",
                         messages),
              0)
        << messages;
    std::string expected;
    // Each halved sample serves a block of 2 by 2 pixels: the pixel at x = 5, y = 3 takes the
    // sample at 1 * 35 + 2 = 37. Both sides are even, so the halved indexes stay inside their
    // planes. The std::string around the first sample makes the + join characters rather than add
    // numbers.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            expected += std::string(1, full[y * width + x]) + half1[(y / 2) * (width / 2) + x / 2] +
                        half2[(y / 2) * (width / 2) + x / 2];
    std::string data = ReadFile(dir.File("made.jp2"));
    Object image = ImageStream({{"Width", Num(width)}, {"Height", Num(height)}, {"ColorSpace", Name("DeviceRGB")}});
    Filter::JPXDecode(data, image, nullptr);
    EXPECT_EQ(data, expected);
}

// The page's pixels as rendered by a tool at one pixel a point.
std::string Rendered(const TempDir& dir, const std::string& tool, const std::string& pdf)
{
    WriteFile(dir.File("page.pdf"), pdf);
    const std::string output = dir.File("page.ppm");
    // The same name serves for every rendering in this directory, so without this a tool that
    // fails would leave the previous page to be read as its own.
    std::remove(output.c_str());
    std::string messages;
    // pdftoppm is given the name without its extension and adds .ppm itself, while mutool takes
    // the whole file name.
    if (tool == "pdftoppm")
        RunCommand("pdftoppm -r 72 -singlefile '" + dir.File("page.pdf") + "' '" + dir.File("page") + "' 2>&1",
                   messages);
    else
        RunCommand("mutool draw -q -r 72 -o '" + output + "' '" + dir.File("page.pdf") + "' 2>&1", messages);
    // This build of mutool has no colour management, and says so each time.
    const std::string unmanaged = "warning: ICC support is not available\n";
    for (std::size_t found; (found = messages.find(unmanaged)) != std::string::npos;)
        messages.erase(found, unmanaged.size());
    // Once the known warning is taken out, any message counts as a failure, so a tool that
    // complains about an image but still draws something is noticed.
    EXPECT_EQ(messages, "") << tool;
    std::uint32_t w = 0, h = 0;
    unsigned maximum = 0;
    return PnmSamples(ReadFile(output), w, h, maximum);
}

// The mean and not the largest difference, as a few pixels may stray in lossy coding. Images of
// different sizes, or empty ones, give 1e9, which is above any tolerance used here.
double MeanDifference(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(std::uint8_t(a[i])) - int(std::uint8_t(b[i])));
    return sum / a.size();
}

// Puts the same samples into two PDF files, once raw and once through our encoder, and compares
// how one tool draws both. Whatever the tool does to colours or scale then affects both pages
// alike.
TEST_F(JpxTools, PdfsWithOurImagesRender)
{
    TempDir dir;
    const std::uint32_t width = 60, height = 40;
    // The tolerance is a mean difference in steps of the rendered 8-bit pixels, and is wider where
    // the quality is below 100.
    const struct
    {
        unsigned components, bits;
        int quality;
        double tolerance;
    } cases[] = {{1, 8, 100, 0.5},  {3, 8, 100, 0.5}, {4, 8, 100, 0.5}, {1, 16, 100, 1},
                 {3, 16, 100, 1}, {1, 4, 100, 0.5}, {3, 8, 80, 3},  {1, 8, 50, 4}};
    for (const char* tool : {"pdftoppm", "mutool"}) {
        if (!HaveTool(tool))
            continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tool) + ": " + std::to_string(c.components) + " components of " +
                         std::to_string(c.bits) + " bits at quality " + std::to_string(c.quality));
            // Smooth samples, because random ones would lose far more at qualities 80 and 50 than
            // these tolerances allow.
            const std::string samples = SmoothAtDepth(width, height, c.components, c.bits);
            const std::string entries =
                std::string("/ColorSpace /") + SpaceOf(c.components) + " /BitsPerComponent " + std::to_string(c.bits);
            // Both files get the same entries. For 4-bit samples the JPEG 2000 data is coded at 8
            // bits while the entry still says 4; PDF readers take the depth of such an image from
            // its own data.
            const std::string raw = Rendered(dir, tool, Filter::FaxTesting::MakeImagePdf(width, height, "", samples, {}, entries));
            const std::string jpx = Rendered(
                dir, tool,
                Filter::FaxTesting::MakeImagePdf(width, height, "/Filter /JPXDecode",
                                         Encode(samples, width, height, c.components, c.bits, c.quality), {}, entries));
            // Three bytes a pixel whatever the image's colour space, as the page is rendered in
            // RGB: 60 * 40 * 3 = 7200. It also shows that the raw page was drawn at all before the
            // other is measured against it.
            ASSERT_EQ(raw.size(), std::size_t(width) * height * 3);
            EXPECT_LE(MeanDifference(jpx, raw), c.tolerance);
            // The page shows the image, not a blank.
            EXPECT_GT(MeanDifference(jpx, std::string(jpx.size(), jpx[0])), 10);
        }
    }
}

} // namespace
