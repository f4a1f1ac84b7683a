// Helpers for the typed operator tests: parse one operator from content
// bytes, write one back to content bytes, and check the code of a failure.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/COS/Content/ContentTesting.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {
namespace Testing {

using COS::Content::Testing::InitializedTest;

// The single untyped operator of the bytes (a test failure otherwise).
inline COS::Content::Operator Untyped(const std::string& bytes)
{
    const std::vector<COS::Content::Operator> ops = COS::Content::Testing::Tokenise(bytes);
    EXPECT_EQ(ops.size(), 1u) << bytes;
    return ops.empty() ? COS::Content::Operator() : ops.front();
}

// The typed operator T read from the bytes of one operator.
template <class T>
T Parse(const std::string& bytes, PDFVersion version = PDF_1_7, bool strict = false)
{
    return T(Untyped(bytes), version, strict);
}

// The content bytes that the operator writes.
inline std::string Write(const Operator& op)
{
    COS::Content::Operator out;
    op.SaveSerialize(out);
    return COS::Content::Testing::WriteAll({out});
}

// The code of the Errors list that call throws; "" when it throws nothing
// and "other exception" for anything but Errors.
template <class Call>
std::string ErrorCodeOf(Call call)
{
    try {
        call();
    } catch (const Bastra::Errors& errors) {
        return errors.empty() ? std::string("empty list") : errors.front().code;
    } catch (...) {
        return "other exception";
    }
    return "";
}

inline std::string CodeText(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// The code of parsing the bytes as T.
template <class T>
std::string ParseError(const std::string& bytes, PDFVersion version = PDF_1_7, bool strict = false)
{
    const COS::Content::Operator op = Untyped(bytes);
    return ErrorCodeOf([&] { T parsed(op, version, strict); });
}

// Reads bytes as T, checks the type code and (check) the members, and checks
// what T and a copy of it write back; what was written reads back the same.
template <class T>
void RoundTrip(const std::string& bytes, OperatorType type, const std::string& written,
               const std::function<void(const T&)>& check)
{
    SCOPED_TRACE(bytes);
    const T op = Parse<T>(bytes);
    EXPECT_EQ(op.m_Type, type);
    check(op);
    EXPECT_EQ(Write(op), written);
    EXPECT_EQ(Write(Parse<T>(written)), written);
    const T copy(op);
    EXPECT_EQ(Write(copy), written);
}

// One row of an operator table: the bytes read, the class built from them
// (parse), its type code, its double members in order and the bytes written.
struct OperatorRow
{
    std::string bytes;
    std::function<std::unique_ptr<Operator>(const COS::Content::Operator&)> parse;
    OperatorType type;
    std::function<std::vector<double>(const Operator&)> members;
    std::vector<double> expected;
    std::string written;
};

// Parses as T reading strictly as PDF 1.0 (only classes without a minimum
// version pass).
template <class T>
std::unique_ptr<Operator> ParseStrictAs(const COS::Content::Operator& op)
{
    return std::unique_ptr<Operator>(new T(op, PDF_1_0, true));
}

} // namespace Testing
} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
