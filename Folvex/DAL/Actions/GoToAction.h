// A go-to action: a jump to a destination of this document, explicit or
// named.
#pragma once

#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/Destination.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class GoToAction : public Action
{
public:
    // Wraps a GoTo dictionary: /D as an explicit destination, else a name,
    // else a string, wrapped as a local destination. An empty handle or a
    // null core is ERR_WRONG_PARAM, another kind ERR_INCONSISTENCY, a /D
    // of none of the three forms ERR_PDF_STRUCTURE.
    GoToAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action to destination, which is shared, not copied. A null core
    // or destination is ERR_WRONG_PARAM.
    GoToAction(Core::Ptr core, Destination::Ptr destination);
    ~GoToAction() override;

    // The very destination the action holds; never null.
    Destination::Ptr GetDestination() const { return m_Destination; }

    // A new GoTo dictionary with /Next and /D in the destination's form: an
    // array, else its name, else its string.
    ADP::Dictionary_ActionPtr MakeADPObject() const override;

private:
    Destination::Ptr m_Destination;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
