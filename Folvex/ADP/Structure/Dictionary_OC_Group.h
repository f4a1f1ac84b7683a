// An optional-content group (/Type /OCG): a unit of page content that is
// shown or hidden as a whole, with its name, intents and usage.
#pragma once

#include <string>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Usage.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_OC_Group;
typedef Memory::SwapablePtr<Dictionary_OC_Group> Dictionary_OC_GroupPtr;

class Dictionary_OC_Group : public TypedDictionary<Dictionary_OC_Group>
{
public:
    // An empty name, no intents, no usage.
    Dictionary_OC_Group();
    // /Type must be the name OCG: absent is ERR_PDF_OBJECT_DAMAGED, anything
    // else ERR_PDF_SYNTAX. /Name must be a text string (ERR_PDF_SYNTAX
    // otherwise, and for malformed UTF-16). /Intent and /Usage of another
    // kind are kept as found.
    Dictionary_OC_Group(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_OC_Group() override;

    // Only a dictionary whose /Type is present and is OCG; anything else
    // gives an empty handle, without an error.
    static Dictionary_OC_GroupPtr Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_OC_Group>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written /Type /OCG, /Name always (an empty name as an empty string),
    // /Intent, /Usage.
    std::u16string name;                             // Name, decoded
    AssignedValue<std::vector<std::string>> intents; // Intent, names without the slash
    AssignedValue<Dictionary_OC_UsagePtr> usage;     // Usage
    // The bytes of /Name as read; written instead of a new encoding while
    // they still decode to name.
    std::string nameAsRead;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
