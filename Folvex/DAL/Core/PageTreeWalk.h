// The walk of the page list over the page tree, one page at a time: depth
// first, kids in array order, each node read only when the walk reaches it.
//
// A walk can stop after any page and go on later, so that a caller who
// wants the first pages reads only the nodes above them. It keeps the nodes
// it met (and their handles, so that no node it met goes while it runs), so
// that a cycle, or a subtree listed twice, which could multiply the pages
// beyond any bound, fails instead of repeating pages; and it bounds the
// depth, so that a nest without end fails instead of growing for ever.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "Folvex/ADP/Document/Dictionary_Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// ERR_PDF_STRUCTURE carrying the number and generation of a node or page
// that makes the page tree damaged.
[[noreturn]] void ThrowPageTreeStructure(const ADP::Memory::SwapablePtrBase& object);

class PageTreeWalk
{
public:
    // A walk of the pages below root, which is read at once. An empty root
    // is ERR_WRONG_PARAM; a root that cannot be read passes its errors on,
    // one loaded as another class is ERR_PDF_STRUCTURE with its number and
    // generation.
    explicit PageTreeWalk(const ADP::Dictionary_PageTreeNodePtr& root);

    // The next page, or an empty handle once every page was given. A kid
    // that is neither a node nor a page is ERR_PDF_STRUCTURE carrying the
    // number and generation of the node that lists it. A node met twice,
    // nodes nested deeper than ADP::MaxPageTreeDepth, or a node loaded as
    // another class is ERR_PDF_STRUCTURE carrying that node's number and
    // generation. Pages are neither loaded nor checked for duplicates, and
    // /Count is never read. After a failure the walk is not to be used.
    ADP::Dictionary_PagePtr Next();

    // How many nodes the walk has read so far, the root included.
    std::size_t NodesRead() const { return m_Met.size(); }

private:
    struct Frame
    {
        ADP::Dictionary_PageTreeNodePtr node;
        std::size_t nextKid;
    };

    void Enter(const ADP::Dictionary_PageTreeNodePtr& node);

    std::vector<Frame> m_Stack;
    std::unordered_set<const ADP::Memory::SwapableRef*> m_Met;
    std::vector<ADP::Dictionary_PageTreeNodePtr> m_MetNodes;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
