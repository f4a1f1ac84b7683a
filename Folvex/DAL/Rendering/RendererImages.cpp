// Image drawing: the members that draw sampled images, stencil masks and
// composite transparency groups. They take what the operators hand them and
// draw nothing yet.
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void Renderer::PrepareAndRenderImage(const Options&, Core&, ADP::Dictionary_ResourcePtr,
                                     const ADP::Stream_XObject_ImagePtr&)
{
}

void Renderer::DrawTransparentForm(const Options&, Core&, ADP::Dictionary_ResourcePtr,
                                   const ADP::Stream_XObject_FormPtr&, std::uint32_t, std::uint32_t,
                                   boost::shared_array<std::uint8_t>, boost::shared_array<std::uint8_t>, bool)
{
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
