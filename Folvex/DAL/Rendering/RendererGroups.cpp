// Transparency groups: the state their content starts from, the placing of
// a form's content, and the compositing of a group's buffer onto the target
// with the blend mode, the constant alpha and the coverage mask (which holds
// the soft mask) in force when the group was drawn; and a painting of
// overlapping pieces composited once as a layer of its own.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Rendering/AGG/BlendModes.h"
#include "Folvex/DAL/Rendering/GroupTarget.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

std::uint32_t Components(ColorModel model)
{
    switch (model)
    {
    case ColorModel::Gray:
        return 1;
    case ColorModel::RGB:
        return 3;
    case ColorModel::CMYK:
        return 4;
    }
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(model));
}

// Rows of a group converted into the target's model a block at a time, so
// that the copy never grows with the page.
constexpr std::uint32_t ConversionRows = 64;

} // namespace

void Renderer::StartGroupContent(Core& core, ColorModel outerModel)
{
    m_State.m_SoftMask = ADP::Dictionary_SoftMaskPtr();
    m_State.m_SoftMaskBuffer.reset();
    m_State.m_SoftMaskSize = {0, 0};
    m_State.m_BlendMode = 1;
    m_State.m_StrokeAlpha = 1.0;
    m_State.m_FillAlpha = 1.0;
    m_State.m_AlphaIsShape = false;
    // Colours in force are held in the enclosing model; the group's
    // painters read its own model's components.
    if (GetColorModel(m_ColorSpace) != outerModel)
    {
        const ADP::ColorSpacePtr outerSpace = DeviceSpaceOf(outerModel);
        for (std::vector<double>* color : {&m_State.m_StrokeColor, &m_State.m_FillColor})
        {
            if (color->size() != Components(outerModel))
                continue;
            std::vector<double> converted;
            core.m_Colors.ConvertColor(outerSpace, *color, m_ColorSpace, converted, m_State.m_UndercolorRemoval,
                                       m_State.m_BlackGeneration);
            color->swap(converted);
        }
    }
    SetPainterColors(m_State.m_StrokeColor, m_State.m_FillColor);
}

void Renderer::PlaceFormContent(const Options& options, const ADP::Matrix6& m, const ADP::Box4& box)
{
    m_State.m_CTM.premultiply(agg::trans_affine(m[0], m[1], m[2], m[3], m[4], m[5]));
    m_BaseMatrix = m_State.m_CTM;
    ProcessOperator_re(ADP::Content::Operator_re(box[0], box[1], box[2] - box[0], box[3] - box[1]));
    ProcessOperator_W(agg::fill_non_zero);
    if (options.m_Clip && m_ClipPending)
        ApplyPendingClip(options);
    m_CurrentPath.remove_all();
    m_PathOpen = false;
    m_ClipPending = false;
}

ColorSpace Renderer::GroupSpaceOf(const ADP::Stream_XObject_Form& form) const
{
    ColorSpace space = m_ColorSpace;
    if (form.Group.IsEmpty() || form.Group->CS.IsEmpty())
        return space;
    // A non-isolated group paints in the model of its surroundings, as
    // other readers draw it, whatever colour space it names: its paintings
    // blend with what lies beneath it, held in that model (converted into
    // another model, they lost their colours and blend modes).
    if (form.Group->I.IsEmpty() || !form.Group->I->value)
        return space;
    GetBestCSMatch(form.Group->CS, space);
    return space;
}

std::uint8_t Renderer::CompositingCover(double alpha)
{
    if (!(alpha > 0.0))
        return 0;
    if (alpha >= 1.0)
        return 255;
    return static_cast<std::uint8_t>(alpha * 255.0);
}

void Renderer::DrawTransparentForm(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                   const ADP::Stream_XObject_FormPtr& handle, std::uint32_t width,
                                   std::uint32_t height, std::uint8_t* group, std::uint8_t* softMask, bool knockout)
{
    // The caller keeps both buffers: the handles share them without
    // letting them go.
    GroupPlane plane;
    plane.rows = group;
    plane.space = m_ColorSpace;
    plane.hasSpace = true;
    {
        ADP::Memory::AutoLockPtr pin(handle);
        if (!handle->Group.IsEmpty() && !handle->Group->CS.IsEmpty())
            GetBestCSMatch(handle->Group->CS, plane.space);
    }
    const boost::shared_array<std::uint8_t> mask =
        softMask != nullptr ? boost::shared_array<std::uint8_t>(softMask, [](std::uint8_t*) {})
                            : boost::shared_array<std::uint8_t>();
    DrawTransparentForm(options, core, resources, handle, width, height, plane, mask, knockout);
}

void Renderer::DrawTransparentForm(const Options&, Core& core, ADP::Dictionary_ResourcePtr,
                                   const ADP::Stream_XObject_FormPtr& handle, std::uint32_t width,
                                   std::uint32_t height, const GroupPlane& group,
                                   boost::shared_array<std::uint8_t> softMask, bool knockout)
{
    // The planes span the whole target; anything else is not ours to read.
    // Only the group's area holds its content.
    const PixelArea area = m_GroupArea;
    m_GroupArea = WholeTarget();
    if (!CanDraw() || group.rows == nullptr || width != m_Width || height != m_Height || area.x1 > width || area.y1 > height ||
        area.x0 >= area.x1 || area.y0 >= area.y1)
        return;
    const std::uint32_t areaWidth = area.x1 - area.x0;
    ADP::Memory::AutoLockPtr pin(handle);
    const ADP::Stream_XObject_Form& form = *handle;
    ADP::Memory::AutoLockPtr groupPin(form.Group);
    // The content was drawn in the space of the group's plane, so its
    // pixels are read as colours of that space.
    const ColorSpace groupSpace = group.hasSpace ? group.space : GroupSpaceOf(form);
    const ColorModel targetModel = GetColorModel(m_ColorSpace);
    const ColorModel groupModel = GetColorModel(groupSpace);
    const std::uint32_t targetComponents = Components(targetModel);
    const std::uint32_t groupPixel = Components(groupModel) + 1;
    const std::size_t groupRow = std::size_t(width) * groupPixel;
    const unsigned op = static_cast<unsigned>(m_State.m_BlendMode);
    const unsigned cover = CompositingCover(m_State.m_FillAlpha);

    // The coverage mask holds the state's soft mask already; another one
    // handed in limits the group as well.
    const bool ownMask = softMask && softMask.get() != m_State.m_SoftMaskBuffer.get();
    std::vector<std::uint8_t> combined(ownMask ? areaWidth : 0);
    // The mask over the area's part of row y.
    const auto maskRow = [&](std::uint32_t y) -> const std::uint8_t* {
        const std::uint8_t* coverage = m_CoverageMask.row(y) + area.x0;
        if (!ownMask)
            return coverage;
        const std::uint8_t* soft = softMask.get() + std::size_t(height - 1 - y) * width + area.x0;
        for (std::uint32_t x = 0; x < areaWidth; ++x)
            combined[x] = static_cast<std::uint8_t>((unsigned(coverage[x]) * soft[x] + 255) >> 8);
        return combined.data();
    };

    VisitChain([&](auto& chain) {
        typedef typename std::remove_reference<decltype(chain)>::type::pixfmt_type::blender_type Layout;
        typedef AGG::comp_op_adaptor_f<Layout> Compositor;
        const std::size_t targetBytes = std::remove_reference<decltype(chain)>::type::pixfmt_type::pix_width;
        chain.format.alpha_is_shape(true);
        struct ShapeBack
        {
            decltype(chain.format)& format;
            bool shape;
            ~ShapeBack() { format.alpha_is_shape(shape); }
        } shapeBack{chain.format, m_StencilShape};
        // Rows bottom-up in memory: buffer row r is the target's row
        // height - 1 - r. source: the row's pixel at the area's left.
        const auto composite = [&](std::uint32_t memoryRow, const std::uint8_t* source) {
            const std::uint32_t y = height - 1 - memoryRow;
            if (knockout && chain.format.knockout())
            {
                // In knockout content the group is one painting: it knocks
                // out the earlier paintings by its shape (its alpha and the
                // mask) and blends by its blend mode over the backdrop at
                // its constant alpha and soft mask (its opacity), as the
                // format knocks out any painting. (Not plain source-over:
                // that lost the group's blend mode and, below alpha 1,
                // mixed it with the paintings it knocks out.) The group's
                // alpha stands for its shape: content painted in it below
                // alpha 1 knocks out only in part (a shape of its own would
                // need a second plane per group).
                std::uint8_t* target = m_RenderingBuffer.row_ptr(static_cast<int>(y)) + targetBytes * area.x0;
                const std::uint8_t* coverage = m_CoverageMask.row(y) + area.x0;
                const std::uint8_t* own =
                    ownMask ? softMask.get() + std::size_t(height - 1 - y) * width + area.x0 : nullptr;
                const std::size_t sourceBytes = std::size_t(Layout::num_components) + 1;
                for (std::uint32_t i = 0; i < areaWidth; ++i, source += sourceBytes, target += targetBytes)
                {
                    if (source[Layout::num_components] == 0)
                        continue;
                    chain.format.knockout_opacity(own != nullptr ? (cover * own[i] + 127) / 255 : cover);
                    chain.format.knockout_at(static_cast<int>(area.x0 + i), static_cast<int>(y), target,
                                             Layout::read(source), coverage[i]);
                }
                return;
            }
            Compositor::blend_span(op, m_RenderingBuffer.row_ptr(static_cast<int>(y)) + targetBytes * area.x0,
                                   source, maskRow(y), cover, areaWidth, m_GroupBackdrop.data(),
                                   static_cast<unsigned>(m_GroupBackdrop.size()), static_cast<int>(area.x0),
                                   static_cast<int>(y));
        };
        const std::uint32_t firstRow = height - area.y1;
        const std::uint32_t lastRow = height - area.y0;
        if (groupModel == targetModel)
        {
            for (std::uint32_t r = firstRow; r < lastRow; ++r)
                composite(r, group.rows + groupRow * r + std::size_t(groupPixel) * area.x0);
            return;
        }
        // Another model: the colours are converted a block of rows at a
        // time; the alpha passes unchanged. (Not through an image cache of
        // 3000-row blocks over the whole width: these rows carry the
        // graphics state's undercolour removal and black generation, which
        // the cache's conversion does not, and only the group's area is
        // converted, 64 rows at a time.)
        const std::uint32_t targetPixel = targetComponents + 1;
        const std::size_t targetRow = std::size_t(areaWidth) * targetPixel;
        if (targetRow > std::size_t(std::numeric_limits<std::int32_t>::max()))
            FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, static_cast<unsigned long long>(targetRow));
        const std::uint32_t rows = std::min(lastRow - firstRow, ConversionRows);
        std::vector<std::uint8_t> converted(targetRow * rows);
        const ADP::ColorSpacePtr source = DeviceSpaceOf(groupModel);
        boost::shared_array<std::uint8_t> lookup;
        // The block's rows as the conversion reads them: a pixel of alpha 0,
        // whose colour nothing composites, takes the colour before it, so
        // that a few shapes in an empty group are a few runs of colours.
        const std::size_t sourceRow = std::size_t(areaWidth) * groupPixel;
        std::vector<std::uint8_t> colours(sourceRow * rows);
        for (std::uint32_t first = firstRow; first < lastRow; first += rows)
        {
            const std::uint32_t count = std::min(rows, lastRow - first);
            const std::uint8_t* block = group.rows + groupRow * first + std::size_t(groupPixel) * area.x0;
            for (std::uint32_t i = 0; i < count; ++i)
            {
                std::uint8_t* row = colours.data() + sourceRow * i;
                std::memcpy(row, block + groupRow * i, sourceRow);
                for (std::uint32_t x = 1; x < areaWidth; ++x)
                {
                    std::uint8_t* pixel = row + std::size_t(x) * groupPixel;
                    if (pixel[groupPixel - 1] == 0)
                        std::memcpy(pixel, pixel - groupPixel, groupPixel - 1);
                }
            }
            core.m_Colors.ConvertImage(areaWidth, count, source, true, std::vector<double>(), 8,
                                       static_cast<std::int32_t>(sourceRow), colours.data(), m_ColorSpace, true, 8,
                                       static_cast<std::int32_t>(targetRow), converted.data(), converted.size(),
                                       m_State.m_UndercolorRemoval, m_State.m_BlackGeneration, lookup);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                std::uint8_t* out = converted.data() + targetRow * i;
                const std::uint8_t* in = block + groupRow * i;
                for (std::uint32_t x = 0; x < areaWidth; ++x)
                    out[std::size_t(x) * targetPixel + targetComponents] = in[std::size_t(x) * groupPixel + groupPixel - 1];
                composite(first + i, out);
            }
        }
    });
}

void Renderer::PaintAsOneLayer(const PixelArea& reach, const std::function<void()>& paint)
{
    const PixelArea area = Within(reach, m_DrawArea);
    if (!CanDraw() || area.x0 >= area.x1 || area.y0 >= area.y1)
        return;
    const std::uint32_t pixel = BytesPerPixel(m_ColorSpace, true);
    const GroupPlane layer = AreaPlane(pixel, area);
    const std::size_t layerRow = std::size_t(m_Width) * pixel;
    const int mode = m_State.m_BlendMode;
    std::exception_ptr failure;
    {
        TargetSave target(*this);
        CoverageMaskSave coverage(*this, area);
        struct ModeBack
        {
            Renderer& r;
            int mode;
            std::uint8_t opacity;
            bool stencil;
            ~ModeBack()
            {
                r.m_State.m_BlendMode = mode;
                r.m_PaintOpacity = opacity;
                r.m_StencilShape = stencil;
            }
        } modeBack{*this, mode, m_PaintOpacity, m_StencilShape};
        m_State.m_BlendMode = AGG::comp_normal;
        m_PaintOpacity = 255;
        m_StencilShape = false;
        m_GroupBackdrop.clear();
        m_KnockoutContent = false;
        m_HasAlpha = true;
        // Rows bottom-up, as the compositing below reads them.
        m_Stride = -static_cast<std::int32_t>(layerRow);
        m_RenderingBuffer.attach(layer.rows, m_Width, m_Height, m_Stride);
        for (std::uint32_t y = area.y0; y < area.y1; ++y)
            std::memset(m_RenderingBuffer.row_ptr(static_cast<int>(y)) + std::size_t(area.x0) * pixel, 0,
                        std::size_t(area.x1 - area.x0) * pixel);
        try
        {
            paint();
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    }
    const std::uint32_t areaWidth = area.x1 - area.x0;
    VisitChain([&](auto& chain) {
        typedef typename std::remove_reference<decltype(chain)>::type::pixfmt_type::blender_type Layout;
        typedef AGG::comp_op_adaptor_f<Layout> Compositor;
        const std::size_t targetBytes = std::remove_reference<decltype(chain)>::type::pixfmt_type::pix_width;
        if (chain.format.knockout())
        {
            // In knockout content the layer knocks out the group's earlier
            // paintings once: its alpha (what the pieces cover) and the
            // mask are its shape, the constant alpha and a soft mask its
            // opacity, as the format knocks out any painting.
            chain.format.alpha_is_shape(true);
            for (std::uint32_t y = area.y0; y < area.y1; ++y)
            {
                const std::uint8_t* source = layer.rows + layerRow * (m_Height - 1 - y) + std::size_t(pixel) * area.x0;
                std::uint8_t* target = m_RenderingBuffer.row_ptr(static_cast<int>(y)) + targetBytes * area.x0;
                const std::uint8_t* mask = m_CoverageMask.row(y) + area.x0;
                for (std::uint32_t i = 0; i < areaWidth; ++i, source += pixel, target += targetBytes)
                    if (source[Layout::alpha_offset] != 0)
                        chain.format.knockout_at(static_cast<int>(area.x0 + i), static_cast<int>(y), target,
                                                 Layout::read(source), mask[i]);
            }
            chain.format.alpha_is_shape(m_StencilShape);
            return;
        }
        for (std::uint32_t y = area.y0; y < area.y1; ++y)
            Compositor::blend_span(static_cast<unsigned>(mode),
                                   m_RenderingBuffer.row_ptr(static_cast<int>(y)) + targetBytes * area.x0,
                                   layer.rows + layerRow * (m_Height - 1 - y) + std::size_t(pixel) * area.x0,
                                   m_CoverageMask.row(y) + area.x0, 255, areaWidth, m_GroupBackdrop.data(),
                                   static_cast<unsigned>(m_GroupBackdrop.size()), static_cast<int>(area.x0),
                                   static_cast<int>(y));
    });
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
