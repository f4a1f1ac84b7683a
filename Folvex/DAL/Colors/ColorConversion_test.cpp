// Conversion of single colours: every family against transicc on the same
// profiles, spot colours against a rendering of flat patches, the special
// colorants, and the refusals (chains of bases and alternates included).
#include "Folvex/DAL/Colors/ColorConversion.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/DAL/Colors/TransformCache.h"
#include "Folvex/DAL/Functions/Functions.h"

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
typedef ADP::ColorSpace::Type Family;
// The components of one colour, or of several lying one after the other with nothing between them.
// The component count of the space tells where one colour ends and the next begins, so a list is
// only meaningful together with its space.
typedef std::vector<double> Colour;

// Keeps its trailing slash, since file names such as a98.icc are appended directly.
const std::string ghostscriptProfiles = "/usr/share/color/icc/ghostscript/";

// A file that cannot be opened gives an empty string, not an error, so a test that must have the
// data checks for emptiness itself.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

// Builds typed spaces from PDF text in the fixture's document, converts colours through its colour
// manager, and gets the expected numbers by running transicc on profile files written to the
// test's own paths. Objects have to be written into the document before a space that refers to
// them is converted.
class ColorConversionTest : public Testing::ColorManagerTest
{
protected:
    // An object of the document; its reference as PDF text.
    std::string Put(const COS::ObjectPtr& object)
    {
        const COS::ObjID id = document->GetCOSDocument()->CreateIndirectObject();
        document->GetCOSDocument()->WriteIndirectObject(id, *object);
        return Ref(id);
    }
    // Gives out an object number before its content exists. Together with Write this allows an
    // object whose text contains its own reference, which Put cannot make because it returns the
    // reference only after writing.
    COS::ObjID Reserve() { return document->GetCOSDocument()->CreateIndirectObject(); }
    void Write(const COS::ObjID& id, const COS::ObjectPtr& object)
    {
        document->GetCOSDocument()->WriteIndirectObject(id, *object);
    }
    static std::string Ref(const COS::ObjID& id)
    {
        return std::to_string(id.number) + " " + std::to_string(id.generation) + " R";
    }
    ADP::ColorSpacePtr Space(const std::string& text)
    {
        return ADP::ColorSpace::Create(*document, Parse(text), false);
    }
    // Returns the reference of the new stream, not a space: the caller sets it into "[/ICCBased
    // ... ]".
    std::string ICCStream(const std::string& dictionary, const std::string& profile)
    {
        return Put(StreamOf(dictionary, profile));
    }

    Colour Convert(const ADP::ColorSpacePtr& space, const Colour& input, ColorSpace target)
    {
        Colour output;
        colors->ConvertColor(space, input, target, output, ADP::FunctionPtr(), ADP::FunctionPtr());
        return output;
    }
    // Several colours through one buffer-form call.
    Colour ConvertAll(const ADP::ColorSpacePtr& space, const Colour& input, ColorSpace target)
    {
        // The number of whole colours decides the output size: 15 Lab values are 5 colours and
        // give 20 CMYK values. The filler of -1 lies outside the 0 to 1 of the expected values, so
        // an entry the conversion fails to write shows up in the comparison.
        const std::size_t colours = input.size() / Colors::GetCompNum(space);
        Colour output(colours * Colors::GetCompNum(target), -1.0);
        colors->ConvertColor(space, input.data(), static_cast<std::uint32_t>(input.size()), target, output.data(),
                             static_cast<std::uint32_t>(output.size()), ADP::FunctionPtr(), ADP::FunctionPtr());
        return output;
    }

    // A failed save is recorded as a test failure, but the path is returned all the same and the
    // caller goes on.
    std::string SaveProfile(const Colors::ProfilePtr& profile, const std::string& name)
    {
        const std::string path = Path(name);
        EXPECT_TRUE(cmsSaveProfileToFile(profile->GetHandle(), path.c_str()));
        return path;
    }
    std::string TargetProfile(ColorSpace target)
    {
        // The CMYK profile as the file holds it: a profile written back by
        // the engine may be encoded differently.
        if (target == ColorSpace::CMYK)
            return CMYKProfilePathText();
        // The number of the target in the file name keeps the profiles of different targets apart,
        // and apart from the fixed names that ProfileOf uses, so one transicc call can read a
        // source and a target file side by side.
        return SaveProfile(colors->GetProfile(target), "target" + std::to_string(static_cast<int>(target)) + ".icc");
    }

    // A profile file of a typed space: an embedded profile as it is, the
    // device CMYK profile as its file holds it, else the engine's.
    std::string ProfileOf(const ADP::ColorSpacePtr& space)
    {
        // The files written below have fixed names, so a later call overwrites them. A returned
        // path has to be used up before ProfileOf is called for another space.
        if (space->Family == Family::DeviceCMYK)
            return CMYKProfilePathText();
        if (space->Family != Family::ICCBased)
            return SaveProfile(colors->GetProfile(space), "space.icc");
        const std::string path = Path("embedded.icc");
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before transicc opens the path.
        std::ofstream(path, std::ios::binary) << space->ICCBasedParams.Profile->data;
        return path;
    }

    // transicc's answer for colours lying one after the other, relative
    // colorimetric, in 0 to 1 (Lab in its own units).
    Colour Transicc(const std::string& from, double inScale, std::size_t inComponents, const std::string& to,
                    ColorSpace target, const Colour& colours)
    {
        // transicc prints CMYK as 0 to 100 and gray and RGB as 0 to 255. Dividing by this brings
        // both to 0 to 1, so 127.5 for an RGB channel becomes 0.5.
        const double outScale = target == ColorSpace::CMYK ? 100.0 : 255.0;
        const std::string input = Path("input.txt");
        {
            // The braces end the stream's life here, which flushes and closes the file before the
            // command below reads it.
            std::ofstream out(input);
            out.imbue(std::locale::classic());
            out.precision(10);
            // Writes one colour per line: with three components the values at 0 and 1 are followed
            // by a space, and the one at 2 by a line break, since 3 % 3 is 0.
            for (std::size_t i = 0; i < colours.size(); ++i)
                out << colours[i] * inScale << ((i + 1) % inComponents ? ' ' : '\n');
        }
        // Error output is dropped, so a transicc that fails shows up as too few numbers, which the
        // size check in ExpectNear reports.
        const std::string text = CommandOutput("transicc -t1 -n -i '" + from + "' -o '" + to + "' < '" + input +
                                               "' 2>/dev/null");
        std::istringstream values(text);
        values.imbue(std::locale::classic());
        Colour result;
        // Reading ends at the first token that is not a number. The clamp holds a value that is
        // slightly outside the scale to 0 to 1.
        for (double value; values >> value;)
            result.push_back(std::min(std::max(value / outScale, 0.0), 1.0));
        return result;
    }

    static std::string CMYKProfilePathText()
    {
        // Narrows the wide path one character at a time, which presumes an ASCII path.
        const std::wstring path = CMYKProfilePath();
        return std::string(path.begin(), path.end());
    }

    static void ExpectNear(const Colour& ours, const Colour& expected, double tolerance)
    {
        // The sizes must match before the loop indexes both lists. A fatal assertion in a helper
        // leaves only the helper, so the calling test carries on with its next comparison.
        ASSERT_EQ(ours.size(), expected.size());
        for (std::size_t i = 0; i < ours.size(); ++i)
            EXPECT_NEAR(ours[i], expected[i], tolerance) << "value " << i;
    }

};

// Sample colours as flat lists: five grays, six RGB and six CMYK colours, and five Lab colours in
// Lab's own units. They include the ends of the ranges, such as no ink and full ink, where
// clamping would show.
const Colour grays = {0.0, 0.25, 0.5, 0.8, 1.0};
const Colour rgbs = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0.2, 0.6, 0.9, 0.5, 0.5, 0.5};
const Colour cmyks = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0.3, 0.6, 0.1, 0.2, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1};
const Colour labs = {0, 0, 0, 100, 0, 0, 50, 40, -30, 75, -60, 70, 30, 10, 10};

TEST_F(ColorConversionTest, ProfiledFamiliesAgreeWithTransicc)
{
    if (!HaveTool("transicc"))
        GTEST_SKIP() << "needs transicc";
    const std::string cmykProfile = ReadCMYKProfile();
    const std::string a98 = ReadFile(ghostscriptProfiles + "a98.icc");
    // An empty string would still build the last row's stream, so a missing profile file has to
    // stop the test here.
    ASSERT_FALSE(a98.empty());
    struct Row
    {
        std::string space;
        Colour colours;
        // The factor is 255 for gray and RGB and 100 for CMYK, and 1 for Lab, whose colours are
        // already in the units transicc takes.
        double scale; // of transicc's input
    };
    const std::vector<Row> rows = {
        {"/DeviceGray", grays, 255},
        {"/DeviceRGB", rgbs, 255},
        {"/DeviceCMYK", cmyks, 100},
        {"[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>]", grays, 255},
        {"[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [1.8 1.8 1.8] "
         "/Matrix [0.4497 0.2446 0.0252 0.3163 0.6720 0.1412 0.1845 0.0833 0.9227] >>]",
         rgbs, 255},
        {"[/Lab << /WhitePoint [0.9642 1 0.8249] /Range [-100 100 -100 100] >>]", labs, 1},
        {"[/ICCBased " + ICCStream("<< /N 4 >>", cmykProfile) + "]", cmyks, 100},
        {"[/ICCBased " + ICCStream("<< /N 3 >>", a98) + "]", rgbs, 255},
    };
    for (const Row& row : rows) {
        const ADP::ColorSpacePtr space = Space(row.space);
        const std::string from = ProfileOf(space);
        // Steps through the working spaces by their enumerator values. The numbers just outside, 0
        // and 7, are the ones GetTint and GetNone are expected to refuse further down.
        for (int t = 1; t <= 6; ++t) {
            const ColorSpace target = static_cast<ColorSpace>(t);
            SCOPED_TRACE(row.space.substr(0, 20) + " to " + std::to_string(t));
            // A device space whose working profile is the target's is copied,
            // without the round trip through the connection space.
            const Colour expected = colors->GetProfile(space) == colors->GetProfile(target)
                                        ? row.colours
                                        : Transicc(from, row.scale, Colors::GetCompNum(space),
                                                   TargetProfile(target), target, row.colours);
            // One step of an 8-bit channel is the tolerance. All colours of the row go through a
            // single buffer-form call, so their order and the output stride are tested too.
            ExpectNear(ConvertAll(space, row.colours, target), expected, 1.0 / 255);
        }
    }
}

TEST_F(ColorConversionTest, ReverseConversionAgreesWithTransicc)
{
    if (!HaveTool("transicc"))
        GTEST_SKIP() << "needs transicc";
    const std::vector<std::string> targets = {
        "/DeviceCMYK",
        "/DeviceGray",
        "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [2.2 2.2 2.2] >>]",
        "[/Lab << /WhitePoint [0.9642 1 0.8249] >>]",
        "[/ICCBased " + ICCStream("<< /N 3 >>", ReadFile(ghostscriptProfiles + "a98.icc")) + "]",
    };
    const Colour colour = {0.2, 0.6, 0.9};
    for (const std::string& text : targets) {
        SCOPED_TRACE(text);
        const ADP::ColorSpacePtr target = Space(text);
        // Lab needs its own treatment: L runs to 100 and a and b may be negative, so dividing and
        // clamping to 0 to 1 would destroy the expected values.
        const bool lab = target->Family == Family::Lab;
        const bool cmyk = target->Family == Family::DeviceCMYK;
        Colour output;
        ASSERT_TRUE(colors->ConvertColor(ColorSpace::SRGB, colour, target, output, ADP::FunctionPtr(),
                                         ADP::FunctionPtr()));
        // transicc's raw numbers in the target's units.
        std::ostringstream input;
        // The input is put on the 0 to 255 scale by hand: 0.2, 0.6 and 0.9 become 51, 153 and
        // 229.5.
        input << colour[0] * 255 << ' ' << colour[1] * 255 << ' ' << colour[2] * 255 << '\n';
        std::ofstream(Path("input.txt")) << input.str();
        const std::string text2 =
            CommandOutput("transicc -t1 -n -i '" + TargetProfile(ColorSpace::SRGB) + "' -o '" + ProfileOf(target) +
                          "' < '" + Path("input.txt") + "' 2>/dev/null");
        std::istringstream values(text2);
        Colour expected;
        // Lab values are taken as printed. The others are divided by 100 for CMYK or by 255, then
        // clamped as in Transicc.
        for (double value; values >> value;)
            expected.push_back(lab ? value : std::min(std::max(value / (cmyk ? 100.0 : 255.0), 0.0), 1.0));
        ExpectNear(output, expected, lab ? 0.5 : 1.0 / 255);
    }
}

TEST_F(ColorConversionTest, SameProfileIsCopiedUnclampedAndRangesAreClamped)
{
    // DeviceRGB stands for sRGB: the very profile, so nothing is bounded.
    EXPECT_EQ(Convert(Space("/DeviceRGB"), {1.5, -0.5, 0.25}, ColorSpace::SRGB), (Colour{1.5, -0.5, 0.25}));
    // L is held to 0 to 100 and a and b to the space's own Range, so 120, 50, -90 must give
    // exactly the colour of 100, 20, -30.
    const ADP::ColorSpacePtr lab = Space("[/Lab << /WhitePoint [0.9642 1 0.8249] /Range [-20 20 -30 30] >>]");
    EXPECT_EQ(Convert(lab, {120, 50, -90}, ColorSpace::SRGB), Convert(lab, {100, 20, -30}, ColorSpace::SRGB));
    // An ICC range of the wrong length is left empty: 0 to 1 then.
    const std::string rgb = ReadFile(ghostscriptProfiles + "srgb.icc");
    const ADP::ColorSpacePtr bounded = Space("[/ICCBased " + ICCStream("<< /N 3 /Range [0 0.5 0 1 0 1] >>", rgb) + "]");
    const ADP::ColorSpacePtr malformed = Space("[/ICCBased " + ICCStream("<< /N 3 /Range [0 0.5] >>", rgb) + "]");
    EXPECT_TRUE(malformed->ICCBasedParams.Profile->Range.empty());
    // The first component's upper bound is 0.5, so 0.9 becomes 0.5, while 2 becomes 1 and -1
    // becomes 0. In the malformed space below, 0.9 lies within the default range and stays.
    EXPECT_EQ(Convert(bounded, {0.9, 2, -1}, ColorSpace::SRGB), Convert(bounded, {0.5, 1, 0}, ColorSpace::SRGB));
    EXPECT_EQ(Convert(malformed, {0.9, 2, -1}, ColorSpace::SRGB), Convert(malformed, {0.9, 1, 0}, ColorSpace::SRGB));
}

TEST_F(ColorConversionTest, UnusableICCProfilesWarnAndTakeTheirAlternateOrTheDeviceSpace)
{
    const std::string rgb = ReadFile(ghostscriptProfiles + "srgb.icc");
    struct Row
    {
        std::string dictionary;
        std::string data;
        std::string equivalent; // the space the colour goes through
        std::size_t components;
    };
    // Two kinds of unusable profile: data that is no profile at all, and a readable RGB profile
    // under an N of 4, where only the component count disagrees. An alternate counts only if its
    // components match N; otherwise the device space with N components stands in.
    const std::vector<Row> rows = {
        {"<< /N 3 /Alternate /DeviceGray >>", "no profile", "/DeviceRGB", 3}, // an alternate of another count
        {"<< /N 3 /Alternate /DeviceRGB >>", "no profile", "/DeviceRGB", 3},
        {"<< /N 1 >>", "no profile", "/DeviceGray", 1},
        {"<< /N 4 >>", rgb, "/DeviceCMYK", 4},
        {"<< /N 4 /Alternate /DeviceCMYK >>", rgb, "/DeviceCMYK", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dictionary);
        const ADP::ColorSpacePtr space = Space("[/ICCBased " + ICCStream(row.dictionary, row.data) + "]");
        // Long enough for the largest N in the table; each row takes the first of its values, one
        // for N 1 and four for N 4.
        const Colour input(4, 0.3);
        // Made anew for each row, so the codes checked below come from this row alone. The
        // equivalent device space is converted under the same collector and must add no warning.
        COS::Testing::WarningCollector warnings;
        const Colour colour(input.begin(), input.begin() + row.components);
        EXPECT_EQ(Convert(space, colour, ColorSpace::AdobeRGB), Convert(Space(row.equivalent), colour, ColorSpace::AdobeRGB));
        ASSERT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_PDF_STRUCTURE)});
    }
    // The reverse form takes the same way out.
    const ADP::ColorSpacePtr wrongCount = Space("[/ICCBased " + ICCStream("<< /N 4 >>", rgb) + "]");
    COS::Testing::WarningCollector warnings;
    Colour viaFallback, direct;
    colors->ConvertColor(ColorSpace::SRGB, {0.2, 0.4, 0.6}, wrongCount, viaFallback, {}, {});
    colors->ConvertColor(ColorSpace::SRGB, {0.2, 0.4, 0.6}, Space("/DeviceCMYK"), direct, {}, {});
    EXPECT_EQ(viaFallback, direct);
    // One warning in all: the direct DeviceCMYK conversion, made under the same collector, stays
    // silent.
    EXPECT_EQ(warnings.received.size(), 1u);
    EXPECT_EQ(warnings.received.front().back().data.size(), 2u); // profile count and N
}

TEST_F(ColorConversionTest, IndexedColoursAreLookedUpWithIndicesHeldToTheTable)
{
    // The highest index is 1, so the table holds two entries of three bytes, one byte per base
    // component. White space within the hex string does not count.
    const ADP::ColorSpacePtr indexed = Space("[/Indexed /DeviceRGB 1 <102030 4080ff>]");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Colour first = {0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0};
    const Colour second = {0x40 / 255.0, 0x80 / 255.0, 1.0};
    // Indices are rounded to the nearest entry and then held to 0 to 1: 0.4 finds entry 0 and 0.6
    // entry 1, 2 falls back to 1, -3 rises to 0, and a NaN takes the first entry.
    const struct
    {
        double index;
        Colour expected;
    } rows[] = {{0, first}, {1, second}, {2, second}, {-3, first}, {nan, first}, {0.4, first}, {0.6, second}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        ExpectNear(Convert(indexed, {row.index}, ColorSpace::SRGB), row.expected, 1e-12);
    }
    // Two indices: one nested call converts both base colours.
    Colour both = first;
    both.insert(both.end(), second.begin(), second.end());
    ExpectNear(ConvertAll(indexed, {0, 1}, ColorSpace::SRGB), both, 1e-12);
    // A lookup stream serves as the byte string does.
    const ADP::ColorSpacePtr streamed =
        Space("[/Indexed /DeviceRGB 1 " + Put(StreamOf("<< >>", std::string("\x10\x20\x30\x40\x80\xff", 6))) + "]");
    ExpectNear(Convert(streamed, {1}, ColorSpace::SRGB), second, 1e-12);
}

TEST_F(ColorConversionTest, SpecialColorantsAndProcessNamesNeedNoTintTransform)
{
    // No tint transforms at all: evaluating one would fail.
    const ADP::ColorSpacePtr all = Space("[/Separation /All /DeviceCMYK 999 0 R]");
    const ADP::ColorSpacePtr none = Space("[/Separation /None /DeviceCMYK 999 0 R]");
    const ADP::ColorSpacePtr noneN = Space("[/DeviceN [/None /None] /DeviceCMYK 999 0 R]");
    const ADP::ColorSpacePtr process = Space("[/DeviceN [/Cyan /Black /Cyan] /DeviceCMYK 999 0 R]");
    // The tint becomes 1 − 0.25 = 0.75 in gray and RGB, where 1 is white, but stays 0.25 for each
    // ink in CMYK.
    EXPECT_EQ(Convert(all, {0.25}, ColorSpace::Gray18), (Colour{0.75}));
    EXPECT_EQ(Convert(all, {0.25}, ColorSpace::AdobeRGB), (Colour{0.75, 0.75, 0.75}));
    EXPECT_EQ(Convert(all, {0.25}, ColorSpace::CMYK), (Colour{0.25, 0.25, 0.25, 0.25}));
    // 1 − 1.2 = −0.2 shows that the result is not clamped. It is compared with a tolerance because
    // the subtraction is not exact in binary.
    EXPECT_NEAR(Convert(all, {1.2}, ColorSpace::Gray22)[0], -0.2, 1e-12);
    for (const ADP::ColorSpacePtr& space : {none, noneN}) {
        const Colour input(Colors::GetCompNum(space), 0.4);
        EXPECT_EQ(Convert(space, input, ColorSpace::Gray18), (Colour{1}));
        EXPECT_EQ(Convert(space, input, ColorSpace::SRGB), (Colour{1, 1, 1}));
        EXPECT_EQ(Convert(space, input, ColorSpace::CMYK), (Colour{0, 0, 0, 0}));
    }
    // A name given twice keeps its later component; CMYK is the working CMYK.
    EXPECT_EQ(Convert(process, {0.2, 0.7, 0.4}, ColorSpace::CMYK), (Colour{0.4, 0, 0, 0.7}));

    // Starts with a stale entry to show that the function replaces the list and does not append to
    // it.
    std::vector<int> indices = {9};
    EXPECT_TRUE(GetCMYKColorants({"Black", "Yellow", "Magenta", "Cyan"}, indices));
    EXPECT_EQ(indices, (std::vector<int>{3, 2, 1, 0}));
    // The first name is accepted before the second fails on its case, yet the list must end up
    // empty rather than holding the part already found.
    EXPECT_FALSE(GetCMYKColorants({"Cyan", "cyan"}, indices));
    EXPECT_TRUE(indices.empty());
    EXPECT_TRUE(GetCMYKColorants({}, indices));
    double out[4];
    const double tint = 0.5;
    // Enumerator values run from 1 to 6, so 7 here and 0 below are the nearest ones outside. The
    // error carries the offending number as text.
    EXPECT_EQ(Failure([&] { GetTint(static_cast<ColorSpace>(7), &tint, 1, out); }),
              std::make_pair(CodeOf(ERR_INCONSISTENCY), std::vector<std::wstring>{L"7"}));
    EXPECT_EQ(Failure([&] { GetNone(static_cast<ColorSpace>(0), out, 1); }),
              std::make_pair(CodeOf(ERR_INCONSISTENCY), std::vector<std::wstring>{L"0"}));
}

// Spot colours over device alternates with type 2 and type 4 tint
// transforms.
struct Spot
{
    std::string space;    // PDF text; @ stands for the tint transform's reference
    // Has to end in ">>": for a type 4 function FunctionObject cuts these two characters off to
    // add the stream's length.
    std::string function; // its dictionary
    std::string program;  // its stream data (type 4); empty: a dictionary
    std::vector<Colour> tints;
    // A plain function pointer, so the lambdas in the tables below cannot capture anything.
    Colour (*alternate)(const Colour&); // the tint transform, in the test's own terms
};

// The stack programs can be followed by hand. In the second row t turns into t², 0.5t, 1 − t, so
// 0.3 gives 0.09, 0.15, 0.7. In the third, a and b stay on the stack and their mean is added, so
// 0.2 and 0.9 give 0.2, 0.9, 0.55.
const std::vector<Spot> rgbSpots = {
    {"[/Separation /Spot1 /DeviceRGB @]", "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.2 0.5 0.9] /N 2 >>",
     "", {{0}, {0.3}, {0.65}, {1}},
     [](const Colour& t) {
         // With N 2 the function runs from C0 to C1 by t². For a tint of 0.3 that is 0.09, and the
         // colour is 0.928, 0.955, 0.991.
         const double f = t[0] * t[0];
         return Colour{1 - 0.8 * f, 1 - 0.5 * f, 1 - 0.1 * f};
     }},
    {"[/Separation /Spot2 /DeviceRGB @]", "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] >>",
     "{ dup dup mul exch dup 0.5 mul exch 1 exch sub }", {{0}, {0.3}, {0.65}, {1}},
     [](const Colour& t) { return Colour{t[0] * t[0], 0.5 * t[0], 1 - t[0]}; }},
    {"[/DeviceN [/SpotA /SpotB] /DeviceRGB @]", "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >>",
     "{ 2 copy add 0.5 mul }", {{0, 0}, {0.2, 0.9}, {1, 0.4}, {1, 1}},
     [](const Colour& t) { return Colour{t[0], t[1], 0.5 * (t[0] + t[1])}; }},
};

// In the second row the program swaps a and b, pushes two zeros and rolls the lowest of the four
// to the top, leaving a, 0, 0, b: 0.2 and 0.9 give cyan 0.2 and black 0.9. Since Spot4 is no
// process colorant, GetCMYKColorants does not accept this list of names.
const std::vector<Spot> cmykSpots = {
    {"[/Separation /Spot3 /DeviceCMYK @]",
     "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0.1 0.7 0.3 0.05] /N 1 >>", "",
     {{0}, {0.3}, {0.65}, {1}},
     [](const Colour& t) { return Colour{0.1 * t[0], 0.7 * t[0], 0.3 * t[0], 0.05 * t[0]}; }},
    {"[/DeviceN [/Cyan /Spot4] /DeviceCMYK @]",
     "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] >>", "{ exch 0 0 4 -1 roll }",
     {{0, 0}, {0.2, 0.9}, {1, 0.4}, {1, 1}},
     [](const Colour& t) { return Colour{t[0], 0, 0, t[1]}; }},
};

// Renders each spot colour's tint transform in two forms: as text of an object for a PDF file that
// another renderer reads, and as an object or inline dictionary for the fixture's own document.
// Both come from the same Spot, so the two sides describe the same space.
class SpotColourTest : public ColorConversionTest
{
protected:
    std::string FunctionObject(const Spot& spot, bool file) const
    {
        if (spot.program.empty())
            return spot.function;
        if (!file)
            return "";
        // Drops the closing ">>", adds the length and closes the dictionary again. The program "{
        // 2 copy add 0.5 mul }" gets /Length 22; the line break before endstream is not counted.
        return spot.function.substr(0, spot.function.size() - 2) + "/Length " + std::to_string(spot.program.size()) +
               " >>\nstream\n" + spot.program + "\nendstream";
    }
    static std::string WithReference(std::string space, const std::string& reference)
    {
        // Works on a copy, so the table's text keeps its placeholder for later uses. The text must
        // contain an "@"; without one, replace throws.
        return space.replace(space.find('@'), 1, reference);
    }
    ADP::ColorSpacePtr TypedSpace(const Spot& spot)
    {
        // A dictionary can stand directly inside the space's array, but PDF requires a stream to
        // be an indirect object, so a type 4 function is first written to the document.
        const std::string reference =
            spot.program.empty() ? spot.function : Put(StreamOf(spot.function, spot.program));
        return Space(WithReference(spot.space, reference));
    }
};

TEST_F(SpotColourTest, RGBAlternatesAgreeWithARenderingOfFlatPatches)
{
    if (!HaveTool("mutool"))
        GTEST_SKIP() << "needs mutool";
    // Objects 1 to 4: catalog, pages, page, content; then one per tint
    // transform. Spots are drawn through their tint transforms (-O 0), not
    // simulated as inks.
    std::ostringstream content, resources;
    // Tints are written as PDF numbers, which need a point as decimal separator whatever the
    // global locale is.
    content.imbue(std::locale::classic());
    // Holds the first four places open. Since object numbers start at 1, the list's size right
    // after a push_back is the number of the object just added, and the first function becomes
    // object 5.
    std::vector<std::string> objects(4);
    std::vector<Colour> expected;
    int patch = 0;
    for (std::size_t s = 0; s < rgbSpots.size(); ++s) {
        const Spot& spot = rgbSpots[s];
        objects.push_back(FunctionObject(spot, true));
        // Must follow the push_back above, because the reference is taken from the list's new
        // size.
        resources << "/C" << s << ' ' << WithReference(spot.space, std::to_string(objects.size()) + " 0 R") << ' ';
        const ADP::ColorSpacePtr space = TypedSpace(spot);
        for (const Colour& tint : spot.tints) {
            content << "/C" << s << " cs";
            for (double value : tint)
                content << ' ' << value;
            // Patch n covers x from 10n to 10n + 10. The 12 tints of the table make a page 120
            // wide and 10 high.
            content << " sc " << patch++ * 10 << " 0 10 10 re f\n";
            const Colour ours = Convert(space, tint, ColorSpace::SRGB);
            ExpectNear(ours, spot.alternate(tint), 1e-6); // DeviceRGB is sRGB: a copy
            // Added once per patch in drawing order, so the index here is the patch number used
            // when the pixels are read.
            expected.push_back(ours);
        }
    }
    // The fixed objects are filled in last, because the page width, the resources and the content
    // length are known only after the loop.
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(patch * 10) +
                 " 10] /Resources << /ColorSpace << " + resources.str() + ">> >> /Contents 4 0 R >>";
    objects[3] = "<< /Length " + std::to_string(content.str().size()) + " >>\nstream\n" + content.str() +
                 "\nendstream";
    std::ofstream(Path("patches.pdf"), std::ios::binary) << Testing::PDFFile(objects);

    // Error output is merged in and must be empty too, so any message stops the test before the
    // image is read. At 72 dpi one PDF unit is one pixel, which the width check and the pixel
    // positions rely on.
    ASSERT_EQ(CommandOutput("mutool draw -q -N -O 0 -c rgb -r 72 -o '" + Path("patches.pnm") + "' '" +
                            Path("patches.pdf") + "' 2>&1"),
              "");
    std::ifstream image(Path("patches.pnm"), std::ios::binary);
    std::string magic;
    int width, height, maximum;
    image >> magic >> width >> height >> maximum;
    // Skips the single white space character after the maximum value; the binary samples start
    // right behind it.
    image.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(width, patch * 10);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    image.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    for (int i = 0; i < patch; ++i) {
        SCOPED_TRACE("patch " + std::to_string(i));
        // Takes the pixel in the middle of the patch, away from its edges. For patch 2 in an image
        // 120 wide and 10 high that is row 5, column 25, at byte (5 × 120 + 25) × 3 = 1875.
        const unsigned char* pixel = &pixels[(static_cast<std::size_t>(height / 2) * width + i * 10 + 5) * 3];
        ExpectNear(expected[i], {pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0}, 1.0 / 255);
    }
}

TEST_F(SpotColourTest, CMYKAlternatesAgreeWithTransicc)
{
    if (!HaveTool("transicc"))
        GTEST_SKIP() << "needs transicc";
    for (const Spot& spot : cmykSpots) {
        SCOPED_TRACE(spot.space);
        const ADP::ColorSpacePtr space = TypedSpace(spot);
        Colour tints, alternates;
        // Tints and their alternate colours are collected in the same order, so the results of the
        // two conversions can be compared value by value.
        for (const Colour& tint : spot.tints) {
            tints.insert(tints.end(), tint.begin(), tint.end());
            const Colour alternate = spot.alternate(tint);
            alternates.insert(alternates.end(), alternate.begin(), alternate.end());
        }
        for (ColorSpace target : {ColorSpace::SRGB, ColorSpace::Gray22, ColorSpace::AdobeRGB}) {
            // transicc never sees the spot space: it starts from the alternate colours that the
            // test worked out itself, as CMYK on a scale of 100. Our side starts from the tints,
            // so the tint transform and the profile conversion are both covered.
            const Colour expected = Transicc(CMYKProfilePathText(), 100, 4, TargetProfile(target), target, alternates);
            ExpectNear(ConvertAll(space, tints, target), expected, 1.0 / 255);
        }
    }
}

// The transform between two profiles of the manager is built once and
// kept; a failing build stores nothing, and each pair has its own.
TEST(TransformCacheTest, TransformationsAreBuiltOncePerPair)
{
    TransformCache cache;
    int builds = 0;
    // The keys are the addresses; the two values are equal on purpose of no importance, as two
    // distinct objects have distinct addresses.
    const int first = 0, second = 0;
    // Returns a null transformation. The second call with the same pair must still not build
    // again, so a stored null counts as an entry.
    const auto build = [&] {
        ++builds;
        return TransformCache::TransformationPtr();
    };
    cache.GetTransformation(&first, &second, build);
    cache.GetTransformation(&first, &second, build);
    EXPECT_EQ(builds, 1);
    // The same two keys in the other order are a pair of their own, since a transform has a
    // direction.
    cache.GetTransformation(&second, &first, build);
    EXPECT_EQ(builds, 2);
    // This build counts as the third and then throws. The call after it has to build once more,
    // which makes four and shows that the failure left no entry behind.
    EXPECT_THROW(cache.GetTransformation(&first, &first, [&]() -> TransformCache::TransformationPtr {
        ++builds;
        throw std::runtime_error("no transform");
    }),
                 std::runtime_error);
    cache.GetTransformation(&first, &first, build);
    EXPECT_EQ(builds, 4);
}

// Threads that convert single colours at once through one manager, which
// shares its transforms between them, get what a manager of their own
// gives one colour at a time.
TEST_F(ColorConversionTest, SingleColoursOnSeveralThreadsAgreeWithOneAtATime)
{
    // Two of the conversions appear twice, so several threads ask for the same transform at the
    // same time, while the others use different ones.
    const std::vector<std::pair<std::string, ColorSpace>> jobs = {
        {"/DeviceCMYK", ColorSpace::SRGB},   {"/DeviceCMYK", ColorSpace::SRGB}, {"/DeviceRGB", ColorSpace::AdobeRGB},
        {"/DeviceRGB", ColorSpace::AdobeRGB}, {"/DeviceGray", ColorSpace::CMYK}, {"/DeviceCMYK", ColorSpace::Gray22}};
    // The typed spaces are made here: the document is not the threads' to
    // change.
    std::vector<ADP::ColorSpacePtr> spaces;
    for (const auto& job : jobs)
        spaces.push_back(Space(job.first));
    const auto convert = [&](Colors& manager, std::size_t job) {
        const ADP::ColorSpacePtr& space = spaces[job];
        std::vector<Colour> results;
        for (int step = 0; step <= 100; ++step) {
            // Gives all components the same value, in 101 steps from 0 to 1.
            const Colour input(Colors::GetCompNum(space), step / 100.0);
            Colour output;
            manager.ConvertColor(space, input, jobs[job].second, output, ADP::FunctionPtr(), ADP::FunctionPtr());
            results.push_back(output);
        }
        return results;
    };
    std::vector<std::vector<Colour>> expected;
    for (std::size_t job = 0; job < jobs.size(); ++job) {
        // Each job gets a fresh manager, so its expected values do not depend on what another job
        // converted before.
        Colors alone(*document, functions, ColorDefaults());
        expected.push_back(convert(alone, job));
    }
    // Sized before the threads start: each one assigns only its own element, and the vector itself
    // never changes while they run.
    std::vector<std::vector<Colour>> results(jobs.size());
    const std::vector<std::string> failures =
        Testing::RunTogether(jobs.size(), [&](std::size_t i) { results[i] = convert(*colors, i); });
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(failures[i], "") << "job " << i;
        // Compared for exact equality, since sharing a transform must not change a result even
        // slightly.
        EXPECT_TRUE(results[i] == expected[i]) << "job " << i;
    }
}

TEST_F(ColorConversionTest, RefusalsAndChainsThatNeverEnd)
{
    // The number has to be known first, as the stream names itself as its alternate. Its data is
    // no profile, so the conversion turns to the alternate and meets the same stream again, until
    // the nesting limit ends it.
    const COS::ObjID icc = Reserve();
    Write(icc, StreamOf("<< /N 3 /Alternate [/ICCBased " + Ref(icc) + "] >>", "no profile"));
    const COS::ObjID throughBase = Reserve();
    // The same kind of loop by way of two families: the alternate is an Indexed space whose base
    // is this very stream.
    Write(throughBase,
          StreamOf("<< /N 1 /Alternate [/Indexed [/ICCBased " + Ref(throughBase) + "] 0 <00>] >>", "no profile"));
    const std::string rgb = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >>";
    // Assembled directly rather than parsed. Both DeviceN spaces get a valid alternate, so the
    // refusal comes from the number of colorants, none or 256, and not from a missing alternate.
    ADP::ColorSpacePtr noNames(new ADP::ColorSpace(Family::DeviceN));
    noNames->DeviceNParams.AlternateSpace = Space("/DeviceGray");
    ADP::ColorSpacePtr manyNames(new ADP::ColorSpace(Family::DeviceN));
    manyNames->DeviceNParams.ColorantNames.assign(256, "Spot");
    manyNames->DeviceNParams.AlternateSpace = Space("/DeviceGray");
    typedef std::vector<std::wstring> Data;
    struct Row
    {
        std::string what;
        ADP::ColorSpacePtr space;
        Colour input;
        ErrorCode code;
        Data data; // checked when not empty
    };
    // The expected data can be worked out from the rows. The short lookup needs 2 entries of 3
    // bytes, or 6, but has 5, hence 2, 3, 5. Family numbers are 7 for Indexed, 8 for Pattern and 9
    // for Separation, parent first. The tint transform has one input and three outputs, so it fits
    // neither two colorants nor a CMYK alternate. An N of 2 has no device space to fall back on.
    const std::vector<Row> rows = {
        {"empty handle", ADP::ColorSpacePtr(), {0.5}, ERR_WRONG_PARAM, {}},
        {"not whole colours", Space("/DeviceRGB"), Colour(7, 0.5), ERR_WRONG_PARAM, {L"7"}},
        {"no colour", Space("/DeviceRGB"), {}, ERR_WRONG_PARAM, {}},
        {"pattern", Space("/Pattern"), {0.5}, ERR_WRONG_PARAM, {}},
        {"short lookup", Space("[/Indexed /DeviceRGB 1 <0102030405>]"), {0}, ERR_PDF_STRUCTURE, {L"2", L"3", L"5"}},
        {"indexed base", Space("[/Indexed [/Indexed /DeviceGray 0 <00>] 0 <00>]"), {0}, ERR_PDF_STRUCTURE,
         {L"7", L"7"}},
        {"pattern base", Space("[/Indexed /Pattern 0 <00>]"), {0}, ERR_PDF_STRUCTURE, {L"7", L"8"}},
        {"special alternate", Space("[/Separation /S [/Separation /T /DeviceGray " + rgb + "] " + rgb + "]"),
         {0.5}, ERR_PDF_STRUCTURE, {L"9", L"9"}},
        {"tint inputs", Space("[/DeviceN [/A /B] /DeviceRGB " + rgb + "]"), {0.5, 0.5}, ERR_PDF_STRUCTURE, {}},
        {"tint outputs", Space("[/Separation /A /DeviceCMYK " + rgb + "]"), {0.5}, ERR_PDF_STRUCTURE, {}},
        {"no tint transform", Space("[/Separation /A /DeviceRGB 3]"), {0.5}, ERR_WRONG_PARAM, {}},
        {"no components", Space("[/ICCBased " + Put(StreamOf("<< /N 0 >>", "")) + "]"), {0.5},
         ERR_PDF_STRUCTURE, {}},
        {"no colorants", noNames, {0.5}, ERR_PDF_STRUCTURE, {}},
        {"too many colorants", manyNames, Colour(256, 0.5), ERR_PDF_STRUCTURE, {}},
        {"ICC fallback count", Space("[/ICCBased " + Put(StreamOf("<< /N 2 >>", "no profile")) + "]"),
         {0.5, 0.5}, ERR_WRONG_PARAM, {L"2"}},
        {"alternate loop", Space("[/ICCBased " + Ref(icc) + "]"), {0.5, 0.5, 0.5}, ERR_PDF_STRUCTURE, {}},
        {"loop through a base", Space("[/ICCBased " + Ref(throughBase) + "]"), {0.5}, ERR_PDF_STRUCTURE, {}},
    };
    COS::Testing::WarningCollector warnings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Zeroed so that the check after the call can tell whether anything was written; a refused
        // conversion must leave the first value alone.
        double output[8] = {};
        const auto failure = Failure([&] {
            colors->ConvertColor(row.space, row.input.data(), static_cast<std::uint32_t>(row.input.size()),
                                 ColorSpace::SRGB, output, 8, {}, {});
        });
        EXPECT_EQ(failure.first, CodeOf(row.code));
        if (!row.data.empty())
            EXPECT_EQ(failure.second, row.data);
        EXPECT_EQ(output[0], 0.0) << "written before failing";
    }

    const ADP::ColorSpacePtr rgbSpace = Space("/DeviceRGB");
    const Colour two = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    double output[3];
    // Two RGB colours need two gray values, but the buffer holds one; the error carries the
    // buffer's size.
    EXPECT_EQ(Failure([&] { colors->ConvertColor(rgbSpace, two.data(), 6, ColorSpace::Gray18, output, 1, {}, {}); }),
              std::make_pair(CodeOf(ERR_WRONG_PARAM), Data{L"1"}));
    EXPECT_EQ(Failure([&] { colors->ConvertColor(rgbSpace, nullptr, 3, ColorSpace::SRGB, output, 3, {}, {}); }),
              std::make_pair(CodeOf(ERR_WRONG_PARAM), Data{}));
    Colour out;
    // The vector form takes a single colour. Six values are two RGB colours, and the error carries
    // the 3 components it expects.
    EXPECT_EQ(Failure([&] { colors->ConvertColor(rgbSpace, two, ColorSpace::SRGB, out, {}, {}); }),
              std::make_pair(CodeOf(ERR_WRONG_PARAM), Data{L"3"}));
    // The reverse form.
    EXPECT_EQ(Failure([&] { colors->ConvertColor(ColorSpace::SRGB, {0.5}, Space("[/Separation /A /DeviceGray " + rgb + "]"), out, {}, {}); }),
              std::make_pair(CodeOf(ERR_WRONG_PARAM), Data{L"9"}));
    // Here the error carries the number of values given, 2, where sRGB needs 3.
    EXPECT_EQ(Failure([&] { colors->ConvertColor(ColorSpace::SRGB, {0.5, 0.5}, rgbSpace, out, {}, {}); }),
              std::make_pair(CodeOf(ERR_WRONG_PARAM), Data{L"2"}));
    EXPECT_EQ(Failure([&] { colors->ConvertColor(ColorSpace::SRGB, {}, rgbSpace, out, {}, {}); }).first,
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { colors->ConvertColor(ColorSpace::SRGB, {0.5, 0.5, 0.5}, Space("[/ICCBased " + Ref(icc) + "]"), out, {}, {}); }).first,
              CodeOf(ERR_PDF_STRUCTURE));
    // The same vector went through the failing vector-form calls above, so none of them may have
    // left a partial result in it.
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
