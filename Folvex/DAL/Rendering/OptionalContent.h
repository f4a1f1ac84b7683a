// Which optional content the document's default configuration shows: the
// groups that /OCProperties /D turns on or off (/BaseState, then /ON and
// /OFF), and from them the memberships (/P over /OCGs, or the /VE
// expression). Content in a hidden group or membership is not drawn: marked
// content begun with BDC /OC, forms and images with /OC, annotations with
// /OC.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
class Core;
namespace Rendering {

class OptionalContent
{
public:
    // Shows everything.
    OptionalContent() = default;
    // The default configuration of the document. A document without
    // /OCProperties shows everything; a damaged one is reported as a
    // warning and shows everything.
    explicit OptionalContent(Core& core);

    // Whether the document has a default configuration (without one no
    // optional content is hidden).
    bool Any() const { return m_Configured; }

    // A group is hidden when the configuration turns it off and its intents
    // meet the configuration's; an empty handle hides nothing.
    bool Hidden(const ADP::Dictionary_OC_GroupPtr& group) const;
    // A membership dictionary: its visibility expression when it has one,
    // else its policy over its groups (none given: shown).
    bool Hidden(const ADP::Dictionary_OC_MembershipPtr& membership) const;
    // Either of the two forms an /OC entry reads into.
    bool Hidden(const ADP::Dictionary_OC_GroupPtr& group, const ADP::Dictionary_OC_MembershipPtr& membership) const
    {
        return Hidden(group) || Hidden(membership);
    }

private:
    // The state of the group a COS object refers to; true for on. Objects
    // that are not groups count as on.
    bool GroupOn(const COS::ConstObjectPtr& object) const;
    bool GroupOn(const ADP::Dictionary_OC_GroupPtr& group) const;
    // A visibility expression; depth counts the arrays around it.
    bool ExpressionOn(const COS::ConstObjectPtr& expression, unsigned depth) const;
    COS::ConstObjectPtr Resolved(const COS::ConstObjectPtr& object) const;

    Core* m_Core = nullptr;
    bool m_Configured = false;
    bool m_BaseOff = false;
    std::set<COS::ObjID> m_On;
    std::set<COS::ObjID> m_Off;
    // The configuration's intents (View when it names none); All meets any.
    std::vector<std::string> m_Intents;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
