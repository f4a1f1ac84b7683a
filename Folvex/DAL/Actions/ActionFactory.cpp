// Action::Create: the class of each kind.
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/GoToAction.h"
#include "Folvex/DAL/Actions/OtherAction.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Action::Ptr Action::Create(ADP::Dictionary_ActionPtr action, Core::Ptr core)
{
    typedef ADP::Dictionary_Action::S S;
    const ADP::Dictionary_Action& dictionary = Read(action);
    const bool unknownKind = dictionary.unknownKind;
    const S kind = dictionary.s;
    if (!unknownKind && static_cast<std::uint32_t>(kind) > static_cast<std::uint32_t>(S::GoTo3DView))
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(kind));
    if (!unknownKind && kind == S::GoTo)
        return Ptr(new GoToAction(action, core));
    // The kinds with a class of their own other than GoTo are carried whole
    // until the library reads them further.
    return Ptr(new OtherAction(action, core, OtherAction::Carry()));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
