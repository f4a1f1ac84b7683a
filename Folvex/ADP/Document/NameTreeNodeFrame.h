// What the name-tree node templates share: a node's kids, its entries and
// its limits, read from and written to its dictionary, and the walks and
// the lookup over a tree of such nodes. A node class derives from the frame
// with its own entry type and says how one value is read and written:
//
//   static void ReadValue(Document&, const COS::ConstObjectPtr& element, Item&);
//   static COS::ObjectPtr WriteValue(const Item&);
//
// Reading a node reads only that node: kids given by reference stay lazy
// handles, and values are bound without being loaded (except what a value
// rule tests). Keys are byte strings, compared byte by byte as unsigned
// values, which is the order PDF sorts name trees in.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/DictionaryBase.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

template <class Node, class ItemType>
class NameTreeNodeFrame : public DictionaryBase
{
public:
    typedef Memory::SwapablePtr<Node> Ptr;
    typedef ItemType Item;

    // An empty /Kids or /Names read is written back as read until the list
    // is assigned or cleared (AssignedValue tells that).
    AssignedValue<std::vector<Ptr>> kids; // Kids, in order; a handle may be empty
    AssignedValue<std::vector<Item>> items; // Names, in order
    std::vector<std::string> limits; // Limits: none, or the least and the greatest key

    ~NameTreeNodeFrame() override = default;

    // A new COS dictionary (no /Type) with /Kids, /Names and /Limits, each
    // only when not empty, then the entries the node does not model. An
    // empty kid is written as the element read for its slot, else as null.
    // An entry whose value was of no kind the node takes is written back as
    // read; one a caller left without any value is ERR_INCONSISTENCY, as a
    // name with no value is no entry of a tree. Limits are written as held;
    // a count other than none or two is ERR_INCONSISTENCY.
    COS::ObjectPtr SaveSerialize() const override { return WriteFields(static_cast<const Node&>(*this)); }

    // A direct dictionary gives a new node parsed from it; a reference the
    // document's lazy handle (with check only when it names a dictionary);
    // anything else an empty handle.
    static Ptr Create(Document& document, const COS::ConstObjectPtr& object, bool check)
    {
        return ADP::Create<Node>(document, object, check);
    }

    static const FieldTable<Node>& Fields()
    {
        static const FieldTable<Node> table = {
            Field::Custom<Node>("Kids", &TreeNodes::ReadKids<Node>, &TreeNodes::WriteKids<Node>)
                .DropsKept(&TreeNodes::EmptyAsReadChanged<&NameTreeNodeFrame::kids, Node>),
            Field::Custom<Node>("Names", &ReadNames, &WriteNames)
                .DropsKept(&TreeNodes::EmptyAsReadChanged<&NameTreeNodeFrame::items, Node>),
            Field::Custom<Node>("Limits", &ReadLimits, &WriteLimits),
        };
        return table;
    }

    // Calls visit(item) for every entry of the tree under root, in tree
    // order: a node's own entries, then each kid's subtree in turn; visit
    // returns false to stop. Kids are loaded as needed; empty kids are
    // skipped. A node reached twice (a /Kids cycle, or a subtree shared by
    // two parents) or kids nested deeper than MaxTreeDepth below root is
    // ERR_PDF_STRUCTURE; a kid that cannot be loaded passes its errors on.
    template <class Visit>
    static void ForEachItem(const Ptr& root, Visit visit)
    {
        TreeNodes::ForEachItem(root, visit);
    }

    // Calls visit(handle) for every node of the tree under root, root
    // first, in tree order. Fails as ForEachItem.
    template <class Visit>
    static void ForEachNode(const Ptr& root, Visit visit)
    {
        TreeNodes::ForEachNode(root, visit);
    }

    // The first entry whose key equals key, into found; false when there is
    // none. Below each node only the kids whose limits may hold the key are
    // read: one path from the root in a well-formed tree, found by a binary
    // search over the kids' limits. Kids without limits are searched one by
    // one. Fails as ForEachItem.
    static bool Find(const Ptr& root, const std::string& key, Item& found)
    {
        return TreeNodes::Search(
            root,
            [&key](const Node& node) {
                return TreeNodes::PlaceKey(key, node.limits, [](const std::string& limit) -> const std::string& {
                    return limit;
                });
            },
            [&](const Item& item) {
                if (item.key != key)
                    return false;
                found = item;
                return true;
            });
    }

protected:
    NameTreeNodeFrame() = default;

    // The parse constructors' work. Reads the entries of any non-null
    // object (null is ERR_WRONG_PARAM): an object without entries, such as
    // an array a lazy handle names, is an empty node. /Kids and /Names may
    // be given by reference (one to nothing is ERR_OBJECT_NOT_FOUND) and
    // must be arrays (else ERR_PDF_SYNTAX); kids go to the node's Create
    // without check. /Names must have an even length and its keys must be
    // strings, directly or by reference (else ERR_PDF_SYNTAX); each value
    // goes to Node::ReadValue. /Limits must be an array of exactly two
    // strings (else ERR_PDF_SYNTAX). Neither the order of the keys nor the
    // limits are checked, and a node may hold both kids and entries.
    void Read(Document& document, const COS::ConstObjectPtr& object)
    {
        if (!object)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        ContainerDepthGuard depth;
        ReadFields(static_cast<Node&>(*this), document, object);
    }

private:
    static std::string ReadKey(Document& document, const COS::ConstObjectPtr& element)
    {
        const COS::ConstObjectPtr key = TreeNodes::ResolveKey(document, element);
        if (key->kind != COS::Object::Type::String)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return key->valueText;
    }

    static bool ReadNames(Node& self, Document& document, const COS::ConstObjectPtr& value)
    {
        if (!value)
            return true;
        const COS::ConstObjectPtr array = TreeNodes::RequireArray(document, value);
        const std::size_t count = array->arrayItems.Size();
        if (count % 2 != 0)
            FOLVEX_THROW(ERR_PDF_SYNTAX, count);
        self.items.reserve(count / 2);
        for (std::size_t j = 0; j < count; j += 2) {
            Item item;
            item.key = ReadKey(document, array->arrayItems[j]);
            Node::ReadValue(document, array->arrayItems[j + 1], item);
            self.items.push_back(std::move(item));
        }
        return count != 0;
    }

    static bool ReadLimits(Node& self, Document& document, const COS::ConstObjectPtr& value)
    {
        if (!value)
            return true;
        std::vector<std::string> read;
        GetArrayOfString(document, value, read, true);
        if (read.size() != 2)
            FOLVEX_THROW(ERR_PDF_SYNTAX, read.size());
        self.limits = std::move(read);
        return true;
    }

    static void WriteNames(const Node& self, COS::Object& out)
    {
        if (self.items.empty())
            return;
        COS::ObjectPtr array = TreeNodes::NewArray(2 * self.items.size());
        for (const Item& item : self.items) {
            array->arrayItems.PushBack(MakeString(item.key));
            array->arrayItems.PushBack(Node::WriteValue(item));
        }
        out.dictItems.Set("Names", array);
    }

    static void WriteLimits(const Node& self, COS::Object& out)
    {
        TreeNodes::WriteLimits(self.limits, out, [](const std::string& limit) { return MakeString(limit); });
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
