// Action::Create: the class of each kind.
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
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

namespace {

typedef ADP::Dictionary_Action::S S;

// The object of the class the kind has; empty for a kind without one.
Action::Ptr OfKind(S kind, const ADP::Dictionary_ActionPtr& action, const Core::Ptr& core)
{
    typedef Action::Ptr Ptr;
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
        return Ptr();
    }
}

} // namespace

Action::Ptr Action::Create(ADP::Dictionary_ActionPtr action, Core::Ptr core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    if (dictionary.unknownKind)
        return Ptr(new OtherAction(action, core));
    const S kind = dictionary.s;
    if (static_cast<std::uint32_t>(kind) > static_cast<std::uint32_t>(S::GoTo3DView))
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(kind));
    ChainRead chain(action);
    try {
        if (const Ptr made = OfKind(kind, action, core))
            return made;
    } catch (const Bastra::Errors& refused) {
        if (refused.Has(Bastra::aborted) || refused.Has(GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY)))
            throw;
        // The chain itself failed (a link refused by its carrier too): the
        // carrier would read it again only to fail the same way.
        if (chain.Failed())
            throw;
        // An action its class refuses (a malformed entry, a field or screen
        // that is gone) is carried whole with a warning, so that it never
        // fails its holder or its chain. What the carrier refuses too (no
        // core, a looping chain) fails as the class failed. The chain the
        // class read is kept, so that each link is read once.
        Ptr carried;
        try {
            if (chain.Read())
                carried.reset(new OtherAction(action, core, OtherAction::Carry(), chain.TakeNext()));
            else
                carried.reset(new OtherAction(action, core, OtherAction::Carry()));
        } catch (const Bastra::Errors&) {
            throw refused;
        }
        COS::ReportWarning(refused);
        return carried;
    }
    // The kinds whose class the library does not have yet are carried
    // whole.
    return Ptr(new OtherAction(action, core, OtherAction::Carry()));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
