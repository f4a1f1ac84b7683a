#include "Folvex/ADP/Document/Dictionary_CollectionSchema.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

void WriteSchemaFields(const Dictionary_CollectionSchema& self, COS::Object& out)
{
    for (const auto& field : self.fields)
        Serialize(out, field.first, field.second);
}

} // namespace

Dictionary_CollectionSchema::Dictionary_CollectionSchema() = default;

Dictionary_CollectionSchema::Dictionary_CollectionSchema(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
    // A field leaves the kept entries, so that one a caller removes from the
    // map is gone from the written schema.
    const COS::Dictionary& entries = object->dictItems;
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        const COS::Dictionary::DicItem& entry = entries[i];
        Dictionary_CollectionFieldPtr field = Dictionary_CollectionField::Create(document, entry.value, true);
        if (field.IsEmpty())
            continue;
        fields[entry.key] = field;
        keptEntries.Erase(entry.key);
    }
}

Dictionary_CollectionSchema::~Dictionary_CollectionSchema() = default;

const FieldTable<Dictionary_CollectionSchema>& Dictionary_CollectionSchema::Fields()
{
    using X = Dictionary_CollectionSchema;
    static const FieldTable<X> table = {
        Field::Handle<&X::type>("Type"),
        Field::Custom<X>(nullptr, nullptr, &WriteSchemaFields),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
