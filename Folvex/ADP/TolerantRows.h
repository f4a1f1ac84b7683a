// Rows for entries that must never fail their owner's parse, so that a
// dictionary stays readable and writable whatever a file put into it (the
// catalog, the viewer preferences, optional entries of fonts):
//
//   Field::TolerantHandle<&X::m>("K")   as Handle, but a value its class
//                               refuses as damaged data (a text string that
//                               is not valid UTF-16, a descriptor without
//                               Flags) leaves the member empty and the entry
//                               as it was found, with a warning, instead of
//                               failing the owner. .Check() as for Handle.
//   Field::TolerantAlternatives<&X::a, &X::b>("K")  as Alternatives, the same
//                               way: a refused value sets none of the forms.
//   Field::TolerantPlain<&X::m>("K")  as Plain, but a value that cannot be
//                               read (a reference to an object whose text is
//                               damaged) leaves the member at its default and
//                               the entry as it was found, with a warning
//                               (unless read strictly).
//   Field::TolerantEnum<&X::m>("K", table)  as Enum, but a value that cannot
//                               be read (a reference to an object the file
//                               does not hold) leaves the member at its
//                               default and the entry as it was found, with
//                               a warning (unless read strictly), and a
//                               member value the table does not name writes
//                               nothing instead of failing the save.
//
// Only damage of the value is tolerated: a failure for want of memory, an
// abort or a decryption failure passes on. CreateTolerantly is the same for
// a handle outside a table row.
#pragma once

#include "Bastra/Errors.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace FieldDetail {

// Runs read; damaged data is reported as a warning and clears the members
// through clear.
template <class Read, class Clear>
bool ReadTolerantly(const Read& read, const Clear& clear)
{
    try {
        return read();
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        clear();
        COS::ReportWarning(errors);
        return false;
    }
}

} // namespace FieldDetail

// The handle's class's Create, with damaged data giving an empty handle.
template <class H>
bool CreateTolerantly(H& handle, Document& document, const COS::ConstObjectPtr& value, bool check)
{
    using T = typename FieldDetail::HandleTarget<H>::Type;
    return FieldDetail::ReadTolerantly(
        [&] {
            handle = T::Create(document, value, check);
            return !handle.IsEmpty();
        },
        [&] { handle = H(); });
}

// As above, returning the handle.
template <class T>
Memory::SwapablePtr<T> CreateTolerantly(Document& document, const COS::ConstObjectPtr& value, bool check)
{
    Memory::SwapablePtr<T> handle;
    CreateTolerantly(handle, document, value, check);
    return handle;
}

namespace FieldDetail {

template <auto P, class X>
bool ReadHandleTolerantly(X& self, Document& document, const COS::ConstObjectPtr& value,
                          const FieldDescriptor<X>& row)
{
    return CreateTolerantly(self.*P, document, value, row.check);
}

template <class X, auto... Ps>
bool ReadAlternativesTolerantly(X& self, Document& document, const COS::ConstObjectPtr& value,
                                const FieldDescriptor<X>& row)
{
    return ReadTolerantly([&] { return ReadAlternatives<X, Ps...>(self, document, value, row); },
                          [&] { ((self.*Ps = TypeOf<Ps>()), ...); });
}

template <auto P, class FileValue, class Table, class X>
bool ReadEnumTolerantly(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    // Read strictly, a value that is no name of the table stays an error.
    if (row.strict)
        return ReadEnum<P, FileValue, Table, X>(self, document, value, row);
    return ReadTolerantly([&] { return ReadEnum<P, FileValue, Table, X>(self, document, value, row); }, [] {});
}

template <auto P, class Traits, class X>
bool ReadPlainTolerantly(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    if (row.strict)
        return ReadPlain<P, Traits, X>(self, document, value, row);
    return ReadTolerantly([&] { return ReadPlain<P, Traits, X>(self, document, value, row); }, [] {});
}

template <auto P, class FileValue, class Table, class X>
void WriteEnumIfNamed(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    if (row.when == WriteWhen::NotDefault && PlainValue(self.*P) == PlainValue(DefaultOf<X>().*P))
        return;
    const FileValue* written = nullptr;
    try {
        written = &static_cast<const Table*>(row.table)->Map(PlainValue(self.*P));
    } catch (const Bastra::Errors&) {
        // A value outside the enumeration has no name to write.
        return;
    }
    out.dictItems.Set(row.key, ValueTraits<FileValue>::Make(*written));
}

} // namespace FieldDetail

namespace Field {

template <auto P, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> TolerantHandle(const char* key)
{
    FieldDescriptor<X> row = Handle<P, X>(key);
    row.read = &FieldDetail::ReadHandleTolerantly<P, X>;
    return row;
}

template <auto P0, auto... Ps>
FieldDescriptor<FieldDetail::ClassOf<P0>> TolerantAlternatives(const char* key)
{
    using X = FieldDetail::ClassOf<P0>;
    FieldDescriptor<X> row = Alternatives<P0, Ps...>(key);
    row.read = &FieldDetail::ReadAlternativesTolerantly<X, P0, Ps...>;
    return row;
}

template <auto P,
          class Traits = ValueTraits<typename PlainOf<typename FieldDetail::Optional<
              typename PlainOf<FieldDetail::TypeOf<P>>::Type>::Value>::Type>,
          class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> TolerantPlain(const char* key)
{
    FieldDescriptor<X> row = Plain<P, Traits, X>(key);
    row.read = &FieldDetail::ReadPlainTolerantly<P, Traits, X>;
    return row;
}

template <auto P, class FileValue = COS::NameString, class Table, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> TolerantEnum(const char* key, const Table& table)
{
    FieldDescriptor<X> row = Enum<P, FileValue, Table, X>(key, table);
    row.read = &FieldDetail::ReadEnumTolerantly<P, FileValue, Table, X>;
    row.write = &FieldDetail::WriteEnumIfNamed<P, FileValue, Table, X>;
    return row;
}

} // namespace Field

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
