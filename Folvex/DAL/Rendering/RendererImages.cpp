// Image drawing: the members that draw sampled images, stencil masks and
// composite transparency groups. They take what the operators hand them and
// draw nothing yet.
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void Renderer::DrawImage(const Options&, Core&, std::uint32_t, std::uint32_t, const ADP::ColorSpacePtr&,
                         std::uint8_t, const std::uint8_t*, std::size_t, const std::vector<double>&,
                         const std::uint8_t*, std::uint32_t, std::uint32_t, std::int32_t)
{
}

void Renderer::DrawImageMask(const Options&, std::uint32_t, std::uint32_t, const std::uint8_t*, std::size_t,
                             const std::vector<double>&)
{
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
