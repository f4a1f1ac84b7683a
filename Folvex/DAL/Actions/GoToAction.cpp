/*
 * Reads a go-to dictionary into an action that holds one local destination, and writes such a
 * dictionary back. One constructor builds the destination from the form of /D it finds, the other
 * takes a ready one; both throw rather than leave it null, so MakeADPObject uses it unchecked.
 */
#include "Folvex/DAL/Actions/GoToAction.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

GoToAction::GoToAction(ADP::Dictionary_ActionPtr action, Core::Ptr core)
    : Action(ADP::Dictionary_Action::S::GoTo, action, core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    if (dictionary.unknownKind || dictionary.s != ADP::Dictionary_Action::S::GoTo)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Dictionary_Action::GoTo& goTo = dictionary.goTo;
    if (!goTo.d.IsEmpty())
        m_Destination.reset(new Destination(false, goTo.d, core));
    else if (!goTo.dName.IsEmpty())
        m_Destination.reset(new Destination(false, goTo.dName, core));
    else if (!goTo.dString.IsEmpty())
        m_Destination.reset(new Destination(false, goTo.dString, core));
    else
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
}

GoToAction::GoToAction(Core::Ptr core, Destination::Ptr destination)
    : Action(ADP::Dictionary_Action::S::GoTo, core), m_Destination(destination)
{
    if (!m_Destination)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

GoToAction::~GoToAction() = default;

ADP::Dictionary_ActionPtr GoToAction::MakeADPObject() const
{
    ADP::Dictionary_ActionPtr made = Action::MakeADPObject();
    made->s = ADP::Dictionary_Action::S::GoTo;
    ADP::Dictionary_Action::GoTo& goTo = made->goTo;
    // Just one of the three members is filled. The string is the fallback, taken when the
    // destination is neither explicit nor has a name.
    if (m_Destination->IsExplicit())
        goTo.d = m_Destination->MakeADPObjectD();
    else if (!m_Destination->GetName().empty())
        goTo.dName = m_Destination->MakeADPObjectN();
    else
        goTo.dString = m_Destination->MakeADPObjectS();
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
