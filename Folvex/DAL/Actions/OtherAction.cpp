/*
 * Carries an action as the dictionary handle it was given and returns that handle on writing. The
 * public constructor delegates to the Carry one, which takes any kind, and tests the kind
 * afterwards.
 */
#include "Folvex/DAL/Actions/OtherAction.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

OtherAction::OtherAction(ADP::Dictionary_ActionPtr action, Core::Ptr core) : OtherAction(action, core, Carry())
{
    if (!IsOtherKind(Read(action)))
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(GetType()));
}

OtherAction::OtherAction(ADP::Dictionary_ActionPtr action, Core::Ptr core, Carry)
    : Action(KindOf(Read(action)), action, core), m_Action(action)
{
}

// The chain is handed to the base ready made, so this path does not read it a second time.
OtherAction::OtherAction(ADP::Dictionary_ActionPtr action, Core::Ptr core, Carry, std::vector<Ptr> next)
    : Action(KindOf(Read(action)), action, core, std::move(next)), m_Action(action)
{
}

OtherAction::~OtherAction() = default;

ADP::Dictionary_ActionPtr OtherAction::MakeADPObject() const
{
    // No copy is made: a change through the returned handle also changes what this action holds.
    return m_Action;
}

bool OtherAction::IsOtherKind(const ADP::Dictionary_Action& action)
{
    typedef ADP::Dictionary_Action::S S;
    // Decided before s is looked at, in the same order as KindOf.
    if (action.unknownKind)
        return true;
    switch (action.s) {
    case S::Thread:
    case S::Sound:
    case S::Movie:
    case S::ImportData:
    case S::JavaScript:
    case S::SetOCGState:
    case S::Trans:
    case S::GoTo3DView:
        return true;
    default:
        return false;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
