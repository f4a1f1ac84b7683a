// Opens arbitrary bytes as a document and renders its first page, small, in
// gray and in CMYK with alpha: whatever the page holds (damaged content,
// fonts, forms, patterns, hostile numbers), the render either draws or fails
// with an error list, and never crashes, hangs or runs away with memory.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Bastra/Errors.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Document/PageVisibleBox.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "CoreFuzzing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

// A page of any size renders at most this many pixels a side: enough to
// reach every drawing road, small enough to stay fast.
const double c_MaxSide = 96.0;
// The work a page may do: far more than any seed's content needs, so that
// content multiplying itself reaches the end of the budget quickly.
const std::uint64_t c_WorkBudget = std::uint64_t(1) << 15;

void RenderFirstPage(const DAL::Core::Ptr& core, DAL::ColorSpace space, bool alpha)
{
    const ADP::Dictionary_PagePtr pageObject = core->m_Pages.at(0);
    DAL::Page page(core, pageObject);
    const RectAltUS box = DAL::GetVisibleBox(page);
    const double side = std::max(box.GetWidth(), box.GetHeight());
    if (!(side > 0) || !std::isfinite(side))
        return;
    const double scale = std::min(1.0, c_MaxSide / side);
    const auto pixels = [&](double length) {
        return static_cast<std::uint32_t>(std::max(1.0, std::ceil(length * scale - 0.5)));
    };
    std::uint32_t width = pixels(box.GetWidth());
    std::uint32_t height = pixels(box.GetHeight());
    const Bastra::RightAnglesDegs rotation = page.GetRotation();
    if (rotation.IsSideways())
        std::swap(width, height);
    const std::uint32_t depth = DAL::Rendering::Renderer::BytesPerPixel(space, alpha);
    std::vector<std::uint8_t> buffer(std::size_t(width) * height * depth);
    DAL::Rendering::Renderer renderer(buffer.data(), width, height, space, {}, alpha, 0, box);
    renderer.m_WorkBudget = c_WorkBudget;
    const boost::shared_ptr<DAL::Content> content = core->GetContent(pageObject);
    renderer.Render(core, box, rotation, DAL::Rendering::Renderer::NoAdjustment, content->GetOperators(),
                    content->GetResources(), DAL::Rendering::Renderer::Options(), nullptr, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DAL::Fuzzing::StartCoreFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const DAL::Core::Ptr core = DAL::Fuzzing::OpenCore(bytes);
        if (DAL::Fuzzing::FirstPage(core).IsEmpty())
            return 0;
        RenderFirstPage(core, DAL::ColorSpace::Gray18, false);
        RenderFirstPage(core, DAL::ColorSpace::CMYK, true);
    } catch (const Bastra::Errors&) {
    }
    return 0;
}
