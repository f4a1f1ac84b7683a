// The fully qualified names a form already uses. Every field of the tree,
// terminal or not and on whichever page its widgets sit, answers to the
// partial names from the top of the tree down to it joined by periods (a
// field without /T adds nothing). A new top-level field that took one of
// them would make two fields of the form answer to one name, and a viewer
// would then merge their values.
#pragma once

#include <string>
#include <unordered_set>

#include "Folvex/DAL/Core/FormFields.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class FormFieldNames
{
public:
    // One walk of the form and of each terminal field's /Parent chain. The
    // form walk's failures pass on; a chain that loops or holds damage is
    // reported as a warning and adds no name.
    explicit FormFieldNames(const FormWidgetIndex& index);

    bool Has(const std::u16string& fullName) const { return names.count(fullName) != 0; }

private:
    std::unordered_set<std::u16string> names;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
