// Rows for dictionaries that must stay readable and writable whatever a file
// or a caller put into them (the catalog, the viewer preferences):
//
//   Field::TolerantHandle<&X::m>("K")   as Handle, but a direct value that its
//                               class cannot parse (damaged data) leaves the
//                               member empty and the entry as it was, with a
//                               warning, instead of failing the owner.
//   Field::TolerantEnum<&X::m>("K", table)  as Enum, but a member value the
//                               table does not name writes nothing instead of
//                               failing the save.
//
// CreateTolerantly is the first of these for a handle outside a table row.
#pragma once

#include "Bastra/Errors.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The handle's class's Create; a direct value that fails to parse as
// damaged data leaves the handle empty and is reported as a warning.
// Memory, an abort or a decryption failure are no damage of the value: they
// pass on.
template <class H>
bool CreateTolerantly(H& handle, Document& document, const COS::ConstObjectPtr& value, bool check)
{
    try {
        handle = H::element_type::Create(document, value, check);
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        handle = H();
        COS::ReportWarning(errors);
    }
    return !handle.IsEmpty();
}

namespace FieldDetail {

template <auto P, class X>
bool ReadHandleTolerantly(X& self, Document& document, const COS::ConstObjectPtr& value,
                          const FieldDescriptor<X>& row)
{
    return CreateTolerantly(self.*P, document, value, row.check);
}

template <auto P, class FileValue, class Table, class X>
void WriteEnumIfNamed(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    if (row.when == WriteWhen::NotDefault && self.*P == DefaultOf<X>().*P)
        return;
    const FileValue* written = nullptr;
    try {
        written = &static_cast<const Table*>(row.table)->Map(self.*P);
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

template <auto P, class FileValue = COS::NameString, class Table, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> TolerantEnum(const char* key, const Table& table)
{
    FieldDescriptor<X> row = Enum<P, FileValue, Table, X>(key, table);
    row.write = &FieldDetail::WriteEnumIfNamed<P, FileValue, Table, X>;
    return row;
}

} // namespace Field

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
