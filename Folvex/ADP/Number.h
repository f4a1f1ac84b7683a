// A PDF number that remembers whether it was an integer or a real.
#pragma once

#include <cstdint>

#include "Folvex/ADP/CommonProperties.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Number : public CommonProperties
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Numeric;

    // The integer 0.
    Number();
    // Integers: signed values sign-extended, unsigned ones zero-extended; an
    // unsigned 64-bit value is kept as its bit pattern.
    Number(signed char value);
    Number(unsigned char value);
    Number(short value);
    Number(unsigned short value);
    Number(int value);
    Number(unsigned int value);
    Number(long value);
    Number(unsigned long value);
    Number(long long value);
    Number(unsigned long long value);
    // A real; NaN and the infinities are ERR_WRONG_PARAM.
    Number(double value);
    Number(const Number& other);
    Number& operator=(const Number& other);
    // A direct COS number (else ERR_PDF_SYNTAX): a real when its text holds
    // a point or its integer does not fit 64 bits, else an integer. Text that
    // gives no finite value is ERR_WRONG_FORMAT.
    Number(Document& document, const COS::ConstObjectPtr& object);
    ~Number() override;

    void SetValue(signed char value);
    void SetValue(unsigned char value);
    void SetValue(short value);
    void SetValue(unsigned short value);
    void SetValue(int value);
    void SetValue(unsigned int value);
    void SetValue(long value);
    void SetValue(unsigned long value);
    void SetValue(long long value);
    void SetValue(unsigned long long value);
    // NaN and the infinities are ERR_WRONG_PARAM; the number is unchanged.
    void SetValue(double value);

    bool IsReal() const { return isReal; }
    // The real, or the integer as a double.
    double GetAsDouble() const;
    // The integer, or the real truncated toward zero; a real beyond the
    // 64-bit range gives the nearest end of it.
    std::int64_t GetAsInt() const;

    // Integers as decimal text; reals in fixed notation, so 2.0 is written
    // as 2 and reads back as an integer.
    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<Number> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

private:
    void SetInteger(std::int64_t value);

    // Held behind the accessors so that the kind and the value always agree
    // (a real is never NaN or infinite).
    bool isReal = false;
    std::int64_t integer = 0;
    double real = 0;
};

typedef Memory::SwapablePtr<Number> NumberPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
