/*
 * Moves a name between a Named action's dictionary and a string member: one constructor reads it
 * out, the other takes it from the caller, and MakeADPObject writes it into a dictionary again.
 */
#include "Folvex/DAL/Actions/NamedAction.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

NamedAction::NamedAction(ADP::Dictionary_ActionPtr action, Core::Ptr core)
    : Action(ADP::Dictionary_Action::S::Named, action, core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    if (dictionary.unknownKind || dictionary.s != ADP::Dictionary_Action::S::Named)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(dictionary.s));
    m_Name = dictionary.named.n;
}

NamedAction::NamedAction(Core::Ptr core, const std::string& name)
    : Action(ADP::Dictionary_Action::S::Named, core), m_Name(name)
{
    // Only this constructor tests the name, so an empty one can come only from a dictionary that
    // was read.
    if (m_Name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

NamedAction::~NamedAction() = default;

ADP::Dictionary_ActionPtr NamedAction::MakeADPObject() const
{
    // The base supplies the dictionary with its /Next; kind and name are added on top.
    ADP::Dictionary_ActionPtr made = Action::MakeADPObject();
    made->s = ADP::Dictionary_Action::S::Named;
    made->named.n = m_Name;
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
