/*
 * Climbs one handle at a time, testing each loaded dictionary before its parent is read.
 */
#include "Folvex/DAL/Forms/FieldAncestors.h"

#include <cstddef>

#include "Folvex/ADP/TreeNodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

ADP::Dictionary_InteractiveForm_FieldPtr FindInFieldChain(
    const ADP::Dictionary_InteractiveForm_FieldPtr& start,
    const std::function<bool(const ADP::Dictionary_InteractiveForm_Field&)>& visit)
{
    ADP::TreeNodes::VisitedNodes visited;
    std::size_t depth = 0;
    ADP::Dictionary_InteractiveForm_FieldPtr at = start;
    while (!at.IsEmpty()) {
        // Enter runs before Load and visit, so a looping chain fails before visit sees a
        // dictionary twice. The start counts as depth 0.
        visited.Enter(at, depth++);
        const ADP::Dictionary_InteractiveForm_Field& loaded = ADP::TreeNodes::Load(at);
        if (visit(loaded))
            return at;
        at = loaded.parent;
    }
    return ADP::Dictionary_InteractiveForm_FieldPtr();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
