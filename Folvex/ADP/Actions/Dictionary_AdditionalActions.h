// An additional-actions dictionary (/AA of an annotation, a page, a form
// field or the catalog): the action of each trigger event. One class holds
// the triggers of all four holders; each is read and written whatever the
// holder. A trigger is bound unread when given by reference; one given
// directly is read at once, and one that cannot be read as an action (of
// another /Type, or damaged) stays as read, with a warning for damage,
// and is written back unchanged, as is every key outside the twenty.
#pragma once

#include <vector>

#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/AssignedValue.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_AdditionalActions : public TypedDictionary<Dictionary_AdditionalActions>
{
public:
    // Every trigger absent.
    Dictionary_AdditionalActions();
    // A null object is ERR_WRONG_PARAM, anything but a dictionary
    // ERR_PDF_SYNTAX; no trigger fails the dictionary.
    Dictionary_AdditionalActions(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_AdditionalActions() override;

    static const FieldTable<Dictionary_AdditionalActions>& Fields();

    // The actions of the triggers that are set, in the order of the members
    // below (code that changes every action of a document walks them).
    std::vector<Dictionary_ActionPtr> Actions() const;

    // Annotations
    AssignedValue<Dictionary_ActionPtr> e;  // E: the cursor enters the active area
    AssignedValue<Dictionary_ActionPtr> x;  // X: the cursor leaves it
    AssignedValue<Dictionary_ActionPtr> d;  // D: the button is pressed in it
    AssignedValue<Dictionary_ActionPtr> u;  // U: the button is released in it
    AssignedValue<Dictionary_ActionPtr> fo; // Fo: the annotation gets the focus
    AssignedValue<Dictionary_ActionPtr> bl; // Bl: it loses the focus
    AssignedValue<Dictionary_ActionPtr> po; // PO: its page opens
    AssignedValue<Dictionary_ActionPtr> pc; // PC: its page closes
    AssignedValue<Dictionary_ActionPtr> pv; // PV: its page becomes visible
    AssignedValue<Dictionary_ActionPtr> pi; // PI: its page is no longer visible
    // Pages
    AssignedValue<Dictionary_ActionPtr> o; // O: the page opens
    AssignedValue<Dictionary_ActionPtr> c; // C: the page closes; for a form field, its value is recalculated
    // Form fields
    AssignedValue<Dictionary_ActionPtr> k; // K: a keystroke changes the value
    AssignedValue<Dictionary_ActionPtr> f; // F: the value is formatted
    AssignedValue<Dictionary_ActionPtr> v; // V: the value is validated
    // The document
    AssignedValue<Dictionary_ActionPtr> wc; // WC: before it closes
    AssignedValue<Dictionary_ActionPtr> ws; // WS: before it is saved
    AssignedValue<Dictionary_ActionPtr> ds; // DS: after it is saved
    AssignedValue<Dictionary_ActionPtr> wp; // WP: before it is printed
    AssignedValue<Dictionary_ActionPtr> dp; // DP: after it is printed
};

typedef Memory::SwapablePtr<Dictionary_AdditionalActions> Dictionary_AdditionalActionsPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
