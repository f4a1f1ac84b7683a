// A page of a PDF rendered whole into an image of the PNM family, as viewers
// show it, and the count of pixels where two such images differ away from
// the edges of the drawing: shared by the renderer's tests and its
// benchmark, which compare our pages with other renderers' output.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Document/PageVisibleBox.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace Testing {

// An allocator whose bytes start unset when a vector grows by resize: a
// rendered page's bytes are all written by the renderer's background fill,
// and clearing them before would cost one more pass over the whole page.
template <class T>
struct UnsetAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        typedef UnsetAllocator<U> other;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

typedef std::vector<std::uint8_t, UnsetAllocator<std::uint8_t>> Pixels;

// A rendered page as the PNM family writes it: PGM (P5) for gray, PPM (P6)
// for RGB, PAM (P7) for everything else; rows top first.
struct RenderedPage
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    Pixels pixels;
    // The units of the renderer's work budget the page used.
    std::uint64_t work = 0;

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

// A PGM (P5), PPM (P6) or PAM (P7, as CMYK is written) file with 255 as
// its largest value, as other renderers write it; an empty page when it is
// none of them.
inline RenderedPage ReadPNM(const std::string& path)
{
    RenderedPage page;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    unsigned maxValue = 0;
    in >> magic;
    if (magic == "P7")
    {
        std::string word;
        while (in >> word && word != "ENDHDR")
        {
            if (word == "WIDTH")
                in >> page.width;
            else if (word == "HEIGHT")
                in >> page.height;
            else if (word == "DEPTH")
                in >> page.depth;
            else if (word == "MAXVAL")
                in >> maxValue;
            else
                in >> word;
        }
    }
    else
    {
        // Comment lines may come between the numbers.
        const auto number = [&in](auto& value) {
            while (in >> std::ws && in.peek() == '#')
                in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            in >> value;
        };
        number(page.width);
        number(page.height);
        number(maxValue);
        page.depth = magic == "P5" ? 1 : 3;
    }
    in.get();
    if (!in || maxValue != 255 || (magic != "P5" && magic != "P6" && magic != "P7"))
        return RenderedPage();
    page.pixels.resize(std::size_t(page.width) * page.height * page.depth);
    in.read(reinterpret_cast<char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
    return in ? page : RenderedPage();
}

// The pixels where two images of one size and depth differ by more than
// tolerance levels in some channel, leaving out the band of `band` pixels
// around every edge of the reference's drawing (a pixel whose neighbours
// within the band are not all equal to it), where anti-aliasing differs
// between renderers. Every pixel when the sizes differ.
inline std::size_t DifferingPixels(const RenderedPage& ours, const RenderedPage& reference, int tolerance,
                                   int band = 2)
{
    if (ours.width != reference.width || ours.height != reference.height || ours.depth != reference.depth ||
        ours.pixels.size() != reference.pixels.size())
        return std::max<std::size_t>(1, std::size_t(reference.width) * reference.height);
    const int w = static_cast<int>(reference.width), h = static_cast<int>(reference.height);
    const int d = static_cast<int>(reference.depth);
    const auto at = [&](const RenderedPage& page, int x, int y, int c) {
        return int(page.pixels[(std::size_t(y) * w + x) * d + c]);
    };
    std::size_t differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            bool edge = false;
            for (int dy = -band; dy <= band && !edge; ++dy)
                for (int dx = -band; dx <= band && !edge; ++dx)
                {
                    const int nx = std::min(std::max(x + dx, 0), w - 1), ny = std::min(std::max(y + dy, 0), h - 1);
                    for (int c = 0; c < d && !edge; ++c)
                        edge = at(reference, nx, ny, c) != at(reference, x, y, c);
                }
            if (edge)
                continue;
            for (int c = 0; c < d; ++c)
                if (std::abs(at(ours, x, y, c) - at(reference, x, y, c)) > tolerance)
                {
                    ++differing;
                    break;
                }
        }
    return differing;
}

// Renders page `index` (from 0) of the core's document at the resolution,
// over its crop box and with its rotation, as a viewer shows it: the image
// is the box's size in pixels rounded up, at exactly dpi / 72 pixels per
// unit along both axes, the box's top left corner (as shown) on the image's
// top left, and the part of the last column and row beyond the box left
// blank (the renderer's background: components in the target's model,
// empty for white or no ink).
inline RenderedPage RenderPage(Core::Ptr core, std::size_t index, double dpi, ColorSpace space, bool alpha,
                               Renderer::Monitor* monitor = nullptr,
                               const Renderer::Options& options = Renderer::Options(),
                               const std::vector<double>& background = std::vector<double>())
{
    const ADP::Dictionary_PagePtr pageObject = core->m_Pages.at(index);
    Page page(core, pageObject);
    // The crop box as shown: cut to the media box.
    const RectAltUS box = GetVisibleBox(page);
    const Bastra::RightAnglesDegs rotation = page.GetRotation();
    const double scale = dpi / 72.0;
    // Sizes a hair above a whole pixel count stay at that count.
    const auto pixels = [&](double units) {
        return static_cast<std::uint32_t>(std::ceil(units * scale - 1e-6));
    };
    std::uint32_t width = pixels(box.GetWidth());
    std::uint32_t height = pixels(box.GetHeight());
    if (rotation.IsSideways())
        std::swap(width, height);
    // The box grown to the whole image, away from the corner shown top left.
    const double across = width / scale;
    const double down = height / scale;
    double x0 = box.GetX0(), y0 = box.GetY0(), x1 = box.GetX1(), y1 = box.GetY1();
    switch (rotation.GetDegrees(true))
    {
    case 90:
        y1 = y0 + across;
        x1 = x0 + down;
        break;
    case 180:
        x0 = x1 - across;
        y1 = y0 + down;
        break;
    case 270:
        y0 = y1 - across;
        x0 = x1 - down;
        break;
    default:
        x1 = x0 + across;
        y0 = y1 - down;
        break;
    }
    RenderedPage result;
    result.width = width;
    result.height = height;
    result.depth = Renderer::BytesPerPixel(space, alpha);
    result.pixels.resize(std::size_t(width) * height * result.depth);
    Renderer renderer(result.pixels.data(), width, height, space, background, alpha, 0, RectAltUS(x0, y0, x1, y1));
    // The content cache is trimmed once the page is drawn, as a page's own
    // rendering trims it: a long document drawn page after page keeps only
    // the last few contents.
    const Core::AutoContentRelease release(core);
    Content::Ptr content = core->GetContent(pageObject);
    renderer.Render(core, box, rotation, Renderer::NoAdjustment, content->GetOperators(), content->GetResources(),
                    options, monitor, nullptr);
    result.work = renderer.m_WorkDone;
    return result;
}

} // namespace Testing
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
