// What every typed operator shares in reading and writing its operands.
//
// A parse constructor checks in a fixed order, and the first failing step
// throws: the keyword (ERR_WRONG_PARAM), the operand count (ERR_PDF_SYNTAX),
// the minimum PDF version when reading strictly (ERR_PDF_UNSUPPORTED_FEATURE),
// then the kind and value of each operand, left to right (ERR_PDF_SYNTAX).
// Each error names the constructor that failed and carries no data items.
//
// SaveSerialize clears its target, sets the keyword and appends the operands;
// numbers are written fixed-point with at most ten decimals (the COS number
// text), enumerations as plain integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/COS/Content/ContentOperator.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

class OperandReader
{
public:
    // function: the signature of the constructor that reads (pass
    // __PRETTY_FUNCTION__); every error of this reader names it. The
    // operator must outlive the reader.
    OperandReader(const COS::Content::Operator& op, const char* function);

    // The first three steps at once: the keyword (or its alternative
    // spelling, when given), the operand count, and nothing else.
    void Check(const char* keyword, std::size_t count, const char* alternative = nullptr) const;
    void CheckKeyword(const char* keyword, const char* alternative = nullptr) const;
    void CheckCount(std::size_t count) const;
    // With strict set, a version below minimum is refused.
    void CheckVersion(PDFVersion version, bool strict, PDFVersion minimum) const;

    std::size_t Count() const { return m_Op.operands.size(); }

    // The operand at index (below Count()) when it has the kind asked for;
    // else ERR_PDF_SYNTAX.
    const COS::Object& Operand(std::size_t index, COS::Object::Type kind) const;
    // A number operand as a double. A number whose value is not finite
    // fails with ERR_WRONG_FORMAT.
    double Number(std::size_t index) const;
    // A name operand: its bytes without the solidus.
    const std::string& Name(std::size_t index) const;
    // A number operand that must be a whole number within [minimum, maximum].
    // A number written with a decimal point (1.0) fails with the
    // foundation's wrongFormat, as the integer reader refuses it; one beyond
    // 64 bits with ERR_WRONG_FORMAT; a whole number out of range with
    // ERR_PDF_SYNTAX.
    std::int64_t Integer(std::size_t index, std::int64_t minimum, std::int64_t maximum) const;
    // An element of an array operand that must be a number.
    double NumberElement(const COS::Object& element) const;

    // Throws the given code, naming the reading constructor.
    [[noreturn]] void Fail(ErrorCode code) const;

private:
    const COS::Content::Operator& m_Op;
    const char* m_Function;
};

// The whole parse of an operator whose operands are all numbers: the keyword
// of type, as many operands as targets, each a number stored into its target
// in order. function as for OperandReader.
void ReadNumbers(const COS::Content::Operator& op, const char* function, OperatorType type,
                 std::initializer_list<double*> targets);
// Clears out, gives it the keyword of type and appends the numbers in order.
void WriteNumbers(COS::Content::Operator& out, OperatorType type,
                  std::initializer_list<double> values);

// The whole parse of an operator with one whole-number operand within
// [minimum, maximum] (see OperandReader::Integer).
std::int64_t ReadInteger(const COS::Content::Operator& op, const char* function, OperatorType type,
                         std::int64_t minimum, std::int64_t maximum);
// Clears out, gives it the keyword of type and appends the integer.
void WriteInteger(COS::Content::Operator& out, OperatorType type, long long value);

// Clears out and gives it the keyword.
void BeginOperator(COS::Content::Operator& out, const char* keyword);
// A number object in the COS number text, except that a value whose text
// would be "-0" (negative zero, or a negative value that rounds to zero at
// ten decimals) is 0: "-0" reads back as positive zero, so the next write
// would give other bytes. A value that is not finite cannot be written:
// ERR_WRONG_PARAM.
COS::ObjectPtr NumberObject(double value);
// Appends NumberObject(value).
void AppendNumber(COS::Content::Operator& out, double value);
// Appends a plain decimal integer.
void AppendInteger(COS::Content::Operator& out, long long value);
// Appends a name object; a NUL byte in it is ERR_WRONG_PARAM.
void AppendName(COS::Content::Operator& out, const std::string& name);

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
