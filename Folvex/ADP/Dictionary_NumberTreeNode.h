// One node of a number tree (the catalog's page labels, a structure tree's
// parent tree, ...): its kids, its own key-value pairs and its limits, over
// the handle type T of the values.
//
// Reading a node reads only that node: kids given by reference stay lazy
// handles, and values are bound unread. The walks below follow the kids,
// loading them as they go, and are guarded against files whose /Kids form a
// cycle or nest without end.
#pragma once

#include <cstddef>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/DictionaryBase.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// How many levels of kids a walk follows below the node it starts from.
constexpr std::size_t MaxNumberTreeDepth = MaxTreeDepth;

template <class T>
class Dictionary_NumberTreeNode : public DictionaryBase
{
public:
    typedef Memory::SwapablePtr<Dictionary_NumberTreeNode> NodePtr;

    // One pair of /Nums. Keys read from a file are reals, whatever their
    // form there (an integral key is still written as an integer). A value
    // read from the file that T does not take leaves the handle empty,
    // standing for that value as read (SwapablePtrBase::ElementAsRead), which
    // is written back in its place until the caller assigns the value.
    struct Item
    {
        Number key;
        T value;
    };

    // An empty /Kids or /Nums read is written back as read until the list
    // is assigned or cleared (AssignedValue tells that).
    AssignedValue<std::vector<NodePtr>> kids; // Kids, in order; a handle may be empty
    AssignedValue<std::vector<Item>> items;   // Nums, in order
    std::vector<Number> limits;  // Limits: none, or the least and the greatest key

    Dictionary_NumberTreeNode() = default;
    // Reads the entries of any non-null object (ERR_WRONG_PARAM for null):
    // an object without entries, such as an array a kid names, is an empty
    // node. /Kids and /Nums may be given by reference (one to nothing is
    // ERR_OBJECT_NOT_FOUND) and must be arrays (else ERR_PDF_SYNTAX); kids
    // go to this class's Create without check. Of /Nums, a trailing odd
    // element is ignored; a key must be a number (ERR_PDF_SYNTAX; a key by
    // reference fails as the reference and the number reading do:
    // ERR_INCONSISTENCY for one that names no number) and a value goes to
    // T's Create without check, kept even when empty. /Limits
    // must be an array of exactly two numbers (else ERR_PDF_SYNTAX). Limits
    // are not compared with the keys, nor keys checked for order. Other
    // entries are kept and written back after the node's own.
    Dictionary_NumberTreeNode(Document& document, const COS::ConstObjectPtr& object)
    {
        if (!object)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        ContainerDepthGuard depth;
        ReadFields(*this, document, object);
    }
    ~Dictionary_NumberTreeNode() override = default;

    // A new COS dictionary with /Kids, /Nums and /Limits, each only when
    // non-empty, then the kept entries. An empty kid is written as the
    // element read for its slot, else as null. An
    // empty value is written as the value the file had in its place (a null,
    // or a value of another kind than T, so that no value read is lost on
    // the next save); one that stands for nothing read (a caller made or
    // assigned it) is ERR_INCONSISTENCY. A limits list of other than two numbers is
    // ERR_INCONSISTENCY. Limits are written as held.
    COS::ObjectPtr SaveSerialize() const override { return WriteFields(*this); }

    // A direct dictionary gives a new node parsed from it; a reference the
    // document's lazy handle (with check only when it names a dictionary);
    // anything else an empty handle.
    static NodePtr Create(Document& document, const COS::ConstObjectPtr& object, bool check)
    {
        return ADP::Create<Dictionary_NumberTreeNode>(document, object, check);
    }

    static const FieldTable<Dictionary_NumberTreeNode>& Fields()
    {
        static const FieldTable<Dictionary_NumberTreeNode> table = {
            Field::Custom<Dictionary_NumberTreeNode>("Kids", &TreeNodes::ReadKids<Dictionary_NumberTreeNode>,
                                                     &TreeNodes::WriteKids<Dictionary_NumberTreeNode>)
                .DropsKept(&TreeNodes::EmptyAsReadChanged<&Dictionary_NumberTreeNode::kids>),
            Field::Custom<Dictionary_NumberTreeNode>("Nums", &ReadNums, &WriteNums)
                .DropsKept(&TreeNodes::EmptyAsReadChanged<&Dictionary_NumberTreeNode::items>),
            Field::Custom<Dictionary_NumberTreeNode>("Limits", &ReadLimits, &WriteLimits),
        };
        return table;
    }

    // Calls visit(item) for every item of the tree under root, in tree
    // order: a node's own items, then each kid's subtree in turn; visit
    // returns false to stop. Kids are loaded as needed; empty kids are
    // skipped. A node reached twice (a /Kids cycle, or a subtree shared by
    // two parents) or kids nested deeper than MaxNumberTreeDepth below root
    // is ERR_PDF_STRUCTURE; a kid that cannot be loaded passes its errors on.
    template <class Visit>
    static void ForEachItem(const NodePtr& root, Visit visit)
    {
        TreeNodes::ForEachItem(root, visit);
    }

    // Calls visit(handle) for every node of the tree under root, root first,
    // in tree order. Fails as ForEachItem.
    template <class Visit>
    static void ForEachNode(const NodePtr& root, Visit visit)
    {
        TreeNodes::ForEachNode(root, visit);
    }

    // The value of the first item whose key equals key, into value; false
    // when there is none. Below each node only the kids whose limits may
    // hold the key are read (one path in a well-formed tree). Fails as
    // ForEachItem.
    static bool Find(const NodePtr& root, double key, T& value)
    {
        return TreeNodes::Search(
            root,
            [key](const Dictionary_NumberTreeNode& node) {
                return TreeNodes::PlaceKey(key, node.limits, [](const Number& limit) { return limit.GetAsDouble(); });
            },
            [&](const Item& item) {
                if (item.key.GetAsDouble() != key)
                    return false;
                value = item.value;
                return true;
            });
    }

private:
    static double ReadKey(Document& document, const COS::ConstObjectPtr& element)
    {
        const COS::ConstObjectPtr key = TreeNodes::ResolveKey(document, element);
        // A key by reference is read as a number as it is, which fails for
        // another kind; only a direct key is tested for its kind here.
        if (element->kind != COS::Object::Type::Reference && key->kind != COS::Object::Type::Numeric)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return key->ToDouble();
    }

    static bool ReadNums(Dictionary_NumberTreeNode& self, Document& document, const COS::ConstObjectPtr& value)
    {
        if (!value)
            return true;
        const COS::ConstObjectPtr array = TreeNodes::RequireArray(document, value);
        const std::size_t pairs = array->arrayItems.Size() / 2;
        self.items.reserve(pairs);
        for (std::size_t j = 0; j < 2 * pairs; j += 2) {
            Item item;
            item.key = Number(ReadKey(document, array->arrayItems[j]));
            item.value = T::element_type::Create(document, array->arrayItems[j + 1], false);
            if (item.value.IsEmpty())
                KeepElementInSlot({&item.value}, array->arrayItems[j + 1]);
            self.items.push_back(item);
        }
        return pairs != 0;
    }

    static bool ReadLimits(Dictionary_NumberTreeNode& self, Document& document, const COS::ConstObjectPtr& value)
    {
        if (!value)
            return true;
        std::vector<double> read;
        GetArrayOfDouble(document, value, read, true);
        if (read.size() != 2)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        self.limits = {Number(read[0]), Number(read[1])};
        return true;
    }

    static void WriteNums(const Dictionary_NumberTreeNode& self, COS::Object& out)
    {
        if (self.items.empty())
            return;
        COS::ObjectPtr array = TreeNodes::NewArray(2 * self.items.size());
        for (const Item& item : self.items) {
            array->arrayItems.PushBack(item.key.SaveSerialize());
            if (item.value.IsEmpty() && !item.value.ElementAsRead())
                FOLVEX_THROW(ERR_INCONSISTENCY);
            array->arrayItems.PushBack(SerializeSlot({&item.value}));
        }
        out.dictItems.Set("Nums", array);
    }

    static void WriteLimits(const Dictionary_NumberTreeNode& self, COS::Object& out)
    {
        TreeNodes::WriteLimits(self.limits, out, [](const Number& limit) { return limit.SaveSerialize(); });
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
