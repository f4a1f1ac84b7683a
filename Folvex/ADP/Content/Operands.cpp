/*
 * Reads and checks the operands of untyped content operators, and builds untyped operators for
 * writing. A parse constructor makes an OperandReader, checks keyword, count and, where needed,
 * version, and then fetches operands by index; the first failure throws. For writing,
 * BeginOperator must run before the Append functions, because it clears the target. ReadNumbers,
 * WriteNumbers, ReadInteger and WriteInteger bundle these steps for operators with purely numeric
 * operands.
 */
#include "Folvex/ADP/Content/Operands.h"

#include <boost/make_shared.hpp>

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// Keeps a reference and a pointer and copies nothing, so the function text must stay valid as long
// as the reader, as __PRETTY_FUNCTION__ does.
OperandReader::OperandReader(const COS::Content::Operator& op, const char* function)
    : m_Op(op)
    , m_Function(function)
{
}

void OperandReader::Fail(ErrorCode code) const
{
    // __LINE__ is the line of this statement, the same for each failure raised through Fail. The
    // code and the function name tell failures apart.
    throw Bastra::Errors(
        Bastra::Error(Bastra::ErrorInfo(GetErrorCodeString(code)), m_Function, __LINE__));
}

void OperandReader::Check(const char* keyword, std::size_t count, const char* alternative) const
{
    // The keyword goes first, so a foreign operator is reported as a wrong parameter even if its
    // operand count is wrong too. An operator with a minimum version needs CheckVersion after this
    // call and before it fetches operands.
    CheckKeyword(keyword, alternative);
    CheckCount(count);
}

void OperandReader::CheckKeyword(const char* keyword, const char* alternative) const
{
    // Exact bytes: same length, same case.
    if (m_Op.keyword == keyword)
        return;
    // The null test must come first, since comparing a string with a null pointer is undefined.
    if (alternative != nullptr && m_Op.keyword == alternative)
        return;
    Fail(ERR_WRONG_PARAM);
}

void OperandReader::CheckCount(std::size_t count) const
{
    if (m_Op.operands.size() != count)
        Fail(ERR_PDF_SYNTAX);
}

void OperandReader::CheckVersion(PDFVersion version, bool strict, PDFVersion minimum) const
{
    // The minimum itself passes: with a minimum of 1.2, strict reading refuses 1.1 and accepts
    // 1.2.
    if (strict && version < minimum)
        Fail(ERR_PDF_UNSUPPORTED_FEATURE);
}

const COS::Object& OperandReader::Operand(std::size_t index, COS::Object::Type kind) const
{
    // Guards the unchecked vector access below, also for callers that did not check the count.
    if (index >= m_Op.operands.size())
        Fail(ERR_PDF_SYNTAX);
    const COS::ObjectPtr& operand = m_Op.operands[index];
    // A null operand is reported like one of the wrong kind; it must be tested before its kind is
    // read.
    if (!operand || operand->kind != kind)
        Fail(ERR_PDF_SYNTAX);
    return *operand;
}

double OperandReader::Number(std::size_t index) const
{
    return Operand(index, COS::Object::Type::Numeric).ToDouble();
}

const std::string& OperandReader::Name(std::size_t index) const
{
    return Operand(index, COS::Object::Type::Name).valueText;
}

std::int64_t OperandReader::Integer(std::size_t index, std::int64_t minimum,
                                    std::int64_t maximum) const
{
    const COS::Object& number = Operand(index, COS::Object::Type::Numeric);
    // The integer conversion would drop a fraction; an enumeration value
    // must be written as a whole number, and a text with a decimal point is
    // no integer's text.
    if (number.valueText.find('.') != std::string::npos)
        throw Bastra::Errors(Bastra::Error(Bastra::ErrorInfo(Bastra::GetErrorCodeString(Bastra::wrongFormat)),
                                           m_Function, __LINE__));
    const std::int64_t value = number.ToInt();
    // Both bounds are inclusive: with a range of 0 to 2, the value 2 is returned and 3 fails.
    if (value < minimum || value > maximum)
        Fail(ERR_PDF_SYNTAX);
    return value;
}

double OperandReader::NumberElement(const COS::Object& element) const
{
    if (element.kind != COS::Object::Type::Numeric)
        Fail(ERR_PDF_SYNTAX);
    return element.ToDouble();
}

void ReadNumbers(const COS::Content::Operator& op, const char* function, OperatorType type,
                 std::initializer_list<double*> targets)
{
    const OperandReader reader(op, function);
    reader.Check(GetKeyword(type), targets.size());
    std::size_t index = 0;
    // Targets are stored one at a time. If the third operand is bad, the first two targets already
    // hold new values when the error is thrown.
    for (double* target : targets)
        *target = reader.Number(index++);
}

void WriteNumbers(COS::Content::Operator& out, OperatorType type,
                  std::initializer_list<double> values)
{
    BeginOperator(out, GetKeyword(type));
    for (double value : values)
        AppendNumber(out, value);
}

std::int64_t ReadInteger(const COS::Content::Operator& op, const char* function, OperatorType type,
                         std::int64_t minimum, std::int64_t maximum)
{
    const OperandReader reader(op, function);
    reader.Check(GetKeyword(type), 1);
    return reader.Integer(0, minimum, maximum);
}

void WriteInteger(COS::Content::Operator& out, OperatorType type, long long value)
{
    BeginOperator(out, GetKeyword(type));
    AppendInteger(out, value);
}

void BeginOperator(COS::Content::Operator& out, const char* keyword)
{
    // Clearing comes first, or operands left in a reused target would be written ahead of the new
    // ones.
    out.Clear();
    out.keyword = keyword;
}

// A value that rounds to negative zero is written 0: our reader takes -0 as
// 0, and content saved again must come out as the same bytes.
COS::ObjectPtr NumberObject(double value)
{
    const COS::ObjectPtr number = boost::make_shared<COS::Object>(value);
    // Compares the text, not the value: -0.00000000001 is not zero, yet at ten decimals it becomes
    // -0 as well.
    if (number->valueText == "-0")
        *number = COS::Object(0);
    return number;
}

void AppendNumber(COS::Content::Operator& out, double value)
{
    out.operands.push_back(NumberObject(value));
}

void AppendInteger(COS::Content::Operator& out, long long value)
{
    out.operands.push_back(boost::make_shared<COS::Object>(value));
}

void AppendName(COS::Content::Operator& out, const std::string& name)
{
    out.operands.push_back(boost::make_shared<COS::Object>(name, true));
}

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
