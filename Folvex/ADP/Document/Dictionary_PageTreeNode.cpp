#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/PageRotation.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

bool ReadKids(Dictionary_PageTreeNode& self, Document& document, const COS::ConstObjectPtr& value)
{
    self.kids.Fill(document, value, true);
    return true;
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
        Field::Handle<&X::parent>("Parent"),
        Field::Custom<X>("Kids", &ReadKids, &WriteKids).Required(ERR_PDF_OBJECT_DAMAGED),
        Field::Plain<&X::count>("Count").Strict().Always().Required(ERR_PDF_OBJECT_DAMAGED),
        Field::Handle<&X::resources>("Resources"),
        Field::Handle<&X::mediaBox>("MediaBox"),
        Field::Handle<&X::cropBox>("CropBox"),
        RotationField<X>(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
