// Shared pieces of the renderer's tests: a library started for the suite
// with an empty document core, operator lists from content text, a monitor
// and a progress monitor that record what they are told, and a page of a
// PDF file rendered into a PGM, PPM or PAM image, for comparing with other
// renderers' output.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// A 20 x 20 gray target whose page maps one unit onto one pixel.
class GrayTargetTest : public RenderingTest
{
protected:
    GrayTargetTest() : pixels(20 * 20, 0), renderer(pixels.data(), 20, 20, ColorSpace::Gray18, {}, false, 0, page) {}

    // The gray byte at the pixel whose lower left corner is (x, y).
    int At(int x, int y) const { return pixels[std::size_t(19 - y) * 20 + x]; }

    // The rows top first, one character per pixel: '#' black, '.' white,
    // '+' anything between.
    std::string Picture() const
    {
        std::string picture;
        for (int y = 19; y >= 0; --y)
        {
            for (int x = 0; x < 20; ++x)
                picture += At(x, y) == 0 ? '#' : At(x, y) == 255 ? '.' : '+';
            picture += '\n';
        }
        return picture;
    }

    // Draws the content over a white target.
    void Draw(const std::string& content, const Renderer::Options& options = Renderer::Options())
    {
        std::fill(pixels.begin(), pixels.end(), 255);
        RenderText(renderer, content, ADP::Dictionary_ResourcePtr(), options);
    }

    // Draws an operator list over a white target, into the part of the
    // page given (empty: the whole page).
    void DrawOperators(const ADP::Content::Operators& list, const RectAltUS& part = RectAltUS(0, 0, 0, 0))
    {
        std::fill(pixels.begin(), pixels.end(), 255);
        renderer.Render(core, part.GetX1() > part.GetX0() ? part : page, Bastra::RightAnglesDegs(),
                        Renderer::NoAdjustment, list, ADP::Dictionary_ResourcePtr(), Renderer::Options(), nullptr,
                        nullptr);
    }

    // The pixels inked in row y, as a string of '#' and '.'.
    std::string Row(int y) const
    {
        std::string row;
        for (int x = 0; x < 20; ++x)
            row += At(x, y) == 0 ? '#' : At(x, y) == 255 ? '.' : '+';
        return row;
    }

    RectAltUS page{0, 0, 20, 20};
    std::vector<std::uint8_t> pixels;
    Renderer renderer;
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

// Reads a binary PGM (P5) or PPM (P6) file with maxval 255, as other
// renderers write them; an empty page for anything else.
inline RenderedPage ReadPnm(const std::string& path)
{
    RenderedPage page;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    unsigned maxval = 0;
    in >> magic >> page.width >> page.height >> maxval;
    in.get();
    if (!in || (magic != "P5" && magic != "P6") || maxval != 255)
        return RenderedPage();
    page.depth = magic == "P5" ? 1 : 3;
    page.pixels.resize(std::size_t(page.width) * page.height * page.depth);
    in.read(reinterpret_cast<char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
    return in ? page : RenderedPage();
}

// The number of samples of two images that differ by more than tolerance,
// leaving out a band of `band` pixels around the edges of either image
// (pixels that differ from a neighbour by more than tolerance), where
// anti-aliasing rightly differs between renderers. Images of another size
// or depth count every sample.
inline std::size_t CountDifferences(const RenderedPage& a, const RenderedPage& b, int tolerance, int band = 2)
{
    if (a.width != b.width || a.height != b.height || a.depth != b.depth || a.pixels.size() != b.pixels.size())
        return std::max(a.pixels.size(), b.pixels.size()) + 1;
    const long w = a.width, h = a.height, d = a.depth;
    auto differ = [&](const RenderedPage& p, long i, long j) {
        for (long c = 0; c < d; ++c)
            if (std::abs(int(p.pixels[i * d + c]) - int(p.pixels[j * d + c])) > tolerance)
                return true;
        return false;
    };
    std::vector<bool> edge(a.pixels.size() / d, false);
    for (const RenderedPage* p : {&a, &b})
        for (long y = 0; y < h; ++y)
            for (long x = 0; x < w; ++x)
            {
                const long i = y * w + x;
                if (x + 1 < w && differ(*p, i, i + 1))
                    edge[i] = edge[i + 1] = true;
                if (y + 1 < h && differ(*p, i, i + w))
                    edge[i] = edge[i + w] = true;
            }
    std::size_t count = 0;
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x)
        {
            bool inBand = false;
            for (long v = std::max(0L, y - band); v <= std::min(h - 1, y + band) && !inBand; ++v)
                for (long u = std::max(0L, x - band); u <= std::min(w - 1, x + band) && !inBand; ++u)
                    inBand = edge[v * w + u];
            if (inBand)
                continue;
            for (long c = 0; c < d; ++c)
                if (std::abs(int(a.pixels[(y * w + x) * d + c]) - int(b.pixels[(y * w + x) * d + c])) > tolerance)
                    ++count;
        }
    return count;
}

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
