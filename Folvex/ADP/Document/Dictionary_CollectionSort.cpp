/*
 * Reads a sort dictionary whose S and A may each take a single or an array form, with a separate
 * member for each form.
 */
#include "Folvex/ADP/Document/Dictionary_CollectionSort.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_CollectionSort::Dictionary_CollectionSort() = default;

Dictionary_CollectionSort::Dictionary_CollectionSort(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_CollectionSort::~Dictionary_CollectionSort() = default;

const FieldTable<Dictionary_CollectionSort>& Dictionary_CollectionSort::Fields()
{
    using X = Dictionary_CollectionSort;
    // One row serves both forms of a key: S as /Size sets sortKey, S as [/Size /Date] sets
    // sortKeys. No row compares the lengths of S and A.
    static const FieldTable<X> table = {
        Field::Handle<&X::type>("Type"),
        Field::Alternatives<&X::sortKey, &X::sortKeys>("S"),
        Field::Alternatives<&X::ascending, &X::ascendingFlags>("A"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
