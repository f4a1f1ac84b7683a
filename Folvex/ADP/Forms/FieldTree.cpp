/*
 * Walks a form's fields down through their kids with an explicit stack, and up through their
 * parent handles. Both directions use one helper, which registers a node with the walk's visited
 * set before loading it, then pins it for the visitor. Each call starts a fresh visited set.
 */
#include "Folvex/ADP/Forms/FieldTree.h"

#include <cstddef>
#include <vector>

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/ADP/TreeNodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace FieldTree {

namespace {

typedef Dictionary_InteractiveForm_Field Field;
typedef Dictionary_InteractiveForm_FieldPtr FieldPtr;

// Enters a field and visits it, pinned so that nothing the visit loads can
// unload it meanwhile; false when the visit asked to stop.
bool Enter(TreeNodes::VisitedNodes& visited, const FieldPtr& node, std::size_t depth, const FieldVisit& visit)
{
    visited.Enter(node, depth);
    const Field& loaded = TreeNodes::Load(node);
    const Memory::AutoLockPtr pin(node);
    return visit(node, loaded);
}

} // namespace

void ForEachField(const Field::FieldList& roots, const FieldVisit& visit)
{
    struct Frame
    {
        FieldPtr node;
        std::size_t nextKid;
    };
    // Shared by all roots, so a field reached under two different roots is refused as well.
    TreeNodes::VisitedNodes visited;
    std::vector<Frame> stack;
    for (const FieldPtr& root : roots) {
        if (root.IsEmpty())
            continue;
        if (!Enter(visited, root, 0, visit))
            return;
        stack.push_back(Frame{root, 0});
        while (!stack.empty()) {
            const FieldPtr node = stack.back().node;
            const std::size_t at = stack.back().nextKid++;
            // The pin ended with the visit and the kids walked since may have unloaded this field,
            // so it is loaded again on each turn; frames keep no reference to it.
            const Field& loaded = TreeNodes::Load(node);
            if (at >= loaded.kids.size()) {
                stack.pop_back();
                continue;
            }
            const FieldPtr kid = loaded.kids[at];
            if (kid.IsEmpty())
                continue;
            // The stack holds exactly the kid's ancestors here, so its size is the kid's depth: 1
            // below a root.
            if (!Enter(visited, kid, stack.size(), visit))
                return;
            stack.push_back(Frame{kid, 0});
        }
    }
}

void ForEachAncestor(const FieldPtr& field, const FieldVisit& visit)
{
    TreeNodes::VisitedNodes visited;
    FieldPtr node = field;
    for (std::size_t depth = 0; !node.IsEmpty(); ++depth) {
        if (!Enter(visited, node, depth, visit))
            return;
        node = TreeNodes::Load(node).parent;
    }
}

} // namespace FieldTree
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
