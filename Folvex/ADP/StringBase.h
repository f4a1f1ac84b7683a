// The base of the typed string classes.
#pragma once

#include "Folvex/ADP/CommonProperties.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class StringBase : public CommonProperties
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::String;

    StringBase();
    // A null object is ERR_WRONG_PARAM; anything but a direct COS string is
    // ERR_PDF_SYNTAX. Keeps nothing.
    StringBase(Document& document, const COS::ConstObjectPtr& object);
    ~StringBase() override;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
