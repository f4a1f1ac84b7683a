// A PDF array whose elements are typed objects, held as a vector:
//
// - Array<T>, one element class: each element is the handle itself
//   (Memory::SwapablePtr of the element class), whose class's static Create
//   decides what it accepts. T names the element class or its handle:
//   Array<Name> and Array<NamePtr> are one type (ArrayOfHandles<NamePtr>),
//   so either spelling names the same members and handles.
// - Array<T1, T2> and Array<T1, T2, T3>, two or three element classes chosen
//   per element: the kids of a page-tree node (nodes or pages), a page's
//   annotations (fields or other annotations), an action's list of
//   annotations, fields and field names, ... Each element is an item holding
//   one handle per class (first, second, third).
//
// Callers read and edit the elements with the vector's own operations; an
// element may hold no handle. An element no class took is an empty handle
// that stands for the element as read until the caller assigns it.
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ArrayBase.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace ArrayDetail {

// The handle of the class at position I of an item, named after its place.
template <std::size_t I, class T>
struct ItemHandle;
template <class T>
struct ItemHandle<0, T>
{
    T first;
    T& Get() { return first; }
    const T& Get() const { return first; }
};
template <class T>
struct ItemHandle<1, T>
{
    T second;
    T& Get() { return second; }
    const T& Get() const { return second; }
};
template <class T>
struct ItemHandle<2, T>
{
    T third;
    T& Get() { return third; }
    const T& Get() const { return third; }
};

template <class Positions, class... Ts>
struct ItemHandles;
template <std::size_t... Is, class... Ts>
struct ItemHandles<std::index_sequence<Is...>, Ts...> : ItemHandle<Is, Ts>...
{
    ItemHandles(const Ts&... handles) : ItemHandle<Is, Ts>{handles}... {}
};

} // namespace ArrayDetail

// One element of an array of several classes: which handles are set tell its
// kind. None set stands for an element of no kind, written back as the value
// read for it while every handle still stands for it (see
// SwapablePtrBase::ElementAsRead), or as null for an item the caller made or
// a handle the caller assigned; more than one set (some but not all classes
// took it) is written as the first of them. Copies share the handles.
template <class... Ts>
struct ArrayItem : ArrayDetail::ItemHandles<std::index_sequence_for<Ts...>, Ts...>
{
    ArrayItem() : ArrayItem(Ts()...) {}
    ArrayItem(const Ts&... handles) : ArrayDetail::ItemHandles<std::index_sequence_for<Ts...>, Ts...>(handles...)
    {
    }
};

namespace ArrayDetail {

// The handle of an element class, or the handle itself.
template <class T>
struct HandleOf
{
    typedef Memory::SwapablePtr<T> Type;
};
template <class T>
struct HandleOf<Memory::SwapablePtr<T>>
{
    typedef Memory::SwapablePtr<T> Type;
};
template <class T>
using Handle = typename HandleOf<T>::Type;

template <class... Ts>
struct Slot
{
    typedef ArrayItem<Handle<Ts>...> Type;
};
template <class T>
struct Slot<T>
{
    typedef Handle<T> Type;
};

template <std::size_t I, class... Ts>
using ClassAt = std::tuple_element_t<I, std::tuple<Ts...>>;

// The handle of class I in a slot.
template <std::size_t I, class... Ts>
ClassAt<I, Ts...>& HandleAt(ArrayItem<Ts...>& item)
{
    return static_cast<ItemHandle<I, ClassAt<I, Ts...>>&>(item).Get();
}
template <std::size_t I, class... Ts>
const ClassAt<I, Ts...>& HandleAt(const ArrayItem<Ts...>& item)
{
    return static_cast<const ItemHandle<I, ClassAt<I, Ts...>>&>(item).Get();
}
} // namespace ArrayDetail

// The array of the handle types Ts; Array below names it by element class or
// handle.
template <class... Ts>
class ArrayOfHandles : public ArrayBase, public std::vector<typename ArrayDetail::Slot<Ts...>::Type>
{
    static_assert(sizeof...(Ts) >= 1, "an array holds elements of at least one class");
    static constexpr std::size_t Classes = sizeof...(Ts);

public:
    typedef typename ArrayDetail::Slot<Ts...>::Type Item;
    // The handle of such an array, as Create gives it.
    typedef Memory::SwapablePtr<ArrayOfHandles> Ptr;

    ArrayOfHandles() = default;
    // A direct COS array (anything else, a reference included, is
    // ERR_WRONG_PARAM), read by Fill with throwOnError set.
    ArrayOfHandles(Document& document, const COS::ConstObjectPtr& object) : ArrayBase(document, object)
    {
        Fill(document, object, true);
    }
    ~ArrayOfHandles() override = default;

    // Appends the elements of a COS array, direct or given by reference, and
    // never clears what the container holds. A null pointer or a reference
    // to nothing gives false; a value that is not an array is ERR_PDF_SYNTAX
    // with throwOnError set, else false; both leave the container unchanged.
    //
    // Of one class: each element goes to the element class's Create without
    // check, so a referenced element stays an unread lazy handle and a direct
    // one of another kind (null included) becomes an empty handle that stands
    // for the value as read (SwapablePtrBase::ElementAsRead): written back in
    // its place until the caller assigns the element.
    //
    // Of several classes: every class's Create sees every element with check
    // set (even after another class took it), so a referenced element is read
    // once per class to learn its kind, and is still kept as a lazy handle.
    // An element no class takes, one that cannot be read, or a direct one its
    // class finds damaged (a warning; OfferElement) gives an item with no
    // handle that keeps the value as read. One that every class takes is
    // ambiguous: ERR_PDF_STRUCTURE with throwOnError set, else such an item
    // too; one that some but not all classes take keeps their handles.
    bool Fill(Document& document, COS::ConstObjectPtr object, bool throwOnError)
    {
        const COS::ConstObjectPtr array = ResolveContainerValue(document, object, throwOnError);
        if (!array)
            return false;
        if (array->kind != COS::Object::Type::Array) {
            if (throwOnError)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            return false;
        }
        const std::size_t count = array->arrayItems.Size();
        this->reserve(this->size() + count);
        if (count == 0)
            return true;
        ContainerDepthGuard depth;
        for (std::size_t i = 0; i < count; ++i)
            this->push_back(Take(document, array->arrayItems[i], throwOnError, std::index_sequence_for<Ts...>()));
        return true;
    }

    // A new direct COS array, one slot per element: the first set handle in
    // class order (a reference for an indirect one, its own form for a
    // direct one), else the value as read its handles still stand for, else
    // null (SerializeSlot).
    COS::ObjectPtr SaveSerialize() const override
    {
        COS::ObjectPtr out = boost::make_shared<COS::Object>();
        out->MakeArray();
        out->arrayItems.Reserve(this->size());
        for (const Item& item : *this)
            out->arrayItems.PushBack(Write(item, std::index_sequence_for<Ts...>()));
        return out;
    }

    // Whether both hold the same elements: slot by slot the same objects
    // (or both none) standing for the same value as read. Handles have no value
    // comparison of their own; this is what tells a list left as read.
    bool SameElements(const ArrayOfHandles& other) const
    {
        if (this->size() != other.size())
            return false;
        for (std::size_t i = 0; i < this->size(); ++i)
            if (!SameItem((*this)[i], other[i], std::index_sequence_for<Ts...>()))
                return false;
        return true;
    }

    // A direct COS array gives a new array parsed from it; a reference the
    // document's lazy handle (with check only when it names an array);
    // anything else an empty handle.
    static Ptr Create(Document& document, const COS::ConstObjectPtr& object, bool check)
    {
        return ADP::Create<ArrayOfHandles>(document, object, check);
    }

private:
    template <std::size_t... Is>
    static Item Take(Document& document, const COS::ConstObjectPtr& element, bool throwOnError,
                     std::index_sequence<Is...>)
    {
        if constexpr (Classes == 1) {
            typedef ArrayDetail::Handle<ArrayDetail::ClassAt<0, Ts...>> T;
            T handle = T::element_type::Create(document, element, false);
            if (handle.IsEmpty())
                KeepElementInSlot({&handle}, element);
            return handle;
        } else {
            Item item;
            ((ArrayDetail::HandleAt<Is>(item) = OfferElement<ArrayDetail::Handle<Ts>>(document, element)), ...);
            const std::size_t taken = (std::size_t(0) + ... + (ArrayDetail::HandleAt<Is>(item).IsEmpty() ? 0 : 1));
            if (taken == Classes) {
                if (throwOnError)
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                item = Item();
            }
            if (taken == 0 || taken == Classes)
                KeepElementInSlot({&ArrayDetail::HandleAt<Is>(item)...}, element);
            return item;
        }
    }

    template <std::size_t... Is>
    static bool SameItem(const Item& left, const Item& right, std::index_sequence<Is...>)
    {
        const auto same = [](const Memory::SwapablePtrBase& l, const Memory::SwapablePtrBase& r) {
            return l.IsSameObject(r) && l.SameElementAsRead(r);
        };
        if constexpr (Classes == 1)
            return same(left, right);
        else
            return (same(ArrayDetail::HandleAt<Is>(left), ArrayDetail::HandleAt<Is>(right)) && ...);
    }

    template <std::size_t... Is>
    static COS::ObjectPtr Write(const Item& item, std::index_sequence<Is...>)
    {
        if constexpr (Classes == 1)
            return SerializeSlot({&item});
        else
            return SerializeSlot({&ArrayDetail::HandleAt<Is>(item)...});
    }
};

// An array by its element classes, each given as the class or its handle:
// Array<Name> is Array<NamePtr>, Array<Dictionary_PageTreeNode, Dictionary_Page>
// is Array<Dictionary_PageTreeNodePtr, Dictionary_PagePtr>.
template <class... Ts>
using Array = ArrayOfHandles<ArrayDetail::Handle<Ts>...>;

// The names of the two- and three-class forms and of their items.
template <class T1, class T2>
using Array2 = Array<T1, T2>;
template <class T1, class T2, class T3>
using Array3 = Array<T1, T2, T3>;
template <class T1, class T2>
using Array2Item = ArrayItem<T1, T2>;
template <class T1, class T2, class T3>
using Array3Item = ArrayItem<T1, T2, T3>;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
