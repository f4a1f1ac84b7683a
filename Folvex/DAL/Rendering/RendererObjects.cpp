// Shadings.
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void Renderer::ProcessOperator_sh(const Options&, Core&, ADP::Dictionary_ResourcePtr,
                                  const ADP::Content::Operator_sh&, bool)
{
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
