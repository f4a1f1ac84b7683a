#include "Folvex/DAL/Actions/URIAction.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

URIAction::URIAction(ADP::Dictionary_ActionPtr action, Core::Ptr core)
    : Action(ADP::Dictionary_Action::S::URI, action, core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    if (dictionary.unknownKind || dictionary.s != ADP::Dictionary_Action::S::URI)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    m_URI = dictionary.uri.uri;
    m_IsMap = dictionary.uri.isMap;
    // A string the typed dictionary could not take as 7-bit text stays
    // there as read (it has reported it): its bytes are the URI.
    if (m_URI.empty()) {
        const COS::ConstObjectPtr kept = dictionary.keptEntries.Get("URI");
        if (kept && kept->kind == COS::Object::Type::String) {
            const std::string& bytes = kept->valueText;
            m_URI.assign(reinterpret_cast<const ADP::ASCIIChar*>(bytes.data()), bytes.size());
        }
    }
}

URIAction::URIAction(Core::Ptr core, const ADP::ASCIIString& uri, bool isMap)
    : Action(ADP::Dictionary_Action::S::URI, core), m_URI(uri), m_IsMap(isMap)
{
    if (m_URI.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

URIAction::~URIAction() = default;

ADP::Dictionary_ActionPtr URIAction::MakeADPObject() const
{
    ADP::Dictionary_ActionPtr made = Action::MakeADPObject();
    made->s = ADP::Dictionary_Action::S::URI;
    made->uri.uri = m_URI;
    made->uri.isMap = m_IsMap;
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
