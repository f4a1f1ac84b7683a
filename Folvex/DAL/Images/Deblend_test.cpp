// Removing a soft mask's matte: hand-worked pixels, the argument checks,
// and a page with a pre-blended image whose rendering by pdftoppm must
// match our un-blended colours composited over white paper.
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Images/Deblend.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/DAL/Images/SampleTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using namespace Testing;

// One row of pixels with its mask. The test passes height 1 and gives the mask the image's width,
// so neither is stored here, and the length of expected is also the output size.
struct DeblendCase
{
    const char* name;
    std::uint32_t width;
    std::uint8_t components;
    // An empty decode stands for the default range. The matte holds one value per component, from
    // 0 to 1.
    std::vector<double> decode, matte;
    std::uint8_t bits;
    Bytes image;
    // {0, 0.5} with a 1-bit mask makes a set bit an alpha of exactly 0.5, which an 8-bit mask with
    // the default Decode cannot give (127.5 of 255).
    std::vector<double> maskDecode;
    std::uint8_t maskBits;
    Bytes mask;
    Bytes expected;
};

// One row per case; the image and mask hold that row with minimal strides.
const std::vector<DeblendCase>& Cases()
{
    // In the second row, Decode {1, 0} turns 51 into 255 - 51 = 204 and 0 into 255. The matte
    // drops out there because M(1-a) is 0 at full alpha. In the 4-bit row, the mask byte 0xC7
    // reads 3, 0, 1 and one spare sample that belongs to no pixel.
    static const std::vector<DeblendCase> cases = {
        {"no alpha clears the pixel", 2, 3, {}, {0.3, 0.3, 0.3}, 8, {9, 99, 255, 1, 2, 3}, {}, 8, {0, 0},
         {0, 0, 0, 0, 0, 0}},
        {"full alpha keeps the decoded sample", 2, 1, {1, 0}, {0.5}, 8, {51, 0}, {}, 8, {255, 255}, {204, 255}},
        // a = 0.5 and Matte 1: c = 1, m = 0.5, r = (1 - 0.5) / 0.5 = 1.
        {"half alpha, matte 1, stored 255", 1, 1, {}, {1}, 8, {255}, {0, 0.5}, 1, {0x80}, {255}},
        // c is first raised to m = 0.5, so r = 0.
        {"half alpha, matte 1, stored 0", 1, 1, {}, {1}, 8, {0}, {0, 0.5}, 1, {0x80}, {0}},
        // a = 0.5, Matte (1, 0.4, 0), m = (0.5, 0.2, 0): r x 255 = 2 x stored -
        // 510 m, within [0, 255]: (191, 128, 64) gives (127, 154, 128), and
        // (10, 128, 200) gives (0 raised, 154, 255 lowered).
        {"RGB against a coloured matte", 2, 3, {}, {1, 0.4, 0}, 8, {191, 128, 64, 10, 128, 200}, {0, 0.5}, 1,
         {0xC0}, {127, 154, 128, 0, 154, 255}},
        // Alphas 1, 0 and 1/3 from 2-bit mask samples 3, 0, 1; Matte 0:
        // 9 stays, 15 goes, 2/15 over 1/3 gives 0.4, that is 6 of 15. The
        // input's spare nibble comes out 0.
        {"4-bit samples, 2-bit mask, odd width", 3, 1, {}, {0}, 4, {0x9F, 0x2F}, {}, 2, {0xC7}, {0x90, 0x60}},
        {"16-bit samples, full alpha", 1, 1, {}, {0.5}, 16, {0x12, 0x34}, {}, 8, {255}, {0x12, 0x34}},
    };
    return cases;
}

TEST(DeblendTest, HandWorkedPixels)
{
    for (const DeblendCase& row : Cases()) {
        SCOPED_TRACE(row.name);
        // None of the expected bytes is 0x5A, so a byte the call leaves alone shows up as a
        // difference, even where 0 is expected.
        Bytes out(row.expected.size(), 0x5A);
        Helpers::DecodeAndDeblend(row.width, 1, row.components, row.decode, row.matte, row.bits, row.image.data(),
                                  row.image.size(), row.width, 1, row.maskDecode, row.maskBits, row.mask.data(),
                                  row.mask.size(), out.data(), out.size());
        EXPECT_EQ(out, row.expected);
        // In place: every pixel is read before it is written.
        Bytes inPlace = row.image;
        // The output has the image's depth and stride, so the same buffer and size serve for both.
        Helpers::DecodeAndDeblend(row.width, 1, row.components, row.decode, row.matte, row.bits, inPlace.data(),
                                  inPlace.size(), row.width, 1, row.maskDecode, row.maskBits, row.mask.data(),
                                  row.mask.size(), inPlace.data(), inPlace.size());
        EXPECT_EQ(inPlace, row.expected);
    }
}

// Starts from arguments that are wrong in many places and repairs them one row at a time. While
// the later faults are still present, the error a row expects also shows which check comes first.
TEST(DeblendTest, ChecksItsArgumentsInOrder)
{
    // The arguments in the order of the call. It stays a plain aggregate so that the table can
    // fill it from one braced list.
    struct A
    {
        std::uint32_t W, H;
        std::uint8_t n;
        std::vector<double> decode, matte;
        std::uint8_t bits;
        const std::uint8_t* image;
        std::size_t imageSize;
        std::uint32_t maskW, maskH;
        std::vector<double> maskDecode;
        std::uint8_t maskBits;
        const std::uint8_t* mask;
        std::size_t maskSize;
        std::uint8_t* out;
        std::size_t outSize;
    };
    // Two 8-bit gray pixels, and a 1-bit mask whose two leading set bits give both of them full
    // alpha.
    const Bytes image = {10, 20}, mask = {0xC0};
    // The fill lets the predicate that closes the table tell whether a refused call wrote to the
    // output.
    Bytes out(2, 0x5A);
    // Comparisons with NaN are false, so a test for "below 0 or above 1" alone would let it pass.
    // It has its own row for that reason.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The changes build on one another: the last row sets only the output size and succeeds
    // because the earlier rows repaired the rest. Some rows swap one fault for the next, as when
    // the Matte gets its right length but holds 1.5.
    ExpectChecksInOrder<A>(
        {0, 0, 0, {0, 1, 0, 1, 0, 1}, {0.5, 0.5}, 3, nullptr, 0, 1, 3, {0, 1, 0}, 5, nullptr, 0, nullptr, 0},
        [](A& a) {
            Helpers::DecodeAndDeblend(a.W, a.H, a.n, a.decode, a.matte, a.bits, a.image, a.imageSize, a.maskW,
                                      a.maskH, a.maskDecode, a.maskBits, a.mask, a.maskSize, a.out, a.outSize);
        },
        {
            {"no width", [](A&) {}, ERR_WRONG_PARAM, {}},
            {"no height", [](A& a) { a.W = 2; }, ERR_WRONG_PARAM, {}},
            {"no components", [](A& a) { a.H = 1; }, ERR_WRONG_PARAM, {}},
            {"Decode length", [](A& a) { a.n = 1; }, ERR_WRONG_PARAM, {L"6", L"1"}},
            {"Matte length", [](A& a) { a.decode = {1, 0}; }, ERR_WRONG_PARAM, {L"2", L"1"}},
            {"Matte above 1", [](A& a) { a.matte = {1.5}; }, ERR_WRONG_PARAM, {}},
            {"Matte not a number", [nan](A& a) { a.matte = {nan}; }, ERR_WRONG_PARAM, {}},
            {"image depth", [](A& a) { a.matte = {0.5}; }, ERR_WRONG_PARAM, {L"3"}},
            {"no image", [](A& a) { a.bits = 8; }, ERR_WRONG_PARAM, {}},
            {"image shorter than its rows", [&image](A& a) { a.image = image.data(); }, ERR_SMALL_BUFFER, {L"0"}},
            {"mask width", [](A& a) { a.imageSize = 2; }, ERR_WRONG_PARAM, {L"1", L"2"}},
            {"mask height", [](A& a) { a.maskW = 2; }, ERR_WRONG_PARAM, {L"3", L"1"}},
            {"mask Decode length", [](A& a) { a.maskH = 1; }, ERR_WRONG_PARAM, {L"3"}},
            {"mask depth", [](A& a) { a.maskDecode = {0, 1}; }, ERR_WRONG_PARAM, {L"5"}},
            {"no mask", [](A& a) { a.maskBits = 1; }, ERR_WRONG_PARAM, {}},
            {"mask shorter than its rows", [&mask](A& a) { a.mask = mask.data(); }, ERR_SMALL_BUFFER, {L"0"}},
            {"no output", [](A& a) { a.maskSize = 1; }, ERR_WRONG_PARAM, {}},
            {"output one byte short", [&out](A& a) { a.out = out.data(); a.outSize = 1; }, ERR_SMALL_BUFFER,
             {L"1"}},
            {"fits", [](A& a) { a.outSize = 2; }, ErrorCode(0), {}},
        },
        [&out](const A&) { return out == Bytes(2, 0x5A); });
    // Decode [1 0], full alpha: 10 and 20 inverted.
    EXPECT_EQ(out, (Bytes{245, 235}));
}

// A one-page PDF whose only content is a W x H RGB image with a soft mask
// carrying /Matte, drawn 10 points per pixel.
std::string MattePage(std::uint32_t w, std::uint32_t h, const Bytes& rgb, const Bytes& alpha,
                      const std::vector<double>& matte)
{
    // The references count the objects from 1 in the order they are pushed, so 6 0 R in the image
    // is the mask, pushed last. Adding or moving an object means renumbering them.
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    std::ostringstream page;
    page << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << 10 * w << " " << 10 * h
         << "] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>";
    objects.push_back(page.str());
    std::ostringstream content;
    // An image fills the unit square, and the matrix stretches it over the whole page: 60 by 50
    // points for 6 x 5 pixels.
    content << "q " << 10 * w << " 0 0 " << 10 * h << " 0 0 cm /Im0 Do Q";
    // Length counts the stream's own bytes, without the line break before endstream.
    objects.push_back("<< /Length " + std::to_string(content.str().size()) + " >>\nstream\n" + content.str() +
                      "\nendstream");
    std::ostringstream image;
    image << "<< /Type /XObject /Subtype /Image /Width " << w << " /Height " << h
          << " /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R /Length " << rgb.size() << " >>\nstream\n"
          << std::string(rgb.begin(), rgb.end()) << "\nendstream";
    objects.push_back(image.str());
    std::ostringstream mask;
    // The Matte belongs to the mask's dictionary, though its values are colours of the image.
    // Three entries are read, so the vector must hold at least three.
    mask << "<< /Type /XObject /Subtype /Image /Width " << w << " /Height " << h
         << " /ColorSpace /DeviceGray /BitsPerComponent 8 /Matte [" << matte[0] << " " << matte[1] << " "
         << matte[2] << "] /Length " << alpha.size() << " >>\nstream\n"
         << std::string(alpha.begin(), alpha.end()) << "\nendstream";
    objects.push_back(mask.str());

    return Testing::PDFFile(objects);
}

TEST(DeblendTest, UnblendedColoursOverWhiteMatchARenderedPage)
{
    // Runs the tool once just to learn whether the shell finds it, and skips the test if not.
    if (std::system("pdftoppm -v > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    const std::uint32_t w = 6, h = 5;
    // These values are exact in binary and print exactly in decimal, so the PDF and our own call
    // use the same matte.
    const std::vector<double> matte = {0.25, 0.75, 0.5};
    // Colours before blending and alphas, pre-blended as a producer stores
    // them: c = matte + a (colour - matte), in 8 bits.
    Bytes rgb, alpha;
    // A fixed seed gives the same pixels on every run.
    std::uint32_t state = 12345;
    // The unsigned product wraps modulo 2^32 by design. The upper half is used because the low
    // bits of such a generator repeat after short periods.
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (std::uint32_t i = 0; i < w * h; ++i) {
        // The first two pixels pin the ends of the range, fully transparent and fully opaque; the
        // others take what the generator gives.
        const std::uint8_t a = std::uint8_t(i == 0 ? 0 : i == 1 ? 255 : next() % 256);
        alpha.push_back(a);
        for (int k = 0; k < 3; ++k) {
            const double colour = (next() % 256) / 255.0;
            // For a matte of 0.25, a colour of 1 and alpha 51 (0.2), this stores 0.25 + 0.2 x 0.75
            // = 0.4, that is 102.
            rgb.push_back(std::uint8_t(std::floor((matte[k] + a / 255.0 * (colour - matte[k])) * 255 + 0.5)));
        }
    }

    const boost::filesystem::path folder =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("deblend-%%%%-%%%%-%%%%");
    boost::filesystem::create_directories(folder);
    const std::string pdfPath = (folder / "matte.pdf").string(), prefix = (folder / "page").string();
    {
        // The inner scope closes the file, so its bytes are on disk before the renderer opens it.
        // Binary mode keeps the stream lengths true.
        std::ofstream file(pdfPath, std::ios::binary);
        file << MattePage(w, h, rgb, alpha, matte);
    }
    // At 72 dpi a point is one pixel, so each image pixel becomes a 10 x 10 block. With
    // -singlefile the output name is the prefix plus .ppm, without a page number.
    const int rendered = std::system(("pdftoppm -r 72 -singlefile " + pdfPath + " " + prefix).c_str());
    std::ifstream ppm(prefix + ".ppm", std::ios::binary);
    std::string magic;
    unsigned pw = 0, ph = 0, maxval = 0;
    ppm >> magic >> pw >> ph >> maxval;
    // Exactly one whitespace byte parts the header from the pixels. Skipping more could swallow a
    // pixel byte that happens to equal a space or line break.
    ppm.get();
    const std::string pixels((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
    boost::system::error_code ignored;
    // Removed before the assertions, since a failing ASSERT leaves the test at once and the folder
    // would stay behind.
    boost::filesystem::remove_all(folder, ignored);
    ASSERT_EQ(rendered, 0);
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(pw, 10 * w);
    ASSERT_EQ(ph, 10 * h);
    // The indexing below relies on this size.
    ASSERT_EQ(pixels.size(), std::size_t(pw) * ph * 3);

    Bytes unblended(rgb.size());
    Helpers::DecodeAndDeblend(w, h, 3, {}, matte, 8, rgb.data(), rgb.size(), w, h, {}, 8, alpha.data(),
                              alpha.size(), unblended.data(), unblended.size());
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) {
                const std::size_t i = (std::size_t(y) * w + x) * 3 + k;
                const double a = alpha[y * w + x] / 255.0;
                // White paper shows through by 1 - a: an un-blended 100 at alpha 51 gives 100 x
                // 0.2 + 255 x 0.8 = 224. At alpha 0 the result is 255 whatever the colour.
                const double over = unblended[i] * a + 255.0 * (1 - a);
                // Samples the middle of the block, away from edges where neighbours may mix. Pixel
                // (2, 1) is read at column 25 of row 15: (15 x 60 + 25) x 3 = 2775.
                const std::size_t centre = ((std::size_t(y) * 10 + 5) * pw + x * 10 + 5) * 3 + k;
                // The cast is needed where char is signed. Rounding in the stored byte grows by
                // 1/a when un-blended and shrinks by a when composited, so faint pixels need no
                // wider tolerance.
                EXPECT_NEAR(std::uint8_t(pixels[centre]), over, 2.0)
                    << "pixel " << x << "," << y << " component " << k << " alpha " << int(alpha[y * w + x]);
            }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
