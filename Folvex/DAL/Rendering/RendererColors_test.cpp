// The colour operators: painter colours, the colour cache and its life,
// patterns, and the operators' failures.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Dictionary_Pattern_Type2.h"
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// Checks the colour operators by what they leave in the renderer: painter colours, the state's
// spaces and colours, the space names, the chosen patterns and the cache entries. Short content
// strings run through RenderText on small targets, and the tests then read the renderer's members
// directly; the cache limit is reached by calling the operator method itself. Named spaces and
// patterns come from small resource dictionaries. Each render begins with the initial colours and
// without the cached colours of the one before, while its end state remains for the checks.
typedef ADP::ColorSpace::Type Family;

ADP::ColorSpacePtr NewSpace(Family family)
{
    return ADP::ColorSpacePtr(new ADP::ColorSpace(family));
}

// One colour space under the name.
ADP::Dictionary_ResourcePtr SpaceResources(const std::string& name, ADP::ColorSpacePtr space)
{
    ADP::Dictionary_ResourcePtr resources(new ADP::Dictionary_Resource());
    resources->colorSpace.values[name] = space;
    return resources;
}

std::vector<int> Bytes(const agg::rgba8& c)
{
    // Widened to int, so that a failed comparison prints numbers and not characters.
    return {c.r, c.g, c.b, c.a};
}

// Two targets of 10 x 10 pixels without alpha, with three bytes a pixel for RGB and one for gray.
// Without alpha the operators set the painter colours at once, so no painting is needed to see
// them.
class RendererColors : public Testing::RenderingTest
{
protected:
    RendererColors()
        : rgbBuffer(10 * 10 * 3), rgb(rgbBuffer.data(), 10, 10, ColorSpace::SRGB, {}, false, 0, Page()),
          grayBuffer(10 * 10), gray(grayBuffer.data(), 10, 10, ColorSpace::Gray18, {}, false, 0, Page())
    {
    }
    static RectAltUS Page() { return RectAltUS(0, 0, 10, 10); }

    // Each buffer is declared before its renderer: members are built in this order, and the
    // renderer receives a pointer into the buffer.
    std::vector<std::uint8_t> rgbBuffer;
    Renderer rgb;
    std::vector<std::uint8_t> grayBuffer;
    Renderer gray;
};

TEST_F(RendererColors, DeviceColoursSetThePainters)
{
    RenderText(rgb, "1 0 0 RG 0 0.5 1 rg");
    EXPECT_EQ(Bytes(rgb.m_RGBChain->stroke.color()), std::vector<int>({255, 0, 0, 255}));
    EXPECT_EQ(Bytes(rgb.m_RGBChain->fill.color()), std::vector<int>({0, 128, 255, 255}));
    EXPECT_EQ(rgb.m_StrokeColorSpaceName, "DeviceRGB");

    RenderText(gray, "0.5 g 0.2 G");
    EXPECT_EQ(gray.m_GrayChain->fill.color().v, 128); // 0.5 x 255 + 0.5 = 128
    // 0.2 x 255 + 0.5 = 51.5, cut to 51.
    EXPECT_EQ(gray.m_GrayChain->stroke.color().v, 51);
    // The state keeps the converted colour as a fraction; it becomes a byte on the way to the
    // painter.
    EXPECT_EQ(gray.m_State.m_FillColor, std::vector<double>({0.5}));

    std::vector<std::uint8_t> cmykBuffer(10 * 10 * 4);
    Renderer cmyk(cmykBuffer.data(), 10, 10, ColorSpace::CMYK, {}, false, 0, Page());
    // A trace of black survives the rounding: 0.002 x 255 + 0.5 = 1.01 gives 1.
    RenderText(cmyk, "0.2 0 1 0.002 k");
    const AGG::cmyka8 ink = cmyk.m_CMYKChain->fill.color();
    EXPECT_EQ(std::vector<int>({ink.c, ink.m, ink.y, ink.k, ink.a}), std::vector<int>({51, 0, 255, 1, 255}));
}

TEST_F(RendererColors, TargetsWithAlphaPaintWithTheClampedConstantAlpha)
{
    std::vector<std::uint8_t> buffer(10 * 10 * 4);
    Renderer rgba(buffer.data(), 10, 10, ColorSpace::SRGB, {}, true, 0, Page());
    RenderText(rgba, "1 0 0 RG 0 0 1 rg");
    struct Case
    {
        double alpha;
        int byte;
    };
    // Alpha is clamped before it becomes a byte, so 1.01 counts as 1 and -0.2 as 0. A NaN gives 0,
    // which is fully transparent.
    const Case cases[] = {{1.0, 255}, {0.5, 128}, {1.01, 255}, {-0.2, 0}, {std::nan(""), 0}};
    for (const Case& c : cases)
    {
        rgba.m_State.m_StrokeAlpha = c.alpha;
        // The alpha is written straight into the state, so the painter has to be prepared again or
        // it would still carry the alpha of the case before.
        rgba.PreparePainter(true);
        EXPECT_EQ(Bytes(rgba.m_RGBAChain->stroke.color()), std::vector<int>({255, 0, 0, c.byte})) << c.alpha;
    }
    rgba.m_State.m_FillAlpha = 0.2;
    rgba.PreparePainter(false);
    EXPECT_EQ(Bytes(rgba.m_RGBAChain->fill.color()), std::vector<int>({0, 0, 255, 51}));
}

TEST_F(RendererColors, EveryRenderStartsWithTheInitialColours)
{
    RenderText(rgb, "1 0 0 RG 1 1 0 rg");
    // Even empty content resets both sides, the space and its name included.
    RenderText(rgb, "");
    EXPECT_EQ(Bytes(rgb.m_RGBChain->stroke.color()), std::vector<int>({0, 0, 0, 255}));
    EXPECT_EQ(Bytes(rgb.m_RGBChain->fill.color()), std::vector<int>({0, 0, 0, 255}));
    EXPECT_EQ(rgb.m_State.m_FillColorSpace->Family, Family::DeviceRGB);
    EXPECT_EQ(rgb.m_FillColorSpaceName, "DeviceRGB");
}

TEST_F(RendererColors, NamedColoursAreCachedByTheirSpaceName)
{
    const auto resources = SpaceResources("CS0", NewSpace(Family::DeviceRGB));
    const std::vector<double> colour = {0.2, 0.4, 0.6};
    RenderText(rgb, "/CS0 cs 0.2 0.4 0.6 sc", resources);
    EXPECT_EQ(rgb.m_ColorCache.count({colour, "CS0"}), 1u);
    // The cache also holds initial colours, such as the one applied when CS0 is selected, so later
    // sizes are compared with this count and not with a fixed number.
    const std::size_t entries = rgb.m_ColorCache.size();
    RenderText(rgb, "/CS0 cs 0.2 0.4 0.6 sc 0.2 0.4 0.6 sc", resources);
    EXPECT_EQ(rgb.m_ColorCache.size(), entries);
    RenderText(rgb, "/CS0 cs 0.2 0.4 0.6 sc /DeviceRGB cs 0.2 0.4 0.6 sc", resources);
    EXPECT_EQ(rgb.m_ColorCache.count({colour, "DeviceRGB"}), 1u);
    // One more and not two: /DeviceRGB cs also applies 0 0 0, but that colour is already cached
    // under this name from the start of the render.
    EXPECT_EQ(rgb.m_ColorCache.size(), entries + 1);
}

TEST_F(RendererColors, TheCacheDoesNotOutliveItsRender)
{
    // The same name means another space in the next content: black under
    // DeviceGray first, red through an index into RGB next.
    RenderText(rgb, "/CS0 cs 0 sc", SpaceResources("CS0", NewSpace(Family::DeviceGray)));
    EXPECT_EQ(Bytes(rgb.m_RGBChain->fill.color()), std::vector<int>({0, 0, 0, 255}));
    ADP::ColorSpacePtr indexed = NewSpace(Family::Indexed);
    indexed->IndexedParams.Base = NewSpace(Family::DeviceRGB);
    indexed->IndexedParams.HiVal = 0;
    // The length is passed because the string contains zero bytes, at which a plain literal would
    // end. HiVal 0 means a single entry, three bytes long in an RGB base.
    indexed->IndexedParams.Lookup_String = std::string("\xff\x00\x00", 3);
    // The key is once more {0} with CS0, so an entry left from the render before would give black.
    RenderText(rgb, "/CS0 cs 0 sc", SpaceResources("CS0", indexed));
    EXPECT_EQ(Bytes(rgb.m_RGBChain->fill.color()), std::vector<int>({255, 0, 0, 255}));
}

TEST_F(RendererColors, AFullCacheIsEmptiedBeforeTheNextEntry)
{
    const auto resources = SpaceResources("CS0", NewSpace(Family::DeviceGray));
    // Leaves CS0 selected for the direct calls below. Clearing the cache afterwards makes the
    // sizes count just the colours of those calls.
    RenderText(gray, "/CS0 cs", resources);
    gray.m_ColorCache.clear();
    // The loop includes the limit itself and so adds one colour more than MaxColorCacheEntries,
    // which the cache still accepts because it is emptied when its size is already above the
    // limit.
    for (std::size_t i = 0; i <= Renderer::MaxColorCacheEntries; ++i)
        gray.ProcessOperator_sc_Common(*core, resources, {double(i) / 20000.0}, std::string());
    EXPECT_EQ(gray.m_ColorCache.size(), Renderer::MaxColorCacheEntries + 1);
    // This has to be a colour the loop did not reach, since a hit would leave the cache as full as
    // it was.
    gray.ProcessOperator_sc_Common(*core, resources, {0.9}, std::string());
    EXPECT_EQ(gray.m_ColorCache.size(), 1u);
}

TEST_F(RendererColors, ADefaultSpaceStandsInWithoutAName)
{
    // DeviceGray through the resources' DefaultGray: converted every time,
    // never cached.
    const auto resources = SpaceResources("DefaultGray", NewSpace(Family::CalGray));
    // Both ways to DeviceGray are taken, by name through cs and directly through g. The space
    // found is CalGray and not the family asked for, which is what leaves the name empty.
    RenderText(gray, "/DeviceGray cs 0.3 sc 0.3 sc 0.6 g", resources);
    EXPECT_EQ(gray.m_State.m_FillColorSpace->Family, Family::CalGray);
    EXPECT_EQ(gray.m_FillColorSpaceName, "");
    EXPECT_TRUE(gray.m_ColorCache.empty());
}

TEST_F(RendererColors, AnotherComponentCountSwitchesToTheDeviceSpaceOfThatCount)
{
    RenderText(gray, "/DeviceRGB cs 0.5 sc");
    EXPECT_EQ(gray.m_State.m_FillColorSpace->Family, Family::DeviceGray);
    // Space and name differ from here on: the name selected earlier still forms the cache key.
    EXPECT_EQ(gray.m_FillColorSpaceName, "DeviceRGB");
    EXPECT_EQ(gray.m_GrayChain->fill.color().v, 128);
}

TEST_F(RendererColors, FailuresOfTheOperators)
{
    ADP::Dictionary_ResourcePtr resources = SpaceResources("CS0", NewSpace(Family::DeviceRGB));
    struct Case
    {
        const char* text;
        std::string code;
    };
    // In the two Pattern cases cs succeeds, and the code comes from the operator after it.
    const Case cases[] = {
        {"/CS0 cs 0.5 0.5 sc", "Folvex::ERR_PDF_SYNTAX"},   // two components for RGB
        {"/Pattern cs 0.5 sc", "Folvex::ERR_WRONG_PARAM"},  // sc names no pattern
        {"/Pattern cs /P9 scn", "Folvex::ERR_PDF_SYNTAX"},  // no such pattern
        {"/CS9 CS", "Folvex::ERR_PDF_STRUCTURE"},           // no such space
        {"/RGB CS", "Folvex::ERR_PDF_STRUCTURE"},           // abbreviations are no device names here
    };
    for (const Case& c : cases)
    {
        // A collector for each case keeps the codes apart. Exactly one is expected, so a failure
        // is reported once as a warning and does not leave RenderText as an exception.
        COS::Testing::WarningCollector warnings;
        RenderText(rgb, c.text, resources);
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>({c.code})) << c.text;
    }
    // A space that is not found, or cannot be read, leaves the side's
    // space, name and colour as they were, as other readers do.
    resources->colorSpace.values["Self"] = ADP::ColorSpacePtr();
    RenderText(rgb, "/CS0 CS 0.2 0.4 0.6 SC", resources);
    const std::vector<double> before = rgb.m_State.m_StrokeColor;
    // The names fail at different points: CS9 is not in the map, while Self is found but holds an
    // empty pointer.
    for (const char* missing : {"/CS9 CS", "/Self CS"})
    {
        RenderText(rgb, "/CS0 CS 0.2 0.4 0.6 SC " + std::string(missing), resources);
        // Tests identity, so the space put back must be the very object of the resources and not
        // an equal copy.
        EXPECT_TRUE(rgb.m_State.m_StrokeColorSpace.IsSameObject(resources->colorSpace.values.at("CS0"))) << missing;
        EXPECT_EQ(rgb.m_StrokeColorSpaceName, "CS0") << missing;
        EXPECT_EQ(rgb.m_State.m_StrokeColor, before) << missing;
    }
}

TEST_F(RendererColors, ColourOperatorsWaitForAPendingClip)
{
    // The m matters: without an open path, W just notes that a clip precedes its path, and
    // m_ClipPending, which holds the colour operators back, stays unset.
    RenderText(rgb, "0 0 m W 1 0 0 rg n");
    EXPECT_EQ(Bytes(rgb.m_RGBChain->fill.color()), std::vector<int>({0, 0, 0, 255}));
    EXPECT_EQ(rgb.m_State.m_FillColor, std::vector<double>({0, 0, 0}));
}

TEST_F(RendererColors, PatternsSelectOneKindAndKeepTheColour)
{
    ADP::Dictionary_ResourcePtr resources(new ADP::Dictionary_Resource());
    // The first map holds tilings and the second shadings, the order in which ApplyColor searches
    // them.
    resources->pattern.first["P0"] = ADP::Stream_Pattern_Type1Ptr(new ADP::Stream_Pattern_Type1());
    resources->pattern.second["P1"] = ADP::Dictionary_Pattern_Type2Ptr(new ADP::Dictionary_Pattern_Type2());
    ADP::ColorSpacePtr uncoloured = NewSpace(Family::Pattern);
    uncoloured->PatternParams.Base = NewSpace(Family::DeviceRGB);
    resources->colorSpace.values["PCS"] = uncoloured;

    // P1 replaces P0: choosing a shading empties the tiling, and the green set before is not
    // touched by either.
    RenderText(rgb, "0 1 0 rg /Pattern cs /P0 scn /P1 scn", resources);
    EXPECT_TRUE(rgb.m_State.m_FillTilingPattern.IsEmpty());
    EXPECT_FALSE(rgb.m_State.m_FillShadingPattern.IsEmpty());
    EXPECT_EQ(rgb.m_State.m_FillColor, std::vector<double>({0, 1, 0}));

    // SCN belongs to the stroke side, yet the tile colour is written for both sides. The blue
    // stroke colour stays in the state beside it.
    RenderText(rgb, "0 0 1 RG /PCS CS 1 0 0 /P0 SCN", resources);
    EXPECT_FALSE(rgb.m_State.m_StrokeTilingPattern.IsEmpty());
    EXPECT_EQ(rgb.m_StrokePatternColor, std::vector<double>({1, 0, 0}));
    EXPECT_EQ(rgb.m_FillPatternColor, std::vector<double>({1, 0, 0}));
    EXPECT_EQ(rgb.m_State.m_StrokeColor, std::vector<double>({0, 0, 1}));
    EXPECT_EQ(rgb.m_StrokeColorSpaceName, "PCS");

    // Selecting a space again forgets the pattern.
    RenderText(rgb, "/Pattern cs /P0 scn /Pattern cs", resources);
    EXPECT_TRUE(rgb.m_State.m_FillTilingPattern.IsEmpty());
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
