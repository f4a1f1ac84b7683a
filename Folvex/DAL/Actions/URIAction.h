// A URI action: a uniform resource identifier to resolve, and whether the
// mouse position goes with it (/IsMap). The URI is kept as the bytes of the
// file: one holding bytes above 127 (a UTF-8 link, against the rule that
// URIs are 7-bit) is carried and written back unchanged, never emptied.
#pragma once

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/DAL/Actions/Action.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class URIAction : public Action
{
public:
    // Wraps a URI dictionary; a missing /URI gives an empty URI. Another
    // kind is ERR_INCONSISTENCY; an empty handle or a null core
    // ERR_WRONG_PARAM.
    URIAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action; an empty URI or a null core is ERR_WRONG_PARAM.
    URIAction(Core::Ptr core, const ADP::ASCIIString& uri, bool isMap);
    ~URIAction() override;

    // The URI as stored: no decoding of escapes, no conversion.
    ADP::ASCIIString GetURI() const { return m_URI; }
    bool IsMap() const { return m_IsMap; }

    // A new URI dictionary: /URI always, /IsMap only when true.
    ADP::Dictionary_ActionPtr MakeADPObject() const override;

private:
    ADP::ASCIIString m_URI;
    bool m_IsMap = false;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
