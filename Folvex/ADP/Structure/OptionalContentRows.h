// The row of an /OC entry, shared by every class whose content or object can
// be made optional (annotations, fields, XObjects, alternate images):
//
//   Field::OptionalContent<&X::group, &X::membership>("OC")
//                            a group (/Type /OCG) or a membership
//                            dictionary (/Type /OCMD), each in its own
//                            handle; a reference is tested on its target,
//                            read without stream data, and bound unread.
//                            A value of neither kind, and a direct one its
//                            class finds damaged (with a warning), sets
//                            neither handle and stays in the dictionary as
//                            found. The set handle is written; with both
//                            set, the membership.
#pragma once

#include <type_traits>

#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Field {

template <auto Group, auto Membership>
FieldDescriptor<FieldDetail::ClassOf<Group>> OptionalContent(const char* key)
{
    using GroupMember = typename PlainOf<FieldDetail::TypeOf<Group>>::Type;
    using MembershipMember = typename PlainOf<FieldDetail::TypeOf<Membership>>::Type;
    static_assert(std::is_same<GroupMember, Dictionary_OC_GroupPtr>::value, "the first member holds a group");
    static_assert(std::is_same<MembershipMember, Dictionary_OC_MembershipPtr>::value,
                  "the second member holds a membership");
    return TolerantAlternatives<Group, Membership>(key);
}

} // namespace Field
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
