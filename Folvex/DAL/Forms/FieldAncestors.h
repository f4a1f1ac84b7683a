// The walk from a field dictionary up its /Parent chain that every lookup of
// an inherited entry shares. Chains come from files: the walk keeps the set
// of dictionaries it entered and a bound on their number, so a chain that
// loops or runs deeper than ADP::MaxTreeDepth fails with ERR_PDF_STRUCTURE.
#pragma once

#include <functional>

#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Calls visit for start and then each ancestor, nearest first, until it
// returns true; returns the handle it returned true for, or an empty handle.
// An empty start visits nothing.
ADP::Dictionary_InteractiveForm_FieldPtr FindInFieldChain(
    const ADP::Dictionary_InteractiveForm_FieldPtr& start,
    const std::function<bool(const ADP::Dictionary_InteractiveForm_Field&)>& visit);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
