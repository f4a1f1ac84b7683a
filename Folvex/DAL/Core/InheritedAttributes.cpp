#include "Folvex/DAL/Core/InheritedAttributes.h"

#include <cstddef>
#include <cstdint>

#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/TreeNodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The entry of the nearest node, starting at node itself; empty when the
// chain ends without one.
template <class Handle>
Handle FromNodes(ADP::Dictionary_PageTreeNodePtr node, Handle ADP::Dictionary_PageTreeNode::*entry)
{
    ADP::TreeNodes::VisitedNodes visited;
    for (std::size_t depth = 0; !node.IsEmpty(); ++depth) {
        visited.Enter(node, depth); // a loop, or deeper than ADP::MaxTreeDepth
        const ADP::Dictionary_PageTreeNode& loaded = ADP::TreeNodes::Load(node);
        if (!(loaded.*entry).IsEmpty())
            return loaded.*entry;
        node = loaded.parent;
    }
    return Handle();
}

// Loads the page so that an empty handle fails as the handle does; the walk
// itself is the object layer's.
const ADP::Dictionary_PagePtr& Require(const ADP::Dictionary_PagePtr& page)
{
    ADP::TreeNodes::Load(page);
    return page;
}

ADP::RectanglePtr OrLetter(const ADP::RectanglePtr& box)
{
    if (!box.IsEmpty())
        return box;
    return ADP::RectanglePtr(
        new ADP::Rectangle(std::int64_t(0), std::int64_t(0), std::int64_t(612), std::int64_t(792)));
}

} // namespace

ADP::Dictionary_ResourcePtr GetInheritedElement_Resource(ADP::Dictionary_PagePtr page)
{
    return ADP::GetInheritedElement_Resource(Require(page));
}

ADP::RectanglePtr GetInheritedElement_MediaBox(ADP::Dictionary_PagePtr page)
{
    return OrLetter(ADP::GetInheritedElement_MediaBox(Require(page)));
}

ADP::RectanglePtr GetInheritedElement_CropBox(ADP::Dictionary_PagePtr page)
{
    return ADP::GetInheritedElement_CropBox(Require(page));
}

ADP::IntegerPtr GetInheritedElement_Rotate(ADP::Dictionary_PagePtr page)
{
    return ADP::GetInheritedElement_Rotate(Require(page));
}

ADP::Dictionary_ResourcePtr GetInheritedElement_Resource(ADP::Dictionary_PageTreeNodePtr node)
{
    return FromNodes(node, &ADP::Dictionary_PageTreeNode::resources);
}

ADP::RectanglePtr GetInheritedElement_MediaBox(ADP::Dictionary_PageTreeNodePtr node)
{
    return OrLetter(FromNodes(node, &ADP::Dictionary_PageTreeNode::mediaBox));
}

ADP::RectanglePtr GetInheritedElement_CropBox(ADP::Dictionary_PageTreeNodePtr node)
{
    return FromNodes(node, &ADP::Dictionary_PageTreeNode::cropBox);
}

ADP::IntegerPtr GetInheritedElement_Rotate(ADP::Dictionary_PageTreeNodePtr node)
{
    return FromNodes(node, &ADP::Dictionary_PageTreeNode::rotation);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
