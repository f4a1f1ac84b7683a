// The kind entry /S of the dictionaries that hold several kinds in one class
// (actions, renditions, media clips, media offsets). A name the class knows
// selects its kind; anything else makes the object generic: no kind's keys
// are read or written, and every entry, /S included, is written back as
// read, so a kind this model does not hold passes through unchanged and
// never fails the dictionary or array that holds it.
//
//   Field::Kind<&X::m>("S")     the row of the kind: m is an enumeration
//                               whose values index X::KindNames (X::KindCount
//                               of them), and X has a flag unknownKind. A
//                               missing entry, or one that is no name, is
//                               damage and reported as a warning; a name
//                               outside the list is not.
//   KindRow::Is<&X::m, K>       whether the rows of kind K are read and
//                               written (a .When condition): a known kind
//                               equal to K.
//
// A generic object holds the default kind in m, an AssignedValue. A caller
// who sets a kind, the default kind included, makes it an object of that
// kind, unknownKind or not: any assignment is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace KindRow {

// The index of the value's name in names (count of them), or false for a
// kind not in the list; a missing value, or one that is no name, is reported
// as damage of key.
bool Read(Document& document, const COS::ConstObjectPtr& value, const char* key, const char* const* names,
          std::size_t count, std::uint32_t& index);

// The key for a known kind as its name; of a generic object (or an index
// outside the list, which writes no kind's keys either) the entry as read, if
// any.
void Write(COS::Object& out, const char* key, bool unknown, std::uint32_t index, const char* const* names,
           std::size_t count, const COS::Dictionary& kept);

// Whether the object is generic: read without a known kind, and its kind
// not set since.
template <auto P, class X = FieldDetail::ClassOf<P>>
bool IsGeneric(const X& self)
{
    static_assert(PlainOf<FieldDetail::TypeOf<P>>::assigned, "the kind is an AssignedValue");
    return self.unknownKind && (self.*P).AsRead();
}

template <auto P, auto K, class X = FieldDetail::ClassOf<P>>
bool Is(const X& self)
{
    return !IsGeneric<P>(self) && PlainValue(self.*P) == K;
}

template <auto P, class X>
bool ReadRow(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    using Kind = typename PlainOf<FieldDetail::TypeOf<P>>::Type;
    std::uint32_t index = 0;
    self.unknownKind = !Read(document, value, row.key, X::KindNames, X::KindCount, index);
    // Read, not the caller's: a generic object holds the default kind.
    (self.*P).Take(self.unknownKind ? PlainValue(DefaultOf<X>().*P) : static_cast<Kind>(index));
    return !self.unknownKind;
}

template <auto P, class X>
void WriteRow(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    Write(out, row.key, IsGeneric<P>(self), static_cast<std::uint32_t>(PlainValue(self.*P)), X::KindNames,
          X::KindCount, self.keptEntries);
}

// The names of the kinds, for FieldTableRegistry.
template <class X>
std::vector<COS::ObjectPtr> Samples(const FieldDescriptor<X>&)
{
    std::vector<COS::ObjectPtr> samples;
    for (std::size_t i = 0; i < X::KindCount; ++i)
        samples.push_back(FieldDetail::NameObject(X::KindNames[i]));
    return samples;
}

} // namespace KindRow

namespace Field {

template <auto P, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> Kind(const char* key)
{
    FieldDescriptor<X> row;
    row.key = key;
    row.hook = true; // an absent key is read too: it makes the object generic
    row.read = &KindRow::ReadRow<P, X>;
    row.write = &KindRow::WriteRow<P, X>;
    row.samples = &KindRow::Samples<X>;
    return row;
}

} // namespace Field

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
