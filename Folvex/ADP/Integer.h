// A PDF integer as a typed object.
#pragma once

#include <cstdint>
#include <string>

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
    // zero, a number beyond 64 bits is ERR_WRONG_FORMAT. The number read is
    // kept where its text is not the integer's plain decimal form (a real
    // such as -3.5, +5, 007).
    Integer(Document& document, const COS::ConstObjectPtr& object);
    ~Integer() override;

    bool SetValue(std::int64_t newValue);

    // The integer as decimal text; a number read in another form (a real,
    // a sign, leading zeros) is written as read while value still holds what
    // was read from it.
    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<Integer> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    std::int64_t value = 0;

private:
    // The text of the number read, where the integer's decimal form differs
    // from it; empty otherwise (most integers), so that it costs nothing
    // there. A copy carries it, as it carries the value.
    std::string textAsRead;
};

typedef Memory::SwapablePtr<Integer> IntegerPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
