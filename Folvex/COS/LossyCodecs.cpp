// Whether a /Filter entry names a lossy image codec.
#include "Folvex/COS/LossyCodecs.h"

#include "Folvex/COS/Object.h"
#include "Folvex/COS/FilterNames.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

bool IsLossyName(const ConstObjectPtr& name)
{
    return name && name->kind == Object::Type::Name &&
           (IsFilterNameDCT(name->valueText, true) || IsFilterNameJPX(name->valueText));
}

} // namespace

bool NamesLossyCodec(const ConstObjectPtr& filter)
{
    if (!filter)
        return false;
    if (filter->kind != Object::Type::Array)
        return IsLossyName(filter);
    for (std::size_t i = 0; i < filter->arrayItems.Size(); ++i)
        if (IsLossyName(filter->arrayItems[i]))
            return true;
    return false;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
