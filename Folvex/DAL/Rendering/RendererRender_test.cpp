// The rendering entry and the interpreter loop: the page matrix, the device
// clip box, the option filters, the monitor, progress, and failures of
// single operators.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

using Testing::LoadOperators;
using Testing::RecordingMonitor;
using Testing::RecordingProgress;

// Runs the renderer over small RGB buffers with short operator texts, then checks either its
// members or the pixel bytes left in memory. Make builds a renderer over the fixture's buffer;
// Render varies the rectangle, rotation and rounding, while RenderText serves the tests about
// content, options and monitors. Errors that end a call are compared by their code through
// CodeThrown, whereas failures of single operators are collected as warnings. The state checks
// rely on Render leaving the last graphics state in m_State when it returns, with the stack of
// saved states empty.
class RendererRender : public Testing::RenderingTest
{
protected:
    // An RGB renderer of width x height over the page rectangle.
    std::unique_ptr<Renderer> Make(std::uint32_t width, std::uint32_t height, const RectAltUS& page)
    {
        // The renderer keeps drawing into this memory through a raw pointer, so a second Make may
        // move or overwrite what an earlier renderer uses. Rows are packed at 3 bytes a pixel, and
        // the zero fill means that a 255 found later was written by the renderer.
        buffer.assign(std::size_t(width) * height * 3, 0);
        return std::unique_ptr<Renderer>(
            new Renderer(buffer.data(), width, height, ColorSpace::SRGB, {}, false, 0, page));
    }

    // A resource dictionary with one form XObject /Fm0 and one image /Im0.
    static ADP::Dictionary_ResourcePtr XObjectResources()
    {
        ADP::Dictionary_ResourcePtr resources(new ADP::Dictionary_Resource());
        // The filter decides by the map that holds the name: the first one for images, the third
        // for forms. Empty streams are therefore enough to tell the two kinds of Do apart.
        resources->xObject.first["Im0"] = ADP::Stream_XObject_ImagePtr(new ADP::Stream_XObject_Image());
        resources->xObject.third["Fm0"] = ADP::Stream_XObject_FormPtr(new ADP::Stream_XObject_Form());
        return resources;
    }

    // Resources, monitor and progress are null and the options are the defaults, so the outcome
    // depends on the content, rectangle, rotation and adjustment alone. Exceptions pass through to
    // the caller.
    void Render(Renderer& renderer, const std::string& text, const RectAltUS& rect,
                const Bastra::RightAnglesDegs& rotation, Renderer::RectAdjustment adjustment)
    {
        ADP::Content::Operators list;
        LoadOperators(text, list);
        renderer.Render(core, rect, rotation, adjustment, list, ADP::Dictionary_ResourcePtr(), Renderer::Options(),
                        nullptr, nullptr);
    }

    // Has to keep its size and place for as long as a renderer from Make is in use.
    std::vector<std::uint8_t> buffer;
};

TEST_F(RendererRender, PageMatrixFillsTheBufferAtEveryRotation)
{
    // An origin away from zero brings the matrix's translation terms into play, and unequal sides
    // of 100 and 200 expose a swapped width and height.
    const RectAltUS page(10, 20, 110, 220);
    struct Case
    {
        std::uint16_t degrees;
        double lowerLeft[2];  // where the page's lower-left corner lands
        double upperRight[2]; // and its upper-right corner
    };
    // For 90 degrees the buffer is 200 x 100 and the matrix is (0, -1, 1, 0, -20, 110). The corner
    // (10, 20) goes to x = 20 - 20 = 0 and y = -10 + 110 = 100; (110, 220) goes to (200, 0).
    const Case cases[] = {
        {0, {0, 0}, {100, 200}},
        {90, {0, 100}, {200, 0}},
        {180, {100, 200}, {0, 0}},
        {270, {200, 0}, {0, 100}},
    };
    for (const Case& c : cases)
    {
        // A quarter turn needs the buffer's sides exchanged to keep one pixel per unit.
        const bool sideways = c.degrees % 180 != 0;
        auto renderer = Make(sideways ? 200 : 100, sideways ? 100 : 200, page);
        // With no operators to change it, the CTM read below is still the page matrix.
        Render(*renderer, "", page, Bastra::RightAnglesDegs(c.degrees, true), Renderer::NoAdjustment);
        double x = 10, y = 20;
        renderer->m_State.m_CTM.transform(&x, &y);
        EXPECT_NEAR(x, c.lowerLeft[0], 1e-9) << c.degrees;
        EXPECT_NEAR(y, c.lowerLeft[1], 1e-9) << c.degrees;
        x = 110, y = 220;
        renderer->m_State.m_CTM.transform(&x, &y);
        EXPECT_NEAR(x, c.upperRight[0], 1e-9) << c.degrees;
        EXPECT_NEAR(y, c.upperRight[1], 1e-9) << c.degrees;
        EXPECT_TRUE(renderer->m_BaseMatrix == renderer->m_State.m_CTM);
        // One pixel per unit along both device axes, turned or not.
        EXPECT_DOUBLE_EQ(renderer->m_ScaleX, 1.0) << c.degrees;
        EXPECT_DOUBLE_EQ(renderer->m_ScaleY, 1.0) << c.degrees;
        EXPECT_DOUBLE_EQ(renderer->m_DeviceScale, 1.0) << c.degrees;
    }
}

TEST_F(RendererRender, QuarterTurnSwapsTheScales)
{
    // 2 pixels per unit across the page's width, which runs down the buffer.
    auto renderer = Make(100, 200, RectAltUS(0, 0, 100, 200));
    Render(*renderer, "", renderer->m_PageRect, Bastra::RightAnglesDegs(90, true), Renderer::NoAdjustment);
    // Sideways, the X scale is buffer width over page height, 100 / 200, and the Y scale is buffer
    // height over page width, 200 / 100. The device scale is the larger of the two.
    EXPECT_DOUBLE_EQ(renderer->m_ScaleX, 0.5);
    EXPECT_DOUBLE_EQ(renderer->m_ScaleY, 2.0);
    EXPECT_DOUBLE_EQ(renderer->m_DeviceScale, 2.0);
}

TEST_F(RendererRender, DeviceClipBoxIsRoundedAsAsked)
{
    struct Case
    {
        // An int, so that the table can also hold 7, which names no adjustment and must leave the
        // values unrounded.
        int adjustment;
        double box[4];
    };
    // Boxes are low x, low y, high x, high y. Outward takes the floor of the low sides and the
    // ceiling of the high ones, and Inward the reverse. Nearest rounds halves away from zero, so
    // 30.5 becomes 31.
    const Case cases[] = {
        {Renderer::NoAdjustment, {10.2, 10.7, 20.1, 30.5}},
        {Renderer::Outward, {10, 10, 21, 31}},
        {Renderer::Inward, {11, 11, 20, 30}},
        {Renderer::Nearest, {10, 11, 20, 31}},
        {7, {10.2, 10.7, 20.1, 30.5}},
    };
    for (const Case& c : cases)
    {
        // One pixel per unit and no rotation keep device and user coordinates equal, so the box
        // differs from the rectangle by the rounding alone.
        auto renderer = Make(100, 100, RectAltUS(0, 0, 100, 100));
        Render(*renderer, "", RectAltUS(10.2, 10.7, 20.1, 30.5), Bastra::RightAnglesDegs(),
               static_cast<Renderer::RectAdjustment>(c.adjustment));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(renderer->m_DeviceClipBox[i], c.box[i], 1e-9) << c.adjustment << " corner " << i;
    }
}

TEST_F(RendererRender, PartOfThePageIsCutToThePage)
{
    auto renderer = Make(100, 100, RectAltUS(0, 0, 100, 100));
    Render(*renderer, "", RectAltUS(-50, -50, 500, 500), Bastra::RightAnglesDegs(), Renderer::NoAdjustment);
    EXPECT_EQ(std::vector<double>(renderer->m_DeviceClipBox, renderer->m_DeviceClipBox + 4),
              std::vector<double>({0, 0, 100, 100}));

    // The first rectangle merely touches the page's edge at x = 100, which the strict comparisons
    // do not count as overlap; the second lies above the page; the third has no width.
    for (const RectAltUS& rect : {RectAltUS(100, 0, 200, 100), RectAltUS(0, 150, 100, 300), RectAltUS(5, 5, 5, 50)})
        EXPECT_EQ(DAL::Testing::CodeThrown([&] {
                      Render(*renderer, "", rect, Bastra::RightAnglesDegs(), Renderer::NoAdjustment);
                  }),
                  "Folvex::ERR_WRONG_PARAM");
    ADP::Content::Operators none;
    // The rectangle is the valid whole page here, which leaves the null core as the sole reason to
    // throw.
    EXPECT_EQ(DAL::Testing::CodeThrown([&] {
                  renderer->Render(Core::Ptr(), renderer->m_PageRect, Bastra::RightAnglesDegs(),
                                   Renderer::NoAdjustment, none, ADP::Dictionary_ResourcePtr(), Renderer::Options(),
                                   nullptr, nullptr);
              }),
              "Folvex::ERR_WRONG_PARAM");
}

TEST_F(RendererRender, TheStrideOrdersTheRows)
{
    // A band along the bottom of the page: the last row in memory for a
    // stride of 0 or below, the first for one above.
    struct Case
    {
        std::int32_t stride;
        std::size_t bandRow;
    };
    // Four pixels of 3 bytes make a 12-byte row, so 12 and -12 are the packed strides in either
    // direction, and 0 must act like -12.
    const Case cases[] = {{0, 3}, {-12, 3}, {12, 0}};
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> pixels(4 * 4 * 3);
        Renderer renderer(pixels.data(), 4, 4, ColorSpace::SRGB, {}, false, c.stride, RectAltUS(0, 0, 4, 4));
        // The band lies exactly on pixel edges, so no partly covered pixels blur the comparison.
        RenderText(renderer, "0 g 0 0 4 1 re f");
        for (std::size_t row = 0; row < 4; ++row)
            EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + row * 12, pixels.begin() + row * 12 + 12),
                      std::vector<std::uint8_t>(12, row == c.bandRow ? 0 : 255))
                << "stride " << c.stride << " row " << row;
    }
}

TEST_F(RendererRender, ReportsProgressEveryHundredOperators)
{
    auto renderer = Make(10, 10, RectAltUS(0, 0, 10, 10));
    RecordingProgress empty;
    RenderText(*renderer, "", ADP::Dictionary_ResourcePtr(), Renderer::Options(), nullptr, &empty);
    // An empty list gives the range 0 to 0, for which the monitor is not shown at all.
    EXPECT_EQ(empty.shown, 0);

    std::string text;
    for (int i = 0; i < 250; ++i)
        text += "1 w\n";
    RecordingProgress progress;
    RenderText(*renderer, text, ADP::Dictionary_ResourcePtr(), Renderer::Options(), nullptr, &progress);
    EXPECT_EQ(progress.shown, 1);
    EXPECT_EQ(progress.range, std::make_pair(0LL, 250LL));
    // The loop reports after operators 100 and 200, and the call after the loop adds the final
    // 250.
    EXPECT_EQ(progress.positions, std::vector<long long>({100, 200, 250}));
    EXPECT_EQ(progress.hidden, 1);
}

TEST_F(RendererRender, AbortEndsTheRunWithAnEmptyStack)
{
    auto renderer = Make(10, 10, RectAltUS(0, 0, 10, 10));
    // The three unmatched q leave saved states on the stack at the moment of the abort.
    std::string text = "q q q 5 w\n";
    for (int i = 0; i < 300; ++i)
        text += "1 J\n";
    RecordingProgress progress;
    // The list holds 304 operators and the first report comes at 100, so the run stops with 204
    // still to do. The abort is raised outside the handler for single operators and therefore is
    // not turned into a warning.
    progress.abortAfter = 1;
    EXPECT_EQ(DAL::Testing::CodeThrown([&] {
                  RenderText(*renderer, text, ADP::Dictionary_ResourcePtr(), Renderer::Options(), nullptr, &progress);
              }),
              "Bastra::aborted");
    EXPECT_EQ(progress.positions, std::vector<long long>({100}));
    // Render clears the stack in its own catch before it throws on.
    EXPECT_TRUE(renderer->m_StateStack.empty());
    EXPECT_EQ(renderer->m_StackFloor, 0u);
    // The monitor is closed once even though an exception ended the run.
    EXPECT_EQ(progress.hidden, 1);

    // The renderer draws again from a fresh state.
    RenderText(*renderer, "q 2 w");
    // The q is never matched, yet the width stays 2: clearing the stack at the end discards the
    // saved states without restoring them.
    EXPECT_EQ(renderer->m_State.m_LineWidth, 2.0);
    EXPECT_TRUE(renderer->m_StateStack.empty());
}

TEST_F(RendererRender, OptionsFilterOperatorsBeforeTheMonitor)
{
    // The w stands between m and n on purpose: while a path is open it has no effect, so the line
    // width tells whether m was filtered out.
    const std::string text = "2 Tc 0 0 m 4 w n /Im0 Do /Fm0 Do BT ET 1 J";
    using namespace ADP::Content;
    // Do is listed once although the text has two, because the one for /Fm0 is not shown to the
    // monitor.
    const std::vector<int> all = {OperatorType_Tc, OperatorType_m, OperatorType_w, OperatorType_n,
                                  OperatorType_Do, OperatorType_BT, OperatorType_ET, OperatorType_J};
    struct Case
    {
        const char* what;
        void (*set)(Renderer::Options&);
        std::vector<int> seen;
        // 2 if Tc ran, 0 if the text filter dropped it.
        double charSpacing;
        // 1 is the default, kept when w falls inside an open path; 4 means that w was applied.
        double lineWidth;
    };
    const Case cases[] = {
        {"defaults", [](Renderer::Options&) {}, all, 2, 1},
        {"no text", [](Renderer::Options& o) { o.m_Text = false; },
         {OperatorType_m, OperatorType_w, OperatorType_n, OperatorType_Do, OperatorType_J}, 0, 1},
        // Without paths, m opens nothing, so w applies.
        {"no paths", [](Renderer::Options& o) { o.m_Paths = false; },
         {OperatorType_Tc, OperatorType_w, OperatorType_Do, OperatorType_BT, OperatorType_ET, OperatorType_J}, 2, 4},
        {"no images", [](Renderer::Options& o) { o.m_Images = false; },
         {OperatorType_Tc, OperatorType_m, OperatorType_w, OperatorType_n, OperatorType_BT, OperatorType_ET,
          OperatorType_J},
         2, 1},
        // A form Do never reaches the monitor: its content does.
        {"no forms", [](Renderer::Options& o) { o.m_Forms = false; }, all, 2, 1},
    };
    for (const Case& c : cases)
    {
        auto renderer = Make(10, 10, RectAltUS(0, 0, 10, 10));
        Renderer::Options options;
        c.set(options);
        RecordingMonitor monitor;
        RenderText(*renderer, text, XObjectResources(), options, &monitor);
        EXPECT_EQ(monitor.seen, c.seen) << c.what;
        EXPECT_EQ(renderer->m_State.m_CharSpacing, c.charSpacing) << c.what;
        EXPECT_EQ(renderer->m_State.m_LineWidth, c.lineWidth) << c.what;
        // No filter covers J, the last operator, so its effect shows that the run got to the end
        // in every case.
        EXPECT_EQ(renderer->m_State.m_LineCap, 1) << c.what;
    }
}

TEST_F(RendererRender, DeclinedOperatorsStillChangeState)
{
    auto renderer = Make(10, 10, RectAltUS(0, 0, 10, 10));
    RecordingMonitor monitor;
    // A refusal becomes the skip flag, which Dispatch hands to the operators that paint or end a
    // path; those that set state run regardless.
    monitor.answer = false;
    RenderText(*renderer, "q 3 w 2 J 1 0 0 1 5 5 cm 0 0 m W n Q 5 w", ADP::Dictionary_ResourcePtr(),
               Renderer::Options(), &monitor);
    EXPECT_EQ(monitor.seen.size(), 9u);
    EXPECT_EQ(renderer->m_State.m_LineWidth, 5.0);
    // Q brings back the cap saved by q, undoing the 2 J.
    EXPECT_EQ(renderer->m_State.m_LineCap, 0);
    // The declined n must still end the path and use up the pending W; otherwise both would leak
    // into the operators after it.
    EXPECT_FALSE(renderer->m_PathOpen);
    EXPECT_FALSE(renderer->m_ClipPending);
}

TEST_F(RendererRender, AFailingOperatorIsReportedAndTheRestDraws)
{
    struct Case
    {
        const char* what;
        std::string text;
        // The operator type at which the monitor throws, or 0 where the renderer itself raises the
        // error.
        int throwAt;
        std::string code;
    };
    const Case cases[] = {
        // Do needs resources to tell a form from an image.
        {"Do without resources", "/X Do 6 w", 0, "Folvex::ERR_PDF_STRUCTURE"},
        {"unknown colour space", "/CS9 cs 6 w", 0, "Folvex::ERR_PDF_STRUCTURE"},
        // What another library throws is turned into our error list.
        {"foreign exception", "1 J 6 w", ADP::Content::OperatorType_J, "C++::std::runtime_error"},
    };
    for (const Case& c : cases)
    {
        auto renderer = Make(10, 10, RectAltUS(0, 0, 10, 10));
        RecordingMonitor monitor;
        monitor.throwAt = c.throwAt;
        COS::Testing::WarningCollector warnings;
        RenderText(*renderer, c.text, ADP::Dictionary_ResourcePtr(), Renderer::Options(), &monitor);
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>({c.code})) << c.what;
        // The 6 w follows the failing operator, so its width proves that the loop went on.
        EXPECT_EQ(renderer->m_State.m_LineWidth, 6.0) << c.what;
    }
}

TEST_F(RendererRender, ANullOperatorEndsTheRun)
{
    auto renderer = Make(10, 10, RectAltUS(0, 0, 10, 10));
    ADP::Content::Operators list;
    LoadOperators("q q", list);
    // The null check stands outside the handler for single operators, so it ends the whole call
    // where a damaged operator would merely be reported.
    list.push_back(nullptr);
    EXPECT_EQ(DAL::Testing::CodeThrown([&] {
                  renderer->Render(core, renderer->m_PageRect, Bastra::RightAnglesDegs(), Renderer::NoAdjustment,
                                   list, ADP::Dictionary_ResourcePtr(), Renderer::Options(), nullptr, nullptr);
              }),
              "Folvex::ERR_INCONSISTENCY");
    EXPECT_TRUE(renderer->m_StateStack.empty());
    list.pop_back();
}

TEST_F(RendererRender, AOnePixelWideTargetChecksItsArgumentsAndDrawsNothing)
{
    // At this width CanDraw refuses, and Render returns before it resets the state or runs an
    // operator.
    auto renderer = Make(1, 5, RectAltUS(0, 0, 10, 10));
    RenderText(*renderer, "q 2 w 1 0 0 rg 0 0 5 5 re f");
    EXPECT_EQ(renderer->m_State.m_LineWidth, 1.0);
    // 1 x 5 pixels of 3 bytes, all still background, with no trace of the red fill.
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(15, 255));
    // The rectangle is checked ahead of CanDraw, so a bad one throws even on a target that draws
    // nothing.
    EXPECT_EQ(DAL::Testing::CodeThrown([&] {
                  Render(*renderer, "", RectAltUS(20, 20, 30, 30), Bastra::RightAnglesDegs(), Renderer::NoAdjustment);
              }),
              "Folvex::ERR_WRONG_PARAM");
}

// Painting without a soft mask, a pattern or a constant alpha leaves the
// coverage mask unwritten, so a page-size mask costs no memory then.
TEST_F(RendererRender, PlainPaintingWritesNoCoverageMaskRow)
{
    auto renderer = Make(40, 30, RectAltUS(0, 0, 40, 30));
    // Covers a fill and a stroke inside q and Q, then a stroke outside them.
    RenderText(*renderer, "q 0 0 1 rg 2 2 30 20 re f 3 w 0 0 m 40 30 l S Q 1 0 0 RG 5 5 m 30 5 l S");
    EXPECT_EQ(renderer->m_CoverageMask.own_rows(), 0u);
    // The mask still reads as full coverage everywhere, although it holds no rows of its own.
    EXPECT_EQ(renderer->m_CoverageMask.bytes(), std::vector<std::uint8_t>(40 * 30, 255));
}

TEST_F(RendererRender, EveryRenderStartsFromTheDefaultState)
{
    auto renderer = Make(10, 10, RectAltUS(0, 0, 10, 10));
    // Ends with an unmatched q, a doubled CTM, a text object and a path all left open, so that
    // each would show if it survived into the next call.
    RenderText(*renderer, "q 3 w 2 0 0 2 0 0 cm BT 0 0 m");
    EXPECT_TRUE(renderer->m_InTextObject);
    // Zero coverage over the whole page, which the next call has to set back to 255 within its
    // drawing area, here again the whole page.
    for (std::uint32_t y = 0; y < 10; ++y)
        std::fill_n(renderer->m_CoverageMask.writable_row(y), 10, 0);
    RenderText(*renderer, "");
    EXPECT_EQ(renderer->m_State.m_LineWidth, 1.0);
    EXPECT_FALSE(renderer->m_InTextObject);
    EXPECT_TRUE(renderer->m_StateStack.empty());
    // Ten pixels over ten units give 1; a leftover of the earlier cm would give 2.
    EXPECT_EQ(renderer->m_State.m_CTM.sx, 1.0);
    EXPECT_EQ(renderer->m_CoverageMask.bytes(), std::vector<std::uint8_t>(100, 255));
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
