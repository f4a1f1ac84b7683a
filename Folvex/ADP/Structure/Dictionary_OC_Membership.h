// An optional-content membership dictionary (/Type /OCMD): visibility that
// depends on several groups, through a policy or a visibility expression.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_OC_Membership;
typedef Memory::SwapablePtr<Dictionary_OC_Membership> Dictionary_OC_MembershipPtr;

class Dictionary_OC_Membership : public TypedDictionary<Dictionary_OC_Membership>
{
public:
    enum class VisibilityPolicy : std::uint32_t
    {
        AllOn = 0,
        AnyOn = 1,
        AnyOff = 2,
        AllOff = 3
    };

    // No groups, policy AnyOn, no expression.
    Dictionary_OC_Membership();
    // /Type must be the name OCMD: absent is ERR_PDF_OBJECT_DAMAGED, anything
    // else ERR_PDF_SYNTAX. /P must be a name (ERR_PDF_SYNTAX otherwise); a
    // name outside the four policies leaves AnyOn and is kept as found.
    // /OCGs fills the single group for a group and the group array for an
    // array (each given directly or by reference); anything else neither.
    Dictionary_OC_Membership(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_OC_Membership() override;

    // Only a dictionary whose /Type is present and is OCMD.
    static Dictionary_OC_MembershipPtr Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_OC_Membership>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written /Type /OCMD, /OCGs (the array when both forms are set), /P
    // unless AnyOn, /VE.
    AssignedValue<Dictionary_OC_GroupPtr> group;                              // OCGs, one group
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_OC_GroupPtr>>> groups; // OCGs, an array
    AssignedValue<VisibilityPolicy> policy{VisibilityPolicy::AnyOn};          // P
    AssignedValue<StubPtr> visibilityExpression;                              // VE, kept as read, never interpreted
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
