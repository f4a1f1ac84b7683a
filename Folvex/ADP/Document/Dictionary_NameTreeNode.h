// One node of a name tree whose values are all of one typed class (the
// appearance streams, JavaScript actions, pages, templates, web-capture
// content sets, embedded files, alternate presentations and renditions of
// the name dictionary), over the handle type T of the values.
//
// A value its class does not take, or cannot read, is kept as read and
// written back in its place, as the slots of a typed array are, instead of
// being written as null: no file loses a value of its trees when a node is
// written again after an edit.
#pragma once

#include <string>

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Document/NameTreeNodeFrame.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// One entry of the node: the key as the bytes of the PDF string (no text
// decoding) and the value, which may be empty: an empty one read from the
// file stands for the value as read that the class did not take
// (SwapablePtrBase::ElementAsRead), until the caller assigns the value.
template <class T>
struct NameTreeItem
{
    std::string key;
    T value;
};

template <class T>
class Dictionary_NameTreeNode : public NameTreeNodeFrame<Dictionary_NameTreeNode<T>, NameTreeItem<T>>
{
    typedef NameTreeNodeFrame<Dictionary_NameTreeNode<T>, NameTreeItem<T>> Frame;

public:
    typedef T Value;
    using typename Frame::Item;
    using typename Frame::Ptr;

    // An empty node: no kids, no entries, no limits.
    Dictionary_NameTreeNode() = default;
    // Reads one node as the frame says; each value goes to T's Create
    // without check, and is kept even when that gives an empty handle (a
    // direct value of a kind T does not take). A value whose class reports
    // it damaged is an empty handle too (with a warning) and never fails
    // the node.
    Dictionary_NameTreeNode(Document& document, const COS::ConstObjectPtr& object) { this->Read(document, object); }
    ~Dictionary_NameTreeNode() override = default;

    using Frame::Find;
    // The value of the first entry whose key equals key, into value; false
    // when there is none. Fails as the frame's walks.
    static bool Find(const Ptr& root, const std::string& key, Value& value)
    {
        Item found;
        if (!Frame::Find(root, key, found))
            return false;
        value = found.value;
        return true;
    }

    static void ReadValue(Document& document, const COS::ConstObjectPtr& element, Item& item)
    {
        if (!CreateTolerantly(item.value, document, element, false))
            KeepElementInSlot({&item.value}, element);
    }
    // The value, or for an empty one the value as read it stands for; an
    // entry with neither, which only a caller can make, is
    // ERR_INCONSISTENCY.
    static COS::ObjectPtr WriteValue(const Item& item)
    {
        if (item.value.IsEmpty() && !item.value.ElementAsRead())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        return SerializeSlot({&item.value});
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
