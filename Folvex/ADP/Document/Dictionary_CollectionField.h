// One field of a portable collection's schema: its data type, the name shown
// to the user, its place among the fields and whether it is shown and
// editable. Held as read; nothing here interprets it.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_CollectionField : public TypedDictionary<Dictionary_CollectionField>
{
public:
    Dictionary_CollectionField();
    Dictionary_CollectionField(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_CollectionField() override;

    static const FieldTable<Dictionary_CollectionField>& Fields();

    AssignedValue<NamePtr> type;          // Type, any name, written as read
    AssignedValue<NamePtr> subtype;       // Subtype: the field's data type
    AssignedValue<TextStringPtr> name;    // N
    AssignedValue<IntegerPtr> order;      // O
    AssignedValue<BooleanPtr> visible;    // V
    AssignedValue<BooleanPtr> editable;   // E
};

typedef Memory::SwapablePtr<Dictionary_CollectionField> Dictionary_CollectionFieldPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
