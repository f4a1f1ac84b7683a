// The kind of a terminal field: its inherited /FT and /Ff, each taken from
// the nearest dictionary of the chain that holds it.
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {
const std::uint32_t RadioBit = 0x8000;
const std::uint32_t PushButtonBit = 0x10000;
const std::uint32_t ComboBit = 0x20000;
} // namespace

FormField::Type FormField::GetType(FieldPtr field)
{
    if (field.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const FieldDict::FT type = GetInheritedType(field);
    const std::uint32_t flags = GetInheritedFlags(field);
    switch (type) {
    case FieldDict::FT::Button:
        if (flags & PushButtonBit)
            return TypePushButton;
        if (flags & RadioBit)
            return TypeRadioButton;
        return TypeCheckBox;
    case FieldDict::FT::Text:
        return TypeText;
    case FieldDict::FT::Choice:
        return (flags & ComboBit) ? TypeComboBox : TypeListBox;
    case FieldDict::FT::Signature:
        return TypeSignature;
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(type));
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
