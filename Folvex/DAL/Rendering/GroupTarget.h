// What a transparency group or a soft mask's group switches while its
// content is drawn into a buffer of its own, put back when the drawing ends,
// also through an error: the target fields, and the coverage mask through
// which every paint goes.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Rendering/CoverageMaskCopy.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// The target's colour space, alpha flag, stride, buffer, knockout flags
// and group backdrop;
// the painters take the outer colours again when the format comes back.
class TargetSave
{
public:
    explicit TargetSave(Renderer& renderer);
    ~TargetSave();
    TargetSave(const TargetSave&) = delete;
    TargetSave& operator=(const TargetSave&) = delete;

private:
    Renderer& m_Renderer;
    ColorSpace m_ColorSpace;
    bool m_HasAlpha;
    std::int32_t m_Stride;
    std::uint8_t* m_Buffer;
    bool m_KnockoutContent;
    std::vector<AGG::backdrop_layer> m_GroupBackdrop;
};

// A copy of the coverage mask, which then lets everything through (255):
// the content of a group runs without the soft mask and pattern area that
// limit the group as a whole. The copy comes back at the end, so the group
// is composited through exactly what limited painting before it.
class CoverageMaskSave
{
public:
    // Only the area (within the renderer's drawing area) is copied, let
    // through and put back: the part a group can paint, which becomes the
    // renderer's drawing area until the end, so nothing writes the mask
    // outside it meanwhile. The limit of a pattern's tiles is lifted as
    // well: it limits the group as a whole.
    CoverageMaskSave(Renderer& renderer, const Renderer::PixelArea& area);
    ~CoverageMaskSave();
    CoverageMaskSave(const CoverageMaskSave&) = delete;
    CoverageMaskSave& operator=(const CoverageMaskSave&) = delete;

private:
    Renderer& m_Renderer;
    Renderer::PixelArea m_OuterArea;
    Renderer::CoverageLimit m_OuterLimit;
    CoverageMaskCopy m_Copy;
};

// A device space of the model, for converting colours held in it.
ADP::ColorSpacePtr DeviceSpaceOf(ColorModel model);

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
