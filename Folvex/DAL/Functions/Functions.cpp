#include "Functions.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Functions::~Functions() = default;

size_t Functions::Execute(ADP::FunctionPtr, const double*, const size_t, double*, const size_t) const
{
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
}

void Functions::Execute(ADP::FunctionPtr, const std::vector<double>&, std::vector<double>&) const
{
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
}

double Functions::Execute(ADP::FunctionPtr, const std::vector<double>&) const
{
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
}

size_t Functions::GetFuncM(ADP::FunctionPtr)
{
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
}

size_t Functions::GetFuncN(ADP::FunctionPtr)
{
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
