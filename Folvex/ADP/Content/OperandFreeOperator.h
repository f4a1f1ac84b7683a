// The operators without operands (q Q h S s f f* B B* b b* n W W* BT ET T*,
// and any other such keyword): the type code and its keyword are all there
// is. The painting ones carry the transformation in effect where they run.
#pragma once

#include "Folvex/ADP/Content/Operands.h"
#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

namespace OperandFreeDetail {

// Reads the keyword of Type ("f" also from "F") with no operands.
template <OperatorType Type>
void Read(const COS::Content::Operator& op, const char* function)
{
    OperandReader(op, function).Check(GetKeyword(Type), 0, Type == OperatorType_f ? "F" : nullptr);
}

} // namespace OperandFreeDetail

// Mixins: DrawingOperator for the painting operators, nothing otherwise.
template <OperatorType Type, class... Mixins>
class OperandFreeOperator : public Operator, public Mixins...
{
public:
    OperandFreeOperator() : Operator(Type) {}
    // version and strict are not used: none of these has a minimum version.
    OperandFreeOperator(const COS::Content::Operator& op, PDFVersion, bool) : Operator(Type)
    {
        OperandFreeDetail::Read<Type>(op, __PRETTY_FUNCTION__);
    }
    void SaveSerialize(COS::Content::Operator& out) const override
    {
        BeginOperator(out, GetKeyword(Type));
    }
};

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
