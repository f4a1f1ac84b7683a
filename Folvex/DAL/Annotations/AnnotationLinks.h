// The relations between the annotation dictionaries of one page, decided
// from /Subtype, /IRT, /RT, /StateModel and /Parent alone: which are markup,
// roots, replies, group subordinates and state replies; the lists of each
// kind that answer one annotation (a scan of the page's /Annots in array
// order, widget entries skipped); adding and removing /Annots entries; the
// popup of a markup annotation; and the deletion of an annotation with what
// hangs on it.
//
// Every helper refuses an empty annotation handle with ERR_WRONG_PARAM
// unless its line says otherwise.
#pragma once

#include <string>
#include <vector>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// A new random annotation name: a version-4 UUID from the system's secure
// random source, in its 36-character lower-case form.
std::wstring NewAnnotationName();

// Subtypes Text to Sound except Link and Popup; never an annotation of a
// subtype the library does not know.
bool AnnotIsMarkup(ADP::Dictionary_AnnotationPtr annotation);
// False for a markup annotation with /IRT and /RT R (replies and state
// replies) and for a Popup with /Parent; true otherwise.
bool AnnotIsRoot(ADP::Dictionary_AnnotationPtr annotation);
// Markup, not a Text with a non-empty /StateModel, /IRT present, /RT R.
bool AnnotIsReply(ADP::Dictionary_AnnotationPtr annotation);
// The same with /RT Group.
bool AnnotIsGroupSubordinate(ADP::Dictionary_AnnotationPtr annotation);
// A Text with a non-empty /StateModel, /IRT present and /RT R.
bool AnnotIsStateReply(ADP::Dictionary_AnnotationPtr annotation);
// True for an empty name, a page without /Annots, or when no annotation
// entry of the page carries the name as /NM. An empty page handle is
// ERR_OBJECT_NOT_FOUND.
bool AnnotIsNameUnique(ADP::Dictionary_PagePtr page, const std::wstring& name);

// The entries of the page's /Annots, in order, that reply to, are group
// subordinates of, or are state replies of the annotation (its /IRT
// designates the same object). Each entry is listed once, however often the
// array holds it. An empty page, a page without /Annots or an empty
// annotation is ERR_OBJECT_NOT_FOUND.
void AnnotGetReplies(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                     std::vector<ADP::Dictionary_AnnotationPtr>& list);
void AnnotGetGroupSubordinates(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                               std::vector<ADP::Dictionary_AnnotationPtr>& list);
void AnnotGetStateReplies(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                          std::vector<ADP::Dictionary_AnnotationPtr>& list);

// Appends the annotation, as a reference, to the page's /Annots (a page
// without one gets a new direct array).
void PageAddAnnot(ADP::Dictionary_PagePtr page, ADP::Dictionary_AnnotationPtr annotation);
// Removes the first /Annots entry designating the annotation; no /Annots,
// or no such entry, is ERR_OBJECT_NOT_FOUND.
void PageRemoveAnnot(ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation);

// Creates the Popup of a markup annotation (/F 28, /Open false, /Parent the
// annotation, a rectangle at the right edge of the page's media box),
// registers it, sets the annotation's /Popup and appends the popup to the
// page's /Annots. Not markup: ERR_WRONG_PARAM; a /Popup already:
// ERR_OBJ_NOT_SUPPORTED_OPERATION. A failure leaves neither the popup nor
// the /Popup entry behind.
ADP::Dictionary_AnnotationPtr AnnotAddPopup(Core::Ptr core, ADP::Dictionary_PagePtr page,
                                            ADP::Dictionary_AnnotationPtr annotation);

// Deletes the annotation with its popup, its replies and its state replies
// (whole threads), releasing its group subordinates (/IRT removed, /RT R),
// removing each deleted one's /Annots entries (all of them: an entry listed
// twice would name a deleted object) and deleting its object.
// Objects it refers to (appearance streams and the like) stay. The walk
// keeps a set of what it has visited, so a thread that loops or an entry
// listed twice is handled once; a thread deeper than ADP::MaxTreeDepth is
// ERR_PDF_STRUCTURE before anything changes. A later failure leaves the
// earlier steps done.
void AnnotDelete(const Core::Ptr core, const ADP::Dictionary_PagePtr page, ADP::Dictionary_AnnotationPtr annotation);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
