// A flat PDF array read as a run of pairs, each a T1 followed by a T2: a
// dash pattern [array phase], a font and its size, ...
#pragma once

#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ArrayBase.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// One pair. A side whose class did not take the value read there keeps that
// value (keptFirst, keptSecond), written back in its place while its handle
// stays empty; setting the handle replaces it. The last element of an array
// of odd length is an item of its first side only.
template <class T1, class T2>
struct FixedArray2Item
{
    FixedArray2Item(const T1& handle1 = T1(), const T2& handle2 = T2()) : first(handle1), second(handle2) {}

    T1 first;
    T2 second;
    COS::ConstObjectPtr keptFirst;  // the value as read, when first did not take it
    COS::ConstObjectPtr keptSecond; // the value as read, when second did not take it
};

template <class T1, class T2>
class FixedArray2 : public ArrayBase, public std::vector<FixedArray2Item<T1, T2>>
{
public:
    typedef FixedArray2Item<T1, T2> Item;

    FixedArray2() = default;
    // A direct COS array (anything else, a reference included, is
    // ERR_WRONG_PARAM), read pair by pair: elements 0 and 1, 2 and 3, ...,
    // each through its class's Create with check set. Every pair becomes an
    // item, and a value its class does not take is kept as read, so the
    // array is written back whole. The last element of an odd-length array
    // becomes an item with no second side, its value kept.
    FixedArray2(Document& document, const COS::ConstObjectPtr& object) : ArrayBase(document, object)
    {
        const std::size_t count = object->arrayItems.Size();
        this->reserve((count + 1) / 2);
        if (count == 0)
            return;
        ContainerDepthGuard depth;
        for (std::size_t j = 0; j < count; j += 2) {
            Item item;
            const COS::ConstObjectPtr first = object->arrayItems[j];
            item.first = T1::element_type::Create(document, first, true);
            if (j + 1 == count) {
                item.keptFirst = KeepElement(first);
            } else {
                const COS::ConstObjectPtr second = object->arrayItems[j + 1];
                item.second = T2::element_type::Create(document, second, true);
                if (item.first.IsEmpty())
                    item.keptFirst = KeepElement(first);
                if (item.second.IsEmpty())
                    item.keptSecond = KeepElement(second);
            }
            this->push_back(item);
        }
    }
    ~FixedArray2() override = default;

    // A new direct COS array of the items in order, each side its handle's
    // value or else the value it kept. An item the caller left incomplete
    // (a side with neither) is skipped whole, so the pairing of the others
    // holds; one read from the file writes the sides it has.
    COS::ObjectPtr SaveSerialize() const override
    {
        COS::ObjectPtr out = boost::make_shared<COS::Object>();
        out->MakeArray();
        out->arrayItems.Reserve(2 * this->size());
        for (const Item& item : *this) {
            const bool hasFirst = !item.first.IsEmpty() || item.keptFirst;
            const bool hasSecond = !item.second.IsEmpty() || item.keptSecond;
            if (!(hasFirst && hasSecond) && !item.keptFirst && !item.keptSecond)
                continue;
            if (hasFirst)
                out->arrayItems.PushBack(SerializeSlot(item.first, item.keptFirst));
            if (hasSecond)
                out->arrayItems.PushBack(SerializeSlot(item.second, item.keptSecond));
        }
        return out;
    }

    static Memory::SwapablePtr<FixedArray2> Create(Document& document, const COS::ConstObjectPtr& object,
                                                   bool check)
    {
        return ADP::Create<FixedArray2>(document, object, check);
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
