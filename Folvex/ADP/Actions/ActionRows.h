// Rows of the action classes beyond those of FieldDescriptors.h: members
// held as generic stubs until their own class exists, and keys that admit
// several forms of value where some forms are such stubs.
//
//   ActionFields::StubOf<&X::m, Kind>("K")  a StubPtr that takes only what
//                               the class it stands for would take: a
//                               direct value of the COS kind, or a
//                               reference (with .Check(), only one whose
//                               target is of that kind). Another value is
//                               left to the kept entries.
//   ActionFields::Forms<&X::a, &X::b, ...>("K")  one handle per form, each
//                               offered the value (with the row's check; a
//                               StubPtr form as a dictionary stand-in);
//                               written in member order, so the last set
//                               form stands.
#pragma once

#include "Folvex/ADP/Document/OfferedKinds.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace ActionFields {

template <COS::Object::Type K>
struct KindOf
{
    static constexpr COS::Object::Type cosKind = K;
};

// The stub of a value a class of kind K would take, else an empty handle.
template <COS::Object::Type K>
bool CreateStub(StubPtr& handle, Document& document, const COS::ConstObjectPtr& value, bool check)
{
    handle = StubPtr();
    const bool reference = value->kind == COS::Object::Type::Reference;
    if (value->kind == K || (reference && (!check || OfferedKinds::Offered<KindOf<K>>(document, value))))
        handle = Stub::Create(document, value, check);
    return !handle.IsEmpty();
}

// A form's own class; damaged data of one form gives an empty handle and
// leaves the value to the others (or to the kept entries).
template <class H>
bool CreateForm(H& handle, Document& document, const COS::ConstObjectPtr& value, bool check)
{
    return CreateTolerantly(handle, document, value, check);
}

// The stub forms of several-form keys stand for dictionary classes.
inline bool CreateForm(StubPtr& handle, Document& document, const COS::ConstObjectPtr& value, bool check)
{
    return CreateStub<COS::Object::Type::Dictionary>(handle, document, value, check);
}

template <auto P, COS::Object::Type K, class X>
bool ReadStub(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    return CreateStub<K>(self.*P, document, value, row.check);
}

template <class X, auto... Ps>
bool ReadForms(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    bool any = false;
    ((any = CreateForm(self.*Ps, document, value, row.check) || any), ...);
    return any;
}

template <auto P, COS::Object::Type K = COS::Object::Type::Dictionary, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> StubOf(const char* key)
{
    FieldDescriptor<X> row = Field::Handle<P, X>(key);
    row.read = &ReadStub<P, K, X>;
    return row;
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
