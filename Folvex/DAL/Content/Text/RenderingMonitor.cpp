/*
 * Validates the operator to watch on construction, then lets TJ operators paint from the moment
 * that object comes by; since the flag is not lowered again, one monitor serves one pass.
 */
#include "Folvex/DAL/Content/Text/RenderingMonitor.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

RenderingMonitor::RenderingMonitor(const ADP::Content::Operator* const op) : m_Watched(op)
{
    if (op == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (op->m_Type != ADP::Content::OperatorType_TJ)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned int>(op->m_Type));
}

RenderingMonitor::~RenderingMonitor() = default;

bool RenderingMonitor::BeforeOperatorProcessing(const ADP::Content::Operator& op)
{
    if (op.m_Type != ADP::Content::OperatorType_TJ)
        return false;
    // Compared by address, since another TJ may hold equal content.
    if (&op == m_Watched) {
        m_Started = true;
        return true;
    }
    return m_Started;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
