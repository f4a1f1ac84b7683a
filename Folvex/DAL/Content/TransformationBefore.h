// The transformation matrix in force at a place of an operator list.
#pragma once

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/DecomposedMatrix.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The matrix before the operator at position (the end: after the last
// operator), from the q, Q and cm before it since the start of the list; a
// Q without its q is ignored.
DecomposedMatrixC2US::MatrixType TransformationBefore(const ADP::Content::Operators& ops,
                                                      ADP::Content::Operators::const_iterator position);

// The matrix after the cm, current the one before it: the operand matrix
// applies first, in the space the current one sets up.
DecomposedMatrixC2US::MatrixType TransformedBy(const ADP::Content::Operator_cm& cm,
                                               const DecomposedMatrixC2US::MatrixType& current);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
