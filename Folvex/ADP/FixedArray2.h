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

// One pair; parsing only makes pairs with both handles set.
template <class T1, class T2>
struct FixedArray2Item
{
    T1 first;
    T2 second;
};

template <class T1, class T2>
class FixedArray2 : public ArrayBase, public std::vector<FixedArray2Item<T1, T2>>
{
public:
    typedef FixedArray2Item<T1, T2> Item;

    FixedArray2() = default;
    // A direct COS array (anything else, a reference included, is
    // ERR_WRONG_PARAM), read pair by pair: elements 0 and 1, 2 and 3, ...,
    // each through its class's Create with check set. A pair is kept only
    // when both classes took their element; otherwise it is dropped without
    // an error. The last element of an odd-length array is ignored.
    FixedArray2(Document& document, const COS::ConstObjectPtr& object) : ArrayBase(document, object)
    {
        const std::size_t count = object->arrayItems.Size();
        this->reserve(count / 2);
        if (count < 2)
            return;
        ContainerDepthGuard depth;
        for (std::size_t j = 0; j + 1 < count; j += 2) {
            Item item;
            item.first = T1::element_type::Create(document, object->arrayItems[j], true);
            item.second = T2::element_type::Create(document, object->arrayItems[j + 1], true);
            if (!item.first.IsEmpty() && !item.second.IsEmpty())
                this->push_back(item);
        }
    }
    ~FixedArray2() override = default;

    // A new direct COS array of the complete pairs, in order; a pair with an
    // empty handle is skipped whole, so the array always has even length.
    COS::ObjectPtr SaveSerialize() const override
    {
        COS::ObjectPtr out = boost::make_shared<COS::Object>();
        out->MakeArray();
        out->arrayItems.Reserve(2 * this->size());
        for (const Item& item : *this) {
            if (item.first.IsEmpty() || item.second.IsEmpty())
                continue;
            out->arrayItems.PushBack(Serialize(item.first));
            out->arrayItems.PushBack(Serialize(item.second));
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
