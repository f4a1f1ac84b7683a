#include "Folvex/ADP/Document/Dictionary_SourceInformation.h"

#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_SourceInformation X;

bool ReadLocation(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!String::Create(document, value, true).IsEmpty())
        return GetString(document, value, self.AU_String, true);
    self.AU_URL_Alias = Dictionary_URL_Alias::Create(document, value, true);
    return !self.AU_URL_Alias.IsEmpty();
}

// With neither member set, a value of another kind read from the file is
// written back as it was while both are as read; failing that, the empty
// string stands in, since a source without /AU could not be read back.
void WriteLocation(const X& self, COS::Object& out)
{
    if (!self.AU_String.empty())
        out.dictItems.Set("AU", MakeString(self.AU_String));
    else if (!self.AU_URL_Alias.IsEmpty())
        Serialize(out, "AU", self.AU_URL_Alias);
    else if (!self.keptEntries.Get("AU") || !self.AU_String.AsRead() || !self.AU_URL_Alias.AsRead())
        out.dictItems.Set("AU", MakeString(self.AU_String));
}

} // namespace

Dictionary_SourceInformation::Dictionary_SourceInformation() = default;

Dictionary_SourceInformation::Dictionary_SourceInformation(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_SourceInformation::~Dictionary_SourceInformation() = default;

const FieldTable<Dictionary_SourceInformation>& Dictionary_SourceInformation::Fields()
{
    static const FieldTable<X> table = {
        Field::Custom<X>("AU", &ReadLocation, &WriteLocation)
            .Required(ERR_PDF_STRUCTURE)
            .KeepsAsRead<&X::AU_String, &X::AU_URL_Alias>(),
        Field::Handle<&X::TS>("TS"),
        Field::Handle<&X::E>("E"),
        Field::TolerantHandle<&X::S>("S"),
        Field::Handle<&X::C>("C"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
