// The form-field tree of a document as flat lists. An interactive form is a
// tree of field dictionaries below the /Fields array of the catalog's
// /AcroForm; the widget annotations that show a field are either merged into
// the field's own dictionary or are its kids. The typed layer holds every
// dictionary of the tree, field or widget, as one class.
//
// Field trees come from files: every walk keeps the set of dictionaries it
// entered and a bound on depth (a dictionary reached twice, or nested too
// deep, is ERR_PDF_STRUCTURE). Deciding whether a widget kid is a pure
// widget looks at its siblings; that answer is kept per parent during one
// walk, so a field with many widget kids costs time linear in their number.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// How one dictionary of the form tree relates to fields and widgets.
enum FormFieldDicType : std::int32_t
{
    // A field that is no widget annotation: its widgets, if any, are kids.
    FormFieldDicType_Field = 0,
    // A terminal field that is its own widget.
    FormFieldDicType_FieldAndWidget = 1,
    // A widget only, with no field entries: it belongs to its parent field.
    FormFieldDicType_Widget = 2
};

typedef std::vector<std::pair<ADP::Dictionary_InteractiveForm_FieldPtr, FormFieldDicType>> FormFieldList;

// A terminal field and one of its widgets; both are the same dictionary for
// a field that is its own widget.
struct FieldWidgetPair
{
    ADP::Dictionary_InteractiveForm_FieldPtr m_Field;
    ADP::Dictionary_InteractiveForm_FieldPtr m_Widget;
};

// Whether the dictionary carries no field entries of its own: true without
// /FT and /Parent; false with /FT; otherwise false when it has kids or any
// of T, TU, TM, Ff, V, DV, DA, Q, DS, RV, Opt, MaxLen, TI, I, Lock, SV (AA
// does not count). An empty handle is ERR_WRONG_PARAM.
bool FormFieldEntriesMissing(ADP::Dictionary_InteractiveForm_FieldPtr dictionary);

// Whether a kid taken from a /Kids is a field dictionary that can be read:
// false for an empty slot (null, a number) and for a reference to an
// object that is no dictionary, which fails as it loads (damage). Any other
// failure passes on.
bool ReadableFieldKid(const ADP::Dictionary_InteractiveForm_FieldPtr& kid);

// 0 for a dictionary that is no widget; 2 for a widget without field
// entries, or one with them whose parent has a kid without; else 1. An
// empty handle fails as the handle does (ERR_MM_GENERAL_FAILURE).
FormFieldDicType GetFormFieldDicType(ADP::Dictionary_InteractiveForm_FieldPtr dictionary);

// Appends the terminal fields at and below field, depth first: (field, 1)
// for a field that is its own widget, (field, 0) for one whose kids are all
// pure widgets. An empty handle, or a pure widget reached, is
// ERR_WRONG_PARAM; a field that is no widget and has no kids, or whose
// first kid is a pure widget while a later one is not, ERR_PDF_STRUCTURE.
// What was appended before a failure stays. An empty slot of a /Kids
// (null, or what is no field dictionary) is passed over, as one of /Fields
// is; a /Kids of empty slots only counts as none.
void EnumTerminalFormChildFields(ADP::Dictionary_InteractiveForm_FieldPtr field, FormFieldList& fields);

// Appends the widgets at and below field, walking as
// EnumTerminalFormChildFields: (field, 1) for a field that is its own
// widget, (kid, 2) for each pure widget kid. Failures as there.
void EnumTerminalFormChildWidgets(ADP::Dictionary_InteractiveForm_FieldPtr field, FormFieldList& widgets);

// Appends every terminal field of the catalog's form (nothing without a
// form), in depth-first order of the tree; empty slots of /Fields are
// passed over.
void EnumTerminalFormFields(const ADP::Dictionary_CatalogPtr& catalog, FormFieldList& fields);

// The entries of the page's /Annots that are form-field dictionaries, in
// page order. An empty page is ERR_WRONG_PARAM.
std::vector<ADP::Dictionary_InteractiveForm_FieldPtr> EnumWidgets(const ADP::Dictionary_PagePtr& page);

// The terminal fields of a document with the owner of every pure widget,
// built by one walk of the field tree: the widgets of any number of pages
// are then paired with their fields without walking the tree again. Built
// over the state of the moment; a change of the tree needs a new index.
class FormWidgetIndex
{
public:
    // Walks the catalog's form; a document without a form has no fields.
    // The walk's failures as EnumTerminalFormChildFields. A tolerant index
    // (for drawing, listing and scaling a page, which a damaged field must
    // not stop) reports each failing subtree of the walk, and each widget
    // Pair cannot pair, as a warning and leaves it out.
    explicit FormWidgetIndex(const ADP::Dictionary_CatalogPtr& catalog, bool tolerant = false);

    bool HasForm() const { return hasForm; }
    const FormFieldList& TerminalFields() const { return fields; }

    // Pairs each widget, in order, with its terminal field: a field that is
    // its own widget with itself, a pure widget with the first terminal
    // field whose /Kids hold it. A widget that is no widget annotation, or
    // a pure widget no terminal field owns, is ERR_PDF_STRUCTURE. Nothing
    // without a form.
    std::vector<FieldWidgetPair> Pair(const std::vector<ADP::Dictionary_InteractiveForm_FieldPtr>& widgets) const;

    // Pair over the form-field entries of the page's /Annots.
    std::vector<FieldWidgetPair> PageFields(const ADP::Dictionary_PagePtr& page) const;

private:
    bool tolerant = false;
    bool hasForm = false;
    FormFieldList fields;
    // Pure widget kid -> the first terminal field whose /Kids hold it.
    std::unordered_map<const ADP::Memory::SwapableRef*, ADP::Dictionary_InteractiveForm_FieldPtr> owners;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
