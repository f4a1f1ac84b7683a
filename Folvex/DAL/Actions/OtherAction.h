// An action carried as its dictionary: the kinds the access layer reads no
// further (Thread, Sound, Movie, ImportData, JavaScript, SetOCGState, Trans,
// GoTo3DView), actions whose /S names no kind, and actions of a kind whose
// own class refuses them (Action::Create). Writing it gives back the very
// dictionary it was read from, so nothing of it is lost.
#pragma once

#include "Folvex/DAL/Actions/Action.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class OtherAction : public Action
{
public:
    // An empty handle or a null core is ERR_WRONG_PARAM; a kind with a class
    // of its own ERR_INCONSISTENCY with the kind.
    OtherAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    ~OtherAction() override;

    // The dictionary the action was read from.
    ADP::Dictionary_ActionPtr MakeADPObject() const override;

    // Whether both keep the very same dictionary object: an action carried
    // as its dictionary is that dictionary. Compared as actions (through
    // the base), they differ as every pair of actions does.
    bool operator==(const OtherAction& other) const { return m_Action.IsSameObject(other.m_Action); }
    bool operator!=(const OtherAction& other) const { return !(*this == other); }
    using Action::operator==;
    using Action::operator!=;

    // Whether the kind is one this class stands for; the others have their
    // own class.
    static bool IsOtherKind(const ADP::Dictionary_Action& action);

private:
    friend class Action;
    struct Carry
    {
    };
    // Any kind: how the factory carries a kind whose own class the library
    // does not have yet, or an action that class refuses.
    OtherAction(ADP::Dictionary_ActionPtr action, Core::Ptr core, Carry);
    // The same with the /Next chain its own class already read.
    OtherAction(ADP::Dictionary_ActionPtr action, Core::Ptr core, Carry, std::vector<Ptr> next);

    static Type KindOf(const ADP::Dictionary_Action& action)
    {
        return action.unknownKind ? Unknown : action.s;
    }

    // The core is the base's: one reference serves both.
    ADP::Dictionary_ActionPtr m_Action;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
