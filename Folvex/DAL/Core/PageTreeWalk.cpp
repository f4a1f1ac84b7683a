#include "Folvex/DAL/Core/PageTreeWalk.h"

#include <cstdint>
#include <typeinfo>

#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

void ThrowPageTreeStructure(const ADP::Memory::SwapablePtrBase& object)
{
    const COS::ObjID id = object.GetObjID();
    FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(id.number), static_cast<std::uint16_t>(id.generation));
}

PageTreeWalk::PageTreeWalk(const ADP::Dictionary_PageTreeNodePtr& root)
{
    if (root.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Enter(root);
}

void PageTreeWalk::Enter(const ADP::Dictionary_PageTreeNodePtr& node)
{
    // One met before, or loaded as another class, is a damaged tree.
    if (!m_Met.insert(node.GetRef()).second)
        ThrowPageTreeStructure(node);
    m_MetNodes.push_back(node);
    try {
        static_cast<void>(*node);
    } catch (const std::bad_cast&) {
        ThrowPageTreeStructure(node);
    }
    m_Stack.push_back(Frame{node, 0});
}

ADP::Dictionary_PagePtr PageTreeWalk::Next()
{
    // Iterative, so that a deep tree costs heap rather than stack.
    while (!m_Stack.empty()) {
        Frame& frame = m_Stack.back();
        const ADP::Dictionary_PageTreeNode& current = *frame.node;
        if (frame.nextKid >= current.kids.size()) {
            m_Stack.pop_back();
            continue;
        }
        const ADP::Dictionary_PageTreeNode::Kids::Item kid = current.kids[frame.nextKid++];
        if (!kid.first.IsEmpty()) {
            if (m_Stack.size() > ADP::MaxPageTreeDepth)
                ThrowPageTreeStructure(kid.first);
            Enter(kid.first);
        } else if (!kid.second.IsEmpty()) {
            return kid.second;
        } else {
            ThrowPageTreeStructure(frame.node);
        }
    }
    return ADP::Dictionary_PagePtr();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
