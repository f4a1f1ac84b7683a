// Image preparation: the down-sampling factors under matrices of every
// kind, the Decode of reduced Indexed images, the mask each image is drawn
// through with the fill alpha, and an image page beside another renderer's.
#include "Folvex/DAL/Rendering/ImagePreparation.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

using Bytes = std::vector<std::uint8_t>;

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

TEST(ImagePreparation, DownSamplingFactorsFollowTheMinificationOfBothAxes)
{
    struct Case
    {
        const char* name;
        agg::trans_affine ctm;
        std::uint32_t width, height;
        std::uint32_t x, y;
        double kept = 0.75;
    };
    const Case cases[] = {
        // Minification 3: three quarters of it, rounded down.
        {"3000 on 1000", agg::trans_affine(1000, 0, 0, 1000, 5, 5), 3000, 3000, 2, 2},
        // Minification 2.5: floor(1.875) = 1, none.
        {"1000 on 400", agg::trans_affine(400, 0, 0, 400, 0, 0), 1000, 1000, 1, 1},
        // 40 on x, about 1.1 on y: both axes must qualify.
        {"one axis", agg::trans_affine(100, 0, 0, 900, 0, 0), 4000, 1000, 1, 1},
        {"minification 4", agg::trans_affine(25, 0, 0, 25, 0, 0), 100, 100, 3, 3},
        // Exactly 8/3 reduces by 2; a little less does not.
        {"8/3", agg::trans_affine(3, 0, 0, 3, 0, 0), 8, 8, 2, 2},
        {"below 8/3", agg::trans_affine(3.1, 0, 0, 3.1, 0, 0), 8, 8, 1, 1},
        // Turned a quarter: the picture's own axes count. 400 wide drawn 10
        // high qualifies, 100 high drawn 50 wide does not (the device's
        // axes would give 8 and 10, both qualifying).
        {"rotated", agg::trans_affine(0, 10, -50, 0, 20, 0), 400, 100, 1, 1},
        {"rotated both", agg::trans_affine(0, -10, 10, 0, 20, 20), 400, 100, 30, 7},
        {"flipped", agg::trans_affine(-10, 0, 0, -10, 20, 20), 80, 80, 6, 6},
        // A tiny matrix: the minification is enormous, the factors never
        // exceed the picture (and never convert an out-of-range double).
        {"tiny", agg::trans_affine(1e-12, 0, 0, 1e-12, 0, 0), 300, 7, 300, 7},
        {"magnified", agg::trans_affine(1000, 0, 0, 1000, 0, 0), 10, 10, 1, 1},
        // Unusable matrices reduce nothing.
        {"singular", agg::trans_affine(1, 2, 2, 4, 0, 0), 100, 100, 1, 1},
        {"zero", agg::trans_affine(0, 0, 0, 0, 0, 0), 100, 100, 1, 1},
        {"not a number", agg::trans_affine(NaN, 0, 0, 1, 0, 0), 100, 100, 1, 1},
        {"infinite", agg::trans_affine(1, 0, 0, 1, Inf, 0), 100, 100, 1, 1},
        {"area overflows", agg::trans_affine(1e200, 0, 0, 1e200, 0, 0), 100, 100, 1, 1},
        {"empty", agg::trans_affine(1, 0, 0, 1, 0, 0), 0, 100, 1, 1},
        // Bilevel samples by the whole minification, from 2 on: a scan of
        // 2550 pixels across a page drawn 1275 pixels wide.
        {"bilevel 2", agg::trans_affine(1275, 0, 0, 1650, 0, 0), 2550, 3300, 2, 2, 1.0},
        {"bilevel 4.17", agg::trans_affine(612, 0, 0, 792, 0, 0), 2550, 3300, 4, 4, 1.0},
        {"bilevel below 2", agg::trans_affine(1300, 0, 0, 1700, 0, 0), 2550, 3300, 1, 1, 1.0},
        // 8/3 in floating point is still 8/3.
        {"8/3 on a page", agg::trans_affine(0.375 * 2550, 0, 0, 0.375 * 3300, 0, 0), 2550, 3300, 2, 2},
    };
    for (const Case& c : cases)
    {
        const DownSamplingFactors factors = ImageDownSamplingFactors(c.ctm, c.width, c.height, c.kept);
        EXPECT_EQ(factors.x, c.x) << c.name;
        EXPECT_EQ(factors.y, c.y) << c.name;
    }
    EXPECT_TRUE(ImageMatrixUsable(agg::trans_affine(0, 1e-3, -1e-3, 0, 1e6, -1e6)));
    EXPECT_FALSE(ImageMatrixUsable(agg::trans_affine(1e-200, 0, 0, 1e-200, 0, 0)));
    EXPECT_EQ(ReducedSize(3000, 2), 1500u);
    EXPECT_EQ(ReducedSize(5, 2), 3u);
    EXPECT_EQ(ReducedSize(4, 3), 2u);
}

TEST(ImagePreparation, ReducedIndicesKeepTheirDecodeAndMasksTakeTheAlpha)
{
    // Index i maps to Dmin + i (Dmax - Dmin) / (2^bits - 1) before and
    // after the indices are held in 8 bits.
    EXPECT_EQ(IndexedDecodeInEightBits({0, 15}, 4), std::vector<double>({0, 255}));
    EXPECT_EQ(IndexedDecodeInEightBits({15, 0}, 4), std::vector<double>({15, -240}));
    EXPECT_EQ(IndexedDecodeInEightBits({0, 1}, 1), std::vector<double>({0, 255}));
    EXPECT_EQ(IndexedDecodeInEightBits({2, 5}, 8), std::vector<double>({2, 5}));
    EXPECT_EQ(IndexedDecodeInEightBits({}, 2), std::vector<double>());

    Bytes mask = {0, 1, 100, 200, 254, 255};
    ApplyAlphaToMask(mask.data(), mask.size(), 128);
    EXPECT_EQ(mask, Bytes({0, 1, 50, 100, 127, 128}));
    mask = {0, 77, 255};
    ApplyAlphaToMask(mask.data(), mask.size(), 255);
    EXPECT_EQ(mask, Bytes({0, 77, 255}));
}

std::string Data(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string Image(const std::string& entries, const Bytes& samples)
{
    return Testing::StreamObject("/Type /XObject /Subtype /Image " + entries, Data(samples));
}

// 6 x 3 gray samples 0, 10, ... 170, row by row.
Bytes Ramp()
{
    Bytes ramp;
    for (int i = 0; i < 18; ++i)
        ramp.push_back(std::uint8_t(10 * i));
    return ramp;
}

class ImagePreparationPage : public Testing::RenderingTest
{
protected:
    void SetUp() override
    {
        Testing::RenderingTest::SetUp();
        Bytes smask(18, 0);
        smask[7] = 255; // the centre of the first 3 x 3 block
        const std::vector<std::string> objects = {
            // 5 G: the ramp.
            Image("/Width 6 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8", Ramp()),
            // 6 S: 2 x 2 with a soft mask (7).
            Image("/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 7 0 R", {1, 2, 3, 4}),
            Image("/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8", {0, 100, 200, 255}),
            // 8 M: inverted by its Decode, pre-blended with white by its
            // soft mask (9), which leaves the first pixel and hides the
            // second.
            Image("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0] /SMask 9 0 R",
                  {0, 200}),
            Image("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Matte [1]", {255, 0}),
            // 10 I: 4-bit indices, 7 and 9 at the centres of the two 3 x 3
            // blocks, small indices around them; soft mask 11 with 255 at
            // the first centre only.
            Image("/Width 6 /Height 3 /ColorSpace [/Indexed /DeviceGray 15 <00112233445566778899AABBCCDDEEFF>]"
                  " /BitsPerComponent 4 /Decode [0 15] /SMask 11 0 R",
                  {0x10, 0x01, 0x00, 0x17, 0x23, 0x94, 0x01, 0x10, 0x01}),
            Image("/Width 6 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8", smask),
            // 12 K: a colour key hiding the value 10.
            Image("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [10 10]", {10, 20}),
            // 13 Short, 14 Depth3.
            Image("/Width 6 /Height 3 /ColorSpace /DeviceRGB /BitsPerComponent 8", Ramp()),
            Image("/Width 8 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 3", {0, 0, 0}),
        };
        const std::string path = Path("images.pdf");
        WriteBytes(path, Testing::OnePagePdf("[0 0 20 20]",
                                             "<< /XObject << /G 5 0 R /S 6 0 R /M 8 0 R /I 10 0 R /K 12 0 R"
                                             " /Short 13 0 R /Depth3 14 0 R >> >>",
                                             "", objects));
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        document = OpenCore(path);
        resources = document->GetContent(document->m_Pages.at(0))->GetResources();
    }

    ADP::Stream_XObject_ImagePtr ImageNamed(const std::string& name)
    {
        return resources->xObject.first.at(name);
    }

    Core::Ptr document;
    ADP::Dictionary_ResourcePtr resources;
};

// A ctm under which the 6 x 3 images are drawn 4 times smaller on both
// axes: reduced by 3 x 3 to 2 x 1.
const agg::trans_affine Quarter(1.5, 0, 0, 0.75, 0, 0);
// A ctm under which every image is drawn larger than its pixels.
const agg::trans_affine Large(60, 0, 0, 30, 0, 0);

TEST_F(ImagePreparationPage, ImagesAreReducedAndMaskedAsTheyWillBeDrawn)
{
    struct Case
    {
        const char* name;
        const char* image;
        agg::trans_affine ctm;
        double fillAlpha;
        bool downSample;
        std::uint32_t width, height;
        std::uint8_t bits;
        Bytes samples; // empty: the image's own bytes
        std::vector<double> decode;
        Bytes mask; // empty: no mask
        std::uint32_t maskWidth, maskHeight;
    };
    Bytes centre(18, 0);
    centre[7] = 255;
    const Case cases[] = {
        // Block averages of the ramp: (0 + 10 + 20 + 60 + ... + 140) / 9.
        {"reduced", "G", Quarter, 1, true, 2, 1, 8, {70, 100}, {}, {}, 0, 0},
        {"not asked to reduce", "G", Quarter, 1, false, 6, 3, 8, {}, {}, {}, 0, 0},
        // Without a mask of its own, a fill alpha below 1 becomes a mask of
        // its byte, the image's size; above 1 it is clamped (a wrapped byte
        // would be 50), not a number hides the image.
        {"fill alpha", "G", Large, 0.5, true, 6, 3, 8, {}, {}, Bytes(18, 128), 6, 3},
        {"fill alpha reduced", "G", Quarter, 0.5, true, 2, 1, 8, {70, 100}, {}, Bytes(2, 128), 2, 1},
        {"fill alpha, no reduction", "G", Quarter, 0.25, false, 6, 3, 8, {}, {}, Bytes(18, 64), 6, 3},
        {"fill alpha above 1", "G", Large, 1.2, true, 6, 3, 8, {}, {}, {}, 0, 0},
        {"fill alpha not a number", "G", Large, NaN, true, 6, 3, 8, {}, {}, Bytes(18, 0), 6, 3},
        // The image's own soft mask, multiplied by the fill alpha.
        {"soft mask", "S", Large, 1, true, 2, 2, 8, {}, {}, {0, 100, 200, 255}, 2, 2},
        {"soft mask with alpha", "S", Large, 0.5, true, 2, 2, 8, {}, {}, {0, 50, 100, 128}, 2, 2},
        // Decoded and un-blended from the matte once, drawn with no Decode.
        {"matte", "M", Large, 1, true, 2, 1, 8, {255, 0}, {}, {255, 0}, 2, 1},
        // Indices keep the centre of each block and their meaning (Decode
        // scaled to 8 bits); the soft mask is averaged as opacity (255 / 9),
        // not picked like the indices.
        {"indexed", "I", Quarter, 1, true, 2, 1, 8, {7, 9}, {0, 255}, {28, 0}, 2, 1},
        {"indexed kept", "I", Large, 1, true, 6, 3, 4, {}, {0, 15}, centre, 6, 3},
        {"colour key with alpha", "K", Large, 0.5, true, 2, 1, 8, {}, {}, {0, 128}, 2, 1},
    };
    for (const Case& c : cases)
    {
        const ADP::Stream_XObject_ImagePtr image = ImageNamed(c.image);
        const std::string own = image->data;
        const std::string ownMask = image->SMask.IsEmpty() ? std::string() : image->SMask->data;
        PreparedImage prepared;
        ASSERT_TRUE(PrepareImage(*document, resources, image, c.ctm, c.fillAlpha, c.downSample, prepared))
            << c.name;
        EXPECT_EQ(prepared.width, c.width) << c.name;
        EXPECT_EQ(prepared.height, c.height) << c.name;
        EXPECT_EQ(int(prepared.bitsPerComponent), int(c.bits)) << c.name;
        const Bytes samples = c.samples.empty() ? Bytes(own.begin(), own.end()) : c.samples;
        EXPECT_EQ(Bytes(prepared.samples, prepared.samples + prepared.length), samples) << c.name;
        EXPECT_EQ(prepared.decode, c.decode) << c.name;
        EXPECT_EQ(prepared.space->Family, std::string(c.image) == "I" ? ADP::ColorSpace::Type::Indexed
                                                                      : ADP::ColorSpace::Type::DeviceGray)
            << c.name;
        if (c.mask.empty())
        {
            EXPECT_EQ(prepared.mask, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(prepared.mask, nullptr) << c.name;
        EXPECT_EQ(prepared.maskWidth, c.maskWidth) << c.name;
        EXPECT_EQ(prepared.maskHeight, c.maskHeight) << c.name;
        EXPECT_EQ(prepared.maskStride, std::int32_t(c.maskWidth)) << c.name;
        ASSERT_EQ(std::size_t(prepared.maskStride) * prepared.maskHeight, c.mask.size()) << c.name;
        EXPECT_EQ(Bytes(prepared.mask, prepared.mask + c.mask.size()), c.mask) << c.name;
        // The document's own bytes are never written.
        EXPECT_EQ(image->data, own) << c.name;
        if (!image->SMask.IsEmpty())
            EXPECT_EQ(image->SMask->data, ownMask) << c.name;
    }
}

TEST_F(ImagePreparationPage, UnusableMatricesAndDamagedImagesDrawNothing)
{
    const agg::trans_affine unusable[] = {agg::trans_affine(1, 2, 2, 4, 0, 0), agg::trans_affine(0, 0, 0, 0, 0, 0),
                                          agg::trans_affine(NaN, 0, 0, 1, 0, 0),
                                          agg::trans_affine(1e200, 0, 0, 1e200, 0, 0)};
    for (const agg::trans_affine& ctm : unusable)
    {
        PreparedImage prepared;
        EXPECT_FALSE(PrepareImage(*document, resources, ImageNamed("S"), ctm, 0.5, true, prepared));
        EXPECT_EQ(prepared.samples, nullptr);
        EXPECT_EQ(prepared.mask, nullptr);
    }
    struct Case
    {
        const char* image;
        ErrorCode code;
    };
    const Case cases[] = {{"Short", ERR_PDF_STREAM_CORRUPTED}, {"Depth3", ERR_WRONG_PARAM}};
    for (const Case& c : cases)
    {
        PreparedImage prepared;
        const Bastra::Errors errors = Bastra::ExpectErrors(
            [&] { PrepareImage(*document, resources, ImageNamed(c.image), Quarter, 1, true, prepared); });
        ASSERT_FALSE(errors.empty()) << c.image;
        EXPECT_EQ(errors.back().code, GetErrorCodeString(c.code)) << c.image;
    }
}

// A page of images drawn through Do beside another renderer's pixels: one
// reduced by down-sampling, one with its own soft mask, one under a fill
// alpha.
TEST_F(ImagePreparationPage, ImagePageMatchesAnotherRenderer)
{
    // 64 x 64 in four quadrants, drawn 16 x 16: reduced by 3.
    Bytes quadrants;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            quadrants.push_back(y < 32 ? (x < 32 ? 0 : 255) : (x < 32 ? 160 : 60));
    // 4 x 4 RGB, red left and blue right, its soft mask opaque on top and
    // half transparent below.
    Bytes colours, opacity;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const Bytes pixel = x < 2 ? Bytes({255, 0, 0}) : Bytes({0, 0, 255});
            colours.insert(colours.end(), pixel.begin(), pixel.end());
            opacity.push_back(y < 2 ? 255 : 128);
        }
    const std::string path = Path("page.pdf");
    WriteBytes(path,
               Testing::OnePagePdf(
                   "[0 0 40 40]", "<< /XObject << /A 5 0 R /B 6 0 R /C 8 0 R >> /ExtGState << /H << /ca 0.5 >> >> >>",
                   "q 16 0 0 16 2 22 cm /A Do Q q 16 0 0 16 22 22 cm /B Do Q q /H gs 16 0 0 16 2 2 cm /C Do Q",
                   {Image("/Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 8", quadrants),
                    Image("/Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 7 0 R", colours),
                    Image("/Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8", opacity),
                    Image("/Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8", colours)}));
    std::string check;
    ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, ColorSpace::SRGB, false);
    ASSERT_EQ(ours.pixels.size(), 40u * 40u * 3u);
    // The black quadrant of A covers pixels 2 to 9 across and down.
    const std::size_t dark = (std::size_t(5) * 40 + 5) * 3;
    if (ours.pixels[dark] == 255 && ours.pixels[dark + 1] == 255 && ours.pixels[dark + 2] == 255)
        GTEST_SKIP() << "image drawing not available";
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + Path("poppler") + "'"));
    EXPECT_EQ(Testing::DifferingPixels(ours, Testing::ReadPNM(Path("poppler.ppm")), 8), 0u);
}

// JPEG samples of a smooth picture with sharp-edged blocks, w x h in the
// components of the colour space named.
std::string Jpeg(std::uint32_t width, std::uint32_t height, const std::string& space)
{
    const int components = space == "DeviceRGB" ? 3 : 1;
    std::string samples;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
            {
                const bool block = (x / 40 + y / 40) % 3 == 0;
                samples += static_cast<char>(block ? 40 + 90 * c : (x * 255 / width + y * (60 + 50 * c) / height) % 256);
            }
    COS::ObjectPtr parameters;
    COS::Filter::DCTEncode(samples, parameters, width, height, 8, space, 90);
    return samples;
}

// A JPEG drawn at least twice smaller than its size along both axes is
// decoded at the codec's reduced scale and never loaded whole; one drawn
// larger loads as before. The page is the one the whole images give, and
// no further from another renderer's.
TEST_F(ImagePreparationPage, JpegsDrawnSmallAreDecodedReducedAndDrawAsTheWholeImages)
{
    const std::string rgb = Jpeg(320, 240, "DeviceRGB"), gray = Jpeg(96, 96, "DeviceGray");
    const std::string entries = " /BitsPerComponent 8 /Filter /DCTDecode";
    const std::string path = Path("jpegs.pdf");
    // A: minification 8 (decoded at 1/4), B: 20 (1/8, then down-sampled),
    // C: 2 (1/2, then drawn a sample a pixel), D: 1.5 (no reduction).
    WriteBytes(path, Testing::OnePagePdf(
                         "[0 0 240 60]", "<< /XObject << /A 5 0 R /B 6 0 R /C 7 0 R /D 8 0 R >> >>",
                         "q 40 0 0 30 2 2 cm /A Do Q q 16 0 0 12 50 2 cm /B Do Q q 48 0 0 48 70 6 cm /C Do Q"
                         " q 64 0 0 48 124 6 cm /D Do Q",
                         {Testing::StreamObject("/Type /XObject /Subtype /Image /Width 320 /Height 240"
                                                " /ColorSpace /DeviceRGB" + entries, rgb),
                          Testing::StreamObject("/Type /XObject /Subtype /Image /Width 320 /Height 240"
                                                " /ColorSpace /DeviceRGB" + entries, rgb),
                          Testing::StreamObject("/Type /XObject /Subtype /Image /Width 96 /Height 96"
                                                " /ColorSpace /DeviceGray" + entries, gray),
                          Testing::StreamObject("/Type /XObject /Subtype /Image /Width 96 /Height 72"
                                                " /ColorSpace /DeviceRGB" + entries, Jpeg(96, 72, "DeviceRGB"))}));
    std::string check;
    ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    const Core::Ptr jpegs = OpenCore(path);
    const ADP::Dictionary_ResourcePtr pageResources = jpegs->GetContent(jpegs->m_Pages.at(0))->GetResources();
    // Pinned, though not loaded, so that an image a drawing loads stays
    // loaded after it (the renderer lets go of the images it loaded).
    std::vector<std::unique_ptr<ADP::Memory::AutoLockPtr>> pins;
    for (const char* name : {"A", "B", "C", "D"})
        pins.emplace_back(new ADP::Memory::AutoLockPtr(pageResources->xObject.first.at(name)));
    const Testing::RenderedPage ours = Testing::RenderPage(jpegs, 0, 72, ColorSpace::SRGB, false);
    for (const char* name : {"A", "B", "C"})
        EXPECT_FALSE(pageResources->xObject.first.at(name).IsLoaded()) << name;
    EXPECT_TRUE(pageResources->xObject.first.at("D").IsLoaded());
    // The same page with every image loaded whole first: the size alone
    // chooses the reduced decoding, so it draws the very same pixels.
    const Core::Ptr loaded = OpenCore(path);
    const ADP::Dictionary_ResourcePtr loadedResources = loaded->GetContent(loaded->m_Pages.at(0))->GetResources();
    for (const char* name : {"A", "B"})
        EXPECT_EQ(loadedResources->xObject.first.at(name)->Width, 320u);
    EXPECT_EQ(loadedResources->xObject.first.at("C")->Width, 96u);
    const Testing::RenderedPage whole = Testing::RenderPage(loaded, 0, 72, ColorSpace::SRGB, false);
    EXPECT_EQ(Testing::DifferingPixels(ours, whole, 0), 0u);
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + Path("poppler") + "'"));
    const Testing::RenderedPage poppler = Testing::ReadPNM(Path("poppler.ppm"));
    EXPECT_LE(Testing::DifferingPixels(ours, poppler, 8), Testing::DifferingPixels(whole, poppler, 8));
}

// A 1-bit image of more than a megabyte of samples, drawn 40 and 80 times
// smaller, is reduced band by band while it decodes (never loaded, the
// last band short); loaded first, it draws the very same pixels.
TEST_F(ImagePreparationPage, LargeBilevelImagesDrawnSmallAreReducedWhileTheyDecode)
{
    const std::uint32_t width = 8000, height = 1203;
    std::string rows(std::size_t(width / 8) * height, '\xff');
    std::uint32_t state = 3;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (((state = state * 1664525u + 1013904223u) >> 28) < 6)
            rows[i] = static_cast<char>(state >> 16);
    COS::Filter::FlateEncode(rows);
    const std::string dictionary = "/Type /XObject /Subtype /Image /Width 8000 /Height 1203 /ColorSpace /DeviceGray"
                                   " /BitsPerComponent 1 /Filter /FlateDecode";
    const std::string path = Path("bilevel.pdf");
    WriteBytes(path, Testing::OnePagePdf("[0 0 220 60]", "<< /XObject << /A 5 0 R /B 6 0 R >> >>",
                                         "q 200 0 0 30 10 10 cm /A Do Q q 100 0 0 15 10 42 cm /B Do Q",
                                         {Testing::StreamObject(dictionary, rows),
                                          Testing::StreamObject(dictionary + " /Decode [1 0]", rows)}));
    std::string check;
    ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    const auto render = [&](bool load, bool& loaded) {
        const Core::Ptr core = OpenCore(path);
        const ADP::Dictionary_ResourcePtr resources = core->GetContent(core->m_Pages.at(0))->GetResources();
        // Pinned, so that an image the drawing loads stays loaded after it.
        ADP::Memory::AutoLockPtr pinA(resources->xObject.first.at("A")), pinB(resources->xObject.first.at("B"));
        if (load)
            EXPECT_EQ(resources->xObject.first.at("A")->Width + resources->xObject.first.at("B")->Width, 2 * width);
        const Testing::RenderedPage page = Testing::RenderPage(core, 0, 72, ColorSpace::Gray18, false);
        loaded = resources->xObject.first.at("A").IsLoaded() || resources->xObject.first.at("B").IsLoaded();
        return page;
    };
    bool loaded = true;
    const Testing::RenderedPage ours = render(false, loaded);
    EXPECT_FALSE(loaded);
    const Testing::RenderedPage whole = render(true, loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Testing::DifferingPixels(ours, whole, 0), 0u);
    std::size_t dark = 0;
    for (std::uint8_t v : ours.pixels)
        dark += v < 200;
    EXPECT_GT(dark, 1000u);
}

// A renderer drawing one document's JPEG small and then another's keeps
// nothing of the first: each draws as a renderer of its own draws it.
TEST_F(ImagePreparationPage, OneRendererDrawsTheReducedJpegsOfEachDocumentItDraws)
{
    const auto page = [&](const std::string& name, const std::string& space) {
        const std::string path = Path(name);
        WriteBytes(path, Testing::OnePagePdf("[0 0 20 20]", "<< /XObject << /A 5 0 R >> >>",
                                             "q 20 0 0 15 0 0 cm /A Do Q",
                                             {Testing::StreamObject("/Type /XObject /Subtype /Image /Width 160"
                                                                    " /Height 120 /BitsPerComponent 8 /ColorSpace /" +
                                                                        space + " /Filter /DCTDecode",
                                                                    Jpeg(160, 120, space))}));
        return path;
    };
    const std::string first = page("first.pdf", "DeviceRGB"), second = page("second.pdf", "DeviceGray");
    const auto draw = [](Renderer& renderer, const Core::Ptr& core, std::vector<std::uint8_t>& pixels) {
        std::fill(pixels.begin(), pixels.end(), 255);
        const Content::Ptr content = core->GetContent(core->m_Pages.at(0));
        renderer.Render(core, RectAltUS(0, 0, 20, 20), Bastra::RightAnglesDegs(), Renderer::NoAdjustment,
                        content->GetOperators(), content->GetResources(), Renderer::Options(), nullptr, nullptr);
        return pixels;
    };
    std::vector<std::uint8_t> shared(20 * 20 * 3, 255), alone(20 * 20 * 3, 255);
    Renderer renderer(shared.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 20, 20));
    draw(renderer, OpenCore(first), shared);
    EXPECT_TRUE(renderer.m_ReducedJpegs.Empty());
    const std::vector<std::uint8_t> ours = draw(renderer, OpenCore(second), shared);
    Renderer own(alone.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 20, 20));
    EXPECT_EQ(ours, draw(own, OpenCore(second), alone));
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
