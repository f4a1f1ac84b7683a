/*
 * Reads and writes a membership dictionary through one field table. The parsing constructor gives
 * the type names to the base class, then ReadFields runs the rows of Fields() against the object;
 * Create tests the same type names before it gives a handle. The tables are function-local
 * statics, built on first use and shared by all instances.
 */
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Getters.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

using Policy = Dictionary_OC_Membership::VisibilityPolicy;

const Bimap<COS::NameString, Policy>& Policies()
{
    static const Bimap<COS::NameString, Policy> table = {
        {COS::NameConvert("AllOn"), Policy::AllOn},
        {COS::NameConvert("AnyOn"), Policy::AnyOn},
        {COS::NameConvert("AnyOff"), Policy::AnyOff},
        {COS::NameConvert("AllOff"), Policy::AllOff},
    };
    return table;
}

// After the groups: a policy must be a name. A name outside the four reads
// as AnyOn and stays in the dictionary as found.
bool CheckPolicyIsName(Dictionary_OC_Membership&, Document& document, const COS::ConstObjectPtr& object)
{
    if (const COS::ConstObjectPtr value = object->dictItems.Get("P")) {
        COS::NameString name;
        // The name read here is dropped. The call matters for the error it raises, such as
        // ERR_PDF_SYNTAX for /P (AllOn); an absent /P skips it.
        GetName(document, value, name, true);
    }
    return true;
}

} // namespace

Dictionary_OC_Membership::Dictionary_OC_Membership() : TypedDictionary(TypeNames(), false) {}

Dictionary_OC_Membership::Dictionary_OC_Membership(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), false)
{
    ReadFields(*this, document, object);
}

Dictionary_OC_Membership::~Dictionary_OC_Membership() = default;

Dictionary_OC_MembershipPtr Dictionary_OC_Membership::Create(Document& document, const COS::ConstObjectPtr& object,
                                                             bool check)
{
    return ADP::Create<Dictionary_OC_Membership>(document, object, check, AcceptTypeNames{TypeNames(), false});
}

const std::vector<COS::NameString>& Dictionary_OC_Membership::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("OCMD")};
    return names;
}

const FieldTable<Dictionary_OC_Membership>& Dictionary_OC_Membership::Fields()
{
    using X = Dictionary_OC_Membership;
    // Row order counts: /OCGs comes first, so a faulty direct group is reported before a faulty
    // policy. The custom row fills no member and only checks /P ahead of the row that reads it.
    static const FieldTable<X> table = {
        Field::Alternatives<&X::group, &X::groups>("OCGs"),
        Field::Custom<X>(nullptr, &CheckPolicyIsName, nullptr),
        Field::Enum<&X::policy>("P", Policies()),
        Field::Handle<&X::visibilityExpression>("VE"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
