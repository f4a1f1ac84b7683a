/*
 * Checks how the colour manager hands out profiles and how transformations built from pairs of
 * them convert colours. The profile tests compare profile pointers to tell a shared working
 * profile from a newly made one, and read the codes and data of failures and warnings. The
 * transform tests take profiles from the same manager, hand the same sample colours to the
 * transicc tool through scratch files, and compare the numbers within a tolerance. A test must
 * call Manager() before it uses the colors member or a helper that reads it, because the fixtures'
 * SetUp makes only the document and the folder.
 */
#include "Folvex/DAL/Colors/Colors.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/DAL/Colors/Transformation.h"
#include "Folvex/DAL/Core/CoreTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::CodeOf;
using Testing::Defaults;
using Testing::Failure;
typedef ADP::ColorSpace::Type Family;

class ColorsProfileTest : public Testing::ColorsTest
{
protected:
    // Replaces the fixture's manager, so a reference from an earlier call is dead after the next
    // one. The new manager is built before the old one is released; when the constructor throws,
    // the earlier manager stays in place.
    Colors& Manager(const ColorDefaults& defaults = ColorDefaults())
    {
        colors.reset(new Colors(*document, functions, defaults));
        return *colors;
    }

    static ADP::ColorSpacePtr Space(Family family) { return ADP::ColorSpacePtr(new ADP::ColorSpace(family)); }

    std::unique_ptr<Colors> colors;
};

// Equality here is identity of the profile object: asking by a device family and asking by the
// named working space must give the same pointer, not merely equal content.
TEST_F(ColorsProfileTest, DefaultsShareTheProfileOfTheWorkingSpaceTheyName)
{
    struct Case
    {
        int gray, rgb;
    };
    // Between them the cases name both gray spaces, 1 and 2, and all three RGB spaces, 3 to 5.
    // CMYK has the single choice 6.
    for (const Case& c : {Case{1, 3}, Case{2, 5}, Case{1, 4}}) {
        // The trace joins the two numbers as digits: gray 2 with RGB 5 shows as 25.
        SCOPED_TRACE(c.gray * 10 + c.rgb);
        Colors& manager = Manager(Defaults(c.gray, c.rgb, 6, true));
        EXPECT_EQ(manager.GetProfile(Space(Family::DeviceGray)), manager.GetProfile(static_cast<ColorSpace>(c.gray)));
        EXPECT_EQ(manager.GetProfile(Space(Family::DeviceRGB)), manager.GetProfile(static_cast<ColorSpace>(c.rgb)));
        EXPECT_EQ(manager.GetProfile(Space(Family::DeviceCMYK)), manager.GetProfile(ColorSpace::CMYK));
        // Each working space has a profile of its own, of its model.
        for (int space = 1; space <= 6; ++space) {
            const Colors::ProfilePtr profile = manager.GetProfile(static_cast<ColorSpace>(space));
            ASSERT_TRUE(profile && profile->GetHandle());
            EXPECT_EQ(std::get<0>(profile->GetInfo()), Colors::GetCompNum(static_cast<ColorSpace>(space)));
            EXPECT_EQ(std::get<1>(profile->GetInfo()), space == 6);
            // Comparing with the lower numbers alone meets each pair once: space 3 is held against
            // 1 and 2, and 4 to 6 are later held against it.
            for (int other = 1; other < space; ++other)
                EXPECT_NE(profile, manager.GetProfile(static_cast<ColorSpace>(other)));
            ColorSpace found = ColorSpace::Gray18;
            EXPECT_TRUE(manager.IsWorkingProfile(profile.get(), &found));
            EXPECT_EQ(static_cast<int>(found), space);
        }
    }
}

// Working profiles that no default names are made when first asked for;
// threads asking at once for the first time still get one and the same
// profile.
TEST_F(ColorsProfileTest, AWorkingProfileIsOneObjectForThreadsAskingAtOnce)
{
    // A working profile can be asked for the first time just once per manager, so each round
    // builds a new one to run that moment again.
    for (int round = 0; round < 4; ++round) {
        Colors& manager = Manager();
        // Sized before any thread starts, so the references the threads capture stay valid, and
        // each thread appends to its own vector without a lock.
        std::vector<std::vector<Colors::ProfilePtr>> seen(4);
        std::vector<std::thread> threads;
        for (std::vector<Colors::ProfilePtr>& mine : seen)
            threads.emplace_back([&manager, &mine] {
                for (int space = 1; space <= 6; ++space)
                    mine.push_back(manager.GetProfile(static_cast<ColorSpace>(space)));
            });
        for (std::thread& thread : threads)
            thread.join();
        // Read after the joins, when no thread writes any more. The vectors keep their profiles
        // alive, so two different profiles can't share an address and pass as one.
        for (const std::vector<Colors::ProfilePtr>& mine : seen)
            EXPECT_EQ(mine, seen.front());
    }
}

// A number that is a valid space is still refused in the slot of another model, and the failure's
// data names the offending number.
TEST_F(ColorsProfileTest, DefaultsOutsideTheirColourModelAreRefused)
{
    struct Case
    {
        int gray, rgb, cmyk, refused;
    };
    // Each case has one bad slot: in {1, 2, 6} gray 1 and CMYK 6 are accepted and the RGB slot
    // holds gray space 2, so 2 is reported.
    for (const Case& c : {Case{3, 3, 6, 3}, Case{0, 3, 6, 0}, Case{1, 2, 6, 2}, Case{1, 6, 6, 6}, Case{1, 3, 4, 4}}) {
        const auto failure = Failure([&] { Manager(Defaults(c.gray, c.rgb, c.cmyk, true)); });
        EXPECT_EQ(failure.first, CodeOf(ERR_INCONSISTENCY));
        EXPECT_EQ(failure.second, std::vector<std::wstring>{std::to_wstring(c.refused)});
    }
    // The neighbours of the range 1 to 6 and a negative number. The manager itself is built with
    // good defaults, so the refusal comes from GetProfile.
    for (int space : {0, 7, -1}) {
        const auto failure = Failure([&] { Manager().GetProfile(static_cast<ColorSpace>(space)); });
        EXPECT_EQ(failure.first, CodeOf(ERR_INCONSISTENCY));
        EXPECT_EQ(failure.second, std::vector<std::wstring>{std::to_wstring(space)});
    }
}

TEST_F(ColorsProfileTest, CalibratedSpacesGetNewProfilesOrTheDefaultWithAWarning)
{
    // These differ from the library's own defaults, Gray18 and SRGB, so a fallback to those
    // instead of this manager's would fail the test.
    Colors& manager = Manager(Defaults(2, 5, 6, true));
    COS::Testing::WarningCollector warnings;

    ADP::ColorSpacePtr gray = Space(Family::CalGray);
    gray->CalGrayParams.Gamma = 0.5;
    EXPECT_EQ(manager.GetProfile(gray), manager.GetProfile(ColorSpace::Gray22));
    ASSERT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_PDF_SYNTAX)});
    // The last error of the warning carries the rejected gamma as text.
    EXPECT_EQ(warnings.received[0].back().data.front(), L"0.5");
    warnings.Clear();
    // A gamma of exactly 1.0 is accepted, where 0.5 above and 0.9 below lead to the default.
    gray->CalGrayParams.Gamma = 1.0;
    const Colors::ProfilePtr linear = manager.GetProfile(gray);
    EXPECT_NE(linear, manager.GetProfile(ColorSpace::Gray22));
    // A calibrated profile is made anew on every request, even for the same colour space object.
    // The first one is still held here, so the pointers can't match by reuse of memory.
    EXPECT_NE(linear, manager.GetProfile(gray));
    EXPECT_EQ(std::get<0>(linear->GetInfo()), 1);
    EXPECT_FALSE(manager.IsWorkingProfile(linear.get()));

    ADP::ColorSpacePtr rgb = Space(Family::CalRGB);
    rgb->CalRGBParams.Gamma[0] = 2.2;
    // One channel out of range is enough to reject the whole space, though the other two gammas
    // are acceptable.
    rgb->CalRGBParams.Gamma[1] = 0.9;
    rgb->CalRGBParams.Gamma[2] = 2.2;
    EXPECT_EQ(manager.GetProfile(rgb), manager.GetProfile(ColorSpace::AppleRGB));
    ASSERT_EQ(warnings.received.size(), 1u);
    EXPECT_EQ(warnings.received[0].back().data.size(), 3u);
    warnings.Clear();
    // A matrix column of zeros names no primary: the default, not a profile
    // of primaries that are not numbers.
    rgb->CalRGBParams.Gamma[1] = 2.2;
    rgb->CalRGBParams.Matrix[3] = rgb->CalRGBParams.Matrix[4] = rgb->CalRGBParams.Matrix[5] = 0.0;
    EXPECT_EQ(manager.GetProfile(rgb), manager.GetProfile(ColorSpace::AppleRGB));
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_PDF_SYNTAX)});
    warnings.Clear();
    // The second column becomes 0, 1, 0. One nonzero element is enough for the space to get a
    // profile of its own again.
    rgb->CalRGBParams.Matrix[4] = 1.0;
    const Colors::ProfilePtr calibrated = manager.GetProfile(rgb);
    EXPECT_NE(calibrated, manager.GetProfile(ColorSpace::AppleRGB));
    EXPECT_EQ(calibrated->GetInfo(), std::make_tuple(std::uint8_t(3), false));

    const Colors::ProfilePtr lab = manager.GetProfile(Space(Family::Lab));
    EXPECT_EQ(lab->GetFormatLCMS(false), 4849688u);
    // Nothing was cleared since the matrix was repaired, so this covers both the calibrated RGB
    // request and the Lab one.
    EXPECT_TRUE(warnings.received.empty());
}

// Opening bytes that are no profile doesn't throw: the caller gets a profile object with a null
// handle, and the failure appears when its info or pixel format is asked for.
TEST_F(ColorsProfileTest, EmbeddedProfilesOpenWithoutChecksAndOtherFamiliesAreRefused)
{
    Colors& manager = Manager();
    ADP::Stream_ICC_ProfilePtr stream(new ADP::Stream_ICC_Profile());
    stream->N = 4;
    ADP::ColorSpacePtr icc = Space(Family::ICCBased);
    icc->ICCBasedParams.Profile = stream;
    for (const std::string& bytes : {std::string(), std::string("no profile at all"), std::string(200, '\0')}) {
        // The same stream object gets new data each time, so GetProfile has to read the current
        // bytes. The valid profile further down would fail if an earlier result were kept for the
        // stream.
        stream->data = bytes;
        const Colors::ProfilePtr profile = manager.GetProfile(icc);
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->GetHandle(), nullptr);
        EXPECT_EQ(Failure([&] { profile->GetInfo(); }).first, CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(Failure([&] { profile->GetFormatLCMS(true); }).first, CodeOf(ERR_WRONG_PARAM));
    }
    stream->data = ReadCMYKProfile();
    const Colors::ProfilePtr cmyk = manager.GetProfile(icc);
    // An embedded profile stays separate from the working one, even when it is CMYK too.
    EXPECT_NE(cmyk, manager.GetProfile(ColorSpace::CMYK));
    EXPECT_EQ(cmyk->GetInfo(), std::make_tuple(std::uint8_t(4), true));

    for (Family family : {Family::Indexed, Family::Pattern, Family::Separation, Family::DeviceN, Family::Other}) {
        const auto failure = Failure([&] { manager.GetProfile(Space(family)); });
        EXPECT_EQ(failure.first, CodeOf(ERR_INCONSISTENCY));
        // The refusal names the family by its number, while a missing colour space, checked next,
        // fails with a different code.
        EXPECT_EQ(failure.second, std::vector<std::wstring>{std::to_wstring(static_cast<int>(family))});
    }
    EXPECT_EQ(Failure([&] { manager.GetProfile(ADP::ColorSpacePtr()); }).first, CodeOf(ERR_WRONG_PARAM));
}

// Asking for the extra channel adds 0x80 to the format and changes nothing else; the component
// count from GetInfo doesn't include that channel.
TEST_F(ColorsProfileTest, PixelFormatsAreThoseOfDoublesWithAnOptionalExtraChannel)
{
    Colors& manager = Manager();
    const Colors::ProfilePtr xyz = std::make_shared<Colors::Profile>(cmsCreateXYZProfile());
    struct Case
    {
        Colors::ProfilePtr profile;
        cmsUInt32Number format;
        std::uint8_t components;
    };
    for (const Case& c : {Case{manager.GetProfile(ColorSpace::Gray18), 4390920u, 1},
                          Case{manager.GetProfile(ColorSpace::AdobeRGB), 4456472u, 3},
                          Case{manager.GetProfile(ColorSpace::CMYK), 4587552u, 4}, Case{xyz, 4784152u, 3}}) {
        EXPECT_EQ(c.profile->GetFormatLCMS(false), c.format);
        EXPECT_EQ(c.profile->GetFormatLCMS(true), c.format | 0x80u);
        EXPECT_EQ(std::get<0>(c.profile->GetInfo()), c.components);
    }
}

// ---- Transforms against the engine's own command-line calculator ----

class TransformTest : public ColorsProfileTest
{
protected:
    // The profile of the working space as a file.
    std::string ProfileFile(ColorSpace space)
    {
        // The CMYK working profile already exists as a file, so its path is used directly. The
        // other spaces are written to the scratch folder from the manager's handles, which needs a
        // manager made beforehand.
        if (space == ColorSpace::CMYK) {
            std::wstring path = CMYKProfilePath();
            return std::string(path.begin(), path.end());
        }
        const std::string path = Path("space" + std::to_string(static_cast<int>(space)) + ".icc");
        EXPECT_TRUE(cmsSaveProfileToFile(colors->GetProfile(space)->GetHandle(), path.c_str()));
        return path;
    }

    // Some colours of the space, components 0 to 1.
    static std::vector<std::vector<double>> Samples(std::uint8_t components)
    {
        // Any count other than 1 or 3 gets the four-component colours, so callers must pass 1, 3
        // or 4. Each set includes both ends of the range, where bounding matters.
        if (components == 1)
            return {{0.0}, {0.25}, {0.5}, {0.8}, {1.0}};
        if (components == 3)
            return {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.6, 0.9}, {0.5, 0.5, 0.5}};
        return {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0.3, 0.6, 0.1, 0.2}, {0.5, 0.5, 0.5, 0.5}, {1, 1, 1, 1}};
    }

    // transicc's answers, relative colorimetric, scaled to 0 to 1 (and
    // bounded, as the layer bounds gray, RGB and CMYK output).
    std::vector<std::vector<double>> Transicc(ColorSpace from, ColorSpace to,
                                              const std::vector<std::vector<double>>& colours)
    {
        // The tool reads and prints CMYK as 0 to 100 and gray and RGB as 0 to 255: an RGB 0.2 is
        // sent as 51, a CMYK 0.3 as 30.
        const double inScale = from == ColorSpace::CMYK ? 100.0 : 255.0;
        const double outScale = to == ColorSpace::CMYK ? 100.0 : 255.0;
        const std::string input = Path("input.txt");
        {
            // The inner block closes the stream, which writes out its buffer before the command
            // reads the file. The classic locale keeps the decimal sign a point.
            std::ofstream out(input);
            out.imbue(std::locale::classic());
            out.precision(10);
            for (const std::vector<double>& colour : colours) {
                for (double value : colour)
                    out << value * inScale << ' ';
                out << '\n';
            }
        }
        const std::string text = CommandOutput("transicc -t1 -n -i '" + ProfileFile(from) + "' -o '" +
                                               ProfileFile(to) + "' < '" + input + "' 2>/dev/null");
        std::istringstream lines(text);
        lines.imbue(std::locale::classic());
        std::vector<std::vector<double>> result;
        std::string line;
        const std::size_t count = Colors::GetCompNum(to);
        while (std::getline(lines, line)) {
            std::istringstream values(line);
            values.imbue(std::locale::classic());
            std::vector<double> colour;
            double value;
            // Reading stops at the first text that is no number. A printed 255.3 for RGB becomes
            // 1.0012 and is bounded to 1.
            while (values >> value)
                colour.push_back(std::min(std::max(value / outScale, 0.0), 1.0));
            // Lines without exactly one value per target component, such as blank ones, are
            // dropped. A lost answer then shows as a wrong number of results in the caller.
            if (colour.size() == count)
                result.push_back(colour);
        }
        return result;
    }
};

TEST_F(TransformTest, WorkingSpaceConversionsAgreeWithTransicc)
{
    if (!HaveTool("transicc"))
        GTEST_SKIP() << "needs transicc";
    Manager();
    for (int from = 1; from <= 6; ++from)
        for (int to = 1; to <= 6; ++to) {
            const ColorSpace source = static_cast<ColorSpace>(from);
            const ColorSpace target = static_cast<ColorSpace>(to);
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
            const std::vector<std::vector<double>> colours = Samples(Colors::GetCompNum(source));
            const std::vector<std::vector<double>> expected = Transicc(source, target, colours);
            // Must stop the test on a mismatch, since the loop below pairs answers with colours by
            // index.
            ASSERT_EQ(expected.size(), colours.size());
            Transformation transformation(*colors->GetProfile(source), false, *colors->GetProfile(target), false);
            for (std::size_t i = 0; i < colours.size(); ++i) {
                const std::vector<double> ours = transformation.Transform(colours[i].data());
                ASSERT_EQ(ours.size(), expected[i].size());
                // The tolerance is one step of an 8-bit channel, about 0.0039.
                for (std::size_t c = 0; c < ours.size(); ++c)
                    EXPECT_NEAR(ours[c], expected[i][c], 1.0 / 255) << "colour " << i << " component " << c;
            }
        }
}

// The built Adobe RGB profile describes the same colours as the platform's
// Adobe RGB compatible profile: its primaries, white and curve are right.
// Lab values leave the engine in their natural units, unbounded.
TEST_F(TransformTest, AdobeRGBAgreesWithThePlatformProfileInLab)
{
    const std::string platform = "/usr/share/color/icc/ghostscript/a98.icc";
    if (!HaveTool("transicc") || !boost::filesystem::exists(platform))
        GTEST_SKIP() << "needs transicc and Ghostscript's a98.icc";
    Manager();
    const Colors::Profile lab(cmsCreateLab4Profile(nullptr));
    Transformation toLab(*colors->GetProfile(ColorSpace::AdobeRGB), false, lab, false);
    // All three-component samples scale to numbers the stream prints exactly at its default
    // precision, such as 0.9 to 229.5.
    const std::vector<std::vector<double>> colours = Samples(3);
    const std::string input = Path("input.txt");
    {
        std::ofstream out(input);
        for (const std::vector<double>& colour : colours)
            out << colour[0] * 255 << ' ' << colour[1] * 255 << ' ' << colour[2] * 255 << '\n';
    }
    std::istringstream expected(
        CommandOutput("transicc -t1 -n -i '" + platform + "' -o '*Lab' < '" + input + "' 2>/dev/null"));
    expected.imbue(std::locale::classic());
    for (const std::vector<double>& colour : colours) {
        const std::vector<double> ours = toLab.Transform(colour.data());
        ASSERT_EQ(ours.size(), 3u);
        // Takes three numbers per colour in input order, without regard to line ends, so a missing
        // or non-numeric answer stops the test. The tolerance is one Lab unit, not a fraction of 0
        // to 1.
        for (std::size_t c = 0; c < 3; ++c) {
            double value = 0;
            ASSERT_TRUE(expected >> value);
            EXPECT_NEAR(ours[c], value, 1.0) << "colour " << colour[0] << ' ' << colour[1] << ' ' << colour[2];
        }
    }
}

// With alpha on both sides a colour takes four doubles of input and five of output, and the colour
// components must equal those of a transformation without alpha.
TEST_F(TransformTest, AlphaKeepsTheStrideAndIsNeitherWrittenNorClamped)
{
    Manager();
    const Colors::Profile& rgb = *colors->GetProfile(ColorSpace::SRGB);
    const Colors::Profile& cmyk = *colors->GetProfile(ColorSpace::CMYK);
    Transformation plain(rgb, false, cmyk, false);
    Transformation withAlpha(rgb, true, cmyk, true);
    // The alphas 7.5 and -3.0 lie outside 0 to 1 on purpose, and the 42.0 in the output marks
    // slots 4 and 9, which must come back unchanged.
    const std::vector<double> input = {0.2, 0.6, 0.9, 7.5, 1.0, 0.0, 0.0, -3.0};
    std::vector<double> output(10, 42.0);
    withAlpha.Transform(input.data(), 2, output.data());
    EXPECT_EQ(output[4], 42.0);
    EXPECT_EQ(output[9], 42.0);
    for (std::size_t colour = 0; colour < 2; ++colour) {
        // The second colour starts at input[4]. Without alpha just three doubles are read from
        // there, and its results are compared with output[5] to output[8].
        const std::vector<double> single = plain.Transform(&input[colour * 4]);
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_DOUBLE_EQ(output[colour * 5 + c], single[c]);
            EXPECT_GE(single[c], 0.0);
            EXPECT_LE(single[c], 1.0);
        }
    }
    // The one-colour form leaves room for the alpha slot.
    EXPECT_EQ(withAlpha.Transform(input.data()).size(), 5u);
}

TEST_F(TransformTest, EmptyArgumentsAreRefused)
{
    Manager();
    Transformation transformation(*colors->GetProfile(ColorSpace::Gray18), false,
                                  *colors->GetProfile(ColorSpace::SRGB), false);
    double buffer[3] = {0.5, 0.5, 0.5};
    struct Case
    {
        const double* input;
        std::uint32_t count;
        double* output;
        std::vector<std::wstring> data;
    };
    // The first datum is 1 for a null input, the second follows the count and the third is 1 for a
    // null output: a null input with one colour gives 1, 1, 0.
    for (const Case& c : {Case{buffer, 0, buffer, {L"0", L"0", L"0"}}, Case{nullptr, 1, buffer, {L"1", L"1", L"0"}},
                          Case{buffer, 1, nullptr, {L"0", L"1", L"1"}}}) {
        const auto failure = Failure([&] { transformation.Transform(c.input, c.count, c.output); });
        EXPECT_EQ(failure.first, CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(failure.second, c.data);
    }
    // The one-colour form refuses a null input with the same code.
    EXPECT_EQ(Failure([&] { transformation.Transform(nullptr); }).first, CodeOf(ERR_WRONG_PARAM));
    // A profile without a pixel format of doubles makes no transformation.
    const Colors::Profile empty(nullptr);
    EXPECT_EQ(Failure([&] { Transformation(empty, false, empty, false); }).first, CodeOf(ERR_WRONG_PARAM));
}

// A new document's colour manager takes the library's defaults.
class CoreColorsTest : public Testing::CoreTest
{
};

// Reads the defaults from the manager that Core made itself, so it covers the path on which no
// test chooses the gray and RGB spaces.
TEST_F(CoreColorsTest, ANewDocumentsColourManagerTakesTheLibrarysDefaults)
{
    Core core(Testing::StandardOptions());
    EXPECT_EQ(core.m_Colors.GetDefaults().gray, ColorSpace::Gray18);
    EXPECT_EQ(core.m_Colors.GetDefaults().rgb, ColorSpace::SRGB);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
