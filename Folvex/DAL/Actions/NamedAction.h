// A named action: a predefined viewer operation given by a name (/N), such
// as NextPage. Any non-empty name is accepted, also one outside the four
// standard ones.
#pragma once

#include <string>

#include "Folvex/DAL/Actions/Action.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class NamedAction : public Action
{
public:
    // Wraps a Named dictionary; a missing /N gives an empty name. Another
    // kind is ERR_INCONSISTENCY with the kind; an empty handle or a null
    // core ERR_WRONG_PARAM.
    NamedAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action; an empty name or a null core is ERR_WRONG_PARAM.
    NamedAction(Core::Ptr core, const std::string& name);
    ~NamedAction() override;

    std::string GetName() const { return m_Name; }

    // A new Named dictionary with /Next and /N.
    ADP::Dictionary_ActionPtr MakeADPObject() const override;

private:
    std::string m_Name;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
