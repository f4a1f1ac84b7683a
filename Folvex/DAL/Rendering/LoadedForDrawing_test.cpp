// What the renderer loads to draw and lets go of again: images with their
// soft masks, forms, the tiles of a pattern and images drawn again, each
// drawn as it is when everything was in memory before.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/DAL/Rendering/LoadedForDrawing.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// Objects 5 to 8 of the page: an RGB image with the soft mask 7, a gray
// image and a form that draws it; a tiling pattern (9) draws it too.
const std::vector<COS::ObjNo> Drawn = {5, 6, 7, 8};

std::string Image(const std::string& entries, const std::string& hex)
{
    return Testing::StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 "
                                 "/Filter /ASCIIHexDecode " +
                                     entries,
                                 hex + ">");
}

// Whether image 6 is in memory before each top-level Do.
class DoMonitor : public Testing::RecordingMonitor
{
public:
    explicit DoMonitor(const ADP::Memory::SwapablePtrBase& image) : m_Image(image) {}
    bool BeforeOperatorProcessing(const ADP::Content::Operator& op) override
    {
        if (op.m_Type == ADP::Content::OperatorType_Do)
            loaded.push_back(m_Image.IsLoaded());
        return Testing::RecordingMonitor::BeforeOperatorProcessing(op);
    }
    std::vector<bool> loaded;

private:
    ADP::Memory::SwapablePtrBase m_Image;
};

class LoadedForDrawingTest : public Testing::RenderingTest
{
protected:
    void SetUp() override
    {
        Testing::RenderingTest::SetUp();
        path = Path("drawn.pdf");
        const std::string tile = "q 5 0 0 5 0 0 cm /Im2 Do Q";
        WriteBytes(path,
                   Testing::OnePagePdf(
                       "[0 0 20 20]", "<< /XObject << /Im1 5 0 R /Im2 6 0 R /Fm 8 0 R >> /Pattern << /P 9 0 R >> >>",
                       "",
                       {Image("/ColorSpace /DeviceRGB /SMask 7 0 R", "FF0000 00FF00 0000FF 808080"),
                        Image("/ColorSpace /DeviceGray", "20 60 A0 E0"),
                        Image("/ColorSpace /DeviceGray", "FF 80 40 FF"),
                        Testing::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 20 20] "
                                              "/Resources << /XObject << /Im2 6 0 R >> >>",
                                              "q 20 0 0 20 0 0 cm /Im2 Do Q"),
                        Testing::StreamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 "
                                              "/BBox [0 0 5 5] /XStep 5 /YStep 5 "
                                              "/Resources << /XObject << /Im2 6 0 R >> >>",
                                              tile)}));
    }

    static ADP::Memory::SwapablePtrBase Handle(const Core::Ptr& core, COS::ObjNo number)
    {
        return core->m_Document.GetObjectPtr(COS::ObjID(number, 0));
    }

    // The content drawn over a white 20 x 20 RGB page of a document opened
    // anew (or the one given), with objects 5 to 8 in memory before when
    // loadedBefore is set; which of them are in memory after.
    std::vector<std::uint8_t> Draw(const std::string& content, bool loadedBefore, std::vector<bool>& loadedAfter,
                                   Renderer::Monitor* monitor = nullptr, Core::Ptr opened = Core::Ptr())
    {
        const Core::Ptr document = opened ? opened : OpenCore(path);
        const ADP::Dictionary_ResourcePtr resources = document->m_Pages.at(0)->resources;
        if (loadedBefore)
        {
            const ADP::Dictionary_Resource& r = *resources;
            r.xObject.first.at("Im1")->SMask.operator->();
            r.xObject.first.at("Im2").operator->();
            r.xObject.third.at("Fm").operator->();
        }
        std::vector<std::uint8_t> pixels(20 * 20 * 3, 255);
        Renderer renderer(pixels.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 20, 20));
        ADP::Content::Operators list;
        Testing::LoadOperators(content, list);
        renderer.Render(document, RectAltUS(0, 0, 20, 20), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list,
                        resources, Renderer::Options(), monitor, nullptr);
        EXPECT_EQ(renderer.m_LoadedForDrawing.KeptCount(), 0u);
        loadedAfter.clear();
        for (COS::ObjNo number : Drawn)
            loadedAfter.push_back(Handle(document, number).IsLoaded());
        return pixels;
    }

    std::string path;
};

TEST_F(LoadedForDrawingTest, WhatADrawingLoadedGoesAndWhatWasLoadedStays)
{
    for (const char* content :
         {"q 20 0 0 20 0 0 cm /Im1 Do Q", "/Fm Do", "/Pattern cs /P scn 0 0 20 20 re f",
          "q 10 0 0 10 0 10 cm /Im2 Do Q q 10 0 0 10 10 0 cm /Im2 Do Q q 10 0 0 10 10 10 cm /Im2 Do Q"})
    {
        SCOPED_TRACE(content);
        std::vector<bool> after;
        const std::vector<std::uint8_t> drawn = Draw(content, false, after);
        EXPECT_EQ(after, std::vector<bool>(Drawn.size(), false));
        EXPECT_NE(drawn, std::vector<std::uint8_t>(drawn.size(), 255)) << "something is drawn";
        EXPECT_TRUE(Draw(content, true, after) == drawn);
        EXPECT_EQ(after, std::vector<bool>(Drawn.size(), true));
    }
}

TEST_F(LoadedForDrawingTest, AnImageDrawnAgainStaysUntilTheCallEnds)
{
    const Core::Ptr document = OpenCore(path);
    const ADP::Memory::SwapablePtrBase image = Handle(document, 6);
    const struct
    {
        const char* content;
        std::vector<bool> loaded; // before each top-level Do
    } cases[] = {
        // Unloaded after the first drawing, kept after the second.
        {"/Im2 Do /Im2 Do /Im2 Do", {false, false, true}},
        // Kept from the tiles of the pattern.
        {"/Pattern cs /P scn 0 0 20 20 re f /Im2 Do", {true}},
        // The form's drawing counts as one of the image's.
        {"/Fm Do /Im2 Do /Im2 Do", {false, false, true}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.content);
        DoMonitor monitor(image);
        std::vector<bool> after;
        Draw(c.content, false, after, &monitor, document);
        EXPECT_EQ(monitor.loaded, c.loaded);
        EXPECT_FALSE(image.IsLoaded());
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
