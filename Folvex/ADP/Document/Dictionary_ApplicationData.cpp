#include "Folvex/ADP/Document/Dictionary_ApplicationData.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_ApplicationData::Dictionary_ApplicationData() = default;

Dictionary_ApplicationData::Dictionary_ApplicationData(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_ApplicationData::~Dictionary_ApplicationData() = default;

const FieldTable<Dictionary_ApplicationData>& Dictionary_ApplicationData::Fields()
{
    using X = Dictionary_ApplicationData;
    static const FieldTable<X> table = {
        Field::Handle<&X::lastModified>("LastModified"),
        Field::Handle<&X::privateData>("Private"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
