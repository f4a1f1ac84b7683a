// A reset-form action: the form fields it names and whether those are the
// fields to reset (include) or the ones to leave alone. Execute carries it
// out through each field's own reset.
#pragma once

#include <vector>

#include "Folvex/DAL/Actions/Action.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ResetFormAction : public Action
{
public:
    // Wraps a ResetForm dictionary: /Fields through FormReadFields, include
    // when bit 1 of /Flags is clear. Without /Fields the list is empty and
    // include false (every field is reset). Another kind is
    // ERR_INCONSISTENCY.
    ResetFormAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action. ERR_WRONG_PARAM for a null core, include with an empty
    // list, or an empty entry.
    ResetFormAction(Core::Ptr core, const std::vector<boost::shared_ptr<FormField>>& fields, bool include);
    ~ResetFormAction() override;

    std::vector<boost::shared_ptr<FormField>> GetFields() const { return m_Fields; }
    bool GetInclude() const { return m_Include; }

    // A new ResetForm dictionary: /Fields by reference when the list is not
    // empty, /Flags 0 or 1 (exclude).
    ADP::Dictionary_ActionPtr MakeADPObject() const override;

    // Resets each chosen widget's field through the field's own reset
    // (FormField::Reset): the listed ones, or with include false every
    // widget's field on every page but the listed ones (FormField::operator==).
    // The value goes (a value the field inherits is first handed down to the
    // ancestor's other kids that hold none, so that resetting one field
    // never empties its siblings) and every widget of the field shows the
    // default again: check boxes and radio buttons their default state
    // (/AS), text and choice fields their default text. Fields reset before
    // a failure stay reset.
    void Execute();

private:
    std::vector<boost::shared_ptr<FormField>> m_Fields;
    bool m_Include = true;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
