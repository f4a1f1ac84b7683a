/*
 * Finds a page or node in a Kids list by object identity, and works out, changing nothing, which
 * nodes a removal would leave empty. The upward walk uses the node search to check that each
 * parent lists the node below it before counting a slot as lost there.
 */
#include "Folvex/DAL/Document/PageTreeEdits.h"

#include <unordered_set>

#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/PageTreeWalk.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

std::size_t FindKid(const ADP::Dictionary_PageTreeNodePtr& node, const ADP::Dictionary_PagePtr& page)
{
    // Slots with no page in them are passed over but still counted, so the result indexes Kids
    // directly.
    const ADP::Dictionary_PageTreeNode::Kids& kids = node->kids;
    for (std::size_t at = 0; at < kids.size(); ++at)
        if (!kids[at].second.IsEmpty() && kids[at].second.IsSameObject(page))
            return at;
    return static_cast<std::size_t>(-1);
}

std::size_t FindKid(const ADP::Dictionary_PageTreeNodePtr& node, const ADP::Dictionary_PageTreeNodePtr& kid)
{
    const ADP::Dictionary_PageTreeNode::Kids& kids = node->kids;
    for (std::size_t at = 0; at < kids.size(); ++at)
        if (!kids[at].first.IsEmpty() && kids[at].first.IsSameObject(kid))
            return at;
    return static_cast<std::size_t>(-1);
}

std::vector<ADP::Dictionary_PageTreeNodePtr> NodesToPrune(const ADP::Dictionary_PageTreeNodePtr& node,
                                                          std::size_t going)
{
    std::vector<ADP::Dictionary_PageTreeNodePtr> pruned;
    std::unordered_set<const ADP::Memory::SwapableRef*> met;
    ADP::Dictionary_PageTreeNodePtr current = node;
    // With going 2, a node of 2 kids is taken, then its parent of 1 kid (1 <= 1); a grandparent of
    // 3 stops the walk.
    while (current->kids.size() <= going) {
        if (!met.insert(current.GetRef()).second || pruned.size() > ADP::MaxPageTreeDepth)
            ThrowPageTreeStructure(current);
        const ADP::Dictionary_PageTreeNodePtr parent = current->parent;
        if (parent.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (FindKid(parent, current) == static_cast<std::size_t>(-1))
            break;
        pruned.push_back(current);
        current = parent;
        // An ancestor loses just the slot of the child pruned below it.
        going = 1;
    }
    return pruned;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
