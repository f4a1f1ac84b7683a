// Smooth shadings: the bytes of the colour ramp, when sh paints and what it
// reports, the Default spaces, and pages of axial, radial and function-based
// shadings under clips beside other renderers' pixels on gray, RGB and CMYK
// targets.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <agg_span_gouraud_gray.h>
#include <boost/any.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"
#include "Folvex/DAL/Rendering/SpanGenerator.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// The functions of one colour model: an exponential function of t and a
// calculator function of (x, y), as object texts.
struct Family
{
    const char* space;
    ColorSpace target;
    std::string ramp;
    std::string plane;
};

std::string Calculator(const std::string& range, const std::string& program)
{
    return Testing::StreamObject("/FunctionType 4 /Domain [0 2 0 1] /Range [" + range + "]", "{ " + program + " }");
}

// 10 to the power, written out.
std::string Huge(std::size_t power)
{
    return "1" + std::string(power, '0') + ".0";
}

const Family Families[] = {
    {"/DeviceGray", ColorSpace::Gray18, "<< /FunctionType 2 /Domain [0 1] /C0 [0.1] /C1 [0.9] /N 1 >>",
     Calculator("0 1", "add 3 div")},
    {"/DeviceRGB", ColorSpace::SRGB, "<< /FunctionType 2 /Domain [0 1] /C0 [1 0.2 0] /C1 [0 0.3 1] /N 1 >>",
     Calculator("0 1 0 1 0 1", "exch 2 div exch 0.5")},
    {"/DeviceCMYK", ColorSpace::CMYK, "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0 0] /C1 [0 0.8 0.3 0.1] /N 1 >>",
     Calculator("0 1 0 1 0 1 0 1", "exch 2 div exch 0.5 0")},
};

class RendererShading : public Testing::RenderingTest
{
protected:
    // Writes a one-page PDF (objects numbered from 5), checks it and opens
    // it.
    Core::Ptr Open(const std::string& name, const std::string& mediaBox, const std::string& resources,
                   const std::string& content, const std::vector<std::string>& objects)
    {
        const std::string path = Path(name);
        WriteBytes(path, Testing::OnePagePdf(mediaBox, resources, content, objects));
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return OpenCore(path);
    }

    // The frame DrawShading would make for the page's shading of that name,
    // without Default spaces.
    static Renderer::ShadingFrame FrameOf(Core::Ptr document, const std::string& name)
    {
        ADP::Dictionary_ResourcePtr resources = document->GetContent(document->m_Pages.at(0))->GetResources();
        Renderer::ShadingFrame frame;
        frame.m_Shading = resources->shading.values.at(name);
        frame.m_Space = frame.m_Shading->ColorSpace;
        frame.m_Function = frame.m_Shading->Function_Function;
        frame.m_Functions = frame.m_Shading->Function_Array;
        return frame;
    }
};

// Ramps of one-input functions over a Domain of their own: the table runs
// over the whole Domain with both ends included, each channel rounded from
// v x 255 and clamped, opaque; an array of functions gives the same table
// as one function of the same outputs.
TEST_F(RendererShading, RampHoldsTheColoursOfTheWholeDomain)
{
    Core::Ptr document = Open(
        "ramp.pdf", "[0 0 20 20]",
        "<< /Shading << /Half 5 0 R /Wide 6 0 R /Over 7 0 R /One 8 0 R /Three 9 0 R /Short 10 0 R /None 11 0 R "
        "/Wider 12 0 R /TwoIn 13 0 R /Few 14 0 R /Many 15 0 R /NoComponents 16 0 R >> >>",
        "",
        {"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] "
         "/C0 [0.5] /C1 [0.5] /N 1 >> >>",
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Domain [0 10] /Function << /FunctionType 2 "
         "/Domain [0 10] /C0 [0] /C1 [0.1] /N 1 >> >>",
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] "
         "/C0 [-0.5] /C1 [1.02] /N 1 >> >>",
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] "
         "/C0 [0 1 0.2] /C1 [1 0 0.6] /N 1 >> >>",
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function ["
         "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] "
         "/N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [0.2] /C1 [0.6] /N 1 >> ] >>",
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] "
         "/C0 [0] /C1 [1] /N 1 >> >>",
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] >>",
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] "
         "/C0 [0 0 0 0] /C1 [1 1 1 1] /N 1 >> >>",
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function 17 0 R >>",
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function ["
         "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] "
         "/N 1 >> ] >>",
         // Functions after the space's one component are not used.
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function ["
         "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] "
         "/N 1 >> ] >>",
         "<< /ShadingType 2 /ColorSpace [/ICCBased 18 0 R] /Coords [0 0 1 0] /Function << /FunctionType 2 "
         "/Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
         Testing::StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]", "{ pop }"),
         Testing::StreamObject("/N 0", "x")});

    std::vector<std::uint8_t> grayPixels(20 * 20);
    Renderer gray(grayPixels.data(), 20, 20, ColorSpace::Gray18, {}, false, 0, RectAltUS(0, 0, 20, 20));
    std::vector<agg::gray8> ramp(Renderer::ShadingRampSize);
    const auto value = [&](std::size_t i) { return int(ramp[i].v); };

    gray.FillColorArray(*document, FrameOf(document, "Half"), 0.0, 1.0, ramp.data());
    for (std::size_t i : {0, 511, 1023})
    {
        EXPECT_EQ(value(i), 128) << i;
        EXPECT_EQ(int(ramp[i].a), 255) << i;
    }
    // t from 0 to 10 over the table, both ends included.
    gray.FillColorArray(*document, FrameOf(document, "Wide"), 0.0, 10.0, ramp.data());
    EXPECT_EQ(value(0), 0);
    EXPECT_EQ(value(511), 127);
    EXPECT_EQ(value(1023), 255);
    // Components beyond 0 to 1 stop at the ends instead of wrapping round.
    gray.FillColorArray(*document, FrameOf(document, "Over"), 0.0, 1.0, ramp.data());
    EXPECT_EQ(value(0), 0);
    EXPECT_EQ(value(1023), 255);

    std::vector<std::uint8_t> rgbPixels(20 * 20 * 3);
    Renderer rgb(rgbPixels.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 20, 20));
    std::vector<agg::rgba8> one(Renderer::ShadingRampSize), three(Renderer::ShadingRampSize);
    rgb.FillColorArray(*document, FrameOf(document, "One"), 0.0, 1.0, one.data());
    rgb.FillColorArray(*document, FrameOf(document, "Three"), 0.0, 1.0, three.data());
    for (std::size_t i = 0; i < Renderer::ShadingRampSize; ++i)
        ASSERT_TRUE(one[i].r == three[i].r && one[i].g == three[i].g && one[i].b == three[i].b &&
                    three[i].a == 255)
            << i;
    EXPECT_EQ(int(three[0].g), 255);
    EXPECT_EQ(int(three[1023].r), 255);

    gray.FillColorArray(*document, FrameOf(document, "Many"), 0.0, 1.0, ramp.data());
    EXPECT_EQ(value(0), 255);
    EXPECT_EQ(value(1023), 0);

    // Functions that cannot give the colours of the space are refused before
    // anything is evaluated, each with the code of what is wrong: too few in
    // an array fail at the element access, more outputs than the space takes
    // overflow their room, other inputs than the ramp gives are a wrong
    // parameter.
    const std::pair<const char*, const char*> refused[] = {
        {"Short", "Folvex::ERR_PDF_SYNTAX"},     {"None", "Folvex::ERR_PDF_SYNTAX"},
        {"Wider", "Folvex::ERR_SMALL_BUFFER"},   {"TwoIn", "Folvex::ERR_WRONG_PARAM"},
        {"Few", "C++::std::out_of_range"},       {"NoComponents", "Folvex::ERR_PDF_SYNTAX"},
    };
    for (const auto& c : refused)
    {
        Renderer& target = std::string(c.first) == "TwoIn" || std::string(c.first) == "NoComponents" ? gray : rgb;
        try
        {
            if (&target == &gray)
                gray.FillColorArray(*document, FrameOf(document, c.first), 0.0, 1.0, ramp.data());
            else
                rgb.FillColorArray(*document, FrameOf(document, c.first), 0.0, 1.0, one.data());
            ADD_FAILURE() << c.first;
        }
        catch (const Bastra::Errors& errors)
        {
            EXPECT_EQ(errors.back().code, c.second) << c.first;
        }
        catch (const std::out_of_range&)
        {
            EXPECT_STREQ("C++::std::out_of_range", c.second) << c.first;
        }
    }
    // A ramp of another colour type than the target's model cannot take
    // its colours.
    EXPECT_THROW(gray.FillColorArray(*document, FrameOf(document, "Half"), 0.0, 1.0, one.data()), boost::bad_any_cast);
    // Nor can a span generator of another colour type than the target's.
    {
        const double domain[4] = {0.0, 1.0, 0.0, 1.0};
        const Renderer::ShadingFrame frame = FrameOf(document, "TwoIn");
        SpanGenerator<agg::rgba8> generator(gray, *document, frame, agg::trans_affine(), domain);
        std::vector<agg::rgba8> span(4);
        EXPECT_THROW(generator.generate(span.data(), 0, 0, 4), boost::bad_any_cast);
    }
    // A frame without any function (a shading made in memory) falls back on
    // the empty array, which refuses access as every empty handle does.
    Renderer::ShadingFrame bare = FrameOf(document, "Half");
    bare.m_Function = ADP::FunctionPtr();
    try
    {
        gray.FillColorArray(*document, bare, 0.0, 1.0, ramp.data());
        ADD_FAILURE() << "no function";
    }
    catch (const Bastra::Errors& errors)
    {
        EXPECT_EQ(errors.back().code, "Folvex::ERR_MM_GENERAL_FAILURE");
    }
}

// The span generator of function-based shadings, over a colour type and a
// span interpolator (AGG's linear one by default), for each colour type.
static_assert(std::is_same<SpanGenerator<agg::gray8>::interpolator_type, agg::span_interpolator_linear<>>::value &&
                  std::is_same<SpanGenerator<AGG::cmyka8>::color_type, AGG::cmyka8>::value &&
                  std::is_same<SpanGenerator<agg::rgba8, agg::span_interpolator_linear<>>::color_type,
                               agg::rgba8>::value,
              "the generator's types");

// A function-based shading whose function does not fit fails with the codes
// of the evaluation and the conversion it would reach: a one-input
// function overflows its room (each point's two inputs read as two
// points), a three-input one is a wrong parameter, and too few outputs for
// the space, and more, are a wrong parameter of the conversion.
TEST_F(RendererShading, FunctionBasedShadingsThatDoNotFitFailAsTheirEvaluation)
{
    Core::Ptr document = Open(
        "function-based.pdf", "[0 0 20 20]",
        "<< /Shading << /OneIn 5 0 R /ThreeIn 6 0 R /OneOut 7 0 R /ThreeOut 10 0 R /SixOut 11 0 R >> >>", "",
        {"<< /ShadingType 1 /ColorSpace /DeviceGray /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] "
         "/N 1 >> >>",
         "<< /ShadingType 1 /ColorSpace /DeviceGray /Function 8 0 R >>",
         "<< /ShadingType 1 /ColorSpace /DeviceRGB /Function 9 0 R >>",
         Testing::StreamObject("/FunctionType 4 /Domain [0 1 0 1 0 1] /Range [0 1]", "{ pop pop }"),
         Testing::StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]", "{ pop }"),
         "<< /ShadingType 1 /ColorSpace /DeviceGray /Function 12 0 R >>",
         "<< /ShadingType 1 /ColorSpace /DeviceRGB /Function 13 0 R >>",
         Testing::StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ pop pop 0.5 0.5 0.5 }"),
         Testing::StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1 0 1 0 1]",
                               "{ pop pop 0.5 0.5 0.5 0.5 0.5 0.5 }")});
    std::vector<std::uint8_t> pixels(20 * 20 * 3);
    Renderer rgb(pixels.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 20, 20));
    const std::pair<const char*, const char*> cases[] = {
        {"OneIn", "Folvex::ERR_SMALL_BUFFER"},
        {"ThreeIn", "Folvex::ERR_WRONG_PARAM"},
        {"OneOut", "Folvex::ERR_WRONG_PARAM"},
        {"ThreeOut", "Folvex::ERR_WRONG_PARAM"},
        {"SixOut", "Folvex::ERR_WRONG_PARAM"},
    };
    const double values[] = {0.5, 0.5};
    for (const auto& c : cases)
    {
        std::vector<double> converted;
        try
        {
            rgb.EvaluateShadingColors(*document, FrameOf(document, c.first), 2, values, 1, converted);
            ADD_FAILURE() << c.first;
        }
        catch (const Bastra::Errors& errors)
        {
            EXPECT_EQ(errors.back().code, c.second) << c.first;
        }
    }
}

// A shading of a type that draws nothing raises nothing either, even
// without a colour space, when no Default space is asked for; with them
// the missing space is read, and refused as any empty handle.
TEST_F(RendererShading, AnUnknownTypeDrawsNothingAndReadsNoSpace)
{
    std::vector<std::uint8_t> pixels(20 * 20, 255);
    Renderer gray(pixels.data(), 20, 20, ColorSpace::Gray18, {}, false, 0, RectAltUS(0, 0, 20, 20));
    Core::Ptr document = Open("unknown-type.pdf", "[0 0 20 20]", "<< >>", "", {});
    gray.Render(document, RectAltUS(0, 0, 20, 20), Bastra::RightAnglesDegs(), Renderer::NoAdjustment,
                ADP::Content::Operators(), ADP::Dictionary_ResourcePtr(), Renderer::Options(), nullptr, nullptr);
    ADP::ShadingPtr shading(new ADP::Shading(static_cast<enum ADP::Shading::ShadingType>(0)));
    Renderer::Rasterizer area;
    area.move_to_d(0, 0);
    area.line_to_d(20, 0);
    area.line_to_d(20, 20);
    area.close_polygon();
    EXPECT_NO_THROW(gray.DrawShading(Renderer::Options(), *document, ADP::Dictionary_ResourcePtr(), false, shading,
                                     area));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 255), 400);
    try
    {
        gray.DrawShading(Renderer::Options(), *document, ADP::Dictionary_ResourcePtr(), true, shading, area);
        ADD_FAILURE() << "an empty space read";
    }
    catch (const Bastra::Errors& errors)
    {
        EXPECT_EQ(errors.back().code, "Folvex::ERR_MM_GENERAL_FAILURE");
    }
}

// When sh paints, and what it reports: nothing inside a text object, with a
// path open, before a pending clip ends, or when the monitor declines it;
// a missing name, missing resources and shadings that cannot be drawn are
// warnings, and the content goes on.
TEST_F(RendererShading, ShPaintsOnlyWhereContentAllowsIt)
{
    Core::Ptr document = Open(
        "sh.pdf", "[0 0 20 20]",
        "<< /Shading << /S 5 0 R /Neg 6 0 R /Short 7 0 R /Flat 8 0 R /Arr 9 0 R /Huge 11 0 R /FlatNoStart 12 0 R >> >>",
        "",
        {"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 20 0] /Extend [true true] /Function << "
         "/FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> >>",
         "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [10 10 -1 10 10 5] /Function << /FunctionType 2 "
         "/Domain [0 1] /C0 [0] /C1 [0] /N 1 >> >>",
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 20 0] /Function << /FunctionType 2 /Domain [0 1] "
         "/C0 [0] /C1 [1] /N 1 >> >>",
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [5 5 5 5] /Extend [true true] /Function << "
         "/FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> >>",
         // A function-based shading whose colour comes from an array.
         "<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 20 0 20] /Function [10 0 R] >>",
         Testing::StreamObject("/FunctionType 4 /Domain [0 20 0 20] /Range [0 1]", "{ pop pop 0 }"),
         "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 0 0 0 " + Huge(30) +
             "] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [5 5 5 5] /Extend [false true] /Function << "
         "/FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> >>"});
    std::vector<std::uint8_t> pixels(20 * 20);
    Renderer renderer(pixels.data(), 20, 20, ColorSpace::Gray18, {}, false, 0, RectAltUS(0, 0, 20, 20));
    ADP::Dictionary_ResourcePtr resources = document->GetContent(document->m_Pages.at(0))->GetResources();
    // Shadings made in memory without a function: the function-based one
    // fails at its first colour, so it fails only where it covers pixels;
    // the axial one is refused before anything else.
    for (const auto type : {ADP::Shading::ShadingType::FunctionBased, ADP::Shading::ShadingType::Axial})
    {
        ADP::ShadingPtr shading(new ADP::Shading(type));
        shading->ColorSpace = ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceGray));
        shading->Coords = {0, 0, 20, 0};
        resources->shading.values[type == ADP::Shading::ShadingType::Axial ? "NoneAxial" : "None"] = shading;
    }
    // Far beyond any page, as PDF writes numbers.
    const std::string hugeMatrix = Huge(30) + " 0 0 " + Huge(30) + " 0 0 cm /S sh";
    struct Case
    {
        const char* content;
        bool declined;
        bool withResources;
        std::size_t ink;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"/S sh", false, true, 400, {}},
        {"2 2 4 4 re W n /S sh", false, true, 16, {}},
        {"q 2 2 4 4 re W n Q /S sh", false, true, 400, {}},
        {"BT /S sh ET", false, true, 0, {}},
        {"0 0 5 5 re /S sh n", false, true, 0, {}},
        {"0 0 5 5 re W /S sh n", false, true, 0, {}},
        {"/S sh", true, true, 0, {}},
        {"/Missing sh", true, true, 0, {}},
        {"/Missing sh 2 2 4 4 re W n /S sh", false, true, 16, {"Folvex::ERR_PDF_SYNTAX"}},
        {"/S sh", false, false, 0, {"Folvex::ERR_PDF_STRUCTURE"}},
        {"/Neg sh", false, true, 0, {"Folvex::ERR_PDF_SYNTAX"}},
        {"/Short sh", false, true, 0, {"Folvex::ERR_PDF_SYNTAX"}},
        {"/Flat sh", false, true, 400, {}},
        {"/FlatNoStart sh", false, true, 0, {}},
        {"0 0 0 0 0 0 cm /S sh", false, true, 0, {}},
        {"/Arr sh", false, true, 400, {}},
        {"/Huge sh", false, true, 400, {}},
        {"/None sh", false, true, 0, {"Folvex::ERR_WRONG_PARAM"}},
        {"30 30 5 5 re W n /None sh", false, true, 0, {}},
        {"30 30 5 5 re W n /NoneAxial sh", false, true, 0, {"Folvex::ERR_PDF_SYNTAX"}},
        {hugeMatrix.c_str(), false, true, 400, {}},
    };
    for (const Case& c : cases)
    {
        std::fill(pixels.begin(), pixels.end(), 255);
        Testing::RecordingMonitor monitor;
        monitor.answer = !c.declined;
        COS::Testing::WarningCollector warnings;
        ADP::Content::Operators list;
        Testing::LoadOperators(c.content, list);
        renderer.Render(core, RectAltUS(0, 0, 20, 20), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list,
                        c.withResources ? resources : ADP::Dictionary_ResourcePtr(), Renderer::Options(), &monitor,
                        nullptr);
        EXPECT_EQ(std::size_t(std::count(pixels.begin(), pixels.end(), 0)), c.ink) << c.content;
        EXPECT_EQ(std::size_t(std::count(pixels.begin(), pixels.end(), 255)), 400 - c.ink) << c.content;
        EXPECT_EQ(warnings.Codes(), c.codes) << c.content;
    }
}

// sh paints a device space in its Default space of the resources; the same
// shading drawn for a pattern (no Default spaces) stays in the device space.
TEST_F(RendererShading, ShUsesTheDefaultSpacesAndPatternsDoNot)
{
    Core::Ptr document =
        Open("default.pdf", "[0 0 20 20]",
             "<< /Shading << /S 5 0 R >> /ColorSpace << /DefaultGray [/Separation /Red /DeviceRGB << /FunctionType 2 "
             "/Domain [0 1] /C0 [1 0 0] /C1 [1 0 0] /N 1 >>] >> >>",
             "/S sh",
             {"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 20 0] /Extend [true true] /Function << "
              "/FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [0.5] /N 1 >> >>"});
    const Testing::RenderedPage page = Testing::RenderPage(document, 0, 72, ColorSpace::SRGB, false);
    ASSERT_EQ(page.pixels.size(), 20u * 20u * 3u);
    EXPECT_GT(int(page.pixels[630]), 200);
    EXPECT_LT(int(page.pixels[631]), 60);

    std::vector<std::uint8_t> pixels(20 * 20 * 3, 255);
    Renderer renderer(pixels.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 20, 20));
    ADP::Dictionary_ResourcePtr resources = document->GetContent(document->m_Pages.at(0))->GetResources();
    ADP::Content::Operators none;
    renderer.Render(core, RectAltUS(0, 0, 20, 20), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, none,
                    resources, Renderer::Options(), nullptr, nullptr);
    renderer.m_ShadingRasterizer->reset();
    renderer.m_ShadingRasterizer->add_path(renderer.m_State.m_ClipPath);
    renderer.DrawShading(Renderer::Options(), *document, resources, false, resources->shading.values.at("S"),
                         *renderer.m_ShadingRasterizer);
    EXPECT_EQ(int(pixels[630]), int(pixels[631]));
    EXPECT_GT(int(pixels[630]), 100);
    EXPECT_LT(int(pixels[630]), 200);
}

// The ramps an axial shading is drawn from last one call of the renderer:
// a caller that changes the shading's function between calls sees the new
// colours at once, whether it draws the shading itself or through a page.
TEST_F(RendererShading, RampsAreBuiltAgainForEveryCall)
{
    Core::Ptr document =
        Open("ramp-calls.pdf", "[0 0 20 20]", "<< /Shading << /Ax 5 0 R >> >>", "/Ax sh",
             {"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 20 0] /Extend [true true] /Function << "
              "/FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> >>"});
    ADP::Dictionary_ResourcePtr resources = document->GetContent(document->m_Pages.at(0))->GetResources();
    ADP::ShadingPtr shading = resources->shading.values.at("Ax");
    std::vector<std::uint8_t> pixels(20 * 20, 128);
    Renderer gray(pixels.data(), 20, 20, ColorSpace::Gray18, {}, false, 0, RectAltUS(0, 0, 20, 20));
    gray.Render(document, RectAltUS(0, 0, 20, 20), Bastra::RightAnglesDegs(), Renderer::NoAdjustment,
                ADP::Content::Operators(), resources, Renderer::Options(), nullptr, nullptr);
    const auto paint = [&](double value) {
        shading->Function_Function->C0 = std::vector<double>{value};
        shading->Function_Function->C1 = std::vector<double>{value};
    };
    bool templated = false;
    const auto drawn = [&](bool direct) {
        if (direct)
        {
            Renderer::Rasterizer shape;
            shape.move_to_d(0, 0);
            shape.line_to_d(20, 0);
            shape.line_to_d(20, 20);
            shape.line_to_d(0, 20);
            shape.close_polygon();
            // Every other direct call through the form given the base
            // renderer, which draws the same.
            templated = !templated;
            if (templated)
                gray.DrawShading<AGG::pixfmt_alpha_blend_gray, GrayChain::base_type, agg::gray8,
                                 agg::span_gouraud_gray<agg::gray8>>(Renderer::Options(), *document, resources, false,
                                                                     shading, shape, gray.m_GrayChain->base);
            else
                gray.DrawShading(Renderer::Options(), *document, resources, false, shading, shape);
        }
        else
        {
            ADP::Content::Operators list;
            Testing::LoadOperators("/Ax sh", list);
            gray.Render(document, RectAltUS(0, 0, 20, 20), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list,
                        resources, Renderer::Options(), nullptr, nullptr);
        }
        return int(pixels[210]);
    };
    // Each call after a call of either kind, with the function changed in
    // between.
    const std::pair<bool, bool> calls[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& call : calls)
    {
        paint(0.0);
        EXPECT_EQ(drawn(call.first), 0) << call.first << " " << call.second;
        paint(1.0);
        EXPECT_EQ(drawn(call.second), 255) << call.first << " " << call.second;
    }
    // The form given a base renderer, instantiated for another colour type
    // than the target's, refuses to paint as a colour of that type would.
    Renderer::Rasterizer shape;
    shape.move_to_d(0, 0);
    shape.line_to_d(20, 0);
    shape.line_to_d(20, 20);
    shape.close_polygon();
    paint(0.5);
    const std::vector<std::uint8_t> before = pixels;
    EXPECT_THROW((gray.DrawShading<AGG::pixfmt_alpha_blend_rgb, RGBChain::base_type, agg::rgba8, int>(
                     Renderer::Options(), *document, resources, false, shading, shape, RGBChain::base_type())),
                 boost::bad_any_cast);
    EXPECT_EQ(pixels, before);
}

// A page of cells, each under a clip of its own and a matrix that moves it
// there: axial shadings with the four Extend combinations, radial ones with
// one circle inside the other (four combinations), with overlapping circles,
// with tangent circles and with equal radii, function-based shadings with a
// Domain and a Matrix, and axial shadings within a BBox (one turned by the
// CTM); beside other renderers' pixels on gray, RGB and CMYK targets.
TEST_F(RendererShading, ShadingPagesMatchOtherRenderers)
{
    // The shading of each cell, and the matrix applied inside its clip.
    const std::vector<std::pair<std::string, std::string>> cells = {
        {"/ShadingType 2 /Coords [10 12 30 28] /Function 5 0 R", ""},
        {"/ShadingType 2 /Coords [10 12 30 28] /Function 5 0 R /Extend [true false]", ""},
        {"/ShadingType 2 /Coords [10 12 30 28] /Function 5 0 R /Extend [false true]", ""},
        {"/ShadingType 2 /Coords [10 12 30 28] /Function 5 0 R /Extend [true true]", ""},
        {"/ShadingType 3 /Coords [18 20 4 22 20 16] /Function 5 0 R", ""},
        {"/ShadingType 3 /Coords [18 20 4 22 20 16] /Function 5 0 R /Extend [true false]", ""},
        {"/ShadingType 3 /Coords [18 20 4 22 20 16] /Function 5 0 R /Extend [false true]", ""},
        {"/ShadingType 3 /Coords [18 20 4 22 20 16] /Function 5 0 R /Extend [true true]", ""},
        {"/ShadingType 3 /Coords [12 20 7 27 20 9] /Function 5 0 R", ""},
        {"/ShadingType 3 /Coords [12 20 7 27 20 9] /Function 5 0 R /Extend [true true]", ""},
        {"/ShadingType 1 /Domain [0 2 0 1] /Matrix [15 0 0 30 5 5] /Function 6 0 R", ""},
        {"/ShadingType 2 /Coords [4 4 36 20] /BBox [28 30 6 8] /Function 5 0 R /Extend [true true]", ""},
        {"/ShadingType 2 /Coords [4 20 36 20] /BBox [10 10 30 30] /Function 5 0 R /Extend [true true]",
         "0.866 0.5 -0.5 0.866 12.68 -7.32 cm "},
        {"/ShadingType 3 /Coords [14 20 6 22 20 14] /Function 5 0 R /Extend [true true]", ""},
        {"/ShadingType 3 /Coords [12 20 8 28 20 8] /Function 5 0 R", ""},
        {"/ShadingType 1 /Domain [0 2 0 1] /Matrix [10 10 -20 20 20 5] /Function 6 0 R", ""},
    };
    std::string shadings;
    std::string content;
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        const std::string name = "/C" + std::to_string(i);
        shadings += name + " << " + cells[i].first + " /ColorSpace %s >> ";
        content += "q 1 0 0 1 " + std::to_string(40 * (i % 4)) + " " + std::to_string(40 * (i / 4)) +
                   " cm 1 1 38 38 re W n " + cells[i].second + name + " sh Q\n";
    }
    for (const Family& family : Families)
    {
        std::string resources = "<< /Shading << " + shadings + ">> >>";
        for (std::size_t at; (at = resources.find("%s")) != std::string::npos;)
            resources.replace(at, 2, family.space);
        const std::string name = std::string(family.space + 1) + ".pdf";
        Core::Ptr document = Open(name, "[0 0 160 160]", resources, content, {family.ramp, family.plane});
        const std::string path = Path(name);
        // Every cell is drawn as a shading by the other renderers as well.
        const std::string trace = Testing::MutoolTrace(path, Path(name + ".trace.xml"));
        std::size_t shades = 0;
        for (std::size_t at = 0; (at = trace.find("<fill_shade ", at)) != std::string::npos; ++at)
            ++shades;
        EXPECT_EQ(shades, cells.size()) << family.space;
        const int model = static_cast<int>(GetColorModel(family.target));
        // RGB also at 144 dpi (twice as many pixels, so that every renderer
        // makes the page the same size).
        for (const int dpi : {72, 144})
        {
            if (dpi != 72 && model != 30)
                continue;
            const std::string r = std::to_string(dpi);
            const Testing::RenderedPage ours = Testing::RenderPage(document, 0, dpi, family.target, false);
            ours.Write(Path(name + ".ours.pnm"), false, model == 40);
            std::map<std::string, Testing::RenderedPage> peers;
            if (model == 20 || model == 30)
            {
                const std::string base = Path(name + ".poppler");
                ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r " + r + " -singlefile " +
                                                     std::string(model == 20 ? "-gray " : "") + "'" + path + "' '" +
                                                     base + "'"));
                peers["pdftoppm"] = Testing::ReadPNM(base + (model == 20 ? ".pgm" : ".ppm"));
            }
            const std::string mupdf =
                Path(name + (model == 20 ? ".mupdf.pgm" : model == 30 ? ".mupdf.ppm" : ".mupdf.pam"));
            ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r " + r + " -c " +
                                                 std::string(model == 20 ? "gray" : model == 30 ? "rgb" : "cmyk") +
                                                 " -o '" + mupdf + "' '" + path + "' 1 2>/dev/null"));
            peers["mutool"] = model == 40 ? Testing::ReadPNM(mupdf) : Testing::ReadPNM(mupdf);
            // mutool limits a BBox turned by the CTM to the upright box around
            // it: that cell is left out of its comparison.
            Testing::RenderedPage& turned = peers["mutool"];
            const std::size_t cell = std::size_t(40 * dpi / 72);
            if (turned.pixels.size() == ours.pixels.size())
                for (std::size_t y = 0; y < cell; ++y)
                    std::copy_n(ours.pixels.begin() + y * ours.width * ours.depth, cell * ours.depth,
                                turned.pixels.begin() + y * ours.width * ours.depth);
            for (const auto& peer : peers)
            {
                ASSERT_EQ(peer.second.depth, ours.depth) << family.space << " " << peer.first;
                // Each renderer samples gradients at its own places in a pixel;
                // a few stray pixels where one approximates a cone by a mesh.
                EXPECT_LE(Testing::GradientDifferences(ours, peer.second, 4), 4u)
                    << family.space << " " << peer.first << " " << dpi;
            }
        }
    }
}

// A shading painted with sh at a constant fill alpha below 1 lets the
// backdrop show through, as a shading pattern fill at that alpha would.
TEST_F(RendererShading, ShPaintsAtTheFillAlpha)
{
    const std::string resources = "<< /ExtGState << /Half << /ca 0.4 >> >> /Shading << /A << /ShadingType 2 "
                                  "/ColorSpace /DeviceRGB /Coords [4 0 36 0] /Function 5 0 R >> >> >>";
    Open("alpha.pdf", "[0 0 40 40]", resources,
         "0 0 1 rg 0 0 40 20 re f q 2 2 36 36 re W n /Half gs /A sh Q",
         {"<< /FunctionType 2 /Domain [0 1] /C0 [1 0.2 0] /C1 [0 0.8 0.4] /N 1 >>"});
    const std::string path = Path("alpha.pdf");
    const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, ColorSpace::SRGB, false);
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + Path("alpha.poppler") + "'"));
    ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c rgb -o '" + Path("alpha.mupdf.ppm") + "' '" + path +
                                         "' 1 2>/dev/null"));
    for (const char* peer : {"alpha.poppler.ppm", "alpha.mupdf.ppm"})
        EXPECT_LE(Testing::GradientDifferences(ours, Testing::ReadPNM(Path(peer)), 4), 0u) << peer;
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
