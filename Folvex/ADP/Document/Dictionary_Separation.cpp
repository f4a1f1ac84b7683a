/*
 * Binds a separation dictionary's entries to members through one static table, which the reading
 * constructor applies by way of ReadFields. DeviceColorant is the one key that two members share,
 * so code that changes the colorant has to mind both the name and the string.
 */
#include "Folvex/ADP/Document/Dictionary_Separation.h"

#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Separation::Dictionary_Separation() = default;

Dictionary_Separation::Dictionary_Separation(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Separation::~Dictionary_Separation() = default;

const FieldTable<Dictionary_Separation>& Dictionary_Separation::Fields()
{
    using X = Dictionary_Separation;
    static const FieldTable<X> table = {
        Field::Handle<&X::pages>("Pages"),
        Field::Alternatives<&X::deviceColorantName, &X::deviceColorantString>("DeviceColorant"),
        Field::TolerantHandle<&X::colorSpace>("ColorSpace"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
