#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/PageRotation.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// What the node class and the page class each decide, with check, for a
// kid given by reference: both read the same target and ask the same
// classification, so one read answers for both. NOT_RECOGNISED when neither
// takes it.
DictionaryType KidKind(Document& document, const COS::ConstObjectPtr& reference)
{
    static_assert(Dictionary_PageTreeNode::cosKind == COS::Object::Type::Dictionary
                      && Dictionary_Page::cosKind == COS::Object::Type::Dictionary,
                  "both classes of the tree are made from dictionaries");
    try {
        const COS::ObjectPtr target =
            CreateDetail::TestedTarget<Dictionary_PageTreeNode, AcceptPageTreeKind>(document, reference);
        if (target)
            return GetDictionaryType(document, target, DictionaryTypeGroup::PAGE_OR_PAGE_TREE_NODE);
    } catch (const Bastra::Errors&) {
    }
    return DictionaryType::NOT_RECOGNISED;
}

// The kids as Kids::Fill reads them. Fill offers every element to both
// classes, which reads a referenced kid twice; a tree of thousands of pages
// lists them all in one node, so kids that are all references (as every
// writer gives them) are read once each here, with the same items as a
// result.
bool ReadKids(Dictionary_PageTreeNode& self, Document& document, const COS::ConstObjectPtr& value)
{
    const COS::ConstObjectPtr array = ResolveContainerValue(document, value, true);
    if (!array || array->kind != COS::Object::Type::Array) {
        self.kids.Fill(document, value, true);
        return true;
    }
    const std::size_t count = array->arrayItems.Size();
    for (std::size_t i = 0; i < count; ++i)
        if (!array->arrayItems[i] || array->arrayItems[i]->kind != COS::Object::Type::Reference) {
            self.kids.Fill(document, array, true);
            return true;
        }
    self.kids.reserve(self.kids.size() + count);
    if (count == 0)
        return true;
    ContainerDepthGuard depth;
    for (std::size_t i = 0; i < count; ++i) {
        const COS::ConstObjectPtr element = array->arrayItems[i];
        Dictionary_PageTreeNode::Kids::Item item;
        switch (KidKind(document, element)) {
        case DictionaryType::PAGE_TREE_NODE:
            item.first = CreateDetail::Bind<Dictionary_PageTreeNode>(document, element);
            break;
        case DictionaryType::PAGE:
            item.second = CreateDetail::Bind<Dictionary_Page>(document, element);
            break;
        default:
            break;
        }
        if (item.first.IsEmpty() && item.second.IsEmpty())
            KeepElementInSlot({&item.first, &item.second}, element);
        self.kids.push_back(item);
    }
    return true;
}

// Lenient, and absent is no error: readers walk the tree by /Kids whatever
// /Count holds, so a missing, negative or malformed count must not make the
// node, and every page below it, unreadable. Such a count reads as 0, marked
// as not read, and a value turned down keeps its entry as read.
bool ReadCount(Dictionary_PageTreeNode& self, Document& document, const COS::ConstObjectPtr& value)
{
    self.count = 0;
    self.countRead = false;
    if (!value)
        return false;
    std::uint32_t read = 0;
    if (!GetInteger(document, value, read, false))
        return false;
    self.count = read;
    self.countRead = true;
    return true;
}

void WriteCount(const Dictionary_PageTreeNode& self, COS::Object& out)
{
    // A count turned down is written back as the file has it while the
    // member is as read; a missing one is written as the 0 it reads as.
    if (!self.countRead && self.count.AsRead() && self.keptEntries.Get("Count"))
        return;
    out.dictItems.Set("Count", MakeInteger(self.count.Get()));
}

void WriteKids(const Dictionary_PageTreeNode& self, COS::Object& out)
{
    out.dictItems.Set("Kids", self.kids.SaveSerialize());
}

} // namespace

Dictionary_PageTreeNode::Dictionary_PageTreeNode() = default;

Dictionary_PageTreeNode::Dictionary_PageTreeNode(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // A direct parent or child is parsed with its owner: bounded like every
    // other nesting of direct objects.
    ContainerDepthGuard depth;
    if (!AcceptPageTreeKind{DictionaryType::PAGE_TREE_NODE}(document, object))
        FOLVEX_THROW(ERR_INCONSISTENCY);
    ReadFields(*this, document, object);
}

Dictionary_PageTreeNode::~Dictionary_PageTreeNode() = default;

Dictionary_PageTreeNodePtr Dictionary_PageTreeNode::Create(Document& document, const COS::ConstObjectPtr& object,
                                                           bool check)
{
    return ADP::Create<Dictionary_PageTreeNode>(document, object, check,
                                                AcceptPageTreeKind{DictionaryType::PAGE_TREE_NODE});
}

const FieldTable<Dictionary_PageTreeNode>& Dictionary_PageTreeNode::Fields()
{
    using X = Dictionary_PageTreeNode;
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "Pages"),
        Field::TolerantHandle<&X::parent>("Parent"),
        Field::Custom<X>("Kids", &ReadKids, &WriteKids).Required(ERR_PDF_OBJECT_DAMAGED),
        Field::Custom<X>("Count", &ReadCount, &WriteCount).KeepsAsRead<&X::count>(),
        Field::TolerantHandle<&X::resources>("Resources"),
        Field::TolerantHandle<&X::mediaBox>("MediaBox"),
        Field::TolerantHandle<&X::cropBox>("CropBox"),
        RotationField<X>(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
