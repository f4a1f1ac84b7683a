#include "Folvex/DAL/Actions/ResetFormAction.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Action::S S;

} // namespace

ResetFormAction::ResetFormAction(ADP::Dictionary_ActionPtr action, Core::Ptr core)
    : Action(S::ResetForm, action, core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    if (dictionary.unknownKind || dictionary.s != S::ResetForm)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Dictionary_Action::ResetForm& reset = dictionary.resetForm;
    if (reset.fields.IsEmpty()) {
        m_Include = false;
        return;
    }
    FormReadFields(core, reset.fields, m_Fields);
    m_Include = (reset.flags & 1u) == 0;
}

ResetFormAction::ResetFormAction(Core::Ptr core, const std::vector<FormField::Ptr>& fields, bool include)
    : Action(S::ResetForm, core), m_Fields(fields), m_Include(include)
{
    if (m_Include && m_Fields.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const FormField::Ptr& field : m_Fields)
        if (!field)
            FOLVEX_THROW(ERR_WRONG_PARAM);
}

ResetFormAction::~ResetFormAction() = default;

ADP::Dictionary_ActionPtr ResetFormAction::MakeADPObject() const
{
    ADP::Dictionary_ActionPtr made = Action::MakeADPObject();
    made->s = S::ResetForm;
    ADP::Dictionary_Action::ResetForm& reset = made->resetForm;
    if (!m_Fields.empty()) {
        reset.fields = FieldArrayPtr(new FieldArray());
        FormWriteFields(m_Fields, reset.fields);
    }
    reset.flags = m_Include ? 0u : 1u;
    return made;
}

void ResetFormAction::Execute()
{
    // Reset(false): a value the field inherits is handed down to the
    // ancestor's other kids first, so that resetting one field never empties
    // the fields beside it (those left alone by an exclude list included).
    const Core::Ptr& core = GetCore();
    if (m_Include) {
        for (const FormField::Ptr& field : m_Fields)
            field->Reset(false);
        return;
    }
    // One walk of the form pairs the widgets of every page.
    const FormWidgetIndex index(core->m_Catalog);
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages.Get()) {
        for (const FieldWidgetPair& pair : index.PageFields(page)) {
            const FormField::Ptr candidate = FormField::Create(core, page, pair.m_Field, pair.m_Widget);
            bool listed = false;
            for (const FormField::Ptr& field : m_Fields)
                listed = listed || *field == *candidate;
            if (!listed)
                candidate->Reset(false);
        }
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
