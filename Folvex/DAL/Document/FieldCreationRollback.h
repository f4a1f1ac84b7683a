// Undoing a field creation that failed part way through. A field kind's
// creating constructor changes several objects on its way: the form (made
// when missing) with its DA, DR and fonts, /SigFlags and /Fields, the
// page's /Annots, and the kids of a field that gets one more widget. When
// it fails, these are put back as they were, and the field and widget
// dictionaries it made and listed are deleted, so that a refused creation
// leaves the document as it found it.
#pragma once

#include <functional>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Runs create; when it throws, puts back what it changed (extended: the
// field that gets one more widget, or an empty handle) and passes the
// error on unchanged.
void UndoFieldCreationOnFailure(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page,
                                const ADP::Dictionary_InteractiveForm_FieldPtr& extended,
                                const std::function<void()>& create);

// Flags the object that holds the form's entries: the form, or the catalog
// it sits in directly.
void MarkFormModified(const Core& core, const ADP::Dictionary_InteractiveFormPtr& form);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
