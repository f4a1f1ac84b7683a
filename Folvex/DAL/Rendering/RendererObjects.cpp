// Graphics-state resources, shadings, inline images and XObjects.
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void Renderer::ProcessOperator_gs(const Options&, Core&, ADP::Dictionary_ResourcePtr,
                                  const ADP::Content::Operator_gs&)
{
}

void Renderer::ProcessOperator_sh(const Options&, Core&, ADP::Dictionary_ResourcePtr,
                                  const ADP::Content::Operator_sh&, bool)
{
}

void Renderer::ProcessOperator_BI_ID_EI(const Options&, Core&, ADP::Dictionary_ResourcePtr,
                                        const ADP::Content::Operator_BI_ID_EI&, bool)
{
}

void Renderer::ProcessOperator_Do(const Options&, Core&, ADP::Dictionary_ResourcePtr,
                                  const ADP::Content::Operator_Do&, bool, Monitor*)
{
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
