// The gs operator: which parameters of a graphics-state resource reach the
// graphics state, the checks it makes, and what it leaves alone.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// Graphics states of every kind the tests use, in one page's resources.
const char* const StatesResources =
    "<< /ExtGState << /All << /LW 3 /LC 2 /LJ 1 /ML 4 /D [[3 2] 1] /RI /Perceptual /OP true /op false /OPM 1"
    " /CA 0.25 /ca 1.5 /AIS true >>"
    " /Neg << /LW -1 /ca -0.5 /OP false >>"
    " /BM1 << /BM [/Multiply /Normal] >> /BM2 << /BM /Luminosity >> /BM3 << /BM /Exclusion >>"
    " /BM4 << /BM [/Foo /Screen] >> /BM5 << /BM [/Foo 3 /Screen] >>"
    " /BadLC << /LW 7 /LC 3 /LJ 2 >> /BadD << /D [] >> /BadRI << /RI /Foo >> /BadOPM << /OPM 2 >>"
    " /BadMask << /SMask /Foo >> /Mask << /SMask << /S /Alpha /G 5 0 R >> >> /NoMask << /SMask /None >>"
    " /Plain << /LW 2 >> /Lum << /SMask << /S /Luminosity /G 5 0 R >> >>"
    " /BG << /BG 6 0 R >> /BGDefault << /BG2 /Default >> /UCR << /UCR2 6 0 R >>"
    " /Font12 << /Font [7 0 R 12] >> /Font20 << /Font [7 0 R 20] >> /Half << /ca 0.5 /CA 0.5 >> >>"
    " /ColorSpace << >> /XObject << /Stencil 8 0 R >>"
    " /Pattern << /Red << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 10 0]"
    " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [1 0 0] /N 1 >> >> >> >> >>";

class RendererExtGState : public Testing::RenderingTest
{
protected:
    RendererExtGState() : buffer(10 * 10 * 3), renderer(buffer.data(), 10, 10, ColorSpace::SRGB, {}, false, 0, Page())
    {
    }

    static RectAltUS Page() { return RectAltUS(0, 0, 10, 10); }

    void SetUp() override
    {
        Testing::RenderingTest::SetUp();
        const std::string path = Path("states.pdf");
        WriteBytes(path, Testing::OnePagePdf(
                             "[0 0 10 10]", StatesResources, "",
                             {Testing::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]"
                                                    " /Group << /S /Transparency >>",
                                                    "0 g 0 0 5 5 re f"),
                              "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>",
                              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                              Testing::StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ImageMask true",
                                                    std::string(1, '\0'))}));
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        document = OpenCore(path);
        resources = document->GetContent(document->m_Pages.at(0))->GetResources();
    }

    // Runs the content with the page's resources; the warnings' codes.
    std::vector<std::string> Run(const std::string& text)
    {
        COS::Testing::WarningCollector warnings;
        ADP::Content::Operators list;
        Testing::LoadOperators(text, list);
        renderer.Render(document, Page(), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list, resources,
                        Renderer::Options(), nullptr, nullptr);
        lastWarnings = warnings.received;
        return warnings.Codes();
    }

    std::vector<std::uint8_t> buffer;
    Renderer renderer;
    Core::Ptr document;
    ADP::Dictionary_ResourcePtr resources;
    std::vector<Bastra::Errors> lastWarnings;
};

TEST_F(RendererExtGState, ParametersReachTheGraphicsState)
{
    EXPECT_TRUE(Run("/All gs").empty());
    const Renderer::GraphicsState& s = renderer.m_State;
    EXPECT_EQ(s.m_LineWidth, 3);
    EXPECT_EQ(s.m_LineCap, 2);
    EXPECT_EQ(s.m_LineJoin, 1);
    EXPECT_EQ(s.m_MiterLimit, 4);
    EXPECT_EQ(s.m_DashArray, std::vector<double>({3, 2}));
    EXPECT_EQ(s.m_DashPhase, 1);
    EXPECT_EQ(s.m_RenderingIntent, 3);
    EXPECT_TRUE(s.m_StrokeOverprint);
    EXPECT_FALSE(s.m_FillOverprint); // op after OP wins for the fill side
    EXPECT_EQ(s.m_OverprintMode, 1);
    EXPECT_EQ(s.m_StrokeAlpha, 0.25);
    EXPECT_EQ(s.m_FillAlpha, 1.0); // 1.5 clamped: opaque, never wrapped round
    EXPECT_TRUE(s.m_AlphaIsShape);

    // Line widths are kept as given; alphas clamped below too.
    EXPECT_TRUE(Run("/All gs /Neg gs").empty());
    EXPECT_EQ(s.m_LineWidth, -1);
    EXPECT_EQ(s.m_FillAlpha, 0.0);
    EXPECT_EQ(s.m_StrokeAlpha, 0.25);
    EXPECT_FALSE(s.m_StrokeOverprint);
    EXPECT_FALSE(s.m_FillOverprint);
}

TEST_F(RendererExtGState, GuardsAndStateStack)
{
    struct Case
    {
        const char* text;
        double lineWidth;
    };
    const Case cases[] = {
        {"0 0 m /Plain gs n", 1},     // a path is open
        {"0 0 m W /Plain gs n", 1},   // a clip is pending
        {"BT /Plain gs ET", 2},       // inside a text object it applies
        {"q /All gs Q", 1},           // the state stack restores it
        {"/Plain gs /Plain gs", 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Run(c.text).empty()) << c.text;
        EXPECT_EQ(renderer.m_State.m_LineWidth, c.lineWidth) << c.text;
    }
}

TEST_F(RendererExtGState, BlendModesAreReadInTheirOwnOrder)
{
    struct Case
    {
        const char* name;
        int mode;
    };
    // The first name of an array that is drawn wins, as the file orders
    // them; the names after an element that is no name are lost.
    const Case cases[] = {{"BM1", 14}, {"BM2", 1}, {"BM3", 24}, {"BM4", 15}, {"BM5", 1}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Run("/BM3 gs /" + std::string(c.name) + " gs").empty()) << c.name;
        EXPECT_EQ(renderer.m_State.m_BlendMode, c.mode) << c.name;
    }
}

TEST_F(RendererExtGState, DamagedEntriesFailAfterTheEarlierKeys)
{
    struct Case
    {
        const char* text;
        const char* code;
        double lineWidth;
        const char* item; // the data item the error names, if any
    };
    const Case cases[] = {
        {"/BadLC gs", "Folvex::ERR_PDF_SYNTAX", 7, nullptr}, // LW before LC stays applied
        {"/BadD gs", "Folvex::ERR_PDF_SYNTAX", 1, nullptr},
        {"/BadRI gs", "Folvex::ERR_PDF_SYNTAX", 1, nullptr},
        {"/BadOPM gs", "Folvex::ERR_PDF_SYNTAX", 1, nullptr},
        {"/BadMask gs", "Folvex::ERR_PDF_SYNTAX", 1, "Foo"},
        {"/Lum gs", "Folvex::ERR_PDF_SYNTAX", 1, nullptr}, // its group has no colour space
        {"/Missing gs", "Folvex::ERR_PDF_STRUCTURE", 1, nullptr},
    };
    for (const Case& c : cases)
    {
        // The page goes on after the failed operator.
        EXPECT_EQ(Run(std::string(c.text) + " 0.5 g"), std::vector<std::string>({c.code})) << c.text;
        EXPECT_EQ(renderer.m_State.m_LineWidth, c.lineWidth) << c.text;
        EXPECT_EQ(renderer.m_State.m_FillColor.size(), 3u) << c.text;
        if (c.item != nullptr)
        {
            ASSERT_EQ(lastWarnings.size(), 1u);
            const Bastra::Error& error = lastWarnings[0].back();
            ASSERT_FALSE(error.data.empty()) << c.text;
            EXPECT_EQ(error.data.back(), Bastra::Error::Type2WStr(std::string(c.item)).text);
        }
    }
}

TEST_F(RendererExtGState, SoftMaskStaysUntilRemoved)
{
    EXPECT_TRUE(Run("/Mask gs").empty());
    EXPECT_FALSE(renderer.m_State.m_SoftMask.IsEmpty());
    // A graphics state without SMask leaves the mask in force.
    EXPECT_TRUE(Run("/Mask gs /Plain gs").empty());
    EXPECT_FALSE(renderer.m_State.m_SoftMask.IsEmpty());
    EXPECT_EQ(renderer.m_State.m_LineWidth, 2);
    EXPECT_TRUE(Run("/Mask gs /NoMask gs").empty());
    EXPECT_TRUE(renderer.m_State.m_SoftMask.IsEmpty());
    EXPECT_FALSE(renderer.m_State.m_SoftMaskBuffer);
}

TEST_F(RendererExtGState, TransferFunctionsEmptyTheColourCacheOnChange)
{
    struct Case
    {
        const char* text;
        bool cacheEmpty;
        bool blackGeneration;
        bool blackDefault;
    };
    const Case cases[] = {
        {"0.5 g /BG gs", true, true, false},
        {"/BG gs 0.5 g /BG gs", false, true, false},           // the same function again
        {"/BG gs 0.5 g /BGDefault gs", true, false, true},     // back to the default
        {"0.5 g /BGDefault gs", false, false, true},           // was the default already
        {"0.5 g /UCR gs", true, false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Run(c.text).empty()) << c.text;
        EXPECT_EQ(renderer.m_ColorCache.empty(), c.cacheEmpty) << c.text;
        EXPECT_EQ(!renderer.m_State.m_BlackGeneration.IsEmpty(), c.blackGeneration) << c.text;
        EXPECT_EQ(renderer.m_State.m_BlackGenerationDefault, c.blackDefault) << c.text;
    }
    EXPECT_FALSE(renderer.m_State.m_UndercolorRemoval.IsEmpty());
    EXPECT_FALSE(renderer.m_State.m_UndercolorRemovalDefault);
}

TEST_F(RendererExtGState, FontEntrySetsFontAndSize)
{
    EXPECT_TRUE(Run("/Font12 gs").empty());
    const ADP::Dictionary_FontPtr font = renderer.m_State.m_Font;
    EXPECT_FALSE(font.IsEmpty());
    EXPECT_EQ(renderer.m_State.m_FontSize, 12);
    EXPECT_TRUE(Run("/Font12 gs /Font20 gs").empty());
    EXPECT_TRUE(renderer.m_State.m_Font.IsSameObject(font));
    EXPECT_EQ(renderer.m_State.m_FontSize, 20);
}

TEST_F(RendererExtGState, ConstantAlphaBlendsOnTargetsWithoutAlpha)
{
    // Half red over white, for a fill, a stroke, a glyph blitted from its
    // bitmap, images, stencils and shading patterns: 255 x 0.5 rounds to
    // 128, and a channel going from 255 to 0 lands on 127.
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"fill", "/Half gs 1 0 0 rg 0 0 10 10 re f"},
        {"stroke", "/Half gs 1 0 0 RG 4 w 0 5 m 10 5 l S"},
        {"glyph", "/Half gs /Font12 gs 1 0 0 rg BT 0 1 Td (H) Tj ET"},
        {"inline image", "/Half gs 10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /RGB /BPC 1 ID \x80 EI"},
        {"inline stencil", "/Half gs 1 0 0 rg 10 0 0 10 0 0 cm BI /W 1 /H 1 /IM true ID " + std::string(1, '\0') +
                               " EI"},
        {"stencil", "/Half gs 1 0 0 rg 10 0 0 10 0 0 cm /Stencil Do"},
        {"shading pattern fill", "/Half gs /Pattern cs /Red scn 0 0 10 10 re f"},
        {"shading pattern stroke", "/Half gs /Pattern CS /Red SCN 4 w 0 5 m 10 5 l S"},
    };
    for (const auto& c : cases)
    {
        std::fill(buffer.begin(), buffer.end(), 255);
        EXPECT_TRUE(Run(c.content).empty()) << c.name;
        int darkest = 255;
        for (std::size_t i = 0; i < buffer.size(); i += 3)
        {
            EXPECT_EQ(buffer[i], 255) << c.name;
            darkest = std::min<int>(darkest, buffer[i + 1]);
        }
        EXPECT_EQ(darkest, 127) << c.name;
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
