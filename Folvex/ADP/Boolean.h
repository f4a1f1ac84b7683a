// A PDF boolean as a typed object.
#pragma once

#include "Folvex/ADP/CommonProperties.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Boolean : public CommonProperties
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Boolean;

    Boolean();
    explicit Boolean(bool value);
    // A direct COS boolean, else ERR_PDF_SYNTAX (references are not followed).
    Boolean(Document& document, const COS::ConstObjectPtr& object);
    ~Boolean() override;

    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<Boolean> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    bool value = false;
};

typedef Memory::SwapablePtr<Boolean> BooleanPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
