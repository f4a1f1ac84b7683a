/*
 * Checks the text operators by round trip: content bytes are parsed into a typed operator, its
 * members are compared with expected values, and the operator is written back to bytes. The table
 * test drives operators with numeric operands, or none, through one shared loop, while Tf and Tr,
 * whose members are a name or a mode number, have a test of their own. The remaining tests cover
 * the error codes for bad operands and the bytes written by operators built in code. Written text
 * ends in one space after the keyword.
 */
#include "Folvex/ADP/Content/TextOperators.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {
namespace {

using namespace Testing;

class TextOperators : public InitializedTest
{
};

// The empty list matches the empty expected list of a row without operands, so the size check
// passes and the comparison loop runs zero times.
std::vector<double> None(const Operator&)
{
    return {};
}

// The member is a template argument, so each instantiation is a plain function that fits into a
// table row. The static_cast is unchecked: T must be the class that the row's parse function
// creates.
template <class T, double T::*member>
std::vector<double> One(const Operator& op)
{
    return {static_cast<const T&>(op).*member};
}

TEST_F(TextOperators, ReadAndWrittenBack)
{
    // For Tz the stored value differs from the operand: the percentage becomes a factor, so 110 Tz
    // is held as 1.1 and written as 110 again.
    const OperatorRow rows[] = {
        {"BT", ParseStrictAs<Operator_BT>, OperatorType_BT, None, {}, "BT "},
        {"ET", ParseStrictAs<Operator_ET>, OperatorType_ET, None, {}, "ET "},
        {"T*", ParseStrictAs<Operator_T_star>, OperatorType_T_star, None, {}, "T* "},
        {"0.5 Tc", ParseStrictAs<Operator_Tc>, OperatorType_Tc, One<Operator_Tc, &Operator_Tc::m_CharSpacing>,
         {0.5}, "0.5 Tc "},
        {"-2 Tw", ParseStrictAs<Operator_Tw>, OperatorType_Tw, One<Operator_Tw, &Operator_Tw::m_WordSpacing>,
         {-2}, "-2 Tw "},
        {"100 Tz", ParseStrictAs<Operator_Tz>, OperatorType_Tz,
         One<Operator_Tz, &Operator_Tz::m_HorizontalScaling>, {1.0}, "100 Tz "},
        {"50 Tz", ParseStrictAs<Operator_Tz>, OperatorType_Tz,
         One<Operator_Tz, &Operator_Tz::m_HorizontalScaling>, {0.5}, "50 Tz "},
        {"110 Tz", ParseStrictAs<Operator_Tz>, OperatorType_Tz,
         One<Operator_Tz, &Operator_Tz::m_HorizontalScaling>, {1.1}, "110 Tz "},
        {"0 Tz", ParseStrictAs<Operator_Tz>, OperatorType_Tz,
         One<Operator_Tz, &Operator_Tz::m_HorizontalScaling>, {0}, "0 Tz "},
        {"14.5 TL", ParseStrictAs<Operator_TL>, OperatorType_TL, One<Operator_TL, &Operator_TL::m_Leading>,
         {14.5}, "14.5 TL "},
        {"-3 Ts", ParseStrictAs<Operator_Ts>, OperatorType_Ts, One<Operator_Ts, &Operator_Ts::m_Rise>, {-3},
         "-3 Ts "},
        {"0 -14 Td", ParseStrictAs<Operator_Td>, OperatorType_Td,
         [](const Operator& op) {
             const auto& td = static_cast<const Operator_Td&>(op);
             return std::vector<double>{td.m_TX, td.m_TY};
         },
         {0, -14}, "0 -14 Td "},
        {"1 0 0 1 100 700 Tm", ParseStrictAs<Operator_Tm>, OperatorType_Tm,
         [](const Operator& op) {
             const auto& tm = static_cast<const Operator_Tm&>(op);
             // Listed in operand order, since values are compared by index: 100 must be in m_E and
             // 700 in m_F.
             return std::vector<double>{tm.m_A, tm.m_B, tm.m_C, tm.m_D, tm.m_E, tm.m_F};
         },
         {1, 0, 0, 1, 100, 700}, "1 0 0 1 100 700 Tm "},
        {"500 0 d0", ParseStrictAs<Operator_d0>, OperatorType_d0,
         [](const Operator& op) {
             const auto& d0 = static_cast<const Operator_d0&>(op);
             return std::vector<double>{d0.m_WX, d0.m_WY};
         },
         {500, 0}, "500 0 d0 "},
        {"500 0 0 0 450 700 d1", ParseStrictAs<Operator_d1>, OperatorType_d1,
         [](const Operator& op) {
             const auto& d1 = static_cast<const Operator_d1&>(op);
             return std::vector<double>{d1.m_WX, d1.m_WY, d1.m_LLX, d1.m_LLY, d1.m_URX, d1.m_URY};
         },
         {500, 0, 0, 0, 450, 700}, "500 0 0 0 450 700 d1 "},
    };
    for (const OperatorRow& row : rows) {
        SCOPED_TRACE(row.bytes);
        const std::unique_ptr<Operator> op = row.parse(Untyped(row.bytes));
        EXPECT_EQ(op->m_Type, row.type);
        const std::vector<double> members = row.members(*op);
        // An ASSERT, because the loop below uses one index for both lists and would read past the
        // shorter one.
        ASSERT_EQ(members.size(), row.expected.size());
        // EXPECT_DOUBLE_EQ tolerates four units in the last place, so it does not matter whether
        // 1.1 came from 110 / 100 or 110 * 0.01.
        for (std::size_t i = 0; i < members.size(); ++i)
            EXPECT_DOUBLE_EQ(members[i], row.expected[i]) << i;
        EXPECT_EQ(Write(*op), row.written);
        // What was written reads back to the same operator.
        EXPECT_EQ(Write(*row.parse(Untyped(row.written))), row.written);
        EXPECT_EQ(dynamic_cast<const DrawingOperator*>(op.get()), nullptr);
        // The keyword is checked before the operand count: seven operands fit no row, yet a
        // foreign keyword gives ERR_WRONG_PARAM.
        EXPECT_EQ(ErrorCodeOf([&] { row.parse(Untyped("1 2 3 4 5 6 7 Tj")); }),
                  CodeText(ERR_WRONG_PARAM));
        // With the right keyword the count is what fails. The row's own operands follow the seven,
        // so Tc arrives with eight and Tm with thirteen.
        EXPECT_EQ(ErrorCodeOf([&] { row.parse(Untyped("1 2 3 4 5 6 7 " + row.bytes)); }),
                  CodeText(ERR_PDF_SYNTAX));
    }
}

TEST_F(TextOperators, FontAndRenderingMode)
{
    const Operator_Tf tf = Parse<Operator_Tf>("/F1 12 Tf");
    EXPECT_EQ(tf.m_Type, OperatorType_Tf);
    // The name is held without its slash, which the writer puts back.
    EXPECT_EQ(tf.m_FontName, "F1");
    EXPECT_EQ(tf.m_FontSize, 12);
    EXPECT_EQ(Write(tf), "/F1 12 Tf ");
    EXPECT_EQ(Parse<Operator_Tf>("/F1 0 Tf").m_FontSize, 0);
    EXPECT_EQ(Parse<Operator_Tf>("/F1 -12 Tf").m_FontSize, -12);
    EXPECT_EQ(Write(Operator_Tf("F2", 9.5)), "/F2 9.5 Tf ");
    EXPECT_TRUE(Operator_Tf().m_FontName.empty());

    // 0 to 7 is the whole accepted range; OperandErrors has 8 and -1 refused.
    for (int mode = 0; mode <= 7; ++mode) {
        const std::string bytes = std::to_string(mode) + " Tr";
        const Operator_Tr tr = Parse<Operator_Tr>(bytes);
        EXPECT_EQ(tr.m_TextRenderingMode, mode);
        EXPECT_EQ(Write(tr), bytes + " ");
    }
    EXPECT_EQ(Parse<Operator_Tr>("7 Tr").m_TextRenderingMode, Operator_Tr::Clip);
    EXPECT_EQ(Write(Operator_Tr(Operator_Tr::FillStroke)), "2 Tr ");
}

TEST_F(TextOperators, OperandErrors)
{
    const std::string syntax = CodeText(ERR_PDF_SYNTAX);
    EXPECT_EQ(ParseError<Operator_BT>("1 BT"), syntax);
    EXPECT_EQ(ParseError<Operator_ET>("/A ET"), syntax);
    EXPECT_EQ(ParseError<Operator_Tf>("12 /F1 Tf"), syntax);
    EXPECT_EQ(ParseError<Operator_Tf>("(F1) 12 Tf"), syntax);
    EXPECT_EQ(ParseError<Operator_Tf>("/F1 Tf"), syntax);
    EXPECT_EQ(ParseError<Operator_Tf>("/F1 /F2 Tf"), syntax);
    EXPECT_EQ(ParseError<Operator_Tr>("8 Tr"), syntax);
    EXPECT_EQ(ParseError<Operator_Tr>("-1 Tr"), syntax);
    // A real is refused even where its value is a valid mode, and with Bastra's wrongFormat, not
    // the ERR_PDF_SYNTAX that 8 and -1 give.
    EXPECT_EQ(ParseError<Operator_Tr>("2.0 Tr"), Vantrelle::Bastra::GetErrorCodeString(Vantrelle::Bastra::wrongFormat));
    EXPECT_EQ(ParseError<Operator_Td>("0 Td"), syntax);
    EXPECT_EQ(ParseError<Operator_Tm>("1 0 0 1 100 Tm"), syntax);
    EXPECT_EQ(ParseError<Operator_d1>("500 0 0 0 d1"), syntax);
    EXPECT_EQ(ParseError<Operator_Tc>("(1) Tc"), syntax);
    EXPECT_EQ(ParseError<Operator_Tz>("/A Tz"), syntax);
    // Keywords are exact.
    EXPECT_EQ(ParseError<Operator_Td>("0 -14 TD"), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(ParseError<Operator_T_star>("T"), CodeText(ERR_WRONG_PARAM));
}

TEST_F(TextOperators, BuiltOperatorsAndInitialValues)
{
    EXPECT_EQ(Write(Operator_Td()), "0 0 Td ");
    EXPECT_EQ(Write(Operator_Tm()), "1 0 0 1 0 0 Tm ");
    EXPECT_EQ(Write(Operator_Tz(1.1)), "110 Tz ");
    // The percentage is written with ten decimals, so this text does not read back to exactly 1/3.
    EXPECT_EQ(Write(Operator_Tz(1.0 / 3)), "33.3333333333 Tz ");
    EXPECT_EQ(Write(Operator_Tc(0.25)), "0.25 Tc ");
    EXPECT_EQ(Write(Operator_Tw(1)), "1 Tw ");
    EXPECT_EQ(Write(Operator_TL(12)), "12 TL ");
    EXPECT_EQ(Write(Operator_Ts(2)), "2 Ts ");
    EXPECT_EQ(Write(Operator_Td(5, -6)), "5 -6 Td ");
    EXPECT_EQ(Write(Operator_Tm(2, 0, 0, 2, 50, 60)), "2 0 0 2 50 60 Tm ");
    EXPECT_EQ(Write(Operator_d0(250, 0)), "250 0 d0 ");
    EXPECT_EQ(Write(Operator_d1(250, 0, -10, -20, 240, 700)), "250 0 -10 -20 240 700 d1 ");
    // The length is passed because std::string would otherwise stop at the zero byte. A PDF name
    // cannot hold that byte, hence the error.
    EXPECT_EQ(ErrorCodeOf([] { Write(Operator_Tf(std::string("F\0", 2), 12)); }),
              CodeText(ERR_WRONG_PARAM));
}

} // namespace
} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
