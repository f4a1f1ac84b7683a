// What form export writes for a list of field widgets: one entry per field
// with its full name, the name it is exported under (/TM, else the full
// name) and its values. The XFDF, HTML and submission code share it.
//
// Values are read from the typed field dictionaries, inherited along
// /Parent (a walk that fails with ERR_PDF_STRUCTURE on a loop); check
// boxes through their own class.
#pragma once

#include <string>
#include <vector>

#include "Folvex/DAL/Actions/ActionTargets.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

struct FormExportEntry
{
    std::wstring fullName;
    std::wstring exportName;
    // One value for every kind but a list box with several selected
    // options.
    std::vector<std::wstring> values;
    // A check box or radio button: its values are state names.
    bool button = false;
};

// The entries of the fields, in order. Radio buttons: a checked widget
// replaces earlier entries of its field, an unchecked one gives "Off"
// unless the field has an entry. Check boxes: the first widget of a field
// decides. A field without a value adds nothing, or with includeNoValue
// "Off" (buttons) or an empty value. A push button that reports a value or
// a combo box without a selection is ERR_INCONSISTENCY; a signature with a
// value ERR_NOT_IMPLEMENTED.
std::vector<FormExportEntry> MakeFormExportEntries(const Core::Ptr& core, const std::vector<ActionField>& fields,
                                                   bool includeNoValue);

// Whether the field (or the nearest ancestor with a value) holds a value
// of its kind: a name for buttons, text or texts for text and choice
// fields, a signature dictionary for signature fields. Push buttons never
// do.
bool FormExportHasValue(const Core::Ptr& core, const ActionField& field);

// The partial names of the field and its ancestors joined by periods.
std::wstring FormExportFullName(const ADP::Dictionary_InteractiveForm_FieldPtr& field);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
