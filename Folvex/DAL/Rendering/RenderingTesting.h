// Shared pieces of the renderer's tests: a library started for the suite
// with an empty document core, operator lists from content text, a monitor
// and a progress monitor that record what they are told, and a page of a
// PDF file rendered into a PGM, PPM or PAM image, for comparing with other
// renderers' output.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Core/InheritedAttributes.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/ContentTesting.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace Testing {

// Appends the typed operators of the content text to the list.
inline void LoadOperators(const std::string& text, ADP::Content::Operators& list)
{
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(text), PDF_1_7, false, list);
}

// Records every call; answers `answer` to each operator and throws
// `throwAt` (when not 0) from the operator with that type code.
class RecordingMonitor : public Renderer::Monitor
{
public:
    bool BeforeOperatorProcessing(const ADP::Content::Operator& op) override
    {
        seen.push_back(static_cast<int>(op.m_Type));
        if (throwAt != 0 && static_cast<int>(op.m_Type) == throwAt)
            throw std::runtime_error("monitor failure");
        return answer;
    }
    void EnteringXObjectForm(const std::string& name) override { forms.push_back("enter " + name); }
    void ExitingXObjectForm(const std::string& name) override { forms.push_back("exit " + name); }

    bool answer = true;
    int throwAt = 0;
    std::vector<int> seen;
    std::vector<std::string> forms;
};

// Shows the work range unchanged, records the positions, and asks to abort
// once `abortAfter` positions were set (never when negative).
class RecordingProgress : public Bastra::ProgressMonitor
{
public:
    bool Show(long long& from, long long& to) override
    {
        ++shown;
        range = {from, to};
        return true;
    }
    void SetProgress(long long position) override { positions.push_back(position); }
    void Hide() override { ++hidden; }
    bool Abort() override { return abortAfter >= 0 && static_cast<long long>(positions.size()) >= abortAfter; }

    int shown = 0;
    int hidden = 0;
    long long abortAfter = -1;
    std::pair<long long, long long> range{0, 0};
    std::vector<long long> positions;
};

class RenderingTest : public DAL::Testing::CoreTest
{
protected:
    void SetUp() override
    {
        DAL::Testing::CoreTest::SetUp();
        core = boost::make_shared<Core>(DAL::Testing::StandardOptions());
    }

    // Renders the content text over the whole page of the renderer.
    void RenderText(Renderer& renderer, const std::string& text, ADP::Dictionary_ResourcePtr resources =
                                                                     ADP::Dictionary_ResourcePtr(),
                    const Renderer::Options& options = Renderer::Options(), Renderer::Monitor* monitor = nullptr,
                    Bastra::ProgressMonitor* progress = nullptr)
    {
        ADP::Content::Operators list;
        LoadOperators(text, list);
        renderer.Render(core, renderer.m_PageRect, Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list,
                        resources, options, monitor, progress);
    }

    Core::Ptr core;
};

// A rendered page as the PNM family writes it: PGM (P5) for gray, PPM (P6)
// for RGB, PAM (P7) for everything else; rows top first.
struct RenderedPage
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::vector<std::uint8_t> pixels;

    void Write(const std::string& path, bool alpha, bool cmyk) const
    {
        std::ofstream out(path, std::ios::binary);
        if (depth == 1)
            out << "P5\n" << width << " " << height << "\n255\n";
        else if (depth == 3)
            out << "P6\n" << width << " " << height << "\n255\n";
        else
            out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH " << depth << "\nMAXVAL 255\nTUPLTYPE "
                << (cmyk ? (alpha ? "CMYK_ALPHA" : "CMYK") : (depth == 2 ? "GRAYSCALE_ALPHA" : "RGB_ALPHA"))
                << "\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    }
};

// Renders page `index` (from 0) of the core's document at the resolution,
// over its crop box and with its rotation, as a viewer shows it.
inline RenderedPage RenderPage(Core::Ptr core, std::size_t index, double dpi, ColorSpace space, bool alpha,
                               Renderer::Monitor* monitor = nullptr)
{
    const ADP::Dictionary_PagePtr pageObject = core->m_Pages.at(index);
    Page page(core, pageObject);
    const RectAltUS box = page.GetCropBox();
    const Bastra::RightAnglesDegs rotation = page.GetRotation();
    const double scale = dpi / 72.0;
    std::uint32_t width = static_cast<std::uint32_t>(std::ceil(box.GetWidth() * scale - 0.5));
    std::uint32_t height = static_cast<std::uint32_t>(std::ceil(box.GetHeight() * scale - 0.5));
    if (rotation.IsSideways())
        std::swap(width, height);
    RenderedPage result;
    result.width = width;
    result.height = height;
    result.depth = Renderer::BytesPerPixel(space, alpha);
    result.pixels.assign(std::size_t(width) * height * result.depth, 0);
    Renderer renderer(result.pixels.data(), width, height, space, {}, alpha, 0, box);
    Content::Ptr content = core->GetContent(pageObject);
    renderer.Render(core, box, rotation, Renderer::NoAdjustment, content->GetOperators(), content->GetResources(),
                    Renderer::Options(), monitor, nullptr);
    return result;
}

} // namespace Testing
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
