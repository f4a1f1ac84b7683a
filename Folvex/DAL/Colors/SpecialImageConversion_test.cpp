// Images in Indexed, Separation and DeviceN spaces: against a rendering of a
// page that shows only the image, and the paths that need no outside tool.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/DAL/Colors/SampleConversion.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using ADP::Testing::Parse;
using ADP::Testing::StreamOf;
using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::CodeOf;
using Testing::Failure;
typedef boost::shared_array<std::uint8_t> Cache;
typedef std::vector<std::uint8_t> Bytes;

// Reproducible sample bytes.
Bytes Noise(std::size_t size, std::uint32_t seed)
{
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) {
        // The arithmetic wraps modulo 2^32, which is well defined for unsigned integers, so a seed
        // gives the same bytes on each run.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// An image in a special space; @ in the space stands for its tint
// transform's reference.
struct SpecialImage
{
    std::string space;
    // When there is a program, this must end in ">>": Rendered cuts off the last two characters to
    // add /Length.
    std::string function; // dictionary of the tint transform, "" for none
    std::string program;  // its calculator program, "" for a dictionary
    std::uint8_t bpc;
    // Numbers separated by spaces. Rendered pastes the text into the image dictionary and DecodeOf
    // parses it for Convert, so both sides work from the same array.
    std::string decode; // "" for none
};

// Holds the two roads that the rendering test compares. TypedSpace and Convert take a SpecialImage
// through the color manager, while Rendered writes the same space, depth and decode array into a
// PDF for pdftoppm. The other tests use the first road alone and state their expected bytes.
class SpecialImageTest : public Testing::ColorManagerTest
{
protected:
    // Makes the object indirect and returns the text of a reference to it, such as "12 0 R". A
    // tint transform with a program needs this, since a PDF stream can't be written inline in an
    // array.
    std::string Put(const COS::ObjectPtr& object)
    {
        const COS::ObjID id = document->GetCOSDocument()->CreateIndirectObject();
        document->GetCOSDocument()->WriteIndirectObject(id, *object);
        return std::to_string(id.number) + " 0 R";
    }
    // Works on its own copy of the space and replaces the first @ only; a space without one, such
    // as Indexed, comes back unchanged. TypedSpace inserts a dictionary or a reference here,
    // Rendered its fixed "6 0 R".
    static std::string WithReference(std::string space, const std::string& reference)
    {
        const std::size_t at = space.find('@');
        return at == std::string::npos ? space : space.replace(at, 1, reference);
    }
    // A function without a program goes inline as a dictionary; one with a program is first stored
    // as a stream. The bpc and decode of the image are not used here, so one space can be
    // converted at several depths.
    ADP::ColorSpacePtr TypedSpace(const SpecialImage& image)
    {
        std::string reference = image.function;
        if (!image.program.empty())
            reference = Put(StreamOf(image.function, image.program));
        return ADP::ColorSpace::Create(*document, Parse(WithReference(image.space, reference)), false);
    }
    static std::vector<double> DecodeOf(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<double> values;
        // Reading stops at the end or at the first text that is no number. "3 0" gives {3, 0}, and
        // "" gives an empty vector, the same as Convert's default of no decode array.
        for (double value; in >> value;)
            values.push_back(value);
        return values;
    }

    // The whole image into tightly packed rows of the target.
    Bytes Convert(const ADP::ColorSpacePtr& space, std::uint32_t width, std::uint32_t height, std::uint8_t bpc,
                  const Bytes& samples, ColorSpace target, const std::vector<double>& decode = {},
                  std::uint8_t bpcOut = 8)
    {
        const std::int32_t stride =
            static_cast<std::int32_t>(Helpers::CalcMinStride(width, Colors::GetCompNum(space), bpc));
        const std::int32_t outStride =
            static_cast<std::int32_t>(Helpers::CalcMinStride(width, Colors::GetCompNum(target), bpcOut));
        // Exactly as large as the packed rows need: 7 x 3 pixels in 8-bit sRGB take 21 * 3 = 63
        // bytes.
        Bytes output(static_cast<std::size_t>(outStride) * height, 0);
        // Starts empty for each call, so nothing kept for one space or depth can reach the next
        // conversion.
        Cache cache;
        EXPECT_TRUE(colors->ConvertImage(width, height, space, false, decode, bpc, stride, samples.data(), target,
                                         false, bpcOut, outStride, output.data(), output.size(), {}, {}, cache));
        return output;
    }

    // pdftoppm's RGB pixels of a page of width x height points showing only
    // the image: rendered ten times larger (so it is drawn without
    // smoothing) and read at the centre of each sample's square.
    Bytes Rendered(const SpecialImage& image, std::uint32_t width, std::uint32_t height, const Bytes& samples)
    {
        // An image fills the unit square, so this matrix stretches it over the whole page and each
        // sample covers one square point.
        const std::string content = "q " + std::to_string(width) + " 0 0 " + std::to_string(height) +
                                    " 0 0 cm /Im0 Do Q";
        std::string data(samples.begin(), samples.end());
        // The order matters: the references inside count the objects from 1, so the page is 3, its
        // content 4, the image 5 and the tint transform 6.
        std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
                "] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>",
            "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
            "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                std::to_string(height) + " /ColorSpace " + WithReference(image.space, "6 0 R") +
                " /BitsPerComponent " + std::to_string(image.bpc) +
                (image.decode.empty() ? "" : " /Decode [" + image.decode + "]") + " /Length " +
                std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream",
        };
        // Object 6. For a program the closing ">>" is replaced, so "... 0 1] >>" becomes "... 0 1]
        // /Length 22 >>" and the stream for a program of 22 characters. Without any function a
        // null object takes the place.
        if (!image.program.empty())
            objects.push_back(image.function.substr(0, image.function.size() - 2) + "/Length " +
                              std::to_string(image.program.size()) + " >>\nstream\n" + image.program +
                              "\nendstream");
        else
            objects.push_back(image.function.empty() ? "null" : image.function);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before pdftoppm opens it.
        std::ofstream(Path("image.pdf"), std::ios::binary) << Testing::PDFFile(objects);
        // At 720 dpi a point of 1/72 inch is 10 pixels wide. With -singlefile no page number is
        // added to the name, which makes it rendered.ppm.
        CommandOutput("pdftoppm -r 720 -singlefile '" + Path("image.pdf") + "' '" + Path("rendered") + "' 2>&1");
        std::ifstream in(Path("rendered.ppm"), std::ios::binary);
        std::string magic;
        std::uint32_t w = 0, h = 0, maximum = 0;
        in >> magic >> w >> h >> maximum;
        // Exactly one whitespace byte separates the header from the pixels. Skipping more would
        // lose pixel bytes that happen to look like whitespace.
        in.get();
        EXPECT_EQ(magic, "P6");
        EXPECT_EQ(w, width * 10);
        EXPECT_EQ(h, height * 10);
        Bytes pixels(static_cast<std::size_t>(w) * h * 3);
        in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        Bytes centres;
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                // Pixel 5 of row 5 within each 10 x 10 square, three bytes to a pixel. For x = 1,
                // y = 0 and w = 70 this is (5 * 70 + 15) * 3 = 1095.
                const std::size_t at = ((static_cast<std::size_t>(y) * 10 + 5) * w + x * 10 + 5) * 3;
                centres.insert(centres.end(), pixels.begin() + at, pixels.begin() + at + 3);
            }
        return centres;
    }

};

TEST_F(SpecialImageTest, ImagesAgreeWithARenderingOfThePage)
{
    if (!HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs pdftoppm";
    // Interpolates as C0 + t^1.5 * (C1 - C0): tint 0 gives (1, 1, 0.9) and tint 1 gives (0.1, 0.4,
    // 0.8).
    const std::string exponential = "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 0.9] /C1 [0.1 0.4 0.8] /N 1.5 >>";
    // The program used with this turns a tint t into (t * t, t / 2, 1 - t), so 0.5 gives (0.25,
    // 0.25, 0.5). Three different curves show up swapped components.
    const std::string spotRGB = "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] >>";
    // Its program leaves the two tints a and b in place and adds their mean, giving (a, b, (a + b)
    // / 2).
    const std::string pairRGB = "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >>";
    // Lookup strings are hexadecimal, two digits to a byte: 96 digits are 48 bytes, or 16 entries
    // of RGB, and 1536 digits are 768 bytes, or 256 entries. Decode "3 0" reverses 2-bit indices,
    // so sample 0 picks entry 3. Decode "0 1 1 0" inverts the second colorant and leaves the first
    // as it is.
    const std::vector<SpecialImage> images = {
        {"[/Indexed /DeviceRGB 1 <ff2000 1060e0>]", "", "", 1, ""},
        {"[/Indexed /DeviceRGB 3 <000000 ff0000 00ff80 3050a0>]", "", "", 2, ""},
        {"[/Indexed /DeviceRGB 3 <000000 ff0000 00ff80 3050a0>]", "", "", 2, "3 0"},
        {"[/Indexed /DeviceRGB 15 <" + std::string(96, 'a') + ">]", "", "", 4, ""},
        {"[/Indexed /DeviceRGB 255 <" + std::string(1536, '7') + ">]", "", "", 8, ""},
        {"[/Separation /Spot /DeviceRGB @]", exponential, "", 1, "1 0"},
        {"[/Separation /Spot /DeviceRGB @]", exponential, "", 2, ""},
        {"[/Separation /Spot /DeviceRGB @]", spotRGB, "{ dup dup mul exch dup 0.5 mul exch 1 exch sub }", 4, ""},
        {"[/Separation /Spot /DeviceRGB @]", spotRGB, "{ dup dup mul exch dup 0.5 mul exch 1 exch sub }", 8,
         "1 0"},
        {"[/DeviceN [/SpotA /SpotB] /DeviceRGB @]", pairRGB, "{ 2 copy add 0.5 mul }", 1, ""},
        {"[/DeviceN [/SpotA /SpotB] /DeviceRGB @]", pairRGB, "{ 2 copy add 0.5 mul }", 8, "0 1 1 0"},
    };
    const std::uint32_t width = 7, height = 3; // rows end inside a byte at low depths
    for (std::size_t i = 0; i < images.size(); ++i) {
        const SpecialImage& image = images[i];
        SCOPED_TRACE(std::to_string(i) + ": " + image.space.substr(0, 30) + " at " + std::to_string(image.bpc));
        const ADP::ColorSpacePtr space = TypedSpace(image);
        const std::size_t stride = Helpers::CalcMinStride(width, Colors::GetCompNum(space), image.bpc);
        Bytes samples = Noise(stride * height, static_cast<std::uint32_t>(i + 1));
        // The byte 0x5a holds the indices 5 and 10 in turn.
        if (space->Family == ADP::ColorSpace::Type::Indexed && image.bpc == 4)
            samples = Bytes(stride * height, 0x5a); // hival 15: every index is an entry
        const Bytes ours = Convert(space, width, height, image.bpc, samples, ColorSpace::SRGB, DecodeOf(image.decode));
        const Bytes rendered = Rendered(image, width, height, samples);
        // Fatal, because the loop below indexes both arrays by the size of the first.
        ASSERT_EQ(ours.size(), rendered.size());
        for (std::size_t b = 0; b < ours.size(); ++b)
            EXPECT_NEAR(ours[b], rendered[b], 2) << "pixel " << b / 3 << " component " << b % 3;
    }
}

// The spaces name object 999 as their tint transform, which this test never creates. The expected
// bytes therefore have to come from the colorant names and the samples alone.
TEST_F(SpecialImageTest, SpecialColorantsAndProcessColorantsNeedNoTintTransform)
{
    const Bytes samples = {0x00, 0x40, 0xff};
    const ADP::ColorSpacePtr all = TypedSpace({"[/Separation /All /DeviceCMYK 999 0 R]", "", "", 8, ""});
    const ADP::ColorSpacePtr none = TypedSpace({"[/Separation /None /DeviceCMYK 999 0 R]", "", "", 8, ""});
    // A tint is an amount of ink, so gray is its complement: 0x40 gives 0xff - 0x40 = 0xbf. The
    // reversed decode array in the next check undoes that.
    EXPECT_EQ(Convert(all, 3, 1, 8, samples, ColorSpace::Gray22), (Bytes{0xff, 0xbf, 0x00}));
    EXPECT_EQ(Convert(all, 3, 1, 8, samples, ColorSpace::Gray22, {1, 0}), (Bytes{0x00, 0x40, 0xff}));
    // None leaves no mark: three white pixels in sRGB, and no ink in the four components of CMYK
    // below.
    EXPECT_EQ(Convert(none, 3, 1, 8, samples, ColorSpace::SRGB), Bytes(9, 0xff));
    EXPECT_EQ(Convert(none, 3, 1, 8, samples, ColorSpace::CMYK), Bytes(12, 0x00));

    // Cyan and Black go straight into the CMYK working space, 1-bit
    // samples at full precision.
    const ADP::ColorSpacePtr process = TypedSpace({"[/DeviceN [/Cyan /Black] /DeviceCMYK 999 0 R]", "", "", 1, ""});
    // 0x90 is 1001 0000 in bits. The first pixel has Cyan 1 and Black 0, the second Cyan 0 and
    // Black 1; the last four bits are padding. Magenta and Yellow stay 0.
    EXPECT_EQ(Convert(process, 2, 1, 1, {0x90}, ColorSpace::CMYK), (Bytes{0xff, 0, 0, 0, 0, 0, 0, 0xff}));
    EXPECT_EQ(Convert(process, 2, 1, 8, {0x33, 0xcc, 0x00, 0x80}, ColorSpace::CMYK),
              (Bytes{0x33, 0, 0, 0xcc, 0, 0, 0, 0x80}));
    // Names that are all None never read a pixel.
    const ADP::ColorSpacePtr noneN = TypedSpace({"[/DeviceN [/None /None] /DeviceRGB 999 0 R]", "", "", 8, ""});
    // Two pixels of two 16-bit components are 8 bytes in; two of three 16-bit components are 12
    // bytes out.
    EXPECT_EQ(Convert(noneN, 2, 1, 16, Bytes(8, 0x12), ColorSpace::SRGB, {}, 16), Bytes(12, 0xff));
}

TEST_F(SpecialImageTest, RegionsRowsAndCollectedFailures)
{
    const SpecialImage spot = {"[/Separation /Spot /DeviceRGB @]",
                               "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.2 0.4 0.6] /N 1 >>", "", 8, ""};
    const ADP::ColorSpacePtr space = TypedSpace(spot);
    const Bytes samples = Noise(6 * 4, 7);
    const Bytes whole = Convert(space, 6, 4, 8, samples, ColorSpace::SRGB);
    // A region from column 2 of rows 1 and 2.
    Bytes region(2 * 4 * 3, 0);
    Cache cache;
    // The sample pointer and the input stride of 6 describe the whole image, while the output
    // stride of 12 is that of the region's 4 pixels.
    colors->ConvertImage(6, 4, 2, 4, 1, 2, space, false, {}, 8, 6, samples.data(), ColorSpace::SRGB, false, 8, 12,
                         region.data(), region.size(), {}, {}, cache);
    // Rows of the whole image are 18 bytes and column 2 starts at byte 6, so region row 0 is
    // compared with bytes 24 to 35 and row 1 with bytes 42 to 53.
    for (std::size_t row = 0; row < 2; ++row)
        EXPECT_EQ(Bytes(region.begin() + row * 12, region.begin() + row * 12 + 12),
                  Bytes(whole.begin() + (row + 1) * 18 + 6, whole.begin() + (row + 1) * 18 + 18));
    // A 16-bit image gives the same colours at 8 bits.
    Bytes wide;
    // Doubling a byte keeps its value exactly: 0x4040 / 0xffff equals 0x40 / 0xff. Byte order
    // makes no difference either.
    for (std::uint8_t sample : samples) {
        wide.push_back(sample);
        wide.push_back(sample);
    }
    const Bytes fromWide = Convert(space, 6, 4, 16, wide, ColorSpace::SRGB);
    for (std::size_t b = 0; b < whole.size(); ++b)
        EXPECT_NEAR(fromWide[b], whole[b], 1);

    // Each row is written at the output stride as its own conversion: an
    // output that ends where the last row does is enough on every road, the
    // colour table of a pixel of at most 8 bits included.
    const SpecialImage cyanBlack = {"[/DeviceN [/Cyan /Black] /DeviceCMYK @]",
                                    "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] >>",
                                    "{ 0 0 3 -1 roll }", 4, ""};
    // The DeviceN program turns c and k into (c, 0, 0, k). Its pixel is two components of 4 bits,
    // 8 bits in all, which puts it within the limit for the colour table.
    const struct {
        const char* name;
        ADP::ColorSpacePtr space;
        std::uint8_t bpc;
    } roads[] = {{"8-bit Separation", space, 8}, {"16-bit Separation", space, 16},
                 {"4-bit DeviceN", TypedSpace(cyanBlack), 4}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const std::int32_t inStride =
            static_cast<std::int32_t>(Helpers::CalcMinStride(2, Colors::GetCompNum(road.space), road.bpc));
        const Bytes pixels = Noise(std::size_t(inStride) * 2, 3);
        const Bytes packed = Convert(road.space, 2, 2, road.bpc, pixels, ColorSpace::SRGB);
        // Two rows at a stride of 8 with 6 bytes of pixels each: the last row ends at byte 14, not
        // 16. The fill value 0xEE shows whether the gap in bytes 6 and 7 was written.
        Bytes padded(8 + 6, 0xEE);
        Cache fresh;
        EXPECT_TRUE(colors->ConvertImage(2, 2, road.space, false, {}, road.bpc, inStride, pixels.data(),
                                         ColorSpace::SRGB, false, 8, 8, padded.data(), padded.size(), {}, {}, fresh));
        EXPECT_EQ(Bytes(padded.begin(), padded.begin() + 6), Bytes(packed.begin(), packed.begin() + 6));
        EXPECT_EQ(Bytes(padded.begin() + 6, padded.begin() + 8), Bytes(2, 0xEE));
        EXPECT_EQ(Bytes(padded.begin() + 8, padded.end()), Bytes(packed.begin() + 6, packed.end()));
    }

    Bytes row(3 * 3, 0);
    EXPECT_EQ(Failure([&] {
                  colors->ConvertImageRow(1, 3, space, false, {}, 8, samples.data(), ColorSpace::SRGB, false, 8,
                                          row.data(), row.size(), {}, {}, cache);
              }).first,
              CodeOf(ERR_WRONG_PARAM));

    // A tint transform that fails on every row: one list after the last
    // row, a failure for each row, at 16 bits and at 8 bits alike.
    const ADP::ColorSpacePtr failing =
        TypedSpace({"[/Separation /Spot /DeviceRGB @]", "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] >>",
                    "{ pop pop }", 8, ""});
    Bytes output(10 * 2 * 3, 0);
    // The program pops twice with a single tint on the stack, so it underflows whatever the sample
    // is. Ten rows must then give at least ten errors.
    const Bastra::Errors errors = Bastra::ExpectErrors([&] {
        Cache fresh;
        colors->ConvertImage(2, 10, failing, false, {}, 16, 4, Bytes(40, 0x80).data(), ColorSpace::SRGB, false, 8, 6,
                             output.data(), output.size(), {}, {}, fresh);
    });
    EXPECT_GE(errors.size(), 10u);
    const Bastra::Errors once = Bastra::ExpectErrors([&] {
        Cache fresh;
        colors->ConvertImage(2, 10, failing, false, {}, 8, 2, Bytes(20, 0x80).data(), ColorSpace::SRGB, false, 8, 6,
                             output.data(), output.size(), {}, {}, fresh);
    });
    EXPECT_GE(once.size(), 10u);
    // One that fails only on values no pixel of the image holds fails
    // nothing.
    const ADP::ColorSpacePtr partly =
        TypedSpace({"[/Separation /Spot /DeviceRGB @]", "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] >>",
                    "{ dup 0.9 gt { pop pop } if dup dup }", 8, ""});
    // Sample 0x80 is a tint of about 0.5, below the 0.9 at which the program would pop too much.
    // It leaves three copies of the tint, a gray of about 0x80.
    Cache fresh;
    colors->ConvertImage(2, 10, partly, false, {}, 8, 2, Bytes(20, 0x80).data(), ColorSpace::SRGB, false, 8, 6,
                         output.data(), output.size(), {}, {}, fresh);
    for (const std::uint8_t sample : output)
        EXPECT_NEAR(sample, 0x80, 2);
}

TEST_F(SpecialImageTest, Refusals)
{
    const std::string rgb = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >>";
    struct Row
    {
        std::string what;
        std::string space;
        std::uint8_t bpc;
        ErrorCode code;
        std::vector<std::wstring> data; // checked when not empty
    };
    // 1400 digits are 700 bytes, where 256 entries of 3 components need 768; the error data
    // carries these counts. The others have an Indexed base that is itself Indexed, three tint
    // outputs for the four components of CMYK, a number instead of a function, a Separation as
    // alternate space, and a sound table read at 16 bits.
    const std::vector<Row> rows = {
        {"short lookup", "[/Indexed /DeviceRGB 255 <" + std::string(1400, '0') + ">]", 8, ERR_PDF_STRUCTURE,
         {L"256", L"3", L"700"}},
        {"indexed base", "[/Indexed [/Indexed /DeviceRGB 0 <000000>] 0 <00>]", 8, ERR_PDF_STRUCTURE, {}},
        {"tint outputs", "[/Separation /Spot /DeviceCMYK " + rgb + "]", 8, ERR_PDF_STRUCTURE, {}},
        {"no tint transform", "[/Separation /Spot /DeviceRGB 3]", 8, ERR_WRONG_PARAM, {}},
        {"special alternate", "[/DeviceN [/A] [/Separation /B /DeviceRGB " + rgb + "] " + rgb + "]", 8,
         ERR_PDF_STRUCTURE, {}},
        {"16-bit indices", "[/Indexed /DeviceRGB 0 <000000>]", 16, ERR_WRONG_PARAM, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Created outside Failure, since the refusal is expected from the conversion and not from
        // building the space.
        const ADP::ColorSpacePtr space = ADP::ColorSpace::Create(*document, Parse(row.space), false);
        // The fill value makes a write before the failure visible.
        Bytes output(4 * 3, 0x55);
        const auto failure = Failure([&] {
            Cache cache;
            // A stride of 4 is enough for two 16-bit indices, so in that row the depth is at fault
            // and not the buffer.
            colors->ConvertImage(2, 2, space, false, {}, row.bpc, 4, Bytes(8, 0).data(), ColorSpace::SRGB, false, 8,
                                 6, output.data(), output.size(), {}, {}, cache);
        });
        EXPECT_EQ(output, Bytes(12, 0x55)) << "written before failing";
        EXPECT_EQ(failure.first, CodeOf(row.code));
        if (!row.data.empty())
            EXPECT_EQ(failure.second, row.data);
    }
    // A tint transform of two inputs for one colorant fails before any row.
    const ADP::ColorSpacePtr twoInputs =
        TypedSpace({"[/Separation /Spot /DeviceRGB @]", "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >>",
                    "{ add dup dup }", 8, ""});
    // The program itself fits its two-input Domain; only the single colorant of the space
    // contradicts it.
    Bytes output(4 * 3, 0x55);
    Cache cache;
    EXPECT_EQ(Failure([&] {
                  colors->ConvertImage(2, 2, twoInputs, false, {}, 8, 2, Bytes(4, 0).data(), ColorSpace::SRGB, false,
                                       8, 6, output.data(), output.size(), {}, {}, cache);
              }).first,
              CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(output, Bytes(12, 0x55));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
