// Soft masks: the group form of a graphics state's soft mask drawn on its
// own over its backdrop into a scratch target of the page's size, reduced to
// one byte a pixel (its luminosity or its alpha), passed through the
// transfer function and installed as the state's mask.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Rendering/Context.h"
#include "Folvex/DAL/Rendering/GroupTarget.h"
#include "Folvex/DAL/Rendering/NestedContent.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

std::uint8_t Renderer::Luminosity(ColorModel model, const std::uint8_t* p)
{
    switch (model)
    {
    case ColorModel::Gray:
        return p[0];
    case ColorModel::RGB:
        return static_cast<std::uint8_t>((77u * p[0] + 150u * p[1] + 29u * p[2]) >> 8);
    case ColorModel::CMYK:
        return static_cast<std::uint8_t>(
            ((77u * (255u - p[0]) + 150u * (255u - p[1]) + 29u * (255u - p[2])) * (255u - p[3])) >> 16);
    }
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(model));
}

std::vector<std::uint8_t> Renderer::TransferTable(Core& core, const ADP::FunctionPtr& function)
{
    double values[256];
    for (int i = 0; i < 256; ++i)
        values[i] = i / 255.0;
    core.GetFunctions().Execute(function, values, 256, values, 256);
    std::vector<std::uint8_t> table(256);
    for (int i = 0; i < 256; ++i)
    {
        const double v = values[i];
        // Outputs beyond 0 to 1 stop at the ends: their low eight bits
        // would wrap a mask meant to be opaque round to transparent, or a
        // clear one to half strength.
        table[i] = !(v > 0.0) ? 0 : v >= 1.0 ? 255 : static_cast<std::uint8_t>(v * 255.0);
    }
    return table;
}

void Renderer::LoadSoftMask(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources)
{
    if (!CanDraw())
        return;
    const ADP::Dictionary_SoftMaskPtr handle = m_State.m_SoftMask;
    ADP::Memory::AutoLockPtr pin(handle);
    const ADP::Dictionary_SoftMask& mask = *handle;
    if (mask.G.IsEmpty())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    ADP::Memory::AutoLockPtr groupPin(mask.G);
    // A mask whose group sets the same mask again, or nesting beyond the
    // limit that forms and groups share, is warned of and its group not run
    // again: the mask is what the group painting nothing gives, its
    // backdrop, as other readers mask a group that sets its own mask.
    NestedContent nesting(*this, mask.G);
    const ADP::Stream_XObject_Form& form = *mask.G;
    // The content is parsed at every setting; the mask spans the target.
    if (nesting.Entered() && !SpendNestedRun(form.data.size(), std::uint64_t(m_Width) * m_Height))
        return;
    ADP::Memory::AutoLockPtr attributesPin(form.Group);
    const bool transparency = !form.Group.IsEmpty() &&
                              form.Group->S == ADP::Dictionary_GroupAttributes::Subtype::Transparency;
    const bool luminosity = mask.S == ADP::Dictionary_SoftMask::Subtype::Luminosity;

    ColorSpace space = m_ColorSpace;
    if (luminosity && transparency)
    {
        if (form.Group->CS.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(m_ColorSpace));
        GetBestCSMatch(form.Group->CS, space);
    }
    // An alpha mask needs the alpha a group draws.
    if (!luminosity && !transparency)
        FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
    const ColorModel model = GetColorModel(space);
    const std::uint32_t components = model == ColorModel::Gray ? 1 : model == ColorModel::RGB ? 3 : 4;
    const std::uint32_t pixel = components + (transparency ? 1 : 0);

    // The backdrop: BC (each component clamped), else black.
    std::vector<std::uint8_t> backdrop(pixel, 0);
    if (model == ColorModel::CMYK)
        backdrop[3] = 255;
    if (!mask.BC.IsEmpty())
    {
        // Too few numbers fail at the bounds-tested access, an element that
        // is no number as any access through an empty handle.
        const auto& bc = *mask.BC;
        for (std::uint32_t i = 0; i < components; ++i)
        {
            if (bc.at(i).IsEmpty())
                FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
            // Clamped like a painter's byte: trunc(c x 255 + 0.5).
            backdrop[i] = AlphaByte(bc[i]->GetAsDouble());
        }
    }
    if (transparency)
        backdrop[components] = luminosity ? 255 : 0;

    const std::size_t pixels = std::size_t(m_Width) * m_Height;
    // The group paints only within its area, which alone is prepared and
    // reduced; the rest of the mask is what the backdrop gives.
    const PixelArea area = Within(FormArea(form, options.m_Clip), m_DrawArea);
    const GroupPlane scratch = AreaPlane(pixel, area);
    const std::size_t row = std::size_t(m_Width) * pixel;
    const auto scratchRow = [&](std::uint32_t y) {
        return scratch.rows + std::size_t(m_Height - 1 - y) * row + std::size_t(area.x0) * pixel;
    };
    for (std::uint32_t y = area.y0; y < area.y1; ++y)
        for (std::uint32_t x = area.x0; x < area.x1; ++x)
            std::memcpy(scratchRow(y) + std::size_t(x - area.x0) * pixel, backdrop.data(), pixel);

    if (nesting.Entered())
    {
        ADP::Content::Operators operators;
        ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(form.data), core.m_Document.GetFormat().version,
                           false, operators);
        // Everything switched here comes back however the content ends.
        const ColorModel outerModel = GetColorModel(m_ColorSpace);
        TargetSave target(*this);
        CoverageMaskSave coverage(*this, area);
        // A mask's group is drawn whole, whatever group sets it.
        m_KnockoutContent = false;
        m_GroupBackdrop.clear();
        m_ColorSpace = space;
        m_HasAlpha = transparency;
        m_Stride = -static_cast<std::int32_t>(row);
        m_RenderingBuffer.attach(scratch.rows, m_Width, m_Height, m_Stride);
        Context context(*this);
        StartGroupContent(core, outerModel);
        PlaceFormContent(options, form.Matrix, form.BBox);
        ProcessOperators(options, core, form.Resources.IsEmpty() ? resources : ADP::PlainValue(form.Resources), operators, nullptr,
                         nullptr);
    }

    // Both buffers run bottom-up, pixel for pixel.
    const auto reduce = [&](const std::uint8_t* p) { return luminosity ? Luminosity(model, p) : p[components]; };
    std::vector<std::uint8_t> table;
    if (!mask.TR_Function.IsEmpty())
        table = TransferTable(core, mask.TR_Function);
    const auto transfer = [&](std::uint8_t v) { return table.empty() ? v : table[v]; };
    boost::shared_array<std::uint8_t> bytes(new std::uint8_t[pixels]);
    std::memset(bytes.get(), transfer(reduce(backdrop.data())), pixels);
    for (std::uint32_t y = area.y0; y < area.y1; ++y)
    {
        const std::uint8_t* p = scratchRow(y);
        std::uint8_t* out = bytes.get() + std::size_t(m_Height - 1 - y) * m_Width + area.x0;
        for (std::uint32_t x = area.x0; x < area.x1; ++x, p += pixel)
            *out++ = transfer(reduce(p));
    }
    // Installed only when whole.
    m_State.m_SoftMaskBuffer = bytes;
    m_State.m_SoftMaskSize = {m_Width, m_Height};
    ResetCoverageMask();
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
