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
    Dictionary_ActionPtr e;  // E: the cursor enters the active area
    Dictionary_ActionPtr x;  // X: the cursor leaves it
    Dictionary_ActionPtr d;  // D: the button is pressed in it
    Dictionary_ActionPtr u;  // U: the button is released in it
    Dictionary_ActionPtr fo; // Fo: the annotation gets the focus
    Dictionary_ActionPtr bl; // Bl: it loses the focus
    Dictionary_ActionPtr po; // PO: its page opens
    Dictionary_ActionPtr pc; // PC: its page closes
    Dictionary_ActionPtr pv; // PV: its page becomes visible
    Dictionary_ActionPtr pi; // PI: its page is no longer visible
    // Pages
    Dictionary_ActionPtr o;  // O: the page opens
    Dictionary_ActionPtr c;  // C: the page closes; for a form field, its value is recalculated
    // Form fields
    Dictionary_ActionPtr k;  // K: a keystroke changes the value
    Dictionary_ActionPtr f;  // F: the value is formatted
    Dictionary_ActionPtr v;  // V: the value is validated
    // The document
    Dictionary_ActionPtr wc; // WC: before it closes
    Dictionary_ActionPtr ws; // WS: before it is saved
    Dictionary_ActionPtr ds; // DS: after it is saved
    Dictionary_ActionPtr wp; // WP: before it is printed
    Dictionary_ActionPtr dp; // DP: after it is printed
};

typedef Memory::SwapablePtr<Dictionary_AdditionalActions> Dictionary_AdditionalActionsPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
