// Rows for a handle entry of a dictionary of several kinds (a rendition, a
// media clip) that is read before the kind's own keys and written after
// them: which fault is reported first follows the reading order, while one
// table orders the writing.
//
//   ReadBeforeKind<&X::m, Key>()  a row without key, placed after the kind's
//                                 row: reads entry Key (a namespace-scope
//                                 character array) into the handle m, check
//                                 off.
//   WrittenAfterKind<&X::m>("K")  the entry's own row, placed where it is
//                                 written: takes the entry when a read gave
//                                 a handle (reading it now if the early row
//                                 did not run), and writes the handle; a
//                                 kept entry follows the member as a Handle
//                                 row's does.
#pragma once

#include "Folvex/ADP/FieldDescriptors.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace ReadBeforeKindDetail {

template <auto P>
using Target = typename FieldDetail::HandleTarget<FieldDetail::TypeOf<P>>::Type;

template <auto P, const char* Key, class X>
bool ReadEarly(X& self, Document& document, const COS::ConstObjectPtr& object, const FieldDescriptor<X>&)
{
    if (const COS::ConstObjectPtr value = object->dictItems.Get(Key))
        self.*P = Target<P>::Create(document, value, false);
    return true;
}

template <class X>
void WritesNothing(const X&, COS::Object&, const FieldDescriptor<X>&)
{
}

template <auto P, class X>
bool ReadLate(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>&)
{
    if ((self.*P).IsEmpty())
        self.*P = Target<P>::Create(document, value, false);
    return !(self.*P).IsEmpty();
}

} // namespace ReadBeforeKindDetail

namespace Field {

template <auto P, const char* Key, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> ReadBeforeKind()
{
    FieldDescriptor<X> row;
    row.read = &ReadBeforeKindDetail::ReadEarly<P, Key, X>;
    row.write = &ReadBeforeKindDetail::WritesNothing<X>;
    return row;
}

template <auto P, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> WrittenAfterKind(const char* key)
{
    FieldDescriptor<X> row;
    row.key = key;
    row.read = &ReadBeforeKindDetail::ReadLate<P, X>;
    row.write = &FieldDetail::WriteHandle<P, X>;
    return FieldDetail::KeepingAsRead<P, X>(row);
}

} // namespace Field
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
