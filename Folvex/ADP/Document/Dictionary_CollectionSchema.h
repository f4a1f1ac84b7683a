// The schema of a portable collection: its fields by key. Entries that are
// no field dictionary (the /Type, anything else) are kept as they were.
#pragma once

#include <map>
#include <string>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_CollectionField.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_CollectionSchema : public TypedDictionary<Dictionary_CollectionSchema>
{
public:
    Dictionary_CollectionSchema();
    // Every entry whose value is a dictionary, or a reference that reads as
    // one, becomes a field under its key; /Type included, should it hold a
    // dictionary.
    Dictionary_CollectionSchema(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_CollectionSchema() override;

    static const FieldTable<Dictionary_CollectionSchema>& Fields();

    AssignedValue<NamePtr> type; // Type, written as read
    // By the key's bytes, in byte order, which is also the order they are
    // written in (after /Type). Callers keep every handle non-empty.
    std::map<std::string, Dictionary_CollectionFieldPtr> fields;
};

typedef Memory::SwapablePtr<Dictionary_CollectionSchema> Dictionary_CollectionSchemaPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
