// A portable collection (the catalog's /Collection): its schema, the
// document shown first, the initial view and the sort order. Held as read;
// no view is chosen and nothing is sorted here.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Document/Dictionary_CollectionSchema.h"
#include "Folvex/ADP/Document/Dictionary_CollectionSort.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Collection : public TypedDictionary<Dictionary_Collection>
{
public:
    Dictionary_Collection();
    Dictionary_Collection(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Collection() override;

    static const FieldTable<Dictionary_Collection>& Fields();

    AssignedValue<NamePtr> type;                          // Type, written as read
    AssignedValue<Dictionary_CollectionSchemaPtr> schema; // Schema
    AssignedValue<ByteStringPtr> initialDocument;         // D: a name in the EmbeddedFiles name tree
    AssignedValue<NamePtr> view;                          // View, any name
    AssignedValue<Dictionary_CollectionSortPtr> sort;     // Sort
};

typedef Memory::SwapablePtr<Dictionary_Collection> Dictionary_CollectionPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
