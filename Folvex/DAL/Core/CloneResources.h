// A private copy of a resource dictionary, for an owner that is about to add
// names to resources it may share with others or inherit from the page tree.
#pragma once

#include "Folvex/ADP/Document/Dictionary_Resource.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// A new direct resource dictionary (no object id) whose every category and
// procedure-set list is a copy of source's: the same names with the same
// handles, so the named objects themselves are shared, not copied. Adding or
// removing a name in the copy leaves source unchanged. Only the categories
// are copied; other entries of source are not. An empty handle fails with
// ERR_MM_GENERAL_FAILURE.
ADP::Dictionary_ResourcePtr CloneResources(const ADP::Dictionary_ResourcePtr& source);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
