// Soft masks byte for byte: backdrops and transfer functions, the state the
// mask's group runs in, masks that set themselves, and the mask in force
// after q/Q and after a failure.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Rendering/PageBuffer.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

std::string Form(const std::string& entries, const std::string& content)
{
    return Testing::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] " + entries, content);
}

class RendererSoftMask : public Testing::RenderingTest
{
protected:
    RendererSoftMask() : buffer(10 * 10), renderer(buffer.data(), 10, 10, ColorSpace::Gray18, {}, false, 0, Page()) {}

    static RectAltUS Page() { return RectAltUS(0, 0, 10, 10); }

    void Open(const std::string& resources, const std::vector<std::string>& objects)
    {
        const std::string path = Path("masks.pdf");
        WriteBytes(path, Testing::OnePagePdf("[0 0 10 10]", resources, "", objects));
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        document = OpenCore(path);
        pageResources = document->GetContent(document->m_Pages.at(0))->GetResources();
    }

    std::vector<std::string> Run(const std::string& text)
    {
        COS::Testing::WarningCollector warnings;
        ADP::Content::Operators list;
        Testing::LoadOperators(text, list);
        renderer.Render(document, Page(), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list, pageResources,
                        Renderer::Options(), nullptr, nullptr);
        return warnings.Codes();
    }

    // The first byte of the state's mask and of the coverage mask; -1 when
    // no mask is in force.
    std::pair<int, int> Mask() const
    {
        const auto& state = renderer.m_State;
        return {state.m_SoftMaskBuffer ? int(state.m_SoftMaskBuffer[0]) : -1, int(renderer.m_CoverageMask.row(0)[0])};
    }

    std::vector<std::uint8_t> buffer;
    Renderer renderer;
    Core::Ptr document;
    ADP::Dictionary_ResourcePtr pageResources;
};

// Outside its group's area a soft mask is its backdrop's one value: the
// coverage mask shares a row of it there instead of a page of copies.
TEST_F(RendererSoftMask, RowsOutsideTheGroupShareOneRow)
{
    Open("<< /ExtGState << /E << /SMask << /S /Luminosity /G 5 0 R >> >> >> >>",
         {Form("/Group << /S /Transparency /CS /DeviceGray >>", "1 g 0 0 10 10 re f")});
    const RectAltUS page(0, 0, 400, 400);
    std::vector<std::uint8_t> pixels(400 * 400);
    Renderer large(pixels.data(), 400, 400, ColorSpace::Gray18, {}, false, 0, page);
    ADP::Content::Operators list;
    Testing::LoadOperators("/E gs 0 g 0 0 400 400 re f", list);
    large.Render(document, page, Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list, pageResources,
                 Renderer::Options(), nullptr, nullptr);
    // The group's 10 rows at the foot of the page and the margin of its area.
    EXPECT_LE(large.m_CoverageMask.own_rows(), 16u);
    EXPECT_LT(pixels[399 * 400 + 5], 10);
    EXPECT_GT(pixels[399 * 400 + 20], 245);
    EXPECT_GT(pixels[200 * 400 + 5], 245);
}

// Group after group down a tall page, each under a soft mask: their
// buffers are taken again and hold, in memory, about one group's area
// rather than every area any group wrote.
TEST_F(RendererSoftMask, GroupsAllOverThePageHoldAboutOneAreaInMemory)
{
    Open("<< /ExtGState << /E << /SMask << /S /Luminosity /G 5 0 R >> >> >> /XObject << /F 6 0 R >> >>",
         {Form("/Group << /S /Transparency /CS /DeviceGray >>", "0.5 g 0 0 10 10 re f"),
          Form("/Group << /S /Transparency >>", "0 g 0 0 10 10 re f")});
    const RectAltUS page(0, 0, 400, 3200);
    std::vector<std::uint8_t> pixels(400 * 3200, 0);
    Renderer tall(pixels.data(), 400, 3200, ColorSpace::Gray18, {}, false, 0, page);
    std::string content;
    for (int k = 0; k < 16; ++k)
        content += "q 1 0 0 1 " + std::to_string(20 * k) + " " + std::to_string(200 * k) + " cm /E gs /F Do Q ";
    ADP::Content::Operators list;
    Testing::LoadOperators(content, list);
    tall.Render(document, page, Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list, pageResources,
                Renderer::Options(), nullptr, nullptr);
    // Each group paints black through its mask of half gray onto white.
    const std::size_t top = std::size_t(3200 - 15 * 200 - 5) * 400 + 15 * 20 + 5;
    EXPECT_NEAR(pixels[top], 127, 3);
    std::size_t resident = 0;
    for (const auto& spare : tall.m_SpareBuffers)
        resident += ResidentBytes(spare.second.get(), spare.first);
    // An area is 14 rows of 800 bytes in both buffers; sixteen of them
    // would be ten times as much.
    EXPECT_LE(resident, std::size_t(64) << 10);
}

TEST_F(RendererSoftMask, BuildsEachPixelFromItsGroupBackdropAndTransfer)
{
    // Empty groups of each colour space leave the backdrop; W paints white
    // at the outer constant alpha, which the group's content must not see.
    Open("<< /ExtGState << /E << /SMask << /S /Luminosity /G 5 0 R >> >>"
         " /EW << /SMask << /S /Luminosity /G 5 0 R /BC [1] >> >>"
         " /EO << /SMask << /S /Luminosity /G 5 0 R /BC [1.2] >> >>"
         " /RW << /SMask << /S /Luminosity /G 6 0 R /BC [1 1 1] >> >>"
         " /KW << /SMask << /S /Luminosity /G 7 0 R /BC [0 0 0 0] >> >>"
         " /A << /SMask << /S /Alpha /G 8 0 R >> >>"
         " /W << /ca 0.5 /SMask << /S /Luminosity /G 9 0 R >> >>"
         " /T << /SMask << /S /Luminosity /G 10 0 R /TR 11 0 R >> >>"
         " /I << /SMask << /S /Luminosity /G 10 0 R /TR 12 0 R >> >>"
         " /NG << /SMask << /S /Luminosity /G 13 0 R >> >>"
         " /NGW << /SMask << /S /Luminosity /G 14 0 R /BC [1] >> >>"
         " /BS << /SMask << /S /Luminosity /G 6 0 R /BC [1 1] >> >>"
         " /TH << /SMask << /S /Luminosity /G 9 0 R /TR 15 0 R >> >>"
         " /TL << /SMask << /S /Luminosity /G 10 0 R /TR 16 0 R >> >> >> >>",
         {Form("/Group << /S /Transparency /CS /DeviceGray >>", ""),
          Form("/Group << /S /Transparency /CS /DeviceRGB >>", ""),
          Form("/Group << /S /Transparency /CS /DeviceCMYK >>", ""), Form("/Group << /S /Transparency >>", ""),
          Form("/Group << /S /Transparency /CS /DeviceGray >>", "1 g 0 0 10 10 re f"),
          Form("/Group << /S /Transparency /CS /DeviceGray >>", "0.16863 g 0 0 10 10 re f"),
          "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>",
          "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>",
          // Group forms without group attributes.
          Form("", "1 g 0 0 10 10 re f"), Form("", ""),
          // Transfers beyond 0 to 1: 2x, and 2x - 0.5.
          "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [2] /N 1 >>",
          "<< /FunctionType 2 /Domain [0 1] /C0 [-0.5] /C1 [1.5] /N 1 >>"});
    struct Case
    {
        const char* state;
        int mask;
    };
    const Case cases[] = {
        {"E", 0},   {"EW", 255},
        {"EO", 255}, // a backdrop above 1 is clamped, never wrapped round
        {"RW", 255}, {"KW", 254}, {"A", 0},
        {"W", 255}, // the group's content paints at alpha 1
        {"T", 211}, // 43 through 1 - x, truncated
        {"I", 43},
        // Without group attributes the group draws without alpha in the
        // target's space, over the backdrop.
        {"NG", 255}, {"NGW", 255},
        // Transfer outputs beyond 0 to 1 stop at the ends, never wrapped
        // round (255 would become 254, 43 would become 215).
        {"TH", 255}, {"TL", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Run("/" + std::string(c.state) + " gs").empty()) << c.state;
        EXPECT_EQ(Mask(), std::make_pair(c.mask, c.mask)) << c.state;
    }
    // A backdrop of fewer numbers than the group's space has components.
    EXPECT_EQ(Run("/BS gs"), std::vector<std::string>{"C++::std::out_of_range"});
}

TEST_F(RendererSoftMask, MaskInForceFollowsTheStateAndLimitsEveryPaint)
{
    Open("<< /ExtGState << /Half << /SMask << /S /Luminosity /G 5 0 R >> >>"
         " /Self << /SMask << /S /Luminosity /G 6 0 R >> >> /None << /SMask /None >>"
         " /Bad << /SMask << /S /Luminosity /G 5 0 R /TR 7 0 R >> >> >>"
         " /XObject << /F 8 0 R >> >>",
         {Form("/Group << /S /Transparency /CS /DeviceGray >>", "0.5 g 0 0 10 10 re f"),
          // Its group sets the mask being built.
          Form("/Group << /S /Transparency /CS /DeviceGray >> /Resources << /ExtGState << /Self << /SMask << /S "
               "/Luminosity /G 6 0 R >> >> >> >>",
               "/Self gs 1 g 0 0 10 10 re f"),
          // Two outputs: no transfer function.
          "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1 1] /N 1 >>",
          // A form painting black: its content runs without the mask, and it
          // is masked once as a whole.
          Form("/Group << /S /Transparency >>", "0 g 0 0 10 10 re f")});
    const std::uint8_t* target = renderer.m_RenderingBuffer.buf();
    struct Case
    {
        const char* text;
        std::vector<std::string> warnings;
        std::pair<int, int> mask;
        int pixel; // -1: not looked at
    };
    const Case cases[] = {
        // Paths are masked: black at 128 over white.
        {"/Half gs 0 g 0 0 10 10 re f", {}, {128, 128}, 127},
        {"/Half gs /F Do", {}, {128, 128}, 126},
        {"/Half gs q /None gs Q", {}, {128, 128}, -1},
        {"q /Half gs Q", {}, {-1, 255}, -1},
        {"/Half gs /None gs 0 g 0 0 10 10 re f", {}, {-1, 255}, 0},
        // The inner use of the mask does not run its group again: it masks
        // out everything, so the white painted after it leaves the outer
        // mask at its backdrop.
        {"/Self gs", {"Folvex::ERR_PDF_STRUCTURE"}, {0, 0}, -1},
        // A mask that fails leaves the one in force.
        {"/Half gs /Bad gs", {"Folvex::ERR_SMALL_BUFFER"}, {128, 128}, -1},
    };
    for (const Case& c : cases)
    {
        std::fill(buffer.begin(), buffer.end(), 255);
        EXPECT_EQ(Run(c.text), c.warnings) << c.text;
        EXPECT_EQ(Mask(), c.mask) << c.text;
        if (c.pixel >= 0)
            EXPECT_EQ(buffer[55], c.pixel) << c.text;
        EXPECT_EQ(renderer.m_RenderingBuffer.buf(), target) << c.text;
        EXPECT_EQ(renderer.m_ColorSpace, ColorSpace::Gray18) << c.text;
        EXPECT_FALSE(renderer.m_HasAlpha) << c.text;
        EXPECT_TRUE(renderer.m_ContentInProgress.empty()) << c.text;
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
