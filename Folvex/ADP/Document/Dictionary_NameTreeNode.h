// One node of a name tree whose values are all of one typed class (the
// appearance streams, JavaScript actions, pages, templates, web-capture
// content sets, embedded files, alternate presentations and renditions of
// the name dictionary), over the handle type T of the values.
//
// A tree whose values the document once carried whatever they were (so that
// no file lost any of them) is made with keepRefused: a value its class does
// not take, or cannot read, is then kept as read and written back in its
// place, as the slots of a typed array do, instead of being written as null.
#pragma once

#include <string>
#include <type_traits>

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Document/NameTreeNodeFrame.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// One entry of the node: the key as the bytes of the PDF string (no text
// decoding) and the value, which may be empty.
template <class T>
struct NameTreeItem
{
    std::string key;
    T value;
};

// An entry of a tree made with keepRefused: besides the value, the value as
// read when the class did not take it. A caller that sets value clears kept.
template <class T>
struct KeptNameTreeItem
{
    std::string key;
    T value;
    COS::ConstObjectPtr kept;
};

template <class T, bool keepRefused = false>
class Dictionary_NameTreeNode
    : public NameTreeNodeFrame<Dictionary_NameTreeNode<T, keepRefused>,
                               std::conditional_t<keepRefused, KeptNameTreeItem<T>, NameTreeItem<T>>>
{
    typedef NameTreeNodeFrame<Dictionary_NameTreeNode<T, keepRefused>,
                              std::conditional_t<keepRefused, KeptNameTreeItem<T>, NameTreeItem<T>>>
        Frame;

public:
    typedef T Value;
    using typename Frame::Item;
    using typename Frame::Ptr;

    // An empty node: no kids, no entries, no limits.
    Dictionary_NameTreeNode() = default;
    // Reads one node as the frame says; each value goes to T's Create
    // without check, and is kept even when that gives an empty handle (a
    // direct value of a kind T does not take). With keepRefused, a value
    // whose class reports it damaged is an empty handle too (with a
    // warning) and never fails the node.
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
        if constexpr (keepRefused) {
            if (!CreateTolerantly(item.value, document, element, false))
                item.kept = KeepElement(element);
        } else {
            item.value = T::element_type::Create(document, element, false);
        }
    }
    // The value, or for an empty one the value as read it kept, else null.
    static COS::ObjectPtr WriteValue(const Item& item)
    {
        if constexpr (keepRefused)
            return SerializeSlot(item.value, item.kept);
        else
            return Serialize(item.value);
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
