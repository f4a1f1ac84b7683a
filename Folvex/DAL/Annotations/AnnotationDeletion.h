// Changes to a document's annotations and XObjects that go beyond a page's
// annotation list: the popup of a markup annotation, the deletion of an
// annotation with what hangs on it, and the deletion of XObjects with the
// XObjects their forms use.
#pragma once

#include <set>
#include <vector>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Creates the Popup of a markup annotation: /Rect a 100 by 100 square
// beside the page's media box (beginning at its right edge on an unrotated
// page, centred vertically), /F 28, /Parent the annotation, no /Open; it is
// registered, set as the annotation's /Popup and appended to the page's
// /Annots. A null core, an empty page or annotation:
// ERR_WRONG_PARAM; not markup: ERR_WRONG_PARAM with the subtype number; a
// /Popup already: ERR_OBJ_NOT_SUPPORTED_OPERATION. A failure leaves neither
// the popup nor the /Popup entry behind.
void AnnotAddPopup(const Core::Ptr core, const ADP::Dictionary_PagePtr page, ADP::Dictionary_AnnotationPtr annotation);

// Deletes the annotation with its popup, its replies and its state replies
// (whole threads), releasing its group subordinates (/IRT removed, /RT R),
// removing each deleted one's /Annots entries (all of them: an entry listed
// twice would name a deleted object) and deleting its object. A /Popup is
// followed only to a Popup whose /Parent is the annotation or absent; an
// annotation that survives loses a /Popup or /Parent naming a deleted one.
// A reference that names a missing or deleted object, or one of another
// class, counts as absent. The appearance streams of the deleted
// annotations go too, with what they alone use, where nothing else in the
// document still refers to them. The walk keeps a set of what it has
// visited, so a thread of any length, one that loops or an entry listed
// twice is handled once. Everything is worked out before the first change.
// A null core, an empty page or annotation: ERR_WRONG_PARAM; an annotation
// the page does not list: ERR_OBJECT_NOT_FOUND before anything changes.
void AnnotDelete(const Core::Ptr core, const ADP::Dictionary_PagePtr page, ADP::Dictionary_AnnotationPtr annotation);
// The same for several annotations of the page at once (all of a page's
// roots, say), worked out together: deleting one never leaves another to
// name what is gone. None: nothing changes.
void AnnotDeleteAll(const Core::Ptr core, const ADP::Dictionary_PagePtr page,
                    const std::vector<ADP::Dictionary_AnnotationPtr>& annotations);

// Deletes the XObjects of the lists and, for each form, the XObjects of its
// resources, recursively (inner forms before outer ones). Each object is
// visited once, so forms that use each other end; empty handles, direct
// objects and objects already deleted are skipped. An XObject that the
// document still uses from outside the deleted ones (from a page in the page
// tree, a form or an annotation still reachable from the catalog) is kept,
// together with what it uses. A null core: ERR_WRONG_PARAM.
void DeleteXObjectsRecursively(const Core::Ptr core, const std::vector<ADP::Stream_XObject_ImagePtr>& images,
                               const std::vector<ADP::Stream_XObject_PostScriptPtr>& postScripts,
                               const std::vector<ADP::Stream_XObject_FormPtr>& forms);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
