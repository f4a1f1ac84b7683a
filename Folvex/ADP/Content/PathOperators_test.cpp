/*
 * Checks the path operators in both directions, from content bytes to typed members and back,
 * together with the error codes for bad input. A table drives the shared checks: each row supplies
 * its own parser and member reader, so classes with and without operands go through the same loop.
 * Separate tests cover operand errors class by class and operators built from values instead of
 * bytes.
 */
#include "Folvex/ADP/Content/PathOperators.h"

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

// Adds nothing to InitializedTest; it gives these tests their own suite name.
class PathOperators : public InitializedTest
{
};

// Fills the members column for operators without operands. Its empty vector equals the {} expected
// in those rows, so the loop can call row.members without testing for an empty std::function,
// which would throw when called.
template <class T>
std::vector<double> NoMembers(const Operator&)
{
    return {};
}

TEST_F(PathOperators, ReadAndWrittenBack)
{
    const OperatorRow rows[] = {
        {"10 20 m", ParseStrictAs<Operator_m>, OperatorType_m,
         [](const Operator& op) {
             // The downcast is unchecked and valid only because the parser in the same row builds
             // this very class. Keep the two in step when copying a row.
             const auto& m = static_cast<const Operator_m&>(op);
             return std::vector<double>{m.m_X, m.m_Y};
         },
         {10, 20}, "10 20 m "},
        {"-1.5 2.25 l", ParseStrictAs<Operator_l>, OperatorType_l,
         [](const Operator& op) {
             // The row's values, -1.5 and 2.25, are exact in binary, so the vectors of doubles can
             // be compared with plain equality.
             const auto& l = static_cast<const Operator_l&>(op);
             return std::vector<double>{l.m_X, l.m_Y};
         },
         {-1.5, 2.25}, "-1.5 2.25 l "},
        {"1 2 3 4 5 6 c", ParseStrictAs<Operator_c>, OperatorType_c,
         [](const Operator& op) {
             const auto& c = static_cast<const Operator_c&>(op);
             return std::vector<double>{c.m_X1, c.m_Y1, c.m_X2, c.m_Y2, c.m_X3, c.m_Y3};
         },
         {1, 2, 3, 4, 5, 6}, "1 2 3 4 5 6 c "},
        {"1 2 3 4 v", ParseStrictAs<Operator_v>, OperatorType_v,
         [](const Operator& op) {
             const auto& v = static_cast<const Operator_v&>(op);
             return std::vector<double>{v.m_X2, v.m_Y2, v.m_X3, v.m_Y3};
         },
         {1, 2, 3, 4}, "1 2 3 4 v "},
        {"1 2 3 4 y", ParseStrictAs<Operator_y>, OperatorType_y,
         [](const Operator& op) {
             const auto& y = static_cast<const Operator_y&>(op);
             return std::vector<double>{y.m_X1, y.m_Y1, y.m_X3, y.m_Y3};
         },
         {1, 2, 3, 4}, "1 2 3 4 y "},
        {"h", ParseStrictAs<Operator_h>, OperatorType_h, NoMembers<Operator_h>, {}, "h "},
        {"10 20 30 40 re", ParseStrictAs<Operator_re>, OperatorType_re,
         [](const Operator& op) {
             const auto& re = static_cast<const Operator_re&>(op);
             return std::vector<double>{re.m_X, re.m_Y, re.m_Width, re.m_Height};
         },
         {10, 20, 30, 40}, "10 20 30 40 re "},
        {"10 20 -30 -40.000 re", ParseStrictAs<Operator_re>, OperatorType_re,
         [](const Operator& op) {
             // A trailing ".000" is not kept: the operand "-40.000" is written back as "-40", so
             // written differs from bytes in this row.
             const auto& re = static_cast<const Operator_re&>(op);
             return std::vector<double>{re.m_X, re.m_Y, re.m_Width, re.m_Height};
         },
         {10, 20, -30, -40}, "10 20 -30 -40 re "},
        {"S", ParseStrictAs<Operator_S>, OperatorType_S, NoMembers<Operator_S>, {}, "S "},
        {"s", ParseStrictAs<Operator_s>, OperatorType_s, NoMembers<Operator_s>, {}, "s "},
        {"f", ParseStrictAs<Operator_f>, OperatorType_f, NoMembers<Operator_f>, {}, "f "},
        {"F", ParseStrictAs<Operator_f>, OperatorType_f, NoMembers<Operator_f>, {}, "f "},
        {"f*", ParseStrictAs<Operator_f_star>, OperatorType_f_star, NoMembers<Operator_f_star>, {}, "f* "},
        {"B", ParseStrictAs<Operator_B>, OperatorType_B, NoMembers<Operator_B>, {}, "B "},
        {"B*", ParseStrictAs<Operator_B_star>, OperatorType_B_star, NoMembers<Operator_B_star>, {}, "B* "},
        {"b", ParseStrictAs<Operator_b>, OperatorType_b, NoMembers<Operator_b>, {}, "b "},
        {"b*", ParseStrictAs<Operator_b_star>, OperatorType_b_star, NoMembers<Operator_b_star>, {}, "b* "},
        {"n", ParseStrictAs<Operator_n>, OperatorType_n, NoMembers<Operator_n>, {}, "n "},
        {"W", ParseStrictAs<Operator_W>, OperatorType_W, NoMembers<Operator_W>, {}, "W "},
        {"W*", ParseStrictAs<Operator_W_star>, OperatorType_W_star, NoMembers<Operator_W_star>, {}, "W* "},
    };
    for (const OperatorRow& row : rows) {
        SCOPED_TRACE(row.bytes);
        // The parsers in the table read strictly as PDF 1.0, so a row also fails if its class
        // begins to require a later version.
        const std::unique_ptr<Operator> op = row.parse(Untyped(row.bytes));
        EXPECT_EQ(op->m_Type, row.type);
        EXPECT_EQ(row.members(*op), row.expected);
        EXPECT_EQ(Write(*op), row.written);
        // What was written reads back to the same operator.
        EXPECT_EQ(Write(*row.parse(Untyped(row.written))), row.written);
        // Painting operators, and only they, carry the identity transformation.
        const DrawingOperator* drawing = dynamic_cast<const DrawingOperator*>(op.get());
        // Compares two independent facts, the C++ base class and the range of type codes, so a
        // typedef given the wrong base is caught here.
        EXPECT_EQ(drawing != nullptr, op->IsPathPaintingOperator());
        // EXPECT_EQ records a failure and carries on, so a null pointer can still arrive here and
        // must not be followed.
        if (drawing != nullptr) {
            EXPECT_EQ(drawing->m_CTMCache, DecomposedMatrixC2US());
        }
        // Wrong keyword first, then any operand is one too many (or one of
        // a wrong count).
        EXPECT_EQ(ErrorCodeOf([&] { row.parse(Untyped("1 2 3 4 5 6 7 Tz")); }),
                  CodeText(ERR_WRONG_PARAM));
        // The seven numbers go in front of the row's own operands, so "10 20 m" becomes an
        // operator with nine and "h" one with seven. The keyword is right this time, which leaves
        // the operand count as the cause. Seven is also more than the six that c takes, the
        // largest count in the table.
        EXPECT_EQ(ErrorCodeOf([&] { row.parse(Untyped("1 2 3 4 5 6 7 " + row.bytes)); }),
                  CodeText(ERR_PDF_SYNTAX));
    }
}

TEST_F(PathOperators, OperandErrors)
{
    const std::string syntax = CodeText(ERR_PDF_SYNTAX);
    // These cases parse with the defaults of ParseError, PDF 1.7 and not strict, so the errors do
    // not depend on strict reading.
    EXPECT_EQ(ParseError<Operator_re>("10 20 30 re"), syntax);
    // The count of four is right here, so it is the name in the place of a number that is refused.
    EXPECT_EQ(ParseError<Operator_re>("10 20 30 /H re"), syntax);
    EXPECT_EQ(ParseError<Operator_m>("10 m"), syntax);
    // A string holding digits is not turned into a number, and neither is the one-element array in
    // the y case below.
    EXPECT_EQ(ParseError<Operator_m>("(10) 20 m"), syntax);
    EXPECT_EQ(ParseError<Operator_c>("1 2 3 4 c"), syntax);
    EXPECT_EQ(ParseError<Operator_v>("1 2 3 4 5 6 v"), syntax);
    EXPECT_EQ(ParseError<Operator_y>("1 2 3 [4] y"), syntax);
    EXPECT_EQ(ParseError<Operator_h>("1 h"), syntax);
    // A syntax error, not a wrong keyword, shows that "F" was accepted as f before the extra
    // operand was refused.
    EXPECT_EQ(ParseError<Operator_f>("1 F"), syntax);
    // Case matters; "F" is the one alternative spelling, for f only.
    EXPECT_EQ(ParseError<Operator_f_star>("F*"), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(ParseError<Operator_S>("s"), CodeText(ERR_WRONG_PARAM));
    // The whole keyword has to match: "W" is not taken as the start of "W*".
    EXPECT_EQ(ParseError<Operator_W_star>("W"), CodeText(ERR_WRONG_PARAM));
}

TEST_F(PathOperators, BuiltOperators)
{
    EXPECT_EQ(Write(Operator_m(1, 2)), "1 2 m ");
    EXPECT_EQ(Write(Operator_l(3, 4)), "3 4 l ");
    EXPECT_EQ(Write(Operator_c(1, 2, 3, 4, 5, 6)), "1 2 3 4 5 6 c ");
    EXPECT_EQ(Write(Operator_v(1, 2, 3, 4)), "1 2 3 4 v ");
    EXPECT_EQ(Write(Operator_y(1, 2, 3, 4)), "1 2 3 4 y ");
    // Fractions are written only as far as needed, so 612.5 gets no trailing zeros and 792 no
    // decimal point.
    EXPECT_EQ(Write(Operator_re(0, 0, 612.5, 792)), "0 0 612.5 792 re ");

    // The transformation is copied with the operator and never written.
    Operator_f fill;
    // Values unlike those of a new operator are needed here, since a copy that dropped the
    // transformation would otherwise still compare equal.
    fill.m_CTMCache.m_A = 2;
    fill.m_CTMCache.m_TranslateX = 5;
    const Operator_f copy(fill);
    EXPECT_EQ(copy.m_CTMCache, fill.m_CTMCache);
    EXPECT_EQ(Write(copy), "f ");
}

} // namespace
} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
