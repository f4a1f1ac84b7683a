// A PDF array whose every element is one of three typed classes, chosen per
// element: an action's list of annotations, fields and field names, ...
#pragma once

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

// One element: which handles are set tell its kind. None set stands for an
// element of no kind, written back as the value read for it (kept), or as
// null for an item the caller made; two set for one that two classes took
// (written as the first of them). Setting a handle replaces the kept value.
// Copies share the handles.
template <class T1, class T2, class T3>
struct Array3Item
{
    Array3Item(const T1& handle1 = T1(), const T2& handle2 = T2(), const T3& handle3 = T3())
        : first(handle1), second(handle2), third(handle3)
    {
    }

    T1 first;
    T2 second;
    T3 third;
    COS::ConstObjectPtr kept; // the value as read, when no handle took it
};

template <class T1, class T2, class T3>
class Array3 : public ArrayBase, public std::vector<Array3Item<T1, T2, T3>>
{
public:
    typedef Array3Item<T1, T2, T3> Item;

    Array3() = default;
    // A direct COS array (anything else is ERR_WRONG_PARAM), read by Fill
    // with throwOnError set.
    Array3(Document& document, const COS::ConstObjectPtr& object) : ArrayBase(document, object)
    {
        Fill(document, object, true);
    }
    ~Array3() override = default;

    // As Array2::Fill, over three classes: every class is asked, with check
    // set, even after one took the element. All three taking it is
    // ambiguous (ERR_PDF_STRUCTURE with throwOnError set, else an item with
    // no handle that keeps the value as read); two taking it keeps both.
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
        for (std::size_t i = 0; i < count; ++i) {
            const COS::ConstObjectPtr element = array->arrayItems[i];
            Item item;
            item.first = OfferElement<T1>(document, element);
            item.second = OfferElement<T2>(document, element);
            item.third = OfferElement<T3>(document, element);
            if (!item.first.IsEmpty() && !item.second.IsEmpty() && !item.third.IsEmpty()) {
                if (throwOnError)
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                item = Item();
            }
            if (item.first.IsEmpty() && item.second.IsEmpty() && item.third.IsEmpty())
                item.kept = KeepElement(element);
            this->push_back(item);
        }
        return true;
    }

    // A new direct COS array, one slot per item: the first set handle in
    // class order, else the value the item kept, else null.
    COS::ObjectPtr SaveSerialize() const override
    {
        COS::ObjectPtr out = boost::make_shared<COS::Object>();
        out->MakeArray();
        out->arrayItems.Reserve(this->size());
        for (const Item& item : *this) {
            if (!item.first.IsEmpty())
                out->arrayItems.PushBack(Serialize(item.first));
            else if (!item.second.IsEmpty())
                out->arrayItems.PushBack(Serialize(item.second));
            else
                out->arrayItems.PushBack(SerializeSlot(item.third, item.kept));
        }
        return out;
    }

    static Memory::SwapablePtr<Array3> Create(Document& document, const COS::ConstObjectPtr& object, bool check)
    {
        return ADP::Create<Array3>(document, object, check);
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
