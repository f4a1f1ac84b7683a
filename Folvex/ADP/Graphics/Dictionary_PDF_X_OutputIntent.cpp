/*
 * Maps an output intent between its PDF dictionary and its members through one field table. The
 * constructor hands the dictionary to ReadFields, which fills the members by the rows of Fields.
 * The three texts held by value go through the custom reader and writer pairs below, because an
 * empty value is their only sign of absence; the other entries are plain handles.
 */
#include "Folvex/ADP/Graphics/Dictionary_PDF_X_OutputIntent.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_PDF_X_OutputIntent Intent;

// Read leniently: a value that is no text is kept as read rather than
// failing the catalog's list of intents, and an empty text the file spells
// out, which the writer would leave out, is kept as read too.
template <AssignedValue<TextString> Intent::*P>
bool ReadOptionalText(Intent& self, Document& document, const COS::ConstObjectPtr& value)
{
    // An absent key counts as success. Fill must run first, since the second test looks at the
    // text it stored: for /OutputCondition () it stores an empty text, the result is false, and
    // KeepsAsRead then preserves the original ().
    return !value || ((self.*P).Fill(document, value, false) && !(self.*P).value.empty());
}

template <AssignedValue<TextString> Intent::*P>
bool ReadRequiredText(Intent& self, Document& document, const COS::ConstObjectPtr& value)
{
    // Only the result of Fill counts here, so an empty identifier is accepted, while a name such
    // as /FOGRA39 ends in ERR_PDF_SYNTAX.
    return (self.*P).Fill(document, value, true);
}

template <AssignedValue<TextString> Intent::*P, bool Always>
void WriteText(const Intent& self, COS::Object& out, const char* key)
{
    // With Always, an empty text is still written, so a default intent gives
    // /OutputConditionIdentifier () and keeps its required key.
    if (Always || !(self.*P).value.empty())
        out.dictItems.Set(key, (self.*P).SaveSerialize());
}

// A custom writer receives no key, so this one and the two below name it themselves; it must match
// the key of their row in Fields.
void WriteOutputCondition(const Intent& self, COS::Object& out)
{
    WriteText<&Intent::OutputCondition, false>(self, out, "OutputCondition");
}

void WriteOutputConditionIdentifier(const Intent& self, COS::Object& out)
{
    WriteText<&Intent::OutputConditionIdentifier, true>(self, out, "OutputConditionIdentifier");
}

void WriteRegistryName(const Intent& self, COS::Object& out)
{
    WriteText<&Intent::RegistryName, false>(self, out, "RegistryName");
}

} // namespace

Dictionary_PDF_X_OutputIntent::Dictionary_PDF_X_OutputIntent() = default;

Dictionary_PDF_X_OutputIntent::Dictionary_PDF_X_OutputIntent(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Runs in the body because the members it fills must already be constructed.
    ReadFields(*this, document, object);
}

Dictionary_PDF_X_OutputIntent::~Dictionary_PDF_X_OutputIntent() = default;

const FieldTable<Dictionary_PDF_X_OutputIntent>& Dictionary_PDF_X_OutputIntent::Fields()
{
    typedef Dictionary_PDF_X_OutputIntent X;
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::S>("S"),
        Field::Custom<X>("OutputCondition", &ReadOptionalText<&X::OutputCondition>, &WriteOutputCondition)
            .KeepsAsRead<&X::OutputCondition>(),
        Field::Custom<X>("OutputConditionIdentifier", &ReadRequiredText<&X::OutputConditionIdentifier>,
                         &WriteOutputConditionIdentifier)
            .Required(ERR_PDF_STRUCTURE),
        Field::Custom<X>("RegistryName", &ReadOptionalText<&X::RegistryName>, &WriteRegistryName)
            .KeepsAsRead<&X::RegistryName>(),
        Field::Handle<&X::Info>("Info"),
        Field::Handle<&X::DestOutputProfile>("DestOutputProfile"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
