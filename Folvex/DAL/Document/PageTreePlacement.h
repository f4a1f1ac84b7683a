// Where new pages go into the page tree: the node that takes them and the
// place in its Kids, chosen beside the page they go in front of (or after
// the last page), so that the page tree and the core's page list stay in
// step. Used by every facade operation that puts pages into a document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

struct PageTreePlacement
{
    ADP::Dictionary_PageTreeNodePtr parent;
    std::size_t at;
};

// The place for pages that are to become page index (from 1) of the
// core's n pages, 1 <= index <= n + 1 (the caller checks the range): in
// front of the old page index in its parent's Kids, or after the last page
// in its parent's Kids; a document without pages takes them at the end of
// the root's Kids. Nothing changes. A neighbour without Parent is
// ERR_MM_GENERAL_FAILURE; a root missing, or a parent that does not list
// its page, is ERR_PDF_STRUCTURE.
PageTreePlacement PlaceNewPages(const Core& core, std::uint32_t index);

// The nodes from node up to stop (not included) or the root. A chain that
// meets a node twice or runs deeper than a page tree may be is
// ERR_PDF_STRUCTURE.
std::vector<ADP::Dictionary_PageTreeNodePtr> PageTreeNodesUpTo(const ADP::Dictionary_PageTreeNodePtr& node,
                                                               const ADP::Dictionary_PageTreeNodePtr& stop);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
