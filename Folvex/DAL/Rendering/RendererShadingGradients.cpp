// Function-based, axial and radial shadings. Draw nothing yet.
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

template <class Chain>
void Renderer::DrawFunctionShading(const Options&, Core&, const ShadingFrame&, Chain&)
{
}

template <class Chain>
void Renderer::DrawAxialShading(const Options&, Core&, const ShadingFrame&, Chain&)
{
}

template <class Chain>
void Renderer::DrawRadialShading(const Options&, Core&, const ShadingFrame&, Chain&)
{
}

#define INSTANTIATE(ChainType) \
    template void Renderer::DrawFunctionShading<ChainType>(const Options&, Core&, const ShadingFrame&, ChainType&); \
    template void Renderer::DrawAxialShading<ChainType>(const Options&, Core&, const ShadingFrame&, ChainType&); \
    template void Renderer::DrawRadialShading<ChainType>(const Options&, Core&, const ShadingFrame&, ChainType&);
FOLVEX_RENDERING_FOR_EACH_CHAIN(INSTANTIATE)
#undef INSTANTIATE

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
