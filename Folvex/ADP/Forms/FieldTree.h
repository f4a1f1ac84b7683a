// Walks over a form's field tree. Field trees come from files and their
// /Kids and /Parent links may loop, so every walk keeps the set of fields
// it entered and a bound on depth: a field reached twice (a cycle, or a kid
// two parents share) or nested deeper than MaxTreeDepth is
// ERR_PDF_STRUCTURE. The walks are iterative and cost no stack.
#pragma once

#include <functional>

#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace FieldTree {

// Answers false to stop a walk.
typedef std::function<bool(const Dictionary_InteractiveForm_FieldPtr&, const Dictionary_InteractiveForm_Field&)>
    FieldVisit;

// Every field and widget under the roots, root by root, each before its
// kids; empty handles are skipped. A field that cannot be read passes its
// errors on.
void ForEachField(const Dictionary_InteractiveForm_Field::FieldList& roots, const FieldVisit& visit);

// The field, then its ancestors through /Parent, nearest first: where an
// inheritable entry is looked up.
void ForEachAncestor(const Dictionary_InteractiveForm_FieldPtr& field, const FieldVisit& visit);

} // namespace FieldTree
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
