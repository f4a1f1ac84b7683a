// The walk of the page list over the page tree, one page at a time: depth
// first, kids in array order, each node read only when the walk reaches it.
//
// A walk can stop after any page and go on later, so that a caller who
// wants the first pages reads only the nodes above them. It keeps the nodes
// it met (and their handles, so that no node it met goes while it runs), so
// that a cycle, or a subtree listed twice, which could multiply the pages
// beyond any bound, is walked once; and it bounds the depth, so that a nest
// without end stops instead of growing for ever.
//
// The tree is walked by what its nodes hold, as other readers walk it: what
// a damaged tree holds beside its pages is left out with a warning, and the
// walk goes on with the next kid, so that every page that can be reached
// is listed.
#pragma once

#include <cstddef>
#include <cstdint>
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
    // is ERR_WRONG_PARAM; a root that cannot be read passes its errors on.
    // A root that is a page itself (the catalog naming the page instead of
    // its node) is the tree's one page, with a warning; a root loaded as
    // any other class is ERR_PDF_STRUCTURE with its number and generation.
    // A strict walk, for a change that must not build on a damaged tree,
    // fails at every place a lenient one leaves out or mends: a root that
    // is a page fails as the node class refuses it, and each place Next
    // leaves out is ERR_PDF_STRUCTURE carrying the number and generation
    // the warning would carry.
    explicit PageTreeWalk(const ADP::Dictionary_PageTreeNodePtr& root, bool strict = false);

    // The next page, or an empty handle once every page was given. These
    // are left out, each reported as a warning (ERR_PDF_STRUCTURE with the
    // number and generation of the node, after the errors of its reading
    // where there are any): a kid that is neither a node nor a page (the
    // record names the node that lists it), a node met before, a node
    // nested deeper than ADP::MaxPageTreeDepth, and a node that cannot be
    // read for damage or that was loaded as another class. Other failures
    // of a read (memory, an abort) pass on, after which the walk is not to
    // be used. Pages are neither loaded nor checked for duplicates, and
    // /Count is never read.
    ADP::Dictionary_PagePtr Next();

    // How many nodes the walk has read so far, the root included.
    std::size_t NodesRead() const { return m_Met.size(); }
    // The root's /Count as read (1 for a root that is a page): a hint, never
    // a size.
    std::uint32_t CountHint() const { return m_CountHint; }

private:
    struct Frame
    {
        ADP::Dictionary_PageTreeNodePtr node;
        std::size_t nextKid;
    };

    // Reads the node and walks into it; false (with the warning) when it is
    // left out.
    bool Enter(const ADP::Dictionary_PageTreeNodePtr& node);
    // Reports what is left out as a warning: the errors, then
    // ERR_PDF_STRUCTURE with the number and generation of object; a strict
    // walk throws that instead.
    void LeaveOut(const ADP::Memory::SwapablePtrBase& object, Bastra::Errors errors = Bastra::Errors()) const;

    const bool m_Strict;

    std::vector<Frame> m_Stack;
    std::unordered_set<const ADP::Memory::SwapableRef*> m_Met;
    std::vector<ADP::Dictionary_PageTreeNodePtr> m_MetNodes;
    // The root when it is a page, until it was given.
    ADP::Dictionary_PagePtr m_RootPage;
    std::uint32_t m_CountHint = 0;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
