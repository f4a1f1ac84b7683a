// Rows for entries that must never fail their owner's parse: when the
// member's class refuses a direct value with an error (a text string that
// is not valid UTF-16, an integer beyond 64 bits, a number without a finite
// value), the value is turned down instead, so the member stays empty and
// the entry is kept as it was found (see FieldDescriptors.h).
#pragma once

#include "Bastra/Errors.h"
#include "Folvex/ADP/FieldDescriptors.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace FieldDetail {

template <auto P, class X>
bool ReadHandleLeniently(X& self, Document& document, const COS::ConstObjectPtr& value,
                         const FieldDescriptor<X>& row)
{
    try {
        return ReadHandle<P, X>(self, document, value, row);
    } catch (const Bastra::Errors&) {
        self.*P = TypeOf<P>();
        return false;
    }
}

template <class X, auto... Ps>
bool ReadAlternativesLeniently(X& self, Document& document, const COS::ConstObjectPtr& value,
                               const FieldDescriptor<X>& row)
{
    try {
        return ReadAlternatives<X, Ps...>(self, document, value, row);
    } catch (const Bastra::Errors&) {
        ((self.*Ps = TypeOf<Ps>()), ...);
        return false;
    }
}

} // namespace FieldDetail

namespace Field {

// Handle<&X::m>(key), lenient as above.
template <auto P, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> LenientHandle(const char* key)
{
    FieldDescriptor<X> row = Handle<P, X>(key);
    row.read = &FieldDetail::ReadHandleLeniently<P, X>;
    return row;
}

// Alternatives<&X::a, &X::b>(key), lenient as above: a refused value sets
// none of the forms.
template <auto P0, auto... Ps>
FieldDescriptor<FieldDetail::ClassOf<P0>> LenientAlternatives(const char* key)
{
    using X = FieldDetail::ClassOf<P0>;
    FieldDescriptor<X> row = Alternatives<P0, Ps...>(key);
    row.read = &FieldDetail::ReadAlternativesLeniently<X, P0, Ps...>;
    return row;
}

} // namespace Field

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
