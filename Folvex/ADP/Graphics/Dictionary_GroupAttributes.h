// The group attributes of a form XObject or a page: a transparency group,
// its colour space and whether it is isolated and knockout.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_GroupAttributes : public TypedDictionary<Dictionary_GroupAttributes>
{
public:
    enum class Subtype : std::int32_t
    {
        Unset = 0, // only made by the empty constructor
        Transparency = 1
    };

    Dictionary_GroupAttributes();
    // /Type, when present, must be Group; /S must be the name Transparency,
    // and is required (both ERR_PDF_SYNTAX).
    Dictionary_GroupAttributes(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_GroupAttributes() override;

    // /Type Group first, then the entries. A group whose S is still Unset
    // would not read back: ERR_INCONSISTENCY.
    COS::ObjectPtr SaveSerialize() const override;
    // A direct dictionary whose /Type is absent or Group; for a reference,
    // with check, the same test on the object it names.
    static Memory::SwapablePtr<Dictionary_GroupAttributes> Create(Document& document,
                                                                  const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_GroupAttributes>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    AssignedValue<Subtype> S{Subtype::Unset};
    AssignedValue<ColorSpacePtr> CS; // the group's colour space
    AssignedValue<BooleanPtr> I; // isolated
    AssignedValue<BooleanPtr> K; // knockout
};

typedef Memory::SwapablePtr<Dictionary_GroupAttributes> Dictionary_GroupAttributesPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
