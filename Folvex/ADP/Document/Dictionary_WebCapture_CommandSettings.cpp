/*
 * Reads and writes a dictionary with no typed entries: the field table has no rows, so what was
 * read goes back out through TypedDictionary as it came, and a default-constructed object writes
 * an empty dictionary.
 */
#include "Folvex/ADP/Document/Dictionary_WebCapture_CommandSettings.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_WebCapture_CommandSettings::Dictionary_WebCapture_CommandSettings() = default;

Dictionary_WebCapture_CommandSettings::Dictionary_WebCapture_CommandSettings(Document& document,
                                                                             const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_WebCapture_CommandSettings::~Dictionary_WebCapture_CommandSettings() = default;

const FieldTable<Dictionary_WebCapture_CommandSettings>& Dictionary_WebCapture_CommandSettings::Fields()
{
    // A row added here would turn its key into a typed member.
    static const FieldTable<Dictionary_WebCapture_CommandSettings> table = {};
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
