// A page's annotation list and the relations between its annotation
// dictionaries, decided from /Subtype, /IRT, /RT, /StateModel and /Parent
// alone: adding and removing /Annots entries (annotations and form-field
// widgets), which annotations are markup, text markup, roots, replies, state
// replies, group subordinates and popups of a markup annotation, the lists of
// each kind that answer one annotation (a scan of the page's /Annots in array
// order, widget entries skipped), and whether a name is still free.
//
// The same annotation always means the same object: one handle block, or one
// indirect object id; never equal contents.
#pragma once

#include <string>
#include <vector>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Appends an annotation entry (or a field entry holding the widget) at the
// end of the page's /Annots; a page without one gets a new direct array.
// An empty page, then an empty annotation or field: ERR_WRONG_PARAM. The
// same object added twice is listed twice.
void PageAddAnnot(ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation);
void PageAddAnnot(ADP::Dictionary_PagePtr page, const ADP::Dictionary_InteractiveForm_FieldPtr field);
// Removes the first annotation (or field) entry designating the object. An
// empty page: ERR_WRONG_PARAM; no /Annots: ERR_OBJECT_NOT_FOUND; an empty
// annotation or field: ERR_WRONG_PARAM; no such entry: ERR_OBJECT_NOT_FOUND.
// The object itself is neither changed nor deleted.
void PageRemoveAnnot(ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation);
void PageRemoveAnnot(ADP::Dictionary_PagePtr page, const ADP::Dictionary_InteractiveForm_FieldPtr field);

// True when no annotation entry of the page carries the name as /NM (exact
// UTF-16 comparison; widgets never count), for an empty name, and for a page
// without /Annots. An empty page: ERR_WRONG_PARAM.
bool AnnotIsNameUnique(const ADP::Dictionary_PagePtr page, const std::wstring& name);

// The predicates refuse an empty handle with ERR_WRONG_PARAM, except
// AnnotIsTextMarkup (ERR_OBJECT_NOT_FOUND). An annotation of a subtype the
// library does not know is never markup, text markup or a popup.
//
// Subtypes Text to Sound except Link and Popup.
bool AnnotIsMarkup(const ADP::Dictionary_AnnotationPtr annotation);
// Highlight, Underline, Squiggly, StrikeOut.
bool AnnotIsTextMarkup(const ADP::Dictionary_AnnotationPtr annotation);
// False for a markup annotation with /IRT and /RT R (replies and state
// replies) and for a Popup with /Parent; true otherwise.
bool AnnotIsRoot(const ADP::Dictionary_AnnotationPtr annotation);
// A Popup with /Parent.
bool AnnotIsMarkupPopup(const ADP::Dictionary_AnnotationPtr annotation);
// Markup, not a Text with a non-empty /StateModel, /IRT present, /RT R.
bool AnnotIsReply(const ADP::Dictionary_AnnotationPtr annotation);
// A Text with a non-empty /StateModel, /IRT present and /RT R.
bool AnnotIsStateReply(const ADP::Dictionary_AnnotationPtr annotation);
// Markup, not a Text with a non-empty /StateModel, /IRT present, /RT Group.
bool AnnotIsGroupSubordinate(const ADP::Dictionary_AnnotationPtr annotation);

// Clear list, then fill it with the entries of the page's /Annots, in order,
// that reply to, are state replies of, or are group subordinates of the
// annotation (its /IRT designates the same object); direct relations only.
// An entry the array holds twice is listed twice. An empty page, a page
// without /Annots or an empty annotation: ERR_OBJECT_NOT_FOUND.
void AnnotGetReplies(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                     std::vector<ADP::Dictionary_AnnotationPtr>& list);
void AnnotGetStateReplies(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                          std::vector<ADP::Dictionary_AnnotationPtr>& list);
void AnnotGetGroupSubordinates(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                               std::vector<ADP::Dictionary_AnnotationPtr>& list);

// Announces a change of the annotation's dictionary: the dictionary itself
// when it is an indirect object; for one written directly in the page's
// /Annots, the array (or the page) that holds it, so that the change is
// saved with it.
void AnnotPrepareChange(const ADP::Dictionary_PagePtr& page, const ADP::Dictionary_AnnotationPtr& annotation);

// Whether two handles designate the same annotation (both empty: false).
bool AnnotIsSame(const ADP::Dictionary_AnnotationPtr& a, const ADP::Dictionary_AnnotationPtr& b);
// The annotation entries of the page's /Annots, each once, in order; none
// for a page without /Annots. An empty page: ERR_OBJECT_NOT_FOUND.
std::vector<ADP::Dictionary_AnnotationPtr> PageListedAnnots(const ADP::Dictionary_PagePtr& page);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
