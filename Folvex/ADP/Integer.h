// A PDF integer as a typed object.
#pragma once

#include <cstdint>

#include "Folvex/ADP/CommonProperties.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Integer : public CommonProperties
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Numeric;

    Integer();
    explicit Integer(std::int64_t value);
    // A direct COS number (else ERR_PDF_SYNTAX); a real is truncated toward
    // zero, a number beyond 64 bits is ERR_WRONG_FORMAT.
    Integer(Document& document, const COS::ConstObjectPtr& object);
    ~Integer() override;

    bool SetValue(std::int64_t newValue);

    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<Integer> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    std::int64_t value = 0;
};

typedef Memory::SwapablePtr<Integer> IntegerPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
