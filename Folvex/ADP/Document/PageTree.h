// Walks over the page tree: every page below a node in document order, and
// the attributes a page inherits from the nodes above it.
//
// PDF lets a page take /Resources, /MediaBox, /CropBox and /Rotate from the
// nearest node above it that has the entry; a page's own entry always wins.
// A media box given nowhere is US Letter, a crop box given nowhere is the
// media box, and a crop box is clipped to the media box.
//
// Both walks keep a set of the objects they met and a bound on the depth, so
// a file whose /Kids or /Parent entries form a cycle, or nest without end,
// fails with ERR_PDF_STRUCTURE instead of looping or exhausting the stack.
// /Count is never read by them, let alone trusted to size anything.
#pragma once

#include <cstddef>
#include <functional>

#include "Folvex/ADP/Document/Dictionary_Page.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// How many levels of nodes a walk follows, below the root or above a page.
constexpr std::size_t MaxPageTreeDepth = 512;

// The four inheritable attributes in effect for a page: each the page's own
// handle, else the nearest node's that has one; empty where none has.
struct InheritedPageAttributes
{
    Dictionary_ResourcePtr resources; // Resources
    RectanglePtr mediaBox;            // MediaBox
    RectanglePtr cropBox;             // CropBox
    IntegerPtr rotation;              // Rotate
};

// The nearest handle along the page and its /Parent chain, or an empty one.
// Parents are loaded as needed, and only as far as the entry is found. A
// node met twice, a chain longer than MaxPageTreeDepth, or a parent loaded
// as another class is ERR_PDF_STRUCTURE; a parent that cannot be loaded
// passes its errors on. An empty page gives an empty handle.
Dictionary_ResourcePtr GetInheritedElement_Resource(const Dictionary_PagePtr& page);
RectanglePtr GetInheritedElement_MediaBox(const Dictionary_PagePtr& page);
RectanglePtr GetInheritedElement_CropBox(const Dictionary_PagePtr& page);
IntegerPtr GetInheritedElement_Rotate(const Dictionary_PagePtr& page);
// All four in one walk up the /Parent chain; fails as the single ones.
InheritedPageAttributes GetInheritedAttributes(const Dictionary_PagePtr& page);

// Calls visit(page, attributes) for every page below root, depth first and
// kids in array order, until visit answers false; returns the number of
// pages visited. The attributes are inherited along the walked path, so no
// /Parent is followed. Slots of /Kids that hold neither a node nor a page
// are skipped. A node or page met twice (a cycle, or an object listed by
// two nodes), nodes nested deeper than MaxPageTreeDepth below root, or a
// kid loaded as another class is ERR_PDF_STRUCTURE; a kid that cannot be
// loaded passes its errors on. An empty root visits nothing.
std::size_t ForEachPage(const Dictionary_PageTreeNodePtr& root,
                        const std::function<bool(const Dictionary_PagePtr&, const InheritedPageAttributes&)>& visit);

// The boxes and the rotation a viewer shows a page with: llx, lly, urx,
// ury of the media box (US Letter when none is in effect) and of the crop
// box (the media box when none is in effect, else clipped to it), and the
// rotation as NormalizeRotation gives it (0 when none is in effect). A box
// or rotation whose object cannot be read because the file is damaged
// counts as absent; other failures pass on.
struct PageGeometry
{
    double mediaBox[4];
    double cropBox[4];
    int rotation;
};
PageGeometry GetPageGeometry(const InheritedPageAttributes& attributes);

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
