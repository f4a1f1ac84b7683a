// The one place that turns a terminal field into an object of its kind.
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Forms/PushButton.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

FormField::Ptr FormField::Create(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
{
    if (!core || field.IsEmpty() || widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Type type = GetType(field);
    switch (type) {
    case TypeCheckBox:
        return Ptr(new CheckBox(core, page, field, widget));
    case TypePushButton:
        return Ptr(new PushButton(core, page, field, widget));
    case TypeComboBox:
        return Ptr(new ComboBox(core, page, field, widget));
    case TypeListBox:
        return Ptr(new ListBox(core, page, field, widget));
    case TypeRadioButton:
    case TypeText:
    case TypeSignature:
        // Kinds without a class yet: nothing is made for them.
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION, static_cast<std::int32_t>(type));
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(type));
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
