// Telling a failure of the surroundings from one of the data: a caller that
// gives up one damaged object to save the rest must not give it up for a
// failure that says nothing about it.
#pragma once

#include "Bastra/Errors.h"

namespace Vantrelle {
namespace Folvex {

// True when a record of the list tells of a failure outside the data being
// worked on (a lack of memory, an abort, a system or file-system error):
// such a failure says nothing about the object, so no object may be given
// up for it.
bool IsEnvironmentFailure(const Bastra::Errors& errors);

} // namespace Folvex
} // namespace Vantrelle
