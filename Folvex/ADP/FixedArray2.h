// A flat PDF array read as a run of pairs, each a T1 followed by a T2: a
// dash pattern [array phase], a font and its size, ...
#pragma once

#include <cstddef>
#include <utility>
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

// One pair; items read from a file always have both handles set.
template <class T1, class T2>
struct FixedArray2Item
{
    FixedArray2Item(const T1& handle1 = T1(), const T2& handle2 = T2()) : first(handle1), second(handle2) {}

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
    // each through its class's Create with check set. A pair becomes an item
    // only when both classes took their value; any other pair, and the last
    // element of an odd-length array, is no item.
    FixedArray2(Document& document, const COS::ConstObjectPtr& object) : ArrayBase(document, object)
    {
        const std::size_t count = object->arrayItems.Size();
        this->reserve(count / 2);
        if (count == 0)
            return;
        ContainerDepthGuard depth;
        for (std::size_t j = 0; j + 1 < count; j += 2) {
            const COS::ConstObjectPtr first = object->arrayItems[j];
            const COS::ConstObjectPtr second = object->arrayItems[j + 1];
            Item item(T1::element_type::Create(document, first, true), T2::element_type::Create(document, second, true));
            if (!item.first.IsEmpty() && !item.second.IsEmpty()) {
                this->push_back(item);
                continue;
            }
            // Not lost either: kept in its place for the save (see m_Dropped).
            m_Dropped.emplace_back(this->size(), KeepElement(first));
            m_Dropped.emplace_back(this->size(), KeepElement(second));
        }
        if (count % 2 != 0)
            m_Dropped.emplace_back(this->size(), KeepElement(object->arrayItems[count - 1]));
        if (!m_Dropped.empty())
            m_Read.assign(this->begin(), this->end());
    }
    ~FixedArray2() override = default;

    // A new direct COS array of the items in order, each its first handle's
    // value, then its second's; an item with an empty handle is skipped
    // whole, so the array keeps its pairing. While the items are those read
    // (the same handles, in the same order), the elements that made no item
    // are written back in their places, so a file's array is saved as read.
    COS::ObjectPtr SaveSerialize() const override
    {
        const bool keep = !m_Dropped.empty() && ItemsAsRead();
        COS::ObjectPtr out = boost::make_shared<COS::Object>();
        out->MakeArray();
        out->arrayItems.Reserve(2 * this->size() + (keep ? m_Dropped.size() : 0));
        std::size_t dropped = 0;
        for (std::size_t i = 0; i <= this->size(); ++i) {
            for (; keep && dropped < m_Dropped.size() && m_Dropped[dropped].first == i; ++dropped)
                out->arrayItems.PushBack(boost::make_shared<COS::Object>(*m_Dropped[dropped].second));
            if (i == this->size())
                break;
            const Item& item = (*this)[i];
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

private:
    bool ItemsAsRead() const
    {
        if (this->size() != m_Read.size())
            return false;
        for (std::size_t i = 0; i < m_Read.size(); ++i)
            if (!(*this)[i].first.IsSameObject(m_Read[i].first) || !(*this)[i].second.IsSameObject(m_Read[i].second))
                return false;
        return true;
    }

    // The elements read that made no item, each with the number of items
    // before it, and the items as read, to tell whether a caller changed
    // them; both empty when every element made an item.
    std::vector<std::pair<std::size_t, COS::ConstObjectPtr>> m_Dropped;
    std::vector<Item> m_Read;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
