// Rows the font classes add to those of FieldDescriptors.h:
//
//   KeepingDefault<&X::m>("K")   a plain row like Field::Plain, except that a
//                                default spelled out in the file is kept and
//                                written back as it was, so rewriting a
//                                dictionary does not drop what it said.
//   NonEmptyName<&X::m>("K")     a name held in a std::string member, read
//                                leniently and written when not empty; an
//                                empty name read, or another kind of value,
//                                is kept as it was while an AssignedValue
//                                member holds what was read.
//
// and the traits of a member held as 7-bit text (ASCIIText).
#pragma once

#include <string>

#include "Bastra/Errors.h"
#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// An ASCIIString member, read from a string whose bytes are all below 0x80.
struct ASCIIText
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, ASCIIString& out, bool strict)
    {
        return GetString(document, value, out, strict);
    }
    static COS::ObjectPtr Make(const ASCIIString& value) { return MakeString(value); }
};

namespace FontRowDetail {

// Whether a failure says nothing about the object read: memory ran out or
// the work was aborted.
inline bool IsExhaustion(const Bastra::Errors& errors)
{
    return errors.Has(GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY)) || errors.Has(Bastra::notEnoughMemory) ||
           errors.Has(Bastra::aborted);
}

template <auto P, class Traits, class X>
bool ReadKeepingDefault(X& self, Document& document, const COS::ConstObjectPtr& value,
                        const FieldDescriptor<X>& row)
{
    return FieldDetail::ReadPlain<P, Traits, X>(self, document, value, row) &&
           !(PlainValue(self.*P) == PlainValue(DefaultOf<X>().*P));
}

template <auto P, class X>
bool ReadNonEmptyName(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>&)
{
    std::string name;
    if (!GetName(document, value, name, false) || name.empty())
        return false;
    self.*P = name;
    return true;
}

template <auto P, class X>
void WriteNonEmptyName(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    if (!PlainValue(self.*P).empty())
        out.dictItems.Set(row.key, MakeName(PlainValue(self.*P)));
}

} // namespace FontRowDetail

template <auto P, class Traits = ValueTraits<typename PlainOf<FieldDetail::TypeOf<P>>::Type>,
          class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> KeepingDefault(const char* key)
{
    FieldDescriptor<X> row = Field::Plain<P, Traits, X>(key);
    row.read = &FontRowDetail::ReadKeepingDefault<P, Traits, X>;
    return row;
}

template <auto P, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> NonEmptyName(const char* key)
{
    FieldDescriptor<X> row;
    row.key = key;
    row.read = &FontRowDetail::ReadNonEmptyName<P, X>;
    row.write = &FontRowDetail::WriteNonEmptyName<P, X>;
    return FieldDetail::KeepingAsRead<P, X>(row);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
