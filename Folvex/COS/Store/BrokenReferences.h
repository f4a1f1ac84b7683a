// Cleaning an object of references to objects a store does not hold.
#pragma once

#include <functional>

#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Erases the dictionary entries (also of stream dictionaries) and nulls the
// array elements whose value is a reference that exists denies, at any
// depth. The walk keeps its own stack, so deep nesting cannot exhaust the
// call stack.
void RemoveBrokenReferences(Object& object, const std::function<bool(const ObjID&)>& exists);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
