// An intermediate node of the page tree: its parent, its children (nodes or
// pages) and the four attributes its pages may inherit. Reading a node reads
// only the node itself; the walks over the tree are in PageTree.h.
#pragma once

#include <cstdint>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Page;
typedef Memory::SwapablePtr<Dictionary_Page> Dictionary_PagePtr;

// The kind test of the page-tree classes: the dictionary is of the given
// kind by the page-tree classification, which reads structure before /Type.
struct AcceptPageTreeKind
{
    // A /Type given as a string counts by its text.
    static constexpr bool readsStrings = true;

    DictionaryType kind;

    bool operator()(Document& document, const COS::ConstObjectPtr& dictionary) const
    {
        return GetDictionaryType(document, dictionary, DictionaryTypeGroup::PAGE_OR_PAGE_TREE_NODE) == kind;
    }
};

class Dictionary_PageTreeNode : public TypedDictionary<Dictionary_PageTreeNode>
{
public:
    // One slot per element of /Kids: a node, a page, or neither (an element
    // that is not in the tree, written back as read).
    typedef Array<Memory::SwapablePtr<Dictionary_PageTreeNode>, Dictionary_PagePtr> Kids;

    Dictionary_PageTreeNode();
    // A dictionary the classification calls a node (else ERR_INCONSISTENCY),
    // with /Kids (absent: ERR_PDF_OBJECT_DAMAGED). /Kids must be an array
    // (else ERR_PDF_SYNTAX); each element is offered to the node and the
    // page class with check. /Count is kept as read and never used to size
    // anything; one that is absent, not a number or outside 0..4294967295
    // reads as 0 (countRead tells), since the tree is walked by /Kids. A /Parent, /Resources,
    // /MediaBox or /CropBox its class refuses as damaged leaves its member
    // empty and is kept as read, with a warning. /Rotate is held as read,
    // a quarter turn or not (see PageRotation.h).
    Dictionary_PageTreeNode(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_PageTreeNode() override;

    // A dictionary of the node kind; the classification decides for a
    // direct dictionary too.
    static Memory::SwapablePtr<Dictionary_PageTreeNode> Create(Document& document, const COS::ConstObjectPtr& object,
                                                               bool check);
    static const FieldTable<Dictionary_PageTreeNode>& Fields();

    AssignedValue<Memory::SwapablePtr<Dictionary_PageTreeNode>> parent; // Parent
    Kids kids;                                           // Kids, always written
    AssignedValue<std::uint32_t> count{0};               // Count, always written
    // Whether count is the /Count read (or set): false for a node read with
    // a /Count that is absent or was turned down, whose count is no count of
    // its pages.
    bool countRead = true;
    AssignedValue<Dictionary_ResourcePtr> resources;                    // Resources
    AssignedValue<RectanglePtr> mediaBox;                               // MediaBox
    AssignedValue<RectanglePtr> cropBox;                                // CropBox
    AssignedValue<IntegerPtr> rotation;                                 // Rotate
};

typedef Memory::SwapablePtr<Dictionary_PageTreeNode> Dictionary_PageTreeNodePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
