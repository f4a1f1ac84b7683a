/*
 * Reads a dictionary's LastModified and Private entries into handles and writes them back, with
 * one field table naming the entries for both directions.
 */
#include "Folvex/ADP/Dictionary_ApplicationData.h"

#include "Folvex/ADP/Create.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_ApplicationData::Dictionary_ApplicationData() = default;

Dictionary_ApplicationData::Dictionary_ApplicationData(Document& document, const COS::ConstObjectPtr& object)
    : DictionaryBase(document, object)
{
    // Runs once the base and the handles are constructed, so an entry the dictionary lacks finds
    // its handle already in its default state.
    ReadFields(*this, document, object);
}

Dictionary_ApplicationData::~Dictionary_ApplicationData() = default;

COS::ObjectPtr Dictionary_ApplicationData::SaveSerialize() const
{
    return WriteFields(*this);
}

Memory::SwapablePtr<Dictionary_ApplicationData> Dictionary_ApplicationData::Create(Document& document,
                                                                                   const COS::ConstObjectPtr& object,
                                                                                   bool check)
{
    return ADP::Create<Dictionary_ApplicationData>(document, object, check);
}

const FieldTable<Dictionary_ApplicationData>& Dictionary_ApplicationData::Fields()
{
    using X = Dictionary_ApplicationData;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const FieldTable<X> table = {
        Field::Handle<&X::lastModified>("LastModified"),
        Field::Handle<&X::privateData>("Private"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
