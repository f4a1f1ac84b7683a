// The annotation relations every kind uses: a page's annotation list and
// the relations between its annotations, popups and deletion, and new
// annotation names.
#pragma once

#include <string>

#include "Folvex/DAL/Annotations/AnnotationDeletion.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// A new random annotation name: a version-4 UUID from the system's secure
// random source, in its 36-character lower-case form.
std::wstring NewAnnotationName();

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
