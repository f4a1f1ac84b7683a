#include "Folvex/COS/Content/ContentOperator.h"

#include <utility>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

const char* const kInlineImageKeyword = "BI ID EI";

namespace {

std::vector<ObjectPtr> DeepCopy(const std::vector<ObjectPtr>& source)
{
    std::vector<ObjectPtr> copy;
    copy.reserve(source.size());
    for (const ObjectPtr& operand : source) {
        if (!operand)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        copy.push_back(boost::make_shared<Object>(*operand));
    }
    return copy;
}

ObjectPtr Number(double value)
{
    return boost::make_shared<Object>(value);
}

ObjectPtr Integer(long long value)
{
    return boost::make_shared<Object>(value);
}

ObjectPtr Name(const std::string& text)
{
    return boost::make_shared<Object>(text, true);
}

ObjectPtr String(const std::string& text)
{
    return boost::make_shared<Object>(text, false);
}

std::vector<ObjectPtr> SixNumbers(double const* values)
{
    if (values == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::vector<ObjectPtr> numbers;
    numbers.reserve(6);
    for (int i = 0; i < 6; ++i)
        numbers.push_back(Number(values[i]));
    return numbers;
}

} // namespace

Operator::Operator(const Operator& other)
    : keyword(other.keyword)
    , operands(DeepCopy(other.operands))
{
}

Operator& Operator::operator=(const Operator& other)
{
    if (this != &other) {
        std::vector<ObjectPtr> copy = DeepCopy(other.operands);
        keyword = other.keyword;
        operands.swap(copy);
    }
    return *this;
}

void Operator::Clear()
{
    keyword.clear();
    operands.clear();
}

// The operands are built before the operator is touched, so that a number
// or name that cannot be made leaves the operator unchanged.
void Operator::Set(const char* newKeyword, std::vector<ObjectPtr>&& newOperands)
{
    keyword = newKeyword;
    operands = std::move(newOperands);
}

void Operator::Make_q() { Set("q", {}); }
void Operator::Make_Q() { Set("Q", {}); }

void Operator::Make_cm(double const* values) { Set("cm", SixNumbers(values)); }

void Operator::Make_cm(double a, double b, double c, double d, double e, double f)
{
    const double values[6] = {a, b, c, d, e, f};
    Set("cm", SixNumbers(values));
}

void Operator::Make_BT() { Set("BT", {}); }
void Operator::Make_ET() { Set("ET", {}); }
void Operator::Make_Tc(double charSpacing) { Set("Tc", {Number(charSpacing)}); }
void Operator::Make_Tw(double wordSpacing) { Set("Tw", {Number(wordSpacing)}); }
void Operator::Make_Tz(double scale) { Set("Tz", {Number(scale)}); }
void Operator::Make_TL(double leading) { Set("TL", {Number(leading)}); }

void Operator::Make_Tf(const std::string& font, double size)
{
    if (font.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Set("Tf", {Name(font), Number(size)});
}

void Operator::Make_Tr(int renderingMode) { Set("Tr", {Integer(renderingMode)}); }
void Operator::Make_Ts(double rise) { Set("Ts", {Number(rise)}); }

void Operator::Make_Tm(double const* values) { Set("Tm", SixNumbers(values)); }

void Operator::Make_Tm(double a, double b, double c, double d, double e, double f)
{
    const double values[6] = {a, b, c, d, e, f};
    Set("Tm", SixNumbers(values));
}

void Operator::Make_T_star() { Set("T*", {}); }
void Operator::Make_Tj(const std::string& text) { Set("Tj", {String(text)}); }
void Operator::Make_SingleQuote(const std::string& text) { Set("'", {String(text)}); }

void Operator::Make_DoubleQuote(double wordSpacing, double charSpacing, const std::string& text)
{
    Set("\"", {Number(wordSpacing), Number(charSpacing), String(text)});
}

void Operator::Make_Do(const std::string& xobject) { Set("Do", {Name(xobject)}); }

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
