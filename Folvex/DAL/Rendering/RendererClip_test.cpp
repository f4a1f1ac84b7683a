// Clipping: W and W* with n and the painting operators, intersections of
// successive clips, q and Q, and the cases that leave an empty clip.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

class RendererClip : public Testing::GrayTargetTest
{
};

// A five-pointed star drawn as one self-crossing polygon, centre near
// (10, 9).
const std::string Star = "10 19 m 4 1 l 19 12 l 1 12 l 16 1 l h ";

TEST_F(RendererClip, ClipsWhatFollowsByTheRuleGiven)
{
    struct Case
    {
        const char* content;
        std::vector<std::vector<int>> black; // pixels (x, y) painted
        std::vector<std::vector<int>> white; // pixels left alone
    };
    const std::vector<Case> cases = {
        // Only the overlap of the clip and the fill is painted.
        {"0 0 10 10 re W n 5 5 10 10 re f", {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}, {14, 14}}},
        // The fill of re W f is cut by the old clip; the rectangle clips
        // what follows.
        {"0 0 10 10 re W f 5 5 10 10 re f", {{1, 1}, {9, 9}}, {{12, 12}}},
        // Construction operators after W are ignored.
        {"0 0 m 10 0 l 10 10 l W 12 12 m 18 12 l 18 18 l n 0 0 20 20 re f", {{8, 2}}, {{2, 8}, {15, 15}}},
        // Successive clips intersect.
        {"0 0 12 12 re W n 6 6 12 12 re W n 0 0 20 20 re f", {{7, 7}, {11, 11}}, {{3, 3}, {15, 15}, {3, 10}}},
        // A clip of two points, or outside the target, is empty.
        {"0 0 m 10 10 l W n 0 0 20 20 re f", {}, {{5, 5}, {15, 2}}},
        {"30 30 5 5 re W n 0 0 20 20 re f", {}, {{5, 5}, {15, 2}}},
        // W before its path clips with the path the next painting operator
        // ends, as other renderers draw it; with no path it clips nothing.
        {"W 0 0 10 10 re n 0 0 20 20 re f", {{5, 5}}, {{15, 15}, {15, 5}}},
        {"W* 0 0 10 10 re f 0 0 20 20 re f", {{5, 5}}, {{15, 15}, {15, 5}}},
        {"W 0 0 10 10 re S 0 0 20 20 re f", {{5, 5}}, {{15, 15}, {15, 5}}},
        {"W n 0 0 20 20 re f", {{5, 5}, {15, 15}}, {}},
        // q and Q: the clip set between them is gone after Q.
        {"q 0 0 5 5 re W n Q 0 0 20 20 re f", {{2, 2}, {15, 15}}, {}},
        // Even-odd fill of nested squares under a clip: the hole stays, the
        // ring is cut.
        {"0 0 15 20 re W n 2 2 m 18 2 l 18 18 l 2 18 l h 6 6 m 14 6 l 14 14 l 6 14 l h f*",
         {{3, 10}, {14, 3}},
         {{10, 10}, {16, 3}}},
    };
    for (const Case& c : cases)
    {
        Draw(c.content);
        for (const std::vector<int>& p : c.black)
            EXPECT_EQ(At(p[0], p[1]), 0) << c.content << " at " << p[0] << " " << p[1];
        for (const std::vector<int>& p : c.white)
            EXPECT_EQ(At(p[0], p[1]), 255) << c.content << " at " << p[0] << " " << p[1];
    }

    // The non-zero star clips its centre in, the even-odd one out; a W*
    // after W is ignored.
    struct StarCase
    {
        std::string clip;
        int centre;
    };
    const StarCase stars[] = {{"W n", 0}, {"W* n", 255}, {"W W* n", 0}};
    for (const StarCase& c : stars)
    {
        Draw(Star + c.clip + " 0 0 20 20 re f");
        EXPECT_EQ(At(10, 8), c.centre) << c.clip;
        EXPECT_EQ(At(9, 15), 0) << c.clip; // in the top point
        EXPECT_EQ(At(2, 2), 255) << c.clip;
    }
}

TEST_F(RendererClip, OptionsAndTheMonitorCanLeaveTheClipAlone)
{
    Renderer::Options noClip;
    noClip.m_Clip = false;
    Draw("0 0 5 5 re W n 0 0 20 20 re f", noClip);
    EXPECT_EQ(At(15, 15), 0);
    EXPECT_FALSE(renderer.m_State.m_ClipPathSet);

    // A declined n discards the path without clipping.
    Testing::RecordingMonitor monitor;
    monitor.answer = false;
    std::fill(pixels.begin(), pixels.end(), 255);
    RenderText(renderer, "0 0 5 5 re W n", ADP::Dictionary_ResourcePtr(), Renderer::Options(), &monitor);
    EXPECT_FALSE(renderer.m_State.m_ClipPathSet);
    EXPECT_FALSE(renderer.m_PathOpen || renderer.m_ClipPending);

    // Without any clip the clip path stays unset, so painting skips the
    // polygon clipper; Q brings that back.
    Draw("q 0 0 5 5 re W n Q");
    EXPECT_FALSE(renderer.m_State.m_ClipPathSet);
    Draw("0 0 5 5 re W n");
    EXPECT_TRUE(renderer.m_State.m_ClipPathSet);
    Draw("0 0 m 10 10 l W n");
    EXPECT_TRUE(renderer.m_State.m_ClipPathSet);
    EXPECT_EQ(renderer.m_State.m_ClipPath.total_vertices(), 0u);
}

// A text object ended in a mode above the clipping modes (one made in
// memory: content cannot say it) clips as they do: with no outlines
// collected, to nothing.
TEST_F(RendererClip, TextModesAboveSevenClipAsTheClippingModes)
{
    for (const int mode : {7, 8, 100})
    {
        ADP::Content::Operators list;
        Testing::LoadOperators("BT", list);
        ADP::Content::Operator_Tr tr;
        tr.m_TextRenderingMode = static_cast<ADP::Content::Operator_Tr::TextRenderingMode>(mode);
        list.Consume(tr);
        Testing::LoadOperators("ET 0 g 0 0 20 20 re f", list);
        DrawOperators(list);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 255), 400) << mode;
    }
}

TEST_F(RendererClip, ANonFiniteMatrixClipsAndPaintsNothing)
{
    ADP::Content::Operators list;
    ADP::Content::Operator_cm cm;
    cm.m_A = std::numeric_limits<double>::quiet_NaN();
    cm.m_D = 1;
    list.Consume(cm);
    Testing::LoadOperators("0 0 20 20 re f 0 0 20 20 re W n", list);
    DrawOperators(list);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 255), 400);
    EXPECT_TRUE(renderer.m_State.m_ClipPathSet);
    EXPECT_EQ(renderer.m_State.m_ClipPath.total_vertices(), 0u);
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
