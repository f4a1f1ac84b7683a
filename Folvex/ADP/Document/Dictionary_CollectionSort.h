// The sort order of a portable collection: one sort key or several, and one
// ascending flag or one per key. Each pair has a member per form; after
// reading, at most one of each pair is set.
#pragma once

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_CollectionSort : public TypedDictionary<Dictionary_CollectionSort>
{
public:
    Dictionary_CollectionSort();
    Dictionary_CollectionSort(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_CollectionSort() override;

    static const FieldTable<Dictionary_CollectionSort>& Fields();

    AssignedValue<NamePtr> type;                                           // Type, written as read
    AssignedValue<NamePtr> sortKey;                                        // S, one key
    AssignedValue<Memory::SwapablePtr<Array<NamePtr>>> sortKeys;           // S, several keys
    AssignedValue<BooleanPtr> ascending;                                   // A, one flag
    AssignedValue<Memory::SwapablePtr<Array<BooleanPtr>>> ascendingFlags;  // A, a flag per key
};

typedef Memory::SwapablePtr<Dictionary_CollectionSort> Dictionary_CollectionSortPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
