#include "Folvex/DAL/Document/FormFieldNames.h"

#include <vector>

#include "Folvex/DAL/Core/ToleratedFailure.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

FormFieldNames::FormFieldNames(const FormWidgetIndex& index)
{
    for (const auto& entry : index.TerminalFields()) {
        // Partial names nearest first; empty for a dictionary without /T.
        std::vector<std::u16string> chain;
        // A chain that loops or cannot be read has no full name: it is
        // reported and passed over, so that one damaged field anywhere in
        // the form never stops fields from being made on another page.
        const bool read = RunToleratingBadData([&] {
            FindInFieldChain(entry.first, [&](const ADP::Dictionary_InteractiveForm_Field& field) {
                chain.push_back(field.partialName.IsEmpty() ? std::u16string() : field.partialName->value);
                return false;
            });
        });
        if (!read)
            continue;
        std::u16string name;
        for (auto part = chain.rbegin(); part != chain.rend(); ++part) {
            if (part->empty())
                continue;
            name += name.empty() ? *part : u"." + *part;
            names.insert(name);
        }
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
