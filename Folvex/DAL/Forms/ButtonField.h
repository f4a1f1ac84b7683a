// The widgets, appearance states and export values of toggling buttons
// (check boxes and radio buttons), over the typed field and widget
// dictionaries. "Off" is the off state; every other state name is an on
// state, and a widget's on-state name is the value the field's /V takes
// when that widget is on. Handles compare by identity, never by content.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

typedef ADP::Dictionary_InteractiveForm_FieldPtr ButtonFieldPtr;

// The field's widgets in /Kids order, or the field itself when it is its
// own widget. Empty /Kids: ERR_PDF_STRUCTURE; a widget that is no field:
// ERR_INCONSISTENCY.
std::vector<ButtonFieldPtr> GetAllWidgetsADP(ButtonFieldPtr field);
// The same without what a field object cannot wrap as its widget: a kid
// that is no dictionary (null, a number, a reference to an object that is
// none), one written directly in /Kids (which the format does not allow)
// and one without widget entries (a field kid), each left out with an
// ERR_PDF_STRUCTURE warning. For redrawing every widget after a change of
// the field's value, and for the toggling kinds' reset, whose widgets'
// names are read first: a redraw that failed on such a kid would fail a
// change already made.
std::vector<ButtonFieldPtr> GetWrappableWidgetsADP(ButtonFieldPtr field);

// The on state the widget names: /AS when it names one, else the first on
// state of the /N, /R, /D state dictionaries (in name order); none when
// neither names one. Empty: ERR_WRONG_PARAM.
std::optional<std::string> GetNamedOnStateName(ButtonFieldPtr widget);
// The check-box variant: the named on state, else "Yes".
std::string GetOnStateName(ButtonFieldPtr widget);
// The radio-button variant: without a named on state, the widget's
// position among the field's /Kids in decimal ("1" for a merged field); a
// widget the /Kids do not hold is ERR_PDF_STRUCTURE.
std::string GetOnStateName(ButtonFieldPtr field, ButtonFieldPtr widget);
// One on-state name per widget, in widget order, duplicates kept: the
// check-box variant, and the radio-button variant (named apart, as one
// signature cannot carry both fallbacks).
std::vector<std::string> GetOnStateNames(ButtonFieldPtr field);
std::vector<std::string> GetRadioOnStateNames(ButtonFieldPtr field);

// Sets /AS to the state, or removes it without one; true when it changed.
// A change on a direct widget is ERR_PDF_STRUCTURE.
bool SetActiveState(ButtonFieldPtr widget, const std::optional<std::string>& state);
// Renames the widget's on state in /AS (when it holds one) and the first on
// state of each of the /N, /R, /D state dictionaries. /V, /DV and /Opt are
// left to the caller; no stream is redrawn.
void SetOnStateName(ButtonFieldPtr widget, const std::string& name);

// The widget's entry of the nearest /Opt of the field's chain; no value
// without /Opt. Empty handles: ERR_WRONG_PARAM; a widget not among the
// field's: ERR_INCONSISTENCY; /Opt too short (position, length, widget
// count) or an array entry (position): ERR_PDF_STRUCTURE.
std::optional<std::u16string> GetExportedValue(ButtonFieldPtr field, ButtonFieldPtr widget);

// A state name as text: UTF-8 when its bytes are valid UTF-8, else
// PDFDocEncoding byte by byte. Never fails, whatever the file holds.
std::u16string StateNameToU16(const std::string& name);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
