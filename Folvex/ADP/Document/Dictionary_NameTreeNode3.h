// One node of a name tree whose values may be of any of three typed classes:
// the named destinations, whose values are explicit destinations (arrays),
// destination dictionaries (a dictionary with /D) or actions.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "Folvex/ADP/Document/NameTreeNodeFrame.h"
#include "Folvex/ADP/Document/OfferedKinds.h"
#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Serialize.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// One entry of the node: the key as the bytes of the PDF string and one
// handle per value class. An entry stands for one value; reading may bind
// more than one handle to the same object (see the node's value rule).
template <class A, class B, class C>
struct NameTreeItem3
{
    std::string key;
    A valueA;
    B valueB;
    C valueC;

    NameTreeItem3() = default;
    NameTreeItem3(const NameTreeItem3&) = default;
    NameTreeItem3(NameTreeItem3&&) = default;
    NameTreeItem3& operator=(const NameTreeItem3&) = default;
    NameTreeItem3& operator=(NameTreeItem3&&) = default;

    // The key and one value: sets the handle of the value's type and leaves
    // the other two empty (where two slots share a type, the first of them).
    template <class V, class = std::enable_if_t<std::is_same<V, A>::value || std::is_same<V, B>::value ||
                                                std::is_same<V, C>::value>>
    NameTreeItem3(std::string key, const V& value) : key(std::move(key))
    {
        if constexpr (std::is_same<V, A>::value)
            valueA = value;
        else if constexpr (std::is_same<V, B>::value)
            valueB = value;
        else
            valueC = value;
    }
};

template <class A, class B, class C>
class Dictionary_NameTreeNode3 : public NameTreeNodeFrame<Dictionary_NameTreeNode3<A, B, C>, NameTreeItem3<A, B, C>>
{
    typedef NameTreeNodeFrame<Dictionary_NameTreeNode3<A, B, C>, NameTreeItem3<A, B, C>> Frame;

public:
    typedef A ValueA;
    typedef B ValueB;
    typedef C ValueC;
    using typename Frame::Item;
    using typename Frame::Ptr;

    // An empty node: no kids, no entries, no limits.
    Dictionary_NameTreeNode3() = default;
    // Reads one node as the frame says, each value by the value rule below.
    Dictionary_NameTreeNode3(Document& document, const COS::ConstObjectPtr& object) { this->Read(document, object); }
    ~Dictionary_NameTreeNode3() override = default;

    // The value rule. The value is offered, with check, to each class whose
    // kind it has, directly or by reference: an array to A; a dictionary
    // without /S to B; a dictionary whose /Type is absent or Action to C.
    // Each class's own Create decides further, so a handle class that
    // takes any object still lands each value in its own slot. A direct
    // dictionary without /S is not offered to C: an action needs /S, and
    // its parse would fail the whole node over one destination dictionary.
    // By reference nothing is parsed now, so both B and C are bound; each
    // handle keeps its binding whichever class the object is loaded as,
    // and writing takes B. A value no class takes is ERR_PDF_SYNTAX.
    static void ReadValue(Document& document, const COS::ConstObjectPtr& element, Item& item)
    {
        using namespace OfferedKinds;
        const auto withoutS = [](Document&, const COS::ConstObjectPtr& dictionary) {
            return !dictionary->dictItems.Get("S");
        };
        const auto action = [](Document& doc, const COS::ConstObjectPtr& dictionary) {
            return CheckDictionaryType(doc, dictionary, std::string("Action"), false, true);
        };
        if (Offered<ArrayKind>(document, element))
            item.valueA = A::element_type::Create(document, element, true);
        if (Offered<DictionaryKind>(document, element, withoutS))
            item.valueB = B::element_type::Create(document, element, true);
        const bool directWithoutS =
            element->kind == COS::Object::Type::Dictionary && !element->dictItems.Get("S");
        if (!directWithoutS && Offered<DictionaryKind>(document, element, action))
            item.valueC = C::element_type::Create(document, element, true);
        if (item.valueA.IsEmpty() && item.valueB.IsEmpty() && item.valueC.IsEmpty())
            FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<int>(element->kind));
    }

    // The first handle that is set, in the order A, B, C; none set (an
    // entry a caller left without a value) is ERR_INCONSISTENCY.
    static COS::ObjectPtr WriteValue(const Item& item)
    {
        if (!item.valueA.IsEmpty())
            return Serialize(item.valueA);
        if (!item.valueB.IsEmpty())
            return Serialize(item.valueB);
        if (item.valueC.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        return Serialize(item.valueC);
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
