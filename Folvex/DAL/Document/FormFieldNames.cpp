#include "Folvex/DAL/Document/FormFieldNames.h"

#include <vector>

#include "Folvex/DAL/Forms/FieldAncestors.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

FormFieldNames::FormFieldNames(const FormWidgetIndex& index)
{
    for (const auto& entry : index.TerminalFields()) {
        // Partial names nearest first; empty for a dictionary without /T.
        std::vector<std::u16string> chain;
        FindInFieldChain(entry.first, [&](const ADP::Dictionary_InteractiveForm_Field& field) {
            chain.push_back(field.partialName.IsEmpty() ? std::u16string() : field.partialName->value);
            return false;
        });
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
