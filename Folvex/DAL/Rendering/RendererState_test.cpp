// The graphics-state stack: q and Q with their guards, the floor that
// nested content cannot pop below, the depth limit, and the bracket around
// nested content.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/DAL/Rendering/Context.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

using Testing::LoadOperators;

class RendererState : public Testing::RenderingTest
{
protected:
    RendererState() : buffer(10 * 10 * 3), renderer(buffer.data(), 10, 10, ColorSpace::SRGB, {}, false, 0, Page()) {}

    static RectAltUS Page() { return RectAltUS(0, 0, 10, 10); }

    // Runs the text as nested content inside a Context, after the outer
    // text ran at the top level.
    void RunNested(const std::string& outer, const std::string& nested)
    {
        ADP::Content::Operators outerList;
        LoadOperators(outer, outerList);
        renderer.Render(core, Page(), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, outerList,
                        ADP::Dictionary_ResourcePtr(), Renderer::Options(), nullptr, nullptr);
        // Render leaves the stack empty; put the outer state back on it.
        renderer.m_StateStack.push_back(renderer.m_State);
        renderer.m_State.m_LineWidth = 4;
        ADP::Content::Operators list;
        LoadOperators(nested, list);
        Context context(renderer);
        renderer.ProcessOperators(Renderer::Options(), *core, ADP::Dictionary_ResourcePtr(), list, nullptr, nullptr);
    }

    std::vector<std::uint8_t> buffer;
    Renderer renderer;
};

TEST_F(RendererState, SaveAndRestoreFollowTheirGuards)
{
    struct Case
    {
        const char* text;
        double lineWidth;
    };
    const Case cases[] = {
        {"1 w q 2 w Q", 1},
        {"1 w q 2 w q 3 w Q", 2},
        {"Q Q 2 w", 2},                 // Q on an empty stack: nothing
        {"1 w q 2 w BT q 3 w ET Q", 1}, // q inside a text object saves nothing
        {"1 w q 2 w BT Q ET", 2},      // nor does Q restore there
        {"1 w 0 0 m q 5 w n", 1},       // an open path stops q and w
        {"1 w 0 0 m W q n", 1},         // so does a pending clip
    };
    for (const Case& c : cases)
    {
        RenderText(renderer, c.text);
        EXPECT_EQ(renderer.m_State.m_LineWidth, c.lineWidth) << c.text;
    }
    // The content reader refuses J 7; built directly, it is stored as it is.
    ADP::Content::Operator_J capSeven;
    capSeven.m_LineCapStyle = static_cast<ADP::Content::Operator_J::LineCapStyle>(7);
    renderer.ProcessOperator_J(capSeven);
    EXPECT_EQ(renderer.m_State.m_LineCap, 7);
}

TEST_F(RendererState, ParametersAreRestoredWithTheirState)
{
    RenderText(renderer, "[3 2] 1 d 2 j 4 M /Perceptual ri 0.5 i q [] 0 d 0 j 9 M /Saturation ri 2 i Q");
    EXPECT_EQ(renderer.m_State.m_DashArray, std::vector<double>({3, 2}));
    EXPECT_EQ(renderer.m_State.m_DashPhase, 1.0);
    EXPECT_EQ(renderer.m_State.m_LineJoin, 2);
    EXPECT_EQ(renderer.m_State.m_MiterLimit, 4.0);
    EXPECT_EQ(renderer.m_State.m_RenderingIntent, 3);
    EXPECT_EQ(renderer.m_State.m_Flatness, 0.5);
}

TEST_F(RendererState, ConcatenationAppliesTheOperandFirst)
{
    RenderText(renderer, "2 0 0 2 10 20 cm 1 0 0 1 5 5 cm");
    double x = 0, y = 0;
    renderer.m_State.m_CTM.transform(&x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(20.0, 30.0));
}

TEST_F(RendererState, SavesBeyondTheLimitAreCountedAndMatched)
{
    // The inner saves and restores balance although the stack stops
    // growing at its limit: the last Q restores the state of the first q.
    const std::size_t inner = Renderer::MaxStateDepth + 88;
    std::string text = "1 w q 2 w ";
    for (std::size_t i = 0; i < inner; ++i)
        text += "q ";
    text += "3 w ";
    for (std::size_t i = 0; i < inner; ++i)
        text += "Q ";
    RenderText(renderer, text);
    EXPECT_EQ(renderer.m_State.m_LineWidth, 2.0);
    RenderText(renderer, text + "Q");
    EXPECT_EQ(renderer.m_State.m_LineWidth, 1.0);
}

// Outside a glyph procedure the glyph metrics are read and change nothing:
// not the state, not the path under construction.
TEST_F(RendererState, GlyphMetricsChangeNothing)
{
    RenderText(renderer, "2 w 0 0 m 1000 0 d0 1000 0 0 0 1000 1000 d1 10 0 l");
    renderer.ProcessOperator_d0();
    renderer.ProcessOperator_d1();
    EXPECT_EQ(renderer.m_State.m_LineWidth, 2.0);
    EXPECT_TRUE(renderer.m_PathOpen);
    EXPECT_EQ(renderer.m_CurrentPath.total_vertices(), 2u);
}

TEST_F(RendererState, NestedContentCannotPopOuterStates)
{
    for (const char* nested : {"q q 9 w", "Q Q 9 w", "Q q 9 w 0 0 m", "BT 9 w"})
    {
        RunNested("q 2 w q 3 w", nested);
        // The outer state, with the outer stack of the page intact.
        EXPECT_EQ(renderer.m_State.m_LineWidth, 4.0) << nested;
        EXPECT_EQ(renderer.m_StateStack.size(), 1u) << nested;
        EXPECT_EQ(renderer.m_StackFloor, 0u) << nested;
        EXPECT_FALSE(renderer.m_PathOpen || renderer.m_InTextObject || renderer.m_ClipPending) << nested;
        renderer.ProcessOperator_Q();
        EXPECT_EQ(renderer.m_State.m_LineWidth, 3.0) << nested;
    }
}

TEST_F(RendererState, ContextRestoresTheOuterFlagsAndMatrices)
{
    RenderText(renderer, "BT 1 0 0 1 7 8 Tm 0 0 m");
    const agg::trans_affine base = renderer.m_BaseMatrix;
    {
        Context context(renderer);
        EXPECT_FALSE(renderer.m_InTextObject);
        EXPECT_TRUE(renderer.m_TextMatrix.is_identity());
        renderer.m_BaseMatrix = agg::trans_affine_scaling(3);
        renderer.ProcessOperator_BT();
        renderer.m_TextMatrix = agg::trans_affine_translation(1, 1);
    }
    EXPECT_TRUE(renderer.m_InTextObject);
    EXPECT_EQ(renderer.m_TextMatrix.tx, 7.0);
    EXPECT_EQ(renderer.m_TextLineMatrix.ty, 8.0);
    EXPECT_TRUE(renderer.m_BaseMatrix == base);
    EXPECT_TRUE(renderer.m_StateStack.empty());
}

TEST_F(RendererState, RestoreNamesTheRestoredColourSpaceAndRepaints)
{
    RenderText(renderer, "1 0 0 RG 0 0 1 rg q 0.5 G 0.25 g Q");
    EXPECT_EQ(renderer.m_StrokeColorSpaceName, "DeviceRGB");
    EXPECT_EQ(renderer.m_FillColorSpaceName, "DeviceRGB");
    const agg::rgba8 stroke = renderer.m_RGBChain->stroke.color();
    const agg::rgba8 fill = renderer.m_RGBChain->fill.color();
    EXPECT_EQ(std::vector<int>({stroke.r, stroke.g, stroke.b, stroke.a}), std::vector<int>({255, 0, 0, 255}));
    EXPECT_EQ(std::vector<int>({fill.r, fill.g, fill.b, fill.a}), std::vector<int>({0, 0, 255, 255}));
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
