// What form export writes for a list of field widgets: one entry per field
// with its full name, the name it is exported under (/TM, else the full
// name) and its values. The XFDF and HTML writers share it.
//
// Every value is the field class's own (FormField::HasValue, Text::GetText,
// the selections of choice fields, the checked state of buttons), so a
// field that holds only its default is exported with it.
#pragma once

#include <string>
#include <vector>

#include "Folvex/DAL/Forms/FormField.h"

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
};

// The entries of the fields, in order. Radio buttons: a checked widget
// replaces earlier entries of its field, an unchecked one gives "Off"
// unless the field has an entry. Check boxes: the first widget of a field
// decides. Text: its text. Combo box: the export value of the option
// selected, or the text edited. List box: the export values of the options
// selected, in selection order (none: one empty value). A field without a
// value adds nothing, or with includeNoValue "Off" (buttons) or an empty
// value. A push button that reports a value, a field object not of the
// class its kind names, or a combo box without a selection is
// ERR_INCONSISTENCY; a signature with a value ERR_NOT_IMPLEMENTED; an empty
// entry ERR_WRONG_PARAM.
std::vector<FormExportEntry> MakeFormExportEntries(const std::vector<FormField::Ptr>& fields, bool includeNoValue);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
