#include "Folvex/DAL/Actions/ResetFormAction.h"

#include <unordered_set>

#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FormFields.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Action::S S;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

bool HasValue(const ADP::Dictionary_InteractiveForm_Field& field)
{
    return !field.valueName.IsEmpty() || !field.valueText.IsEmpty() || !field.valueTexts.IsEmpty() ||
           !field.valueSignature.IsEmpty();
}

void CopyValue(const ADP::Dictionary_InteractiveForm_Field& from, ADP::Dictionary_InteractiveForm_Field& to)
{
    to.valueName = from.valueName;
    to.valueText = from.valueText;
    to.valueTexts = from.valueTexts;
    to.valueSignature = from.valueSignature;
    to.selectedIndices = from.selectedIndices;
}

void RemoveValue(ADP::Dictionary_InteractiveForm_Field& field)
{
    field.valueName = ADP::NamePtr();
    field.valueText = ADP::TextStringPtr();
    field.valueTexts = ADP::Dictionary_InteractiveForm_Field::TextListPtr();
    field.valueSignature = ADP::Dictionary_SignaturePtr();
    field.selectedIndices = ADP::Memory::SwapablePtr<ADP::Array<ADP::IntegerPtr>>();
}

// Resets field and every ancestor that holds a value; the value an
// ancestor holds goes first to its other kids that hold none. The /Parent
// walk keeps the set of fields it passed and a bound on its length.
void ResetField(const FieldPtr& field)
{
    std::unordered_set<const ADP::Memory::SwapableRef*> passed;
    FieldPtr child;
    for (FieldPtr at = field; !at.IsEmpty(); child = at, at = at->parent) {
        if (!passed.insert(at.GetRef()).second || passed.size() > ADP::MaxTreeDepth)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        if (!HasValue(*at))
            continue;
        if (!child.IsEmpty()) {
            for (const FieldPtr& kid : at->kids) {
                if (kid.IsEmpty() || kid.IsSameObject(child) || HasValue(*kid))
                    continue;
                if (FormFieldEntriesMissing(kid))
                    FOLVEX_THROW(ERR_PDF_SYNTAX);
                MarkModified(kid);
                CopyValue(*at, *kid);
            }
        }
        MarkModified(at);
        RemoveValue(*at);
    }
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
    if (m_Include) {
        for (const ActionField& field : m_Fields)
            ResetField(field.field);
        return;
    }
    const Core::Ptr& core = GetCore();
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages.Get()) {
        for (const FieldWidgetPair& pair : core->EnumTerminalFormFields(page)) {
            const ActionField candidate{page, pair.m_Field, pair.m_Widget};
            bool listed = false;
            for (const ActionField& field : m_Fields)
                listed = listed || field == candidate;
            if (!listed)
                ResetField(pair.m_Field);
        }
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
