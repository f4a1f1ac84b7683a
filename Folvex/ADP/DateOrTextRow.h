// The row of a date entry that a class reads into two forms, a date and a
// text (a modification date, which files also give as free text):
//   Field::DateOrText<&X::date, &X::text>("K")  as TolerantAlternatives; a
//                               text read as a date too fills both forms and
//                               is written as the text, but where the date no
//                               longer holds what was read (another date
//                               assigned, or its fields changed) while the
//                               text's handle does, the date is written, so
//                               that a caller's change of it reaches the file.
#pragma once

#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace FieldDetail {

template <auto D, auto T, class X>
void WriteDateOrText(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    const auto& date = self.*D;
    const auto& text = self.*T;
    const bool dateChanged = !date.IsEmpty() && (!date.AsRead() || !date->FieldsAsRead());
    Serialize(out, row.key, date);
    if (!(dateChanged && text.AsRead()))
        Serialize(out, row.key, text);
}

} // namespace FieldDetail

namespace Field {

template <auto D, auto T>
FieldDescriptor<FieldDetail::ClassOf<D>> DateOrText(const char* key)
{
    using X = FieldDetail::ClassOf<D>;
    FieldDescriptor<X> row = TolerantAlternatives<D, T>(key);
    row.write = &FieldDetail::WriteDateOrText<D, T, X>;
    return row;
}

} // namespace Field
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
