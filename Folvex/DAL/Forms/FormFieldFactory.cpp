// The one place that turns a terminal field into an object of its kind.
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Forms/PushButton.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Forms/SignatureField.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Checks its handles, asks GetType for the kind and constructs the matching class with the same
// four arguments. The page is not checked here but passed on to the constructor. The object is
// built for the kind found at this moment; later changes to the field's flags need a new call.
FormField::Ptr FormField::Create(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
{
    if (!core || field.IsEmpty() || widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A field whose kind cannot be determined throws here, before any object exists.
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
        return Ptr(new RadioButton(core, page, field, widget));
    case TypeText:
        return Ptr(new Text(core, page, field, widget));
    case TypeSignature:
        return Ptr(new Signature(core, page, field, widget));
    // Reached only if GetType gains a kind that has no case above.
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(type));
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
