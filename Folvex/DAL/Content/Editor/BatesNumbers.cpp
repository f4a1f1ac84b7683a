// The marked-content sections of Bates numbers.
#include "Folvex/DAL/Content/Editor/BatesNumbers.h"

#include "Folvex/ADP/Content/MarkedContentOperators.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;

const char* const kBatesNumberTag = "Folvex::BatesNumber";

BatesDepth::Step BatesDepth::Count(const Operator& op)
{
    switch (op.m_Type) {
    case OperatorType_BMC:
        if (m_Depth > 0) {
            ++m_Depth;
        } else if (static_cast<const Operator_BMC&>(op).m_Tag == kBatesNumberTag) {
            m_Depth = 1;
            return Opened;
        }
        return Other;
    case OperatorType_BDC:
        // Its EMC closes it, not the section around it.
        if (m_Depth > 0)
            ++m_Depth;
        return Other;
    case OperatorType_EMC:
        if (m_Depth == 0)
            return Other;
        return --m_Depth == 0 ? Closed : Other;
    default:
        return Other;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
