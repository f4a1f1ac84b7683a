// The walk over a chain of typed nodes linked by handles (an action's /Next
// actions, a selector rendition's alternatives, a clip section's source):
// depth first, each node before the nodes it links to, these in their
// order. A node reached a second time (a chain that loops or joins itself)
// or nested deeper than MaxTreeDepth is ERR_PDF_STRUCTURE. A node that
// cannot be read as its class (damaged, or an object the document holds as
// another class) is left out with a warning, and so are its links; an empty
// link is skipped.
#pragma once

#include <cstddef>
#include <typeinfo>
#include <vector>

#include "Bastra/Errors.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace NodeChain {

// links(node) gives the handles a loaded node links to.
template <class Node, class Links>
std::vector<Memory::SwapablePtr<Node>> Follow(const Memory::SwapablePtr<Node>& start, const Links& links)
{
    typedef Memory::SwapablePtr<Node> Handle;
    struct Pending
    {
        Handle node;
        std::size_t depth;
    };
    std::vector<Handle> visited;
    std::vector<Pending> pending{Pending{start, 0}};
    TreeNodes::VisitedNodes entered;
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        if (current.node.IsEmpty())
            continue;
        entered.Enter(current.node, current.depth);
        std::vector<Handle> next;
        try {
            next = links(*current.node);
        } catch (const std::bad_cast&) {
            const COS::ObjID id = current.node.GetObjID();
            COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, id.number, id.generation)));
            continue;
        } catch (const Bastra::Errors& errors) {
            if (!IsDataDamage(errors))
                throw;
            COS::ReportWarning(errors);
            continue;
        }
        visited.push_back(current.node);
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            pending.push_back(Pending{*it, current.depth + 1});
    }
    return visited;
}

} // namespace NodeChain
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
