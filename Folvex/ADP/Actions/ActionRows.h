// Rows of the action classes beyond those of FieldDescriptors.h: keys that
// admit several forms of value, each form a typed class of its own.
//
//   ActionFields::Forms<&X::a, &X::b, ...>("K")  one handle per form, each
//                               offered the value (with the row's check);
//                               damaged data of one form leaves its handle
//                               empty and the value to the others. Written
//                               in member order, so the last set form
//                               stands.
#pragma once

#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace ActionFields {

// A form's own class; damaged data of one form gives an empty handle and
// leaves the value to the others (or to the kept entries).
template <class H>
bool CreateForm(H& handle, Document& document, const COS::ConstObjectPtr& value, bool check)
{
    return CreateTolerantly(handle, document, value, check);
}

template <class X, auto... Ps>
bool ReadForms(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    bool any = false;
    ((any = CreateForm(self.*Ps, document, value, row.check) || any), ...);
    return any;
}

template <auto P0, auto... Ps>
FieldDescriptor<FieldDetail::ClassOf<P0>> Forms(const char* key)
{
    using X = FieldDetail::ClassOf<P0>;
    FieldDescriptor<X> row = Field::Alternatives<P0, Ps...>(key);
    row.read = &ReadForms<X, P0, Ps...>;
    return row;
}

} // namespace ActionFields
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
