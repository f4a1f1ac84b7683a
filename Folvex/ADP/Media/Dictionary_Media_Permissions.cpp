#include "Folvex/ADP/Media/Dictionary_Media_Permissions.h"

#include <string>

#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_Media_Permissions X;

const char* const PolicyTexts[] = {"TEMPNEVER", "TEMPEXTRACT", "TEMPACCESS", "TEMPALWAYS"};
constexpr std::uint32_t PolicyCount = sizeof(PolicyTexts) / sizeof(PolicyTexts[0]);

bool ReadPolicy(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    std::string text;
    if (!value || !GetString(document, value, text, false))
        return false;
    for (std::uint32_t i = 0; i < PolicyCount; ++i) {
        if (text == PolicyTexts[i]) {
            self.TF.Take(static_cast<X::TTF>(i));
            return true;
        }
    }
    return false;
}

// A /TF the class could not read stays as read while the policy holds what
// was read, so that the save does not turn it into TEMPNEVER; an assigned
// TEMPNEVER is written as such.
void WritePolicy(const X& self, COS::Object& out)
{
    if (self.TF.AsRead() && self.keptEntries.Get("TF"))
        return;
    out.dictItems.Set("TF", MakeString(std::string(X::Text(self.TF))));
}

} // namespace

Dictionary_Media_Permissions::Dictionary_Media_Permissions() = default;

Dictionary_Media_Permissions::Dictionary_Media_Permissions(Document& document, const COS::ConstObjectPtr& object)
    : MediaTypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Media_Permissions::~Dictionary_Media_Permissions() = default;

const char* Dictionary_Media_Permissions::Text(TTF policy)
{
    return static_cast<std::uint32_t>(policy) < PolicyCount ? PolicyTexts[policy] : PolicyTexts[TEMPNEVER];
}

const FieldTable<Dictionary_Media_Permissions>& Dictionary_Media_Permissions::Fields()
{
    static const FieldTable<X> table = {Field::Custom<X>("TF", &ReadPolicy, &WritePolicy).KeepsAsRead<&X::TF>()};
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
