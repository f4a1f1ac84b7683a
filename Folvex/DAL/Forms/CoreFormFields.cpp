// The core's form-field members: the walks of FormFields.h over its catalog,
// and adding a field to the form.
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

void Core::EnumTerminalFormFields(FormFieldList& fields) const
{
    fields.clear();
    DAL::EnumTerminalFormFields(m_Catalog, fields);
}

std::vector<ADP::Dictionary_InteractiveForm_FieldPtr> Core::EnumWidgets(const ADP::Dictionary_PagePtr page) const
{
    return DAL::EnumWidgets(page);
}

std::vector<Core::FieldWidgetPair> Core::EnumTerminalFormFields(const ADP::Dictionary_PagePtr page) const
{
    if (m_Catalog->acroForm.IsEmpty())
        return std::vector<FieldWidgetPair>();
    return FormWidgetIndex(m_Catalog).PageFields(page);
}

void Core::AddFieldToAcroForm(ADP::Dictionary_InteractiveForm_FieldPtr field)
{
    // A null would be written into /Fields, which the walks only skip.
    if (field.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    ADP::Dictionary_InteractiveFormPtr form = m_Catalog->acroForm;
    if (form.IsEmpty()) {
        MarkModified(m_Catalog);
        form = ADP::Dictionary_InteractiveFormPtr(new ADP::Dictionary_InteractiveForm());
        m_Catalog->acroForm = form;
        m_Document.AddNewObject(form);
    } else if (!MarkModified(form)) {
        // A form written inside the catalog is saved with it.
        MarkModified(m_Catalog);
    }
    form->fields.push_back(field);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
