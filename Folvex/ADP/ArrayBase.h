// The base of every typed array.
#pragma once

#include "Folvex/ADP/CommonProperties.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class ArrayBase : public CommonProperties
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Array;

    ArrayBase();
    // The object must be a direct COS array (a reference is not), else
    // ERR_WRONG_PARAM; a null object is ERR_WRONG_PARAM too.
    ArrayBase(Document& document, const COS::ConstObjectPtr& object);
    ~ArrayBase() override;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
