// A soft mask of a graphics state: the transparency group whose alpha or
// luminosity masks what is painted, its backdrop and its transfer function.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_SoftMask : public TypedDictionary<Dictionary_SoftMask>
{
public:
    enum class Subtype : std::int32_t
    {
        Alpha = 0,
        Luminosity = 1
    };

    // S Alpha, every handle empty.
    Dictionary_SoftMask();
    // /Type, when present, must be Mask; /S must be Alpha or Luminosity;
    // /S and /G are required (all ERR_PDF_SYNTAX). A /G that is not a form
    // XObject leaves the member empty and is written back as read.
    Dictionary_SoftMask(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_SoftMask() override;

    // A soft mask without a group would not read back: ERR_INCONSISTENCY.
    COS::ObjectPtr SaveSerialize() const override;
    // A direct dictionary whose /Type is absent or Mask; for a reference,
    // with check, the same test on the object it names.
    static Memory::SwapablePtr<Dictionary_SoftMask> Create(Document& document, const COS::ConstObjectPtr& object,
                                                           bool check);
    static const FieldTable<Dictionary_SoftMask>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    AssignedValue<Subtype> S{Subtype::Alpha};
    AssignedValue<Stream_XObject_FormPtr> G; // the group that defines the mask
    AssignedValue<Memory::SwapablePtr<Array<NumberPtr>>> BC; // the backdrop colour
    AssignedValue<FunctionPtr> TR_Function; // TR: a transfer function
    AssignedValue<NamePtr> TR_Name; // TR: Identity
};

typedef Memory::SwapablePtr<Dictionary_SoftMask> Dictionary_SoftMaskPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
