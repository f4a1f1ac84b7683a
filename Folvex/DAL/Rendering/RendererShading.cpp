// The frame of shading drawing: colour space, functions and BBox of a
// shading, then the branch of its type. Draws nothing yet.
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void Renderer::DrawShading(const Options&, Core&, ADP::Dictionary_ResourcePtr, bool, ADP::ShadingPtr, Rasterizer&)
{
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
