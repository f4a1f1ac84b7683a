// Whether a form field is a signature field, for walks that look for
// signatures among fields of every kind.
#pragma once

#include "Bastra/Errors.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The kind told from the inherited /FT and /Ff; a field whose kind cannot
// be told (no /FT, or one PDF does not define) is no signature, and never
// stops the walk that asks.
inline bool IsSignatureField(const ADP::Dictionary_InteractiveForm_FieldPtr& field)
{
    try {
        return FormField::GetType(field) == FormField::TypeSignature;
    } catch (const Bastra::Errors&) {
        return false;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
