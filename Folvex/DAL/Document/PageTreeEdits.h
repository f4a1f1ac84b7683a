// The steps that deleting and moving pages share on the page tree: finding
// a kid's slot, the checked chain of nodes above a node, and which nodes
// the pruning of emptied nodes takes away, all worked out before anything
// changes so that a damaged tree is refused whole instead of half-edited.
#pragma once

#include <cstddef>
#include <vector>

#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The first slot of node's Kids holding the page (or the kid node), by
// object identity; npos when node does not list it.
std::size_t FindKid(const ADP::Dictionary_PageTreeNodePtr& node, const ADP::Dictionary_PagePtr& page);
std::size_t FindKid(const ADP::Dictionary_PageTreeNodePtr& node, const ADP::Dictionary_PageTreeNodePtr& kid);

// The nodes that pruning takes away, bottom up, once node has lost going
// slots of its Kids: node when it is left without kids, then each ancestor
// left without kids by that. An emptied node without /Parent is
// ERR_INCONSISTENCY (an emptied root is never removed); a /Parent chain that
// meets a node twice or runs deeper than a page tree may is
// ERR_PDF_STRUCTURE. An emptied node its parent does not list (a damaged
// tree) ends the pruning there: it stays, and nothing loops.
std::vector<ADP::Dictionary_PageTreeNodePtr> NodesToPrune(const ADP::Dictionary_PageTreeNodePtr& node,
                                                          std::size_t going);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
