#include "Folvex/DAL/Actions/ResetFormAction.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Forms/FormFields.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Action::S S;

// The field's own reset: its value goes (one it inherits is handed down to
// the ancestor's other kids first, so that they keep it), and its widgets
// show the default again.
void ResetField(const Core::Ptr& core, const ActionField& target)
{
    FormField::Create(core, target.page, target.field, target.widget)->Reset();
}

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

ResetFormAction::ResetFormAction(Core::Ptr core, const std::vector<ActionField>& fields, bool include)
    : Action(S::ResetForm, core), m_Fields(fields), m_Include(include)
{
    if (m_Include && m_Fields.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const ActionField& field : m_Fields)
        if (field.field.IsEmpty() || field.widget.IsEmpty())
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
    const Core::Ptr& core = GetCore();
    if (m_Include) {
        for (const ActionField& field : m_Fields)
            ResetField(core, field);
        return;
    }
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages.Get()) {
        for (const FieldWidgetPair& pair : core->EnumTerminalFormFields(page)) {
            const ActionField candidate{page, pair.m_Field, pair.m_Widget};
            bool listed = false;
            for (const ActionField& field : m_Fields)
                listed = listed || field == candidate;
            if (!listed)
                ResetField(core, candidate);
        }
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
