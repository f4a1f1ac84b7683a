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
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/DictionaryBase.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// How many levels of kids a walk follows below the node it starts from.
constexpr std::size_t MaxNumberTreeDepth = 512;

template <class T>
class Dictionary_NumberTreeNode : public DictionaryBase
{
public:
    typedef Memory::SwapablePtr<Dictionary_NumberTreeNode> NodePtr;

    // One pair of /Nums. Keys read from a file are reals, whatever their
    // form there (an integral key is still written as an integer).
    struct Item
    {
        Number key;
        T value;
    };

    std::vector<NodePtr> kids;   // Kids, in order; a handle may be empty
    std::vector<Item> items;     // Nums, in order
    std::vector<Number> limits;  // Limits: none, or the least and the greatest key

    Dictionary_NumberTreeNode() = default;
    // Reads the entries of any non-null object (ERR_WRONG_PARAM for null):
    // an object without entries, such as an array a kid names, is an empty
    // node. /Kids and /Nums may be given by reference (one to nothing is
    // ERR_OBJECT_NOT_FOUND) and must be arrays (else ERR_PDF_SYNTAX); kids
    // go to this class's Create without check. Of /Nums, a trailing odd
    // element is ignored; a key must be a number (ERR_PDF_SYNTAX; a key by
    // reference fails as the reference and the number reading do) and a
    // value goes to T's Create without check, kept even when empty. /Limits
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
    // non-empty, then the kept entries. An empty kid is written as null; so
    // is an empty value (a value of another kind than T read from a file),
    // which keeps the node writable after any edit. A limits list of other
    // than two numbers is ERR_INCONSISTENCY. Limits are written as held.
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
            Field::Custom<Dictionary_NumberTreeNode>("Kids", &ReadKids, &WriteKids),
            Field::Custom<Dictionary_NumberTreeNode>("Nums", &ReadNums, &WriteNums),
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
        Walk(root, [](const Dictionary_NumberTreeNode&) { return false; }, visit);
    }

    // The value of the first item whose key equals key, into value; false
    // when there is none. Kids whose limits leave the key out are skipped
    // unread below them. Fails as ForEachItem.
    static bool Find(const NodePtr& root, double key, T& value)
    {
        bool found = false;
        Walk(
            root,
            [key](const Dictionary_NumberTreeNode& node) {
                return node.limits.size() == 2 &&
                       (key < node.limits[0].GetAsDouble() || key > node.limits[1].GetAsDouble());
            },
            [&](const Item& item) {
                if (item.key.GetAsDouble() != key)
                    return true;
                value = item.value;
                found = true;
                return false;
            });
        return found;
    }

private:
    // The node walk behind ForEachItem and Find: skip(node) tells whether a
    // kid's subtree is left out (the root is never left out). Iterative, so
    // a deep file costs no stack.
    template <class Skip, class Visit>
    static void Walk(const NodePtr& root, Skip skip, Visit visit)
    {
        if (root.IsEmpty())
            return;
        struct Frame
        {
            NodePtr node;
            std::size_t nextKid;
        };
        std::vector<Frame> stack;
        std::unordered_set<const Memory::SwapableRef*> visited;
        // Enters a node; false when visit asked to stop.
        auto enter = [&](const NodePtr& node, bool isRoot) -> bool {
            if (!visited.insert(node.GetRef()).second) {
                const COS::ObjID id = node.GetObjID();
                FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
            }
            if (stack.size() > MaxNumberTreeDepth)
                FOLVEX_THROW(ERR_PDF_STRUCTURE, MaxNumberTreeDepth);
            const Dictionary_NumberTreeNode& loaded = Load(node);
            // Pinned while its items are visited, so that nothing visit
            // loads can unload it under us.
            const Memory::AutoLockPtr pin(node);
            if (!isRoot && skip(loaded))
                return true;
            for (const Item& item : loaded.items)
                if (!visit(item))
                    return false;
            stack.push_back(Frame{node, 0});
            return true;
        };
        if (!enter(root, true))
            return;
        while (!stack.empty()) {
            const NodePtr node = stack.back().node;
            const std::size_t at = stack.back().nextKid++;
            const Dictionary_NumberTreeNode& loaded = Load(node);
            if (at >= loaded.kids.size()) {
                stack.pop_back();
                continue;
            }
            const NodePtr kid = loaded.kids[at];
            if (kid.IsEmpty())
                continue;
            if (!enter(kid, false))
                return;
        }
    }

    // The node behind a handle; an object already loaded as another class
    // is a damaged tree, reported as an error list like every other fault.
    static const Dictionary_NumberTreeNode& Load(const NodePtr& node)
    {
        try {
            return *node;
        } catch (const std::bad_cast&) {
            const COS::ObjID id = node.GetObjID();
            FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
        }
    }

    // The array a /Kids or /Nums value gives, by reference or not.
    static COS::ConstObjectPtr RequireArray(Document& document, const COS::ConstObjectPtr& value)
    {
        COS::ConstObjectPtr array = value;
        if (value->kind == COS::Object::Type::Reference) {
            array = ReadObject(document, value, true);
            if (!array || array->kind == COS::Object::Type::Null)
                FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
        }
        if (array->kind != COS::Object::Type::Array)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return array;
    }

    static bool ReadKids(Dictionary_NumberTreeNode& self, Document& document, const COS::ConstObjectPtr& value)
    {
        if (!value)
            return true;
        const COS::ConstObjectPtr array = RequireArray(document, value);
        const std::size_t count = array->arrayItems.Size();
        self.kids.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            self.kids.push_back(Create(document, array->arrayItems[i], false));
        return true;
    }

    static double ReadKey(Document& document, const COS::ConstObjectPtr& element)
    {
        if (element->kind == COS::Object::Type::Reference) {
            const COS::ConstObjectPtr target = ReadObject(document, element, true);
            if (!target || target->kind == COS::Object::Type::Null)
                FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
            return target->ToDouble();
        }
        if (element->kind != COS::Object::Type::Numeric)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return element->ToDouble();
    }

    static bool ReadNums(Dictionary_NumberTreeNode& self, Document& document, const COS::ConstObjectPtr& value)
    {
        if (!value)
            return true;
        const COS::ConstObjectPtr array = RequireArray(document, value);
        const std::size_t pairs = array->arrayItems.Size() / 2;
        self.items.reserve(pairs);
        for (std::size_t j = 0; j < 2 * pairs; j += 2) {
            Item item;
            item.key = Number(ReadKey(document, array->arrayItems[j]));
            item.value = T::element_type::Create(document, array->arrayItems[j + 1], false);
            self.items.push_back(item);
        }
        return true;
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

    static void WriteKids(const Dictionary_NumberTreeNode& self, COS::Object& out)
    {
        if (self.kids.empty())
            return;
        COS::ObjectPtr array = NewArray(self.kids.size());
        for (const NodePtr& kid : self.kids)
            array->arrayItems.PushBack(Serialize(kid));
        out.dictItems.Set("Kids", array);
    }

    static void WriteNums(const Dictionary_NumberTreeNode& self, COS::Object& out)
    {
        if (self.items.empty())
            return;
        COS::ObjectPtr array = NewArray(2 * self.items.size());
        for (const Item& item : self.items) {
            array->arrayItems.PushBack(item.key.SaveSerialize());
            array->arrayItems.PushBack(Serialize(item.value));
        }
        out.dictItems.Set("Nums", array);
    }

    static void WriteLimits(const Dictionary_NumberTreeNode& self, COS::Object& out)
    {
        if (self.limits.empty())
            return;
        if (self.limits.size() != 2)
            FOLVEX_THROW(ERR_INCONSISTENCY, self.limits.size());
        COS::ObjectPtr array = NewArray(2);
        array->arrayItems.PushBack(self.limits[0].SaveSerialize());
        array->arrayItems.PushBack(self.limits[1].SaveSerialize());
        out.dictItems.Set("Limits", array);
    }

    static COS::ObjectPtr NewArray(std::size_t room)
    {
        COS::ObjectPtr array = boost::make_shared<COS::Object>();
        array->MakeArray();
        array->arrayItems.Reserve(room);
        return array;
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
