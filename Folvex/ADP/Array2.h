// A PDF array whose every element is one of two typed classes, chosen per
// element: the kids of a page-tree node (nodes or pages), a page's
// annotations (fields or other annotations), ...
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

// One element: which handle is set tells its kind. Neither set stands for an
// element of neither kind, written back as the value read for it (kept), or
// as null for an item the caller made. Setting a handle replaces the kept
// value.
template <class T1, class T2>
struct Array2Item
{
    Array2Item(const T1& handle1 = T1(), const T2& handle2 = T2()) : first(handle1), second(handle2) {}

    T1 first;
    T2 second;
    COS::ConstObjectPtr kept; // the value as read, when no handle took it
};

template <class T1, class T2>
class Array2 : public ArrayBase, public std::vector<Array2Item<T1, T2>>
{
public:
    typedef Array2Item<T1, T2> Item;

    Array2() = default;
    // A direct COS array (anything else is ERR_WRONG_PARAM), read by Fill
    // with throwOnError set.
    Array2(Document& document, const COS::ConstObjectPtr& object) : ArrayBase(document, object)
    {
        Fill(document, object, true);
    }
    ~Array2() override = default;

    // Appends one item per element of a COS array, direct or given by
    // reference (the array's failures as for Array::Fill). Both classes'
    // Create see every element with check set, so a referenced element is
    // read once per class to learn its kind, and is still kept as a lazy
    // handle. An element neither class takes, one that cannot be read, or a
    // direct one its class finds damaged (a warning; OfferElement) gives an
    // item with no handle that keeps the value as read; one both
    // take is ambiguous: ERR_PDF_STRUCTURE with throwOnError set, else such
    // an item too.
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
            if (!item.first.IsEmpty() && !item.second.IsEmpty()) {
                if (throwOnError)
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                item = Item();
            }
            if (item.first.IsEmpty() && item.second.IsEmpty())
                item.kept = KeepElement(element);
            this->push_back(item);
        }
        return true;
    }

    // A new direct COS array, one slot per item: the first set handle, else
    // the value the item kept, else null.
    COS::ObjectPtr SaveSerialize() const override
    {
        COS::ObjectPtr out = boost::make_shared<COS::Object>();
        out->MakeArray();
        out->arrayItems.Reserve(this->size());
        for (const Item& item : *this) {
            if (!item.first.IsEmpty())
                out->arrayItems.PushBack(Serialize(item.first));
            else
                out->arrayItems.PushBack(SerializeSlot(item.second, item.kept));
        }
        return out;
    }

    static Memory::SwapablePtr<Array2> Create(Document& document, const COS::ConstObjectPtr& object, bool check)
    {
        return ADP::Create<Array2>(document, object, check);
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
