// The page attributes a page takes from the nodes above it in the page tree:
// Resources, MediaBox, CropBox and Rotate. A page's own entry wins, else the
// nearest node's along the /Parent chain.
//
// Each handle returned refers to the object found (the page's or an
// ancestor's own), never to a copy, so changing it changes the attribute for
// every page that inherits it. Only MediaBox has a value when no node has
// one: a new direct rectangle [0 0 612 792] (US Letter in points), stored
// nowhere, new on every call. The other three give an empty handle then.
//
// The /Parent chain comes from the file: a node met twice (a chain that
// loops) or a chain of more than 512 nodes fails with
// ERR_PDF_STRUCTURE, and so does a parent the document holds as another
// class. A node that cannot be loaded passes its errors on.
//
// The object layer's page walks (ADP/Document/PageTree.h) have the same
// names for pages, found by argument lookup: code that sees both calls these
// as DAL::GetInheritedElement_... .
#pragma once

#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The page forms: an empty page handle fails as the handle does
// (ERR_MM_GENERAL_FAILURE).
ADP::Dictionary_ResourcePtr GetInheritedElement_Resource(ADP::Dictionary_PagePtr page);
ADP::RectanglePtr GetInheritedElement_MediaBox(ADP::Dictionary_PagePtr page);
ADP::RectanglePtr GetInheritedElement_CropBox(ADP::Dictionary_PagePtr page);
ADP::IntegerPtr GetInheritedElement_Rotate(ADP::Dictionary_PagePtr page);

// The node forms: the node's own entry, else its ancestors'. An empty node
// handle has no ancestors: empty, or the Letter rectangle for MediaBox.
ADP::Dictionary_ResourcePtr GetInheritedElement_Resource(ADP::Dictionary_PageTreeNodePtr node);
ADP::RectanglePtr GetInheritedElement_MediaBox(ADP::Dictionary_PageTreeNodePtr node);
ADP::RectanglePtr GetInheritedElement_CropBox(ADP::Dictionary_PageTreeNodePtr node);
ADP::IntegerPtr GetInheritedElement_Rotate(ADP::Dictionary_PageTreeNodePtr node);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
