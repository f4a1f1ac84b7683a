#include "Folvex/DAL/Core/PageTreeWalk.h"

#include <cstdint>
#include <typeinfo>

#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

Bastra::Error StructureRecord(const ADP::Memory::SwapablePtrBase& object)
{
    const COS::ObjID id = object.GetObjID();
    return FOLVEX_ERROR(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(id.number),
                        static_cast<std::uint16_t>(id.generation));
}

// What a node that cannot be loaded, or the object that fails there, is:
// damage that leaves it out of the tree (the class test refusing it
// included), or a failure of another kind that the walk passes on.
bool LeavesOut(const Bastra::Errors& errors)
{
    return IsDataDamage(errors) ||
           (!errors.empty() && errors.back().code == GetErrorCodeString(ERR_INCONSISTENCY));
}

} // namespace

void ThrowPageTreeStructure(const ADP::Memory::SwapablePtrBase& object)
{
    const COS::ObjID id = object.GetObjID();
    FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(id.number), static_cast<std::uint16_t>(id.generation));
}

void PageTreeWalk::LeaveOut(const ADP::Memory::SwapablePtrBase& object, Bastra::Errors errors) const
{
    if (m_Strict)
        ThrowPageTreeStructure(object);
    errors.push_back(StructureRecord(object));
    COS::ReportWarning(errors);
}

PageTreeWalk::PageTreeWalk(const ADP::Dictionary_PageTreeNodePtr& root, bool strict) : m_Strict(strict)
{
    if (root.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_Met.insert(root.GetRef());
    m_MetNodes.push_back(root);
    try {
        static_cast<void>(*root);
    } catch (const std::bad_cast&) {
        // Loaded as a page already, or as a class that is no part of a tree.
        if (m_Strict)
            ThrowPageTreeStructure(root);
        m_RootPage = ADP::Dictionary_PagePtr(root);
    } catch (const Bastra::Errors& errors) {
        if (m_Strict || errors.empty() || errors.back().code != GetErrorCodeString(ERR_INCONSISTENCY))
            throw;
        m_RootPage = ADP::Dictionary_PagePtr(root);
    }
    if (m_RootPage.IsEmpty()) {
        m_Stack.push_back(Frame{root, 0});
        m_CountHint = root->count;
        return;
    }
    // Read as a page, it is the tree's one page.
    try {
        static_cast<void>(*m_RootPage);
    } catch (const std::bad_cast&) {
        ThrowPageTreeStructure(root);
    } catch (const Bastra::Errors& errors) {
        if (!LeavesOut(errors))
            throw;
        ThrowPageTreeStructure(root);
    }
    LeaveOut(root);
    m_CountHint = 1;
}

bool PageTreeWalk::Enter(const ADP::Dictionary_PageTreeNodePtr& node)
{
    // One met before is left out: walking it again could repeat pages
    // beyond any bound, or for ever.
    if (!m_Met.insert(node.GetRef()).second) {
        LeaveOut(node);
        return false;
    }
    m_MetNodes.push_back(node);
    try {
        static_cast<void>(*node);
    } catch (const std::bad_cast&) {
        LeaveOut(node);
        return false;
    } catch (const Bastra::Errors& errors) {
        if (m_Strict || !LeavesOut(errors))
            throw;
        LeaveOut(node, errors);
        return false;
    }
    m_Stack.push_back(Frame{node, 0});
    return true;
}

ADP::Dictionary_PagePtr PageTreeWalk::Next()
{
    if (!m_RootPage.IsEmpty()) {
        const ADP::Dictionary_PagePtr page = m_RootPage;
        m_RootPage = ADP::Dictionary_PagePtr();
        return page;
    }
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
                LeaveOut(kid.first);
            else
                Enter(kid.first);
        } else if (!kid.second.IsEmpty()) {
            return kid.second;
        } else {
            LeaveOut(frame.node);
        }
    }
    return ADP::Dictionary_PagePtr();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
