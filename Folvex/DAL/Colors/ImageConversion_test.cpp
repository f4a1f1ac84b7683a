/*
 * Checks whole-image colour conversion from three sides: against poppler and transicc, against a
 * reference worked out with a Transformation in doubles, and against the conversion's own results
 * for other regions, caches, threads or colour managers. Small builders make colour spaces and
 * repeatable samples, the fixture turns them into converted bytes, and the tests compare buffers
 * exactly or within a small step. Exact equality with the reference also tells which path ran,
 * since the precomputed grid rounds some colours differently. The lookup cache is passed by
 * reference and has no key, so a test that may take the table path must not reuse one across
 * sources or targets.
 */
#include "Folvex/DAL/Colors/ImageConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Colors/TransformCache.h"
#include "Folvex/DAL/Colors/Transformation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::CodeOf;
using Testing::Failure;
typedef ADP::ColorSpace::Type Family;
// The caller's lookup table. It stays empty until a source of at most 8 bits a pixel without alpha
// is converted to a different profile, and once filled it is read as it is, whatever the source or
// target.
typedef boost::shared_array<std::uint8_t> Cache;
typedef std::vector<std::uint8_t> Bytes;

// Folder of ICC profiles installed on the machine, with its trailing slash because file names are
// appended directly. ReadFile gives an empty string for a profile that is not there, and the test
// then works with an unreadable embedded profile.
const char* const PlatformProfiles = "/usr/share/color/icc/ghostscript/";

// Reads in binary so that profile and raster bytes arrive unchanged. A file that cannot be opened
// gives an empty string and no error, so callers that depend on the content have to check for it.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reproducible sample bytes.
Bytes Noise(std::size_t size, std::uint32_t seed)
{
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) {
        // Unsigned arithmetic wraps modulo 2 to the 32, so a seed gives the same bytes on every
        // platform. The top byte is used because the low bits of such a generator repeat after
        // short periods. Seed 0, for example, gives 60 as its first byte.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

ADP::ColorSpacePtr Space(Family family)
{
    return ADP::ColorSpacePtr(new ADP::ColorSpace(family));
}

// Builds an ICC-based space whose N is set independently of the profile bytes, so that a test can
// pair a profile with a component count it does not have, or with bytes that are no profile at
// all.
ADP::ColorSpacePtr ICCSpace(const std::string& profile, std::uint8_t n, ADP::ColorSpacePtr alternate = {})
{
    ADP::Stream_ICC_ProfilePtr stream(new ADP::Stream_ICC_Profile());
    stream->N = n;
    stream->data = profile;
    stream->Alternate = alternate;
    // One pair per component, because the conversion takes this Range as its clamping range and
    // refuses a length other than two values per source sample.
    for (std::uint8_t c = 0; c < n; ++c)
        stream->Range.insert(stream->Range.end(), {0.0, 1.0});
    ADP::ColorSpacePtr space = Space(Family::ICCBased);
    space->ICCBasedParams.Profile = stream;
    return space;
}

// XYZ of the white point shared by the CalGray, CalRGB and Lab builders. Its Y is 1.0, as PDF
// requires of a white point.
const double D65[3] = {0.9505, 1.0, 1.089};

ADP::ColorSpacePtr CalGraySpace()
{
    ADP::ColorSpacePtr space = Space(Family::CalGray);
    std::copy(D65, D65 + 3, space->CalGrayParams.WhitePoint);
    space->CalGrayParams.Gamma = 2.2;
    return space;
}

ADP::ColorSpacePtr CalRGBSpace()
{
    ADP::ColorSpacePtr space = Space(Family::CalRGB);
    std::copy(D65, D65 + 3, space->CalRGBParams.WhitePoint);
    // The three gammas differ, so exchanging two components anywhere on the way changes the
    // result.
    const double gamma[3] = {1.8, 2.0, 2.2};
    std::copy(gamma, gamma + 3, space->CalRGBParams.Gamma);
    // Three values per component, the X, Y and Z of its full amount. The X values add up to 0.4124
    // + 0.3576 + 0.1805 = 0.9505, and Y and Z to 1.0 and 1.089, so full RGB lands exactly on the
    // white point.
    const double matrix[9] = {0.4124, 0.2126, 0.0193, 0.3576, 0.7152, 0.1192, 0.1805, 0.0722, 0.9505};
    std::copy(matrix, matrix + 9, space->CalRGBParams.Matrix);
    return space;
}

ADP::ColorSpacePtr LabSpace()
{
    ADP::ColorSpacePtr space = Space(Family::Lab);
    std::copy(D65, D65 + 3, space->LabParams.WhitePoint);
    // Minimum and maximum of a*, then of b*. The b* pair is not symmetric about zero: an 8-bit
    // sample of 0 decodes to -80 and one of 255 to 90, so mixing up the pairs shows in the
    // colours.
    const double range[4] = {-100, 100, -80, 90};
    std::copy(range, range + 4, space->LabParams.Range);
    return space;
}

// Every combination of the levels, one pixel of `components` samples each.
Bytes Combinations(const Bytes& levels, std::size_t components)
{
    // The count is the number of levels raised to the number of components, which grows fast: 18
    // levels give 104976 four-component pixels and 37 levels give 50653 three-component ones.
    std::size_t count = 1;
    for (std::size_t c = 0; c < components; ++c)
        count *= levels.size();
    Bytes pixels(count * components);
    for (std::size_t p = 0; p < count; ++p) {
        std::size_t rest = p;
        // The pixel number is written out in base levels.size(), the last component being the
        // lowest digit. With 18 levels and four components, pixel 19 takes levels 0, 0, 1 and 1.
        // Neighbouring pixels therefore always differ when the levels do, so each counts as a run
        // of its own.
        for (std::size_t c = components; c-- > 0; rest /= levels.size())
            pixels[p * components + c] = levels[rest % levels.size()];
    }
    return pixels;
}

// Per component: the ends, the dark values where tone curves are steepest,
// and steps across.
const Bytes FourComponentLevels = {0, 1, 2, 4, 8, 16, 32, 48, 64, 96, 128, 160, 192, 224, 240, 250, 254, 255};
// Denser than the four-component list, since one component fewer leaves room for it within a
// similar number of pixels.
const Bytes ThreeComponentLevels = {0,   1,   2,   4,   8,   16,  24,  32,  40,  48,  56,  64,  72,
                                    80,  88,  96,  104, 112, 120, 128, 136, 144, 152, 160, 168, 176,
                                    184, 192, 200, 208, 216, 224, 232, 240, 248, 254, 255};

// The largest difference between two buffers of samples.
int Worst(const Bytes& a, const Bytes& b)
{
    // A size mismatch is recorded without stopping, because the fatal gtest assertions cannot be
    // used in a function that returns a value. The loop then stays within the shorter buffer.
    EXPECT_EQ(a.size(), b.size());
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// Offers two ways to the same colours: Exact computes them without the routing of ConvertImage,
// and Convert goes through the public call. Comparing the two shows how far a path strays from the
// reference, and strict equality shows that the transform of doubles was taken.
class ImageConversionTest : public Testing::ColorManagerTest
{
protected:
    // What the transform of doubles gives one row of pixels: the samples
    // decoded by the sample helpers, one Transformation between the two
    // profiles, the result packed by the sample helpers.
    Bytes Exact(const ADP::ColorSpacePtr& space, std::uint8_t bpc, const Bytes& samples,
                const std::vector<double>& decode, ColorSpace target, std::uint8_t bpcOut = 8)
    {
        const std::uint8_t n = Colors::GetCompNum(space);
        const std::uint8_t m = Colors::GetCompNum(target);
        // The samples are taken as one single row and the pixel count follows from their size:
        // 40000 bytes of 8-bit CMYK are 10000 pixels. At depths below 8 bits, padding at the end
        // of the row would be counted as pixels.
        const std::uint32_t count = static_cast<std::uint32_t>(samples.size() * 8 / (n * bpc));
        std::vector<double> decoded(std::size_t(count) * n);
        // No clamping range is passed, and an empty decode is not replaced by the Lab range as
        // ConvertImageWithProfile does. A caller comparing Lab images must therefore hand in the
        // space's range as the decode array.
        Helpers::SamplesIntToDouble(count, 1, 0, count, 0, 1, n, decode, {}, bpc,
                                    static_cast<std::int32_t>(samples.size()), samples.data(), decoded.data(),
                                    decoded.size());
        std::vector<double> converted(std::size_t(count) * m);
        // Alpha is off on both sides, so the samples given to Exact must hold colour components
        // only. Both profiles are dereferenced at once, so the space must be one the colour
        // manager has a profile for.
        const Transformation transformation(*colors->GetProfile(space), false, *colors->GetProfile(target), false);
        transformation.Transform(decoded.data(), count, converted.data());
        Bytes output(std::size_t(count) * m * bpcOut / 8);
        Helpers::SamplesDoubleToInt(count, 1, m, {}, converted.data(), bpcOut, static_cast<std::int32_t>(output.size()),
                                    output.data(), output.size());
        return output;
    }

    // The whole image into tightly packed rows.
    Bytes Convert(std::uint32_t width, std::uint32_t height, const ADP::ColorSpacePtr& space, std::uint8_t bpc,
                  const Bytes& samples, ColorSpace target, std::uint8_t bpcOut, Cache& cache,
                  const std::vector<double>& decode = {}, bool alpha = false)
    {
        // The alpha flag adds a sample to the source and to the output alike. Tests that need
        // alpha on one side only call ConvertImage directly.
        const std::uint8_t nSrc = Colors::GetCompNum(space) + (alpha ? 1 : 0);
        const std::uint8_t nOut = Colors::GetCompNum(target) + (alpha ? 1 : 0);
        const std::int32_t stride = static_cast<std::int32_t>(Helpers::CalcMinStride(width, nSrc, bpc));
        const std::int32_t outStride = static_cast<std::int32_t>(Helpers::CalcMinStride(width, nOut, bpcOut));
        Bytes output(std::size_t(outStride) * height, 0);
        // An exception passes through to the caller, which is what the tests of refused images
        // rely on. The output is sized to exactly the rows at their stride, so the size check is
        // met with nothing to spare.
        EXPECT_TRUE(colors->ConvertImage(width, height, space, alpha, decode, bpc, stride, samples.data(), target,
                                         alpha, bpcOut, outStride, output.data(), output.size(), {}, {}, cache));
        return output;
    }

};

// ---- Agreement with an outside renderer ----

// A one-page PDF that shows only the image, one point per pixel; the
// colour space is given as PDF text, and "7 0 R" names the profile stream
// when one is given.
std::string ImagePDF(std::uint32_t width, std::uint32_t height, const std::string& space, std::uint8_t bpc,
                     const Bytes& samples, const std::string& profile, std::uint8_t profileN)
{
    // The page's MediaBox has the size of the image in points, and the content stream scales the
    // unit square of the image to that size, so one image pixel covers one point.
    const std::string size = std::to_string(width) + " " + std::to_string(height);
    const std::string content = "q " + std::to_string(width) + " 0 0 " + std::to_string(height) + " 0 0 cm /Im0 Do Q";
    // The order matters: the references inside the objects count on the first entry being object
    // 1. The null entry holds the place of object 6 so that the profile stream is object 7.
    // Without a profile that stream is empty and no colour space names it.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size + "] /Resources << /XObject << /Im0 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
            " /ColorSpace " + space + " /BitsPerComponent " + std::to_string(bpc) + " /Length " +
            std::to_string(samples.size()) + " >>\nstream\n" + std::string(samples.begin(), samples.end()) +
            "\nendstream",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "null",
        "<< /N " + std::to_string(profileN) + " /Length " + std::to_string(profile.size()) + " >>\nstream\n" +
            profile + "\nendstream"};
    return Testing::PDFFile(objects);
}

// pdftoppm's RGB of each image pixel, taken from the middle of its 4 x 4
// device pixels.
Bytes Render(const std::string& pdf, const std::string& stem, std::uint32_t width, std::uint32_t height)
{
    std::ofstream(stem + ".pdf", std::ios::binary) << pdf;
    // At 288 dots per inch a point of 1/72 inch becomes 288 / 72 = 4 device pixels each way. When
    // the tool fails the result is empty, which the caller notices by its size.
    if (!COS::Testing::RunCommand("pdftoppm -r 288 -singlefile '" + stem + ".pdf' '" + stem + "' 2>/dev/null"))
        return {};
    std::istringstream ppm(ReadFile(stem + ".ppm"));
    std::string magic;
    std::uint32_t w = 0, h = 0, maximum = 0;
    ppm >> magic >> w >> h >> maximum;
    // One whitespace byte separates the header from the raster. It is taken alone, because
    // skipping whitespace in general could swallow raster bytes that happen to have such values.
    ppm.get();
    if (magic != "P6" || w != 4 * width || h != 4 * height || maximum != 255)
        return {};
    const std::string raster((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
    if (raster.size() < std::size_t(w) * h * 3)
        return {};
    Bytes rgb;
    // The point read lies inside the 4 x 4 block, away from its first row and column. In a raster
    // 64 pixels wide, image pixel x = 1, y = 0 is read at row 2, column 6, which is pixel 134 and
    // byte 402.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::uint32_t c = 0; c < 3; ++c)
                rgb.push_back(static_cast<std::uint8_t>(raster[((4 * y + 2) * std::size_t(w) + 4 * x + 2) * 3 + c]));
    return rgb;
}

// transicc's sRGB of each pixel, rounded: the decoded sample values of the
// pixels are given in the units transicc takes (CMYK in percent, Lab in its
// own units).
Bytes Transicc(const std::string& profile, const std::vector<double>& values, std::size_t n, const std::string& input)
{
    {
        // The inner scope closes the file, and so flushes it, before transicc reads it. The
        // classic locale keeps the decimal point a point whatever the global locale is.
        std::ofstream out(input);
        out.imbue(std::locale::classic());
        out.precision(10);
        for (std::size_t i = 0; i < values.size(); ++i)
            out << values[i] << ((i + 1) % n ? ' ' : '\n');
    }
    // Intent 1 is relative colorimetric, and the terse output holds just the numbers of each
    // colour. The result is read in the classic locale, as the input was written.
    std::istringstream text(
        CommandOutput("transicc -t1 -n -i '" + profile + "' -o '*sRGB' < '" + input + "' 2>/dev/null"));
    text.imbue(std::locale::classic());
    Bytes rgb;
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream numbers(line);
        numbers.imbue(std::locale::classic());
        std::vector<double> colour;
        double value;
        while (numbers >> value)
            colour.push_back(value);
        // Lines that do not hold exactly three numbers are passed over. A colour lost this way
        // makes the result shorter, and the caller's size check then fails.
        if (colour.size() == 3)
            for (double v : colour)
                rgb.push_back(static_cast<std::uint8_t>(std::floor(std::min(std::max(v, 0.0), 255.0) + 0.5)));
    }
    return rgb;
}

// Runs each profile-based space at five depths, which takes in the lookup table, the plain copy
// and the transforms. It is skipped, not failed, on a machine without the two tools.
TEST_F(ImageConversionTest, EveryProfileFamilyAtEveryDepthAgreesWithPopplerOrTransicc)
{
    if (!HaveTool("pdftoppm") || !HaveTool("transicc"))
        GTEST_SKIP() << "needs pdftoppm and transicc";
    // Ours is the space as the layer sees it; poppler is shown the same
    // samples under the profile the layer uses for that space, so that both
    // convert through the same colours. Poppler renders CMYK profiles and
    // Lab its own way, so those are checked against transicc on the profile
    // the layer uses, fed with the decoded samples.
    auto saved = [&](const Colors::ProfilePtr& profile, const std::string& name) {
        // Writes the profile the colour manager chose to a file and returns its bytes, so that the
        // outside tool converts from the same source profile as the layer.
        const std::string path = Path(name + ".icc");
        EXPECT_TRUE(cmsSaveProfileToFile(profile->GetHandle(), path.c_str()));
        return ReadFile(path);
    };
    const std::string cmykProfile = ReadFile(Testing::BuildDataFolder() + "/ICCs/ISOcoated_v2_bas.ICC");
    struct Case
    {
        // One space in two descriptions: `ours` goes to the layer, while `pdfSpace` with `profile`
        // and `n` goes into the PDF. A filled `transicc` list sends the case to that tool instead,
        // and `pdfSpace` is then not used.
        std::string name;
        ADP::ColorSpacePtr ours;
        std::string pdfSpace; // "[/ICCBased 7 0 R]" shows `profile`
        std::string profile;
        std::uint8_t n;
        std::vector<double> transicc = {}; // with transicc: each component's range in its units
    };
    // Ink amounts in the units transicc reads: an 8-bit sample of 51 becomes 51 x 100 / 255 = 20
    // percent.
    const std::vector<double> percent = {0, 100, 0, 100, 0, 100, 0, 100};
    const std::string icc = "[/ICCBased 7 0 R]";
    const std::vector<Case> cases = {
        {"DeviceGray", Space(Family::DeviceGray), icc, saved(colors->GetProfile(ColorSpace::Gray18), "gray"), 1},
        {"DeviceRGB", Space(Family::DeviceRGB), "/DeviceRGB", "", 3},
        {"DeviceCMYK", Space(Family::DeviceCMYK), icc, cmykProfile, 4, percent},
        {"CalGray", CalGraySpace(), icc, saved(colors->GetProfile(CalGraySpace()), "calgray"), 1},
        {"CalRGB", CalRGBSpace(), icc, saved(colors->GetProfile(CalRGBSpace()), "calrgb"), 3},
        {"Lab", LabSpace(), "", saved(colors->GetProfile(LabSpace()), "lab"), 3, {0, 100, -100, 100, -80, 90}},
        {"ICCBased gray", ICCSpace(ReadFile(std::string(PlatformProfiles) + "sgray.icc"), 1), icc,
         ReadFile(std::string(PlatformProfiles) + "sgray.icc"), 1},
        {"ICCBased RGB", ICCSpace(ReadFile(std::string(PlatformProfiles) + "a98.icc"), 3), icc,
         ReadFile(std::string(PlatformProfiles) + "a98.icc"), 3},
        {"ICCBased CMYK", ICCSpace(cmykProfile, 4), icc, cmykProfile, 4, percent},
    };
    // Sixteen pixels fill whole bytes at each of the depths, even at one bit and one component, so
    // the rows hold no padding bits that the two sides could read differently.
    const std::uint32_t width = 16, height = 8;
    for (const Case& c : cases) {
        for (std::uint8_t bpc : {1, 2, 4, 8, 16}) {
            SCOPED_TRACE(c.name + " at " + std::to_string(bpc) + " bits");
            const std::uint8_t n = Colors::GetCompNum(c.ours);
            const std::size_t row = Helpers::CalcMinStride(width, n, bpc);
            // The seed depends on depth and component count, so the combinations do not all see
            // the same bytes.
            const Bytes samples = Noise(row * height, bpc * 31 + n);
            Bytes expected;
            if (c.transicc.empty()) {
                expected = Render(ImagePDF(width, height, c.pdfSpace, bpc, samples, c.profile, c.n), Path("render"),
                                  width, height);
                // poppler sees the image's components and depth as written.
                std::istringstream listed(CommandOutput("pdfimages -list '" + Path("render.pdf") + "' 2>/dev/null"));
                std::string line, field;
                // The listing starts with a line of headings and a line of dashes, so the third
                // line read describes the first and only image.
                for (int i = 0; i < 3; ++i)
                    std::getline(listed, line);
                std::istringstream fields(line);
                std::vector<std::string> columns;
                while (fields >> field)
                    columns.push_back(field);
                // This must stop the test, since the two checks below index the columns. Counted
                // from 0, column 6 holds the component count and column 7 the bits per component.
                ASSERT_GE(columns.size(), 8u);
                EXPECT_EQ(columns[6], std::to_string(n));
                EXPECT_EQ(columns[7], std::to_string(bpc));
            } else {
                std::ofstream(Path("profile.icc"), std::ios::binary) << c.profile;
                std::vector<double> values(std::size_t(width) * height * n);
                const double maximum = (1u << bpc) - 1;
                for (std::uint32_t y = 0; y < height; ++y)
                    for (std::size_t i = 0; i < std::size_t(width) * n; ++i) {
                        // Bit offset of sample i within its row, counted from the most significant
                        // bit. Rows start on a byte, so the row's own offset is added in bytes
                        // below.
                        const std::size_t bit = i * bpc;
                        const std::uint8_t* at = samples.data() + y * row + bit / 8;
                        // 16-bit samples are big-endian, and smaller ones are packed from the high
                        // bits down. For 2-bit samples, sample 3 starts at bit 6 and is shifted by
                        // 8 - 2 - 6 = 0, which makes it the lowest two bits of byte 0.
                        const unsigned v = bpc == 16 ? (at[0] << 8 | at[1])
                                         : bpc == 8  ? at[0]
                                                     : (at[0] >> (8 - bpc - bit % 8)) & ((1u << bpc) - 1);
                        const double* pair = &c.transicc[2 * (i % n)];
                        // Linear decoding into the component's range: with the b* pair of -80 and
                        // 90, sample 0 gives -80 and the largest sample gives 90 at each depth.
                        values[y * width * n + i] = pair[0] + v * (pair[1] - pair[0]) / maximum;
                    }
                expected = Transicc(Path("profile.icc"), values, n, Path("input.txt"));
            }
            // Catches a tool that failed or gave fewer colours than there are pixels, before the
            // two buffers are compared by index.
            ASSERT_EQ(expected.size(), width * height * 3u);

            // Our source rows lie 3 bytes further apart than the minimum.
            Bytes padded(std::size_t(row + 3) * height, 0xA5);
            for (std::uint32_t y = 0; y < height; ++y)
                std::copy(samples.begin() + y * row, samples.begin() + (y + 1) * row, padded.begin() + y * (row + 3));
            Bytes ours(expected.size(), 0);
            Cache cache;
            colors->ConvertImage(width, height, c.ours, false, {}, bpc, static_cast<std::int32_t>(row + 3),
                                 padded.data(), ColorSpace::SRGB, false, 8, width * 3, ours.data(), ours.size(), {},
                                 {}, cache);
            int worst = 0;
            for (std::size_t i = 0; i < ours.size(); ++i)
                worst = std::max(worst, std::abs(int(ours[i]) - int(expected[i])));
            // Two steps of 8 bits are allowed, as the two programs compute and round on their own.
            EXPECT_LE(worst, 2);
        }
    }
}

// ---- Arguments ----

TEST_F(ImageConversionTest, FaultyArgumentsAreRefusedBeforeAnythingIsWritten)
{
    // The defaults form a valid call: four gray pixels a row become 4 x 3 = 12 bytes of sRGB, and
    // three rows take 36. Each case spoils this call, so the refusal comes from what the case
    // changed.
    struct Call
    {
        std::uint32_t width = 4, height = 3, x0 = 0, cx = 4, y0 = 0, cy = 3;
        ADP::ColorSpacePtr space = Space(Family::DeviceGray);
        bool sourceAlpha = false;
        std::vector<double> decode;
        std::uint8_t bpc = 8;
        bool noSource = false, noOutput = false;
        ColorSpace target = ColorSpace::SRGB;
        bool outputAlpha = false;
        std::uint8_t bpcOut = 8;
        std::int32_t outputStride = 12;
        std::size_t outputSize = 36;
    };
    struct Case
    {
        const char* name;
        std::function<void(Call&)> change;
        ErrorCode code;
        // The arguments expected in the error record, as text. An empty list means the error is
        // thrown with its code alone.
        std::vector<std::wstring> data;
    };
    // Some cases pass one check to reach another. With x0 at 0xFFFFFFFF the sum with cx would wrap
    // to 3 in 32 bits and look valid. An output stride of 13 passes the 36-byte minimum, but the
    // last row would end at 2 x 13 + 12 = 38. The short ICC Range gets past the argument checks
    // and fails in the rows of the transform, before a row is packed.
    const std::vector<Case> cases = {
        {"no space", [](Call& c) { c.space = ADP::ColorSpacePtr(); }, ERR_WRONG_PARAM, {}},
        {"Pattern", [](Call& c) { c.space = Space(Family::Pattern); }, ERR_WRONG_PARAM, {}},
        {"Decode of two pairs", [](Call& c) { c.decode = {0, 1, 0, 1}; }, ERR_WRONG_PARAM, {L"4"}},
        {"Decode without the alpha pair", [](Call& c) { c.sourceAlpha = c.outputAlpha = true, c.decode = {1, 0}; },
         ERR_WRONG_PARAM, {L"2"}},
        {"depth 3", [](Call& c) { c.bpc = 3; }, ERR_WRONG_PARAM, {}},
        {"an ICC Range of one pair for three components",
         [](Call& c) {
             c.space = ICCSpace(ReadFile(std::string(PlatformProfiles) + "a98.icc"), 3);
             c.space->ICCBasedParams.Profile->Range = {0, 1};
         },
         ERR_WRONG_PARAM, {L"2"}},
        {"width 0", [](Call& c) { c.width = 0; }, ERR_WRONG_PARAM, {}},
        {"no source", [](Call& c) { c.noSource = true; }, ERR_WRONG_PARAM, {}},
        {"x0 + cx = W + 1", [](Call& c) { c.x0 = 1; }, ERR_WRONG_PARAM, {}},
        {"cx wrapping", [](Call& c) { c.x0 = 0xFFFFFFFFu; }, ERR_WRONG_PARAM, {}},
        {"cy 0", [](Call& c) { c.cy = 0; }, ERR_WRONG_PARAM, {}},
        {"no output", [](Call& c) { c.noOutput = true; }, ERR_WRONG_PARAM, {}},
        {"output depth 4", [](Call& c) { c.bpcOut = 4; }, ERR_WRONG_PARAM, {L"4"}},
        {"output a byte short", [](Call& c) { c.outputSize = 35; }, ERR_SMALL_BUFFER, {L"35"}},
        {"output stride below a row", [](Call& c) { c.outputStride = 11; }, ERR_WRONG_PARAM, {L"11"}},
        {"output stride 0", [](Call& c) { c.outputStride = 0; }, ERR_WRONG_PARAM, {L"0"}},
        {"rows at their stride beyond the output", [](Call& c) { c.outputStride = 13; }, ERR_SMALL_BUFFER, {L"36"}},
        // 65536 rows of 65536 16-bit RGBA pixels: the product wraps to 0 in
        // 32 bits.
        {"size beyond 32 bits",
         [](Call& c) {
             c.width = c.height = c.cx = c.cy = 65536;
             c.sourceAlpha = c.outputAlpha = true;
             c.bpcOut = 16;
             c.outputStride = 65536 * 8;
         },
         ERR_SMALL_BUFFER, {L"36"}},
    };
    const Bytes source(64, 0x40);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Call c;
        test.change(c);
        Bytes output(36, 0xEE);
        Cache cache;
        const auto failure = Failure([&] {
            colors->ConvertImage(c.width, c.height, c.x0, c.cx, c.y0, c.cy, c.space, c.sourceAlpha, c.decode, c.bpc, 4,
                                 c.noSource ? nullptr : source.data(), c.target, c.outputAlpha, c.bpcOut,
                                 c.outputStride, c.noOutput ? nullptr : output.data(), c.outputSize, {}, {}, cache);
        });
        EXPECT_EQ(failure.first, CodeOf(test.code));
        EXPECT_EQ(failure.second, test.data);
        // The fill value shows any byte written before the refusal. The cache must stay empty too,
        // since a later call would read whatever it held.
        EXPECT_EQ(output, Bytes(36, 0xEE));
        EXPECT_FALSE(cache);
    }
}

// ---- Paths ----

TEST_F(ImageConversionTest, TableIsBuiltOnceAndReadWithoutAKey)
{
    // Gray at 8 bits makes a table of 256 entries of three bytes, more than the 15 pixels use,
    // because the table covers each possible sample and not just those in the image.
    const std::uint32_t width = 5, height = 3;
    const Bytes gray = Noise(width * height, 7);
    Cache cache;
    const Bytes first = Convert(width, height, Space(Family::DeviceGray), 8, gray, ColorSpace::SRGB, 8, cache);
    ASSERT_TRUE(cache);
    const std::uint8_t* table = cache.get();
    EXPECT_EQ(Convert(width, height, Space(Family::DeviceGray), 8, gray, ColorSpace::SRGB, 8, cache), first);
    // The same address after the second call shows that the filled cache was read and not built
    // again.
    EXPECT_EQ(cache.get(), table);
    // Output byte i belongs to pixel i / 3 and component i % 3, so it must equal that component of
    // the entry selected by the gray value itself.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], table[gray[i / 3] * 3 + i % 3]);

    // The table holds 8-bit colours: 16-bit output is refused and fills no
    // cache.
    Cache unused;
    Bytes wide(std::size_t(width) * height * 6, 0);
    // One component of 8 bits without alpha counts as a source of few colours, and that branch
    // takes 8-bit output only. The refusal comes before the table is built, hence the empty cache
    // below.
    EXPECT_EQ(Bastra::CaughtErrors([&] {
                  colors->ConvertImage(width, height, Space(Family::DeviceGray), false, {}, 8,
                                       static_cast<std::int32_t>(width), gray.data(), ColorSpace::SRGB, false, 16,
                                       static_cast<std::int32_t>(width * 6), wide.data(), wide.size(), {}, {}, unused);
              }).front().code,
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(unused);
    // The same pixels at 16 bits through the transform agree.
    Bytes gray16;
    // Repeating the byte multiplies the value by 257, and 255 x 257 is 65535, so v / 255 and the
    // 16-bit sample divided by its maximum are the same number. Both images thus decode to the
    // same grays.
    for (const std::uint8_t sample : gray) {
        gray16.push_back(sample);
        gray16.push_back(sample);
    }
    // At 16 bits a pixel is too wide for the table, and the samples are too deep for the
    // precomputed transform, so this goes through the transform of doubles and leaves the cache
    // alone.
    const Bytes through = Convert(width, height, Space(Family::DeviceGray), 16, gray16, ColorSpace::SRGB, 8, unused);
    EXPECT_FALSE(unused);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_NEAR(through[i], first[i], 1.0) << i;

    // A filled cache is read as it is: entry i of a 2-bit RGB image is
    // c0 x 16 + c1 x 4 + c2.
    Cache marked(new std::uint8_t[64 * 3]);
    // Each entry holds its own number in all three bytes, so the output spells out which entry
    // every pixel was mapped to.
    for (int i = 0; i < 64 * 3; ++i)
        marked[i] = static_cast<std::uint8_t>(i / 3);
    const Bytes pixels = {0x1B, 0xE4, 0x40}; // (0,1,2) (3,3,2) (1,0,1) (0,0,0)
    // Pixel (3,3,2) reads entry 3 x 16 + 3 x 4 + 2 = 62. The target is not sRGB, because DeviceRGB
    // into sRGB is one profile on both sides: the samples would be copied and the table never
    // read.
    EXPECT_EQ(Convert(4, 1, Space(Family::DeviceRGB), 2, pixels, ColorSpace::AdobeRGB, 8, marked),
              (Bytes{6, 6, 6, 62, 62, 62, 17, 17, 17, 0, 0, 0}));
}

TEST_F(ImageConversionTest, EveryPathWritesEachRowAtTheOutputStride)
{
    struct Case
    {
        const char* name;
        ADP::ColorSpacePtr space;
        std::uint8_t bpc;
        ColorSpace target;
        std::uint8_t bpcOut;
        // Whether an output that ends with the last row, without its
        // padding, is taken: the copy leaves the size to the sample
        // helper, which asks for every row at its stride.
        bool lastRowUnpadded;
    };
    // Depth, space and target select the path. The CMYK image at 8 bits has only 63 pixels, too
    // few runs for the grid to be built, so it also takes the transform of doubles.
    const std::vector<Case> cases = {
        {"table", Space(Family::DeviceGray), 4, ColorSpace::SRGB, 8, true},
        {"transform", Space(Family::DeviceCMYK), 8, ColorSpace::SRGB, 8, true},
        {"transform to 16 bits", Space(Family::DeviceCMYK), 8, ColorSpace::SRGB, 16, true},
        {"copy", Space(Family::DeviceRGB), 16, ColorSpace::SRGB, 8, false},
        {"copy widening", Space(Family::DeviceRGB), 8, ColorSpace::SRGB, 16, false},
    };
    const std::uint32_t width = 9, height = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint8_t n = Colors::GetCompNum(c.space);
        const std::uint8_t nOut = Colors::GetCompNum(c.target);
        const std::int32_t stride = static_cast<std::int32_t>(Helpers::CalcMinStride(width, n, c.bpc));
        const Bytes samples = Noise(std::size_t(stride) * height, 11);
        Cache cache;
        const Bytes whole = Convert(width, height, c.space, c.bpc, samples, c.target, c.bpcOut, cache);
        const std::size_t pixel = nOut * c.bpcOut / 8;

        // The region of columns 3 to 7 and rows 2 to 5, its rows 3 bytes
        // apart beyond their size: the padding stays as it was.
        const std::uint32_t x0 = 3, cx = 5, y0 = 2, cy = 4;
        // Five pixels of 8-bit RGB are 15 bytes and the stride is 18. At 16 bits they are 30 and
        // 33.
        const std::size_t row = cx * pixel;
        const std::int32_t outStride = static_cast<std::int32_t>(row + 3);
        Bytes region(std::size_t(outStride) * cy, 0xEE);
        // A cache of its own makes the region build its table again instead of reading the one
        // filled by the whole image.
        Cache regionCache;
        EXPECT_TRUE(colors->ConvertImage(width, height, x0, cx, y0, cy, c.space, false, {}, c.bpc, stride,
                                         samples.data(), c.target, false, c.bpcOut, outStride, region.data(),
                                         region.size(), {}, {}, regionCache));
        for (std::uint32_t r = 0; r < cy; ++r) {
            // The whole image is tightly packed, so the first region row starts at pixel 2 x 9 + 3
            // = 21, which is byte 63 for 8-bit RGB.
            const auto from = whole.begin() + ((y0 + r) * width + x0) * pixel;
            EXPECT_TRUE(std::equal(from, from + row, region.begin() + r * outStride)) << "row " << r;
            EXPECT_EQ(Bytes(region.begin() + r * outStride + row, region.begin() + (r + 1) * outStride),
                      Bytes(3, 0xEE));
        }
        // The same rows into an output that ends where the last row does.
        Bytes shorter(std::size_t(outStride) * (cy - 1) + row, 0xEE);
        Cache shorterCache;
        const Bastra::Errors failure = Bastra::CaughtErrors([&] {
            colors->ConvertImage(width, height, x0, cx, y0, cy, c.space, false, {}, c.bpc, stride, samples.data(),
                                 c.target, false, c.bpcOut, outStride, shorter.data(), shorter.size(), {}, {},
                                 shorterCache);
        });
        // With 8-bit output the shortened buffer has 3 x 18 + 15 = 69 bytes, which is exactly what
        // ConvertImage asks for. The helper behind the copy wants 4 x 18 = 72 and refuses it.
        if (c.lastRowUnpadded) {
            EXPECT_TRUE(failure.empty());
            EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), region.begin()));
        } else {
            ASSERT_FALSE(failure.empty());
            EXPECT_EQ(failure.front().code, CodeOf(ERR_SMALL_BUFFER));
        }
    }
}

TEST_F(ImageConversionTest, AlphaIsCarriedRescaledOrMadeOpaque)
{
    const std::uint32_t width = 6, height = 2;
    const Bytes rgba = Noise(width * height * 4, 3);
    // The same pixels with every fourth sample dropped, so that converting with and without alpha
    // starts from identical colours.
    const Bytes rgb = [&] {
        Bytes colours;
        for (std::size_t i = 0; i < rgba.size(); ++i)
            if (i % 4 != 3)
                colours.push_back(rgba[i]);
        return colours;
    }();
    // One cache can serve all these sources and targets only because three 8-bit components are
    // too wide for the table. The last check of the test confirms that nothing filled it.
    Cache cache;
    // Lab and ICC-based sources bound their decoded values by a range, which
    // the alpha sample extends.
    const ADP::ColorSpacePtr sources[] = {Space(Family::DeviceRGB), LabSpace(),
                                          ICCSpace(ReadFile(std::string(PlatformProfiles) + "a98.icc"), 3)};
    for (const ADP::ColorSpacePtr& source : sources) {
        for (ColorSpace target : {ColorSpace::CMYK, ColorSpace::SRGB, ColorSpace::Gray22}) {
            for (std::uint8_t bpcOut : {8, 16}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(source->Family)) + " to " +
                             std::to_string(static_cast<int>(target)) + " at " + std::to_string(bpcOut));
                const std::size_t nOut = Colors::GetCompNum(target);
                const std::size_t size = bpcOut / 8;
                // The colours must match byte for byte: the alpha sample may change neither the
                // decoding of its neighbours nor the path's rounding.
                const Bytes plain = Convert(width, height, source, 8, rgb, target, bpcOut, cache);
                const Bytes withAlpha = Convert(width, height, source, 8, rgba, target, bpcOut, cache, {}, true);
                for (std::size_t p = 0; p < width * height; ++p) {
                    const auto colour = withAlpha.begin() + p * (nOut + 1) * size;
                    EXPECT_TRUE(std::equal(colour, colour + nOut * size, plain.begin() + p * nOut * size));
                    // 16-bit output is big-endian. Widening multiplies by 257, so an alpha of 255
                    // becomes 65535 and one of 0 stays 0.
                    const unsigned alpha = size == 1 ? colour[nOut] : (colour[2 * nOut] << 8 | colour[2 * nOut + 1]);
                    EXPECT_EQ(alpha, rgba[p * 4 + 3] * (size == 1 ? 1u : 257u)) << "pixel " << p;
                }
            }
        }
    }
    // Output alpha without source alpha: opaque.
    Bytes output(width * height * 5, 0);
    colors->ConvertImage(width, height, Space(Family::DeviceRGB), false, {}, 8, width * 3, rgb.data(),
                         ColorSpace::CMYK, true, 8, width * 5, output.data(), output.size(), {}, {}, cache);
    for (std::size_t p = 0; p < width * height; ++p)
        EXPECT_EQ(output[p * 5 + 4], 255);
    EXPECT_FALSE(cache);
}

TEST_F(ImageConversionTest, RepeatedColoursConvertAsEachPixelAlone)
{
    // Runs of one colour, the alpha changing within a run.
    const Bytes cmyka = {10, 20, 30, 40, 255, 10, 20, 30, 40, 128, 10, 20, 30, 40, 0,  90, 0, 0,  0, 7,
                         90, 0,  0,  0,  8,   10, 20, 30, 40, 9,   10, 20, 30, 41, 10, 10, 20, 30, 41, 11};
    // Row one holds two runs and row two three. The first pixel of row two repeats the colour
    // before it but starts a new run, because runs are compared within a row only. Alpha is left
    // out of that comparison, so it has to be taken from each pixel and not from its run.
    const std::uint32_t width = 4, height = 2;
    Cache cache;
    const Bytes whole =
        Convert(width, height, Space(Family::DeviceCMYK), 8, cmyka, ColorSpace::SRGB, 8, cache, {}, true);
    for (std::size_t p = 0; p < width * height; ++p) {
        // A single pixel cannot share a run, so its result is the reference for the same pixel in
        // the image: five source bytes of CMYK and alpha become four of RGB and alpha.
        const Bytes one(cmyka.begin() + p * 5, cmyka.begin() + (p + 1) * 5);
        EXPECT_EQ(Convert(1, 1, Space(Family::DeviceCMYK), 8, one, ColorSpace::SRGB, 8, cache, {}, true),
                  Bytes(whole.begin() + p * 4, whole.begin() + (p + 1) * 4))
            << "pixel " << p;
    }
}

TEST_F(ImageConversionTest, UnusableEmbeddedProfilesGiveWayToTheAlternate)
{
    const std::uint32_t width = 4, height = 2;
    const std::string srgb = ReadFile(std::string(PlatformProfiles) + "srgb.icc");
    struct Case
    {
        // `equivalent` is the space whose result the fallback must reproduce. `warning` holds the
        // arguments of the reported error: the profile's component count and the stream's N, or
        // nothing when the profile cannot be read.
        const char* name;
        ADP::ColorSpacePtr space;
        ADP::ColorSpacePtr equivalent;
        std::vector<std::wstring> warning;
    };
    const std::vector<Case> cases = {
        {"no profile, N 3", ICCSpace("no profile at all", 3), Space(Family::DeviceRGB), {}},
        {"RGB profile, N 4", ICCSpace(srgb, 4), Space(Family::DeviceCMYK), {L"3", L"4"}},
        {"RGB profile, N 1, CalGray alternate", ICCSpace(srgb, 1, CalGraySpace()), CalGraySpace(), {L"3", L"1"}},
        // An alternate of another component count would read past the rows.
        {"no profile, N 1, RGB alternate", ICCSpace("", 1, Space(Family::DeviceRGB)), Space(Family::DeviceGray), {}},
    };
    for (const Case& c : cases) {
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (alpha ? " with alpha" : ""));
            const std::uint8_t n = Colors::GetCompNum(c.space) + alpha;
            const Bytes samples = Noise(width * height * n, n);
            // Two caches are needed, because the one-component cases without alpha fill a table.
            // With a shared cache the second conversion would only read the first one's table and
            // the comparison would prove nothing.
            Cache cache, other;
            COS::Testing::WarningCollector warnings;
            const Bytes ours = Convert(width, height, c.space, 8, samples, ColorSpace::AdobeRGB, 8, cache, {}, alpha);
            // Exactly one warning: the embedded profile is reported once, and the nested
            // conversion from the fallback space adds none.
            ASSERT_EQ(warnings.received.size(), 1u);
            EXPECT_EQ(warnings.received[0].back().code, CodeOf(ERR_PDF_STRUCTURE));
            EXPECT_EQ(std::vector<std::wstring>(warnings.received[0].back().data.begin(),
                                                warnings.received[0].back().data.end()),
                      c.warning);
            EXPECT_EQ(ours, Convert(width, height, c.equivalent, 8, samples, ColorSpace::AdobeRGB, 8, other, {}, alpha));
        }
    }
    COS::Testing::WarningCollector warnings;
    Cache cache;
    // No device space has two components and there is no alternate, so nothing can stand in for
    // the profile and the conversion throws, with N as the argument.
    const auto failure = Failure([&] { Convert(2, 1, ICCSpace("", 2), 8, Bytes(4), ColorSpace::SRGB, 8, cache); });
    EXPECT_EQ(failure.first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(failure.second, std::vector<std::wstring>{L"2"});
}

TEST_F(ImageConversionTest, AnAlternateChainThatLoopsIsRefused)
{
    COS::Testing::WarningCollector warnings;
    ADP::ColorSpacePtr space = ICCSpace("not a profile", 3);
    // The alternate is the space itself and its component count fits, so every fallback leads back
    // to the same unreadable profile. The nested ConvertImage calls have to end in an error
    // instead of recursing until the stack is used up.
    space->ICCBasedParams.Profile->Alternate = space;
    Cache cache;
    const auto failure = Failure([&] { Convert(2, 1, space, 8, Bytes(6), ColorSpace::SRGB, 8, cache); });
    space->ICCBasedParams.Profile->Alternate = ADP::ColorSpacePtr(); // no cycle left behind
    EXPECT_EQ(failure.first, CodeOf(ERR_PDF_STRUCTURE));
}

TEST_F(ImageConversionTest, RowFailuresAreThrownTogetherAfterTheLastRow)
{
    // Source rows a byte shorter than a row of CMYK pixels: every row of the
    // transform fails, and all ten are reported once the loop is done.
    const Bytes source(15 * 10, 0x80);
    Bytes output(4 * 3 * 10, 0);
    Cache cache;
    // Four CMYK pixels need 16 bytes and the stride is 15. The precomputed path declines such
    // rows, so each one fails under RowFailures, and Finish throws a single list with one record
    // per row.
    const Bastra::Errors errors = Bastra::ExpectErrors([&] {
        colors->ConvertImage(4, 10, Space(Family::DeviceCMYK), false, {}, 8, 15, source.data(), ColorSpace::SRGB,
                             false, 8, 12, output.data(), output.size(), {}, {}, cache);
    });
    ASSERT_EQ(errors.size(), 10u);
    for (const Bastra::Error& error : errors)
        EXPECT_EQ(error.code, CodeOf(ERR_WRONG_PARAM));
}

// ---- The precomputed transform of 8-bit images ----

TEST_F(ImageConversionTest, EightBitImagesStayWithinAStepOfTheTransformOfDoubles)
{
    const std::string cmykProfile = ReadFile(std::string(PlatformProfiles) + "ps_cmyk.icc");
    const std::string a98 = ReadFile(std::string(PlatformProfiles) + "a98.icc");
    ASSERT_FALSE(cmykProfile.empty());
    // Given to the reference only. The conversion itself is called without a decode array and must
    // fall back on the space's range, so the two agree only if that default is right.
    const std::vector<double> labDecode = {0, 100, -100, 100, -80, 90}; // the Lab space's range
    struct Case
    {
        const char* name;
        ADP::ColorSpacePtr space;
        ColorSpace target;
        std::vector<double> decode = {};
    };
    const std::vector<Case> cases = {
        {"CMYK to sRGB", Space(Family::DeviceCMYK), ColorSpace::SRGB},
        {"CMYK to Adobe RGB", Space(Family::DeviceCMYK), ColorSpace::AdobeRGB},
        {"CMYK to Apple RGB", Space(Family::DeviceCMYK), ColorSpace::AppleRGB},
        {"CMYK to gray 2.2", Space(Family::DeviceCMYK), ColorSpace::Gray22},
        {"CMYK to gray 1.8", Space(Family::DeviceCMYK), ColorSpace::Gray18},
        {"embedded CMYK to sRGB", ICCSpace(cmykProfile, 4), ColorSpace::SRGB},
        {"RGB to Adobe RGB", Space(Family::DeviceRGB), ColorSpace::AdobeRGB},
        {"RGB to gray 2.2", Space(Family::DeviceRGB), ColorSpace::Gray22},
        {"CalRGB to sRGB", CalRGBSpace(), ColorSpace::SRGB},
        {"embedded RGB to sRGB", ICCSpace(a98, 3), ColorSpace::SRGB},
        {"Lab to sRGB", LabSpace(), ColorSpace::SRGB, labDecode},
        {"Lab to Apple RGB", LabSpace(), ColorSpace::AppleRGB, labDecode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = Colors::GetCompNum(c.space);
        // Each pixel differs from the one before it, so an image has as many runs as pixels,
        // enough for the grid to be used at the first request.
        const Bytes pixels = Combinations(n == 4 ? FourComponentLevels : ThreeComponentLevels, n);
        const std::uint32_t count = static_cast<std::uint32_t>(pixels.size() / n);
        Cache cache;
        EXPECT_LE(Worst(Convert(count, 1, c.space, 8, pixels, c.target, 8, cache),
                        Exact(c.space, 8, pixels, c.decode, c.target)),
                  1);
    }

    // Gray with alpha: the colour of every gray, the alpha as it is.
    Bytes grays, grayAlpha;
    // Alpha runs opposite to gray, so taking one for the other would show at every pixel. The
    // alpha layout also keeps this 8-bit source away from the lookup table, and a one-component
    // transform is made at once, without waiting for more runs.
    for (int v = 0; v < 256; ++v) {
        grays.push_back(static_cast<std::uint8_t>(v));
        grayAlpha.insert(grayAlpha.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v)});
    }
    Cache cache;
    const Bytes withAlpha = Convert(256, 1, Space(Family::DeviceGray), 8, grayAlpha, ColorSpace::SRGB, 8, cache, {}, true);
    const Bytes exact = Exact(Space(Family::DeviceGray), 8, grays, {}, ColorSpace::SRGB);
    for (std::size_t p = 0; p < 256; ++p) {
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(withAlpha[p * 4 + k], exact[p * 3 + k], 1) << "gray " << p;
        EXPECT_EQ(withAlpha[p * 4 + 3], 255 - p);
    }
}

TEST_F(ImageConversionTest, OnlyEightBitSamplesDecodedAsTheyAreTakeThePrecomputedTransform)
{
    const ADP::ColorSpacePtr cmyk = Space(Family::DeviceCMYK);
    // Ten levels in four components make 10000 pixels of distinct colours, enough runs for the
    // grid.
    const Bytes pixels = Combinations({0, 1, 4, 16, 64, 128, 192, 240, 254, 255}, 4);
    const std::uint32_t count = static_cast<std::uint32_t>(pixels.size() / 4);
    Cache cache;
    const Bytes precomputed = Convert(count, 1, cmyk, 8, pixels, ColorSpace::SRGB, 8, cache);
    // The precomputed transform is in use: it rounds some colours the other
    // way than the transform of doubles.
    EXPECT_FALSE(precomputed == Exact(cmyk, 8, pixels, {}, ColorSpace::SRGB));
    // A Decode array of (0, 1) pairs decodes the samples as they are.
    EXPECT_TRUE(Convert(count, 1, cmyk, 8, pixels, ColorSpace::SRGB, 8, cache, {0, 1, 0, 1, 0, 1, 0, 1}) ==
                precomputed);

    // Any other Decode array, 16-bit samples and 16-bit output take the
    // transform of doubles, exactly.
    Bytes inverted(pixels);
    for (std::uint8_t& sample : inverted)
        sample = static_cast<std::uint8_t>(255 - sample);
    // The pairs undo the inversion above: sample 255 - v decodes to 1 - (255 - v) / 255 = v / 255.
    // The decoded colours are those of the original pixels, yet a decode array other than (0, 1)
    // pairs rules out the precomputed transform.
    const std::vector<double> inverting = {1, 0, 1, 0, 1, 0, 1, 0};
    EXPECT_TRUE(Convert(count, 1, cmyk, 8, inverted, ColorSpace::SRGB, 8, cache, inverting) ==
                Exact(cmyk, 8, inverted, inverting, ColorSpace::SRGB));
    Bytes wide;
    for (std::uint8_t sample : pixels)
        wide.insert(wide.end(), {sample, sample}); // v x 257, big-endian
    EXPECT_TRUE(Convert(count, 1, cmyk, 16, wide, ColorSpace::SRGB, 8, cache) ==
                Exact(cmyk, 16, wide, {}, ColorSpace::SRGB));
    EXPECT_TRUE(Convert(count, 1, cmyk, 8, pixels, ColorSpace::SRGB, 16, cache) ==
                Exact(cmyk, 8, pixels, {}, ColorSpace::SRGB, 16));
    // So do targets of other kinds than gray and RGB.
    const Bytes rgb(pixels.begin(), pixels.begin() + 3 * 3000);
    // The first 9000 bytes of the CMYK pixels are read here as 3000 RGB pixels, since the values
    // only need to vary.
    EXPECT_TRUE(Convert(3000, 1, Space(Family::DeviceRGB), 8, rgb, ColorSpace::CMYK, 8, cache) ==
                Exact(Space(Family::DeviceRGB), 8, rgb, {}, ColorSpace::CMYK));
    // No conversion in this test can fill a table: even the narrowest pixel here has 24 bits, and
    // the table takes at most 8.
    EXPECT_FALSE(cache);
}

// An RGB profile whose table of Lab values has a node at each corner only
// and is followed by steep curves: no grid of the image conversion's sizes
// follows it within a step of 8 bits.
std::string SteepTableProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline* table = cmsPipelineAlloc(nullptr, 3, 3);
    // A gamma of 1.0 leaves the input unchanged, so the table of corners sees the RGB values as
    // they are.
    cmsToneCurve* straight = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* straights[3] = {straight, straight, straight};
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, straights));
    // Eight corners with three 16-bit values each, the last input component varying fastest. The
    // first triple belongs to black and the last to white.
    const cmsUInt16Number corners[8 * 3] = {0,      0x8080, 0x8080, 0x4000, 0xF000, 0x8080, 0x8000, 0x8080,
                                            0x1000, 0xA000, 0x2000, 0x9000, 0xC000, 0x8080, 0x8080, 0xE000,
                                            0x7000, 0x3000, 0xF000, 0x8080, 0xF000, 0xFFFF, 0x8080, 0x8080};
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 3, 3, corners));
    // The curve comes after the interpolation between corners, where it bends the result sharply:
    // halfway up, 0.5 to the power of 5 is about 0.031. A grid laid over the whole transform has
    // to follow that bend between its own nodes.
    cmsToneCurve* steep = cmsBuildGamma(nullptr, 5.0);
    cmsToneCurve* curves[3] = {steep, steep, steep};
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
    // Writing the tag stores a copy of the pipeline, so the pipeline is still owned here and is
    // freed next. The curve stages likewise copied their curves, which is why those are freed
    // separately.
    cmsWriteTag(profile, cmsSigAToB0Tag, table);
    cmsPipelineFree(table);
    cmsFreeToneCurve(steep);
    cmsFreeToneCurve(straight);
    cmsUInt32Number size = 0;
    std::string bytes;
    // The first call only asks for the size and the second fills the buffer. If the size cannot be
    // had the string stays empty, which the caller checks for.
    if (cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        cmsSaveProfileToMem(profile, &bytes[0], &size);
    }
    cmsCloseProfile(profile);
    return bytes;
}

TEST_F(ImageConversionTest, AProfileTheGridCannotFollowKeepsTheTransformOfDoubles)
{
    const std::string profile = SteepTableProfile();
    ASSERT_FALSE(profile.empty());
    const ADP::ColorSpacePtr space = ICCSpace(profile, 3);
    const Bytes pixels = Combinations(ThreeComponentLevels, 3);
    const std::uint32_t count = static_cast<std::uint32_t>(pixels.size() / 3);
    Cache cache;
    // Strict equality is the point: 50653 pixels in as many runs would normally get the grid, so
    // matching the reference to the last bit shows that the grid was given up for this profile.
    const Bytes exact = Exact(space, 8, pixels, {}, ColorSpace::SRGB);
    EXPECT_TRUE(Convert(count, 1, space, 8, pixels, ColorSpace::SRGB, 8, cache) == exact);
    // Remembered, and still so the second time.
    EXPECT_TRUE(Convert(count, 1, space, 8, pixels, ColorSpace::SRGB, 8, cache) == exact);
}

// Colours in a few runs convert through the transform of doubles, exactly,
// while the grid's build would cost more than they do; once the requests of
// a source and target have more runs, the grid is built and serves them
// all, within a step of the transform of doubles.
TEST_F(ImageConversionTest, FewColoursTakeTheTransformOfDoublesUntilTheGridPays)
{
    const ADP::ColorSpacePtr cmyk = Space(Family::DeviceCMYK);
    const Bytes levels = Combinations(FourComponentLevels, 4);
    // 64 rows of four runs of 16 pixels.
    const std::uint32_t width = 64, height = 64;
    Bytes runs;
    for (std::uint32_t p = 0; p < width * height; ++p) {
        // There are 256 runs, and 397 x 255 = 101235 stays below the 104976 colours available, so
        // the remainder never wraps and every run has a colour of its own.
        const std::size_t colour = (p / 16) * 397 % (levels.size() / 4);
        runs.insert(runs.end(), levels.begin() + 4 * colour, levels.begin() + 4 * colour + 4);
    }
    Cache cache;
    const Bytes exact = Exact(cmyk, 8, runs, {}, ColorSpace::SRGB);
    EXPECT_TRUE(Convert(width, height, cmyk, 8, runs, ColorSpace::SRGB, 8, cache) == exact);
    // Many colours: the grid, which rounds some of them the other way.
    const std::uint32_t many = static_cast<std::uint32_t>(levels.size() / 4);
    // This request alone has enough runs for the grid to be built, and the colour manager keeps
    // it, so the smaller image converted again below is served by it too.
    const Bytes gridded = Convert(many, 1, cmyk, 8, levels, ColorSpace::SRGB, 8, cache);
    const Bytes levelsExact = Exact(cmyk, 8, levels, {}, ColorSpace::SRGB);
    EXPECT_FALSE(gridded == levelsExact);
    EXPECT_LE(Worst(gridded, levelsExact), 1);
    // The runs again, now through the grid.
    EXPECT_LE(Worst(Convert(width, height, cmyk, 8, runs, ColorSpace::SRGB, 8, cache), exact), 1);

    // Requests of few runs each add up: the first ones exact, then the grid
    // serves one like them; another colour manager starts anew.
    const std::uint32_t perRequest = static_cast<std::uint32_t>(TransformCache::DeferredRuns / 3);
    // New managers are needed because the fixture's one has already built the grid for this source
    // and target.
    Colors fresh(*document, functions, ColorDefaults());
    Colors other(*document, functions, ColorDefaults());
    const Bytes some(levels.begin(), levels.begin() + 4 * perRequest);
    const Bytes someExact = Exact(cmyk, 8, some, {}, ColorSpace::SRGB);
    std::vector<Bytes> results;
    // Four requests to one manager and then one to the other, which has counted no runs yet. The
    // results are told apart by their position in this order.
    for (Colors* manager : {&fresh, &fresh, &fresh, &fresh, &other}) {
        Bytes output(std::size_t(perRequest) * 3);
        manager->ConvertImage(perRequest, 1, cmyk, false, {}, 8, perRequest * 4, some.data(), ColorSpace::SRGB, false,
                              8, perRequest * 3, output.data(), output.size(), {}, {}, cache);
        results.push_back(output);
    }
    EXPECT_TRUE(results[0] == someExact);
    EXPECT_TRUE(results[2] == someExact);
    EXPECT_LE(Worst(results[3], someExact), 1);
    // Exact again although the first manager has its grid by now: neither the count of runs nor
    // the grid is shared between managers.
    EXPECT_TRUE(results[4] == someExact);
}

TEST_F(ImageConversionTest, PrecomputedTransformsAreKeptApartBySourceDecodingAndTarget)
{
    // More sources and targets than the colour manager keeps transforms of,
    // some differing only in their profile's bytes or their Lab range, each
    // converted twice in turn by one colour manager: every result is what a
    // new colour manager gives.
    const std::string working = ReadFile(Testing::BuildDataFolder() + "/ICCs/ISOcoated_v2_bas.ICC");
    const std::string other = ReadFile(std::string(PlatformProfiles) + "ps_cmyk.icc");
    ADP::ColorSpacePtr narrowLab = LabSpace();
    // Only the lower end of a* changes, so this space and the plain Lab one differ in nothing but
    // their range.
    narrowLab->LabParams.Range[0] = -20;
    ADP::ColorSpacePtr brighterCal = CalRGBSpace();
    brighterCal->CalRGBParams.Gamma[0] = 1.0;
    struct Case
    {
        ADP::ColorSpacePtr space;
        ColorSpace target;
    };
    // Entries 0 and 1, 4 and 5, and 6 and 7 are the look-alikes compared at the end. The embedded
    // CMYK profile and DeviceCMYK are also named differently as sources, one by its bytes and the
    // other by its working space.
    const std::vector<Case> cases = {
        {ICCSpace(working, 4), ColorSpace::SRGB},  {ICCSpace(other, 4), ColorSpace::SRGB},
        {Space(Family::DeviceCMYK), ColorSpace::SRGB}, {Space(Family::DeviceCMYK), ColorSpace::AdobeRGB},
        {LabSpace(), ColorSpace::SRGB},            {narrowLab, ColorSpace::SRGB},
        {CalRGBSpace(), ColorSpace::SRGB},         {brighterCal, ColorSpace::SRGB},
        {Space(Family::DeviceRGB), ColorSpace::Gray22}, {Space(Family::DeviceRGB), ColorSpace::AppleRGB},
    };
    // With more cases than the cache holds, going through them twice makes transforms get dropped
    // and made anew, so the second pass also covers rebuilt ones.
    ASSERT_GT(cases.size(), TransformCache::Capacity);
    const std::uint32_t width = 64, height = 80; // more runs than TransformCache::DeferredRuns
    std::vector<Bytes> results;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE("case " + std::to_string(i) + ", pass " + std::to_string(pass));
            const std::uint8_t n = Colors::GetCompNum(cases[i].space);
            // The seed is fixed, so spaces with equal component counts get the same samples and a
            // difference between their results comes from the transform alone.
            const Bytes samples = Noise(std::size_t(width) * height * n, 5);
            Cache cache;
            const Bytes result = Convert(width, height, cases[i].space, 8, samples, cases[i].target, 8, cache);
            if (pass == 0) {
                results.push_back(result);
                // A manager that has made no transform before cannot return one belonging to
                // another case, so its result serves as the reference.
                Colors fresh(*document, functions, ColorDefaults());
                Bytes alone(result.size());
                fresh.ConvertImage(width, height, cases[i].space, false, {}, 8, width * n, samples.data(),
                                   cases[i].target, false, 8, width * Colors::GetCompNum(cases[i].target),
                                   alone.data(), alone.size(), {}, {}, cache);
                EXPECT_EQ(result, alone);
            } else {
                EXPECT_EQ(result, results[i]);
            }
        }
    // The look-alikes must give different results, otherwise the checks above could not notice one
    // being served with the other's transform.
    EXPECT_NE(results[0], results[1]);
    EXPECT_NE(results[4], results[5]);
    EXPECT_NE(results[6], results[7]);
}

TEST_F(ImageConversionTest, ConversionsOnSeveralThreadsAgreeWithOneAtATime)
{
    // Threads that start together on a colour manager that has made no
    // transform yet, several of them with the same source and target.
    struct Job
    {
        // Jobs with equal entries compete for the same transform, while the others make different
        // ones at the same time.
        Family family;
        ColorSpace target;
    };
    const std::vector<Job> jobs = {{Family::DeviceCMYK, ColorSpace::SRGB},  {Family::DeviceCMYK, ColorSpace::SRGB},
                                   {Family::DeviceCMYK, ColorSpace::SRGB},  {Family::DeviceRGB, ColorSpace::AdobeRGB},
                                   {Family::DeviceRGB, ColorSpace::AdobeRGB}, {Family::DeviceCMYK, ColorSpace::Gray22}};
    const std::uint32_t width = 200, height = 50;
    // Space, samples, output and lookup cache are made anew in every call, so the colour manager
    // is the only object the threads share. The 10000 noise pixels are enough runs for the grid at
    // the first request.
    auto convert = [&](Colors& manager, const Job& job) {
        const ADP::ColorSpacePtr space = Space(job.family);
        const std::uint8_t n = Colors::GetCompNum(space), m = Colors::GetCompNum(job.target);
        const Bytes samples = Noise(std::size_t(width) * height * n, n);
        Bytes output(std::size_t(width) * height * m);
        Cache cache;
        manager.ConvertImage(width, height, space, false, {}, 8, width * n, samples.data(), job.target, false, 8,
                             width * m, output.data(), output.size(), {}, {}, cache);
        return output;
    };
    std::vector<Bytes> expected;
    {
        // The expected bytes come from a separate manager that runs the jobs one after another,
        // which leaves the fixture's manager without any transform when the threads start.
        Colors alone(*document, functions, ColorDefaults());
        for (const Job& job : jobs)
            expected.push_back(convert(alone, job));
    }
    // Sized before the threads start, so each one assigns to its own element and the vector is
    // never reallocated under them.
    std::vector<Bytes> results(jobs.size());
    const std::vector<std::string> failures =
        Testing::RunTogether(jobs.size(), [&](std::size_t i) { results[i] = convert(*colors, jobs[i]); });
    // The results are compared on the main thread once the jobs have finished. A job that threw
    // leaves its message in `failures` and an empty buffer in `results`.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(failures[i], "") << "job " << i;
        EXPECT_TRUE(results[i] == expected[i]) << "job " << i;
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
