// The sh operator: paints a shading of the resources over the whole area
// inside the current clipping path, at the constant fill alpha.
#include <cstring>
#include <memory>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// The coverage mask scaled by a constant alpha byte while a shading paints
// (a shading's painters are opaque), put back as it was afterwards, also
// through an error.
class CoverageMaskScale
{
public:
    CoverageMaskScale(std::uint8_t* mask, std::size_t size, unsigned alpha) : m_Mask(mask), m_Size(size)
    {
        if (mask == nullptr || alpha >= 255)
            return;
        m_Copy.reset(new std::uint8_t[size]);
        std::memcpy(m_Copy.get(), mask, size);
        for (std::size_t i = 0; i < size; ++i)
            mask[i] = static_cast<std::uint8_t>((mask[i] * alpha + 127) / 255);
    }
    ~CoverageMaskScale()
    {
        if (m_Copy)
            std::memcpy(m_Mask, m_Copy.get(), m_Size);
    }
    CoverageMaskScale(const CoverageMaskScale&) = delete;
    CoverageMaskScale& operator=(const CoverageMaskScale&) = delete;

private:
    std::uint8_t* m_Mask;
    std::size_t m_Size;
    std::unique_ptr<std::uint8_t[]> m_Copy;
};

} // namespace

void Renderer::ProcessOperator_sh(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_sh& op, bool skip)
{
    if (m_PathOpen || m_ClipPending || m_InTextObject || skip)
        return;
    if (resources.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const auto& shadings = resources->shading.values;
    const auto found = shadings.find(op.m_Shading);
    // The area to paint is the clip, already in device pixels.
    m_ShadingRasterizer->reset();
    m_ShadingRasterizer->add_path(m_State.m_ClipPath);
    if (found == shadings.end() || found->second.IsEmpty())
        FOLVEX_THROW(ERR_PDF_SYNTAX, op.m_Shading);
    CoverageMaskScale alpha(m_CoverageMask.get(), std::size_t(m_Width) * m_Height, AlphaByte(m_State.m_FillAlpha));
    DrawShading(options, core, resources, true, found->second, *m_ShadingRasterizer);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
