// Action::Create: the class of each kind.
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/EmbeddedGoToAction.h"
#include "Folvex/DAL/Actions/GoToAction.h"
#include "Folvex/DAL/Actions/HideAction.h"
#include "Folvex/DAL/Actions/LaunchAction.h"
#include "Folvex/DAL/Actions/NamedAction.h"
#include "Folvex/DAL/Actions/OtherAction.h"
#include "Folvex/DAL/Actions/RemoteGoToAction.h"
#include "Folvex/DAL/Actions/RenditionAction.h"
#include "Folvex/DAL/Actions/ResetFormAction.h"
#include "Folvex/DAL/Actions/SubmitFormAction.h"
#include "Folvex/DAL/Actions/URIAction.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Action::Ptr Action::Create(ADP::Dictionary_ActionPtr action, Core::Ptr core)
{
    typedef ADP::Dictionary_Action::S S;
    const ADP::Dictionary_Action& dictionary = Read(action);
    if (dictionary.unknownKind)
        return Ptr(new OtherAction(action, core));
    const S kind = dictionary.s;
    switch (kind) {
    case S::GoTo:
        return Ptr(new GoToAction(action, core));
    case S::GoToR:
        return Ptr(new RemoteGoToAction(action, core));
    case S::GoToE:
        return Ptr(new EmbeddedGoToAction(action, core));
    case S::Launch:
        return Ptr(new LaunchAction(action, core));
    case S::URI:
        return Ptr(new URIAction(action, core));
    case S::Hide:
        return Ptr(new HideAction(action, core));
    case S::Named:
        return Ptr(new NamedAction(action, core));
    case S::SubmitForm:
        return Ptr(new SubmitFormAction(action, core));
    case S::ResetForm:
        return Ptr(new ResetFormAction(action, core));
    case S::Rendition:
        return Ptr(new RenditionAction(action, core));
    case S::Thread:
    case S::Sound:
    case S::Movie:
    case S::ImportData:
    case S::JavaScript:
    case S::SetOCGState:
    case S::Trans:
    case S::GoTo3DView:
        return Ptr(new OtherAction(action, core));
    default:
        break;
    }
    // The kinds whose class the library does not have yet are carried
    // whole.
    if (static_cast<std::uint32_t>(kind) <= static_cast<std::uint32_t>(S::GoTo3DView))
        return Ptr(new OtherAction(action, core, OtherAction::Carry()));
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(kind));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
