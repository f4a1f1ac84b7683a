// Free-form and lattice-form triangle meshes. Draw nothing yet.
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

template <class Chain>
void Renderer::DrawTriangleMeshShading(const Options&, Core&, const ShadingFrame&, Chain&)
{
}

#define INSTANTIATE(ChainType) \
    template void Renderer::DrawTriangleMeshShading<ChainType>(const Options&, Core&, const ShadingFrame&, ChainType&);
FOLVEX_RENDERING_FOR_EACH_CHAIN(INSTANTIATE)
#undef INSTANTIATE

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
