/*
 * Finds the matrix by replaying the operators from the start of the list, with a stack of matrices
 * for nested q and Q, and hands each cm to the second function for the multiplication.
 */
#include "Folvex/DAL/Content/TransformationBefore.h"

#include <vector>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

DecomposedMatrixC2US::MatrixType TransformationBefore(const ADP::Content::Operators& ops,
                                                      ADP::Content::Operators::const_iterator position)
{
    typedef DecomposedMatrixC2US::MatrixType Matrix;
    Matrix current;
    std::vector<Matrix> saved;
    // The position must be an iterator into ops itself, since the loop stops only on meeting it.
    for (ADP::Content::Operators::const_iterator it = ops.begin(); it != position; ++it) {
        if (*it == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const ADP::Content::Operator& op = **it;
        switch (op.m_Type) {
        case ADP::Content::OperatorType_q:
            saved.push_back(current);
            break;
        case ADP::Content::OperatorType_Q:
            if (!saved.empty()) {
                current = saved.back();
                saved.pop_back();
            }
            break;
        case ADP::Content::OperatorType_cm:
            current = TransformedBy(static_cast<const ADP::Content::Operator_cm&>(op), current);
            break;
        default:
            break;
        }
    }
    return current;
}

DecomposedMatrixC2US::MatrixType TransformedBy(const ADP::Content::Operator_cm& cm,
                                               const DecomposedMatrixC2US::MatrixType& current)
{
    typedef Bastra::Matrix<ContentSpace, ContentSpace> Step;
    // The order matters: 2 0 0 2 0 0 cm after a shift by (10, 10) maps x to 2x + 10, while the
    // reverse product would give 2x + 20.
    return Step(cm.m_A, cm.m_B, cm.m_C, cm.m_D, cm.m_E, cm.m_F) * current;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
