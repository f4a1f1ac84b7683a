// Rows of the XObject, pattern, group and graphics-state classes that the
// generic rows of FieldDescriptors.h do not cover:
//
//   Alternatives<X, Form...>("K")
//                            a key that takes one of several forms, one
//                            member each, every form offered the value; a
//                            form is Typed<&X::m> (its class's Create with
//                            check decides) or a form of the caller's own.
//                            The last set form is written; a value no form
//                            takes is kept as read while every form's
//                            AssignedValue member is as read.
//   KeepingDefault<&X::m, Traits>("K")
//                            a plain value written only when it differs from
//                            the default; a file value equal to the default
//                            is kept as the file has it. A value that cannot
//                            be read leaves the member as it was.
//   FixedInteger<X, N>("K")  a key that must hold the integer N (0 to 255):
//                            another value is ERR_PDF_SYNTAX, one outside 0
//                            to 255 ERR_OUT_OF_RANGE; written as N.
//   AlwaysUnlessKept<&X::m, Traits>("K")
//                            an AssignedValue member written always, except
//                            that a file value the row turned down is
//                            written back while the member holds what was
//                            read; an assigned value, the default too, or a
//                            change in place replaces it.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Stub.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The six numbers a b c d e f of a matrix, and the identity.
typedef std::array<double, 6> Matrix6;
constexpr Matrix6 IdentityMatrix6 = {1, 0, 0, 1, 0, 0};
// Four numbers of a box, in the order of the array.
typedef std::array<double, 4> Box4;

namespace XObjectRows {

// The object a value stands for when its kind is tested: the value itself,
// or for a reference the object it names, read without its stream data.
// Null when a reference cannot be read or names nothing.
COS::ConstObjectPtr KindOf(Document& document, const COS::ConstObjectPtr& value);

// The kind test of the XObject classes, on a stream (for a reference, its
// target read without data): /Type absent, XObject or Xobject, and /Subtype
// the class's name (absent accepted unless required). Never throws.
struct XObjectTest
{
    const char* subtype;
    bool subtypeRequired;

    bool operator()(Document& document, const COS::ConstObjectPtr& stream) const;
};

// The same test in a parse constructor: a /Type other than XObject or
// Xobject is ERR_PDF_SYNTAX; a /Subtype of another value or kind is
// ERR_PDF_SYNTAX and, when required, an absent one ERR_PDF_OBJECT_DAMAGED.
void CheckXObject(Document& document, const COS::ConstObjectPtr& stream, const char* subtype,
                  bool subtypeRequired);

// The /Type names of a pattern: Pattern.
const std::vector<COS::NameString>& PatternTypeNames();

// A form held by a handle of its own class, which decides with check on.
template <auto P>
struct Typed
{
    static constexpr auto member = P;

    template <class X>
    static bool Read(X& self, Document& document, const COS::ConstObjectPtr& value)
    {
        using T = typename FieldDetail::HandleTarget<FieldDetail::TypeOf<P>>::Type;
        self.*P = T::Create(document, value, true);
        return !(self.*P).IsEmpty();
    }
};

// Four or six numbers, all or nothing.
template <std::size_t N>
struct DoubleArrayTraits
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, std::array<double, N>& out, bool strict)
    {
        std::array<double, N> read{};
        if (!GetArrayOfDouble(document, value, read.data(), N, strict))
            return false;
        out = read;
        return true;
    }
    static COS::ObjectPtr Make(const std::array<double, N>& value) { return MakeArrayOfDouble(value.data(), N); }
};

namespace Detail {

template <class X>
FieldDescriptor<X> Row(const char* key, typename FieldDescriptor<X>::ReadFn read,
                       typename FieldDescriptor<X>::WriteFn write)
{
    FieldDescriptor<X> row;
    row.key = key;
    row.read = read;
    row.write = write;
    return row;
}

template <class X, class... Alts>
bool ReadForms(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>&)
{
    bool any = false;
    ((any = Alts::template Read<X>(self, document, value) || any), ...);
    return any;
}

template <class X, class... Alts>
void WriteForms(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    (Serialize(out, row.key, self.*(Alts::member)), ...);
}

template <auto P, class Traits, class X>
bool ReadKeepingDefault(X& self, Document& document, const COS::ConstObjectPtr& value,
                        const FieldDescriptor<X>& row)
{
    typename PlainOf<FieldDetail::TypeOf<P>>::Type read{};
    if (!Traits::Get(document, value, read, row.strict))
        return false;
    self.*P = read;
    // Taken only when it says more than the default: a default the file
    // spells out is written back as the file has it.
    return !(read == PlainValue(DefaultOf<X>().*P));
}

template <class X, int N>
bool ReadFixedInteger(X&, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    unsigned char read = 0;
    GetInteger(document, value, read, true);
    if (read != N)
        FOLVEX_THROW(ERR_PDF_SYNTAX, row.key, static_cast<int>(read));
    return true;
}

template <class X, int N>
void WriteFixedInteger(const X&, COS::Object& out, const FieldDescriptor<X>& row)
{
    out.dictItems.Set(row.key, MakeInteger(N));
}

template <auto P, class Traits, class X>
bool ReadAlwaysUnlessKept(X& self, Document& document, const COS::ConstObjectPtr& value,
                          const FieldDescriptor<X>& row)
{
    typename PlainOf<FieldDetail::TypeOf<P>>::Type read{};
    if (!Traits::Get(document, value, read, row.strict))
        return false;
    (self.*P).Take(read);
    return true;
}

template <auto P, class Traits, class X>
void WriteAlwaysUnlessKept(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    if ((self.*P).AsRead() && self.keptEntries.Get(row.key))
        return;
    out.dictItems.Set(row.key, Traits::Make((self.*P).Get()));
}

} // namespace Detail

template <class X, class... Alts>
FieldDescriptor<X> Alternatives(const char* key)
{
    return FieldDetail::KeepingAsReadAll<X, Alts::member...>(
        Detail::Row<X>(key, &Detail::ReadForms<X, Alts...>, &Detail::WriteForms<X, Alts...>));
}

template <class X, int N>
FieldDescriptor<X> FixedInteger(const char* key)
{
    return Detail::Row<X>(key, &Detail::ReadFixedInteger<X, N>, &Detail::WriteFixedInteger<X, N>);
}

template <auto P, class Traits = ValueTraits<typename PlainOf<FieldDetail::TypeOf<P>>::Type>,
          class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> KeepingDefault(const char* key)
{
    FieldDescriptor<X> row = Field::Plain<P, Traits, X>(key);
    row.read = &Detail::ReadKeepingDefault<P, Traits, X>;
    return row;
}

template <auto P, class Traits = ValueTraits<typename PlainOf<FieldDetail::TypeOf<P>>::Type>,
          class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> AlwaysUnlessKept(const char* key)
{
    // Written always: a default the file spells out is taken like any value.
    FieldDescriptor<X> row = Detail::Row<X>(key, &Detail::ReadAlwaysUnlessKept<P, Traits, X>,
                                            &Detail::WriteAlwaysUnlessKept<P, Traits, X>);
    return row.Always().template KeepsAsRead<P>();
}

} // namespace XObjectRows
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
