/*
 * Checks the typed graphics-state operators in both directions: content text parsed into typed
 * members, and typed operators written back as text. RoundTrip takes well-formed text, ParseError
 * gives the error text for refused input or an empty string when the input is accepted, and Write
 * works on operators built in code. Errors are compared by their text, so an input that breaks two
 * rules at once shows which check of a constructor runs first. The cases are independent of each
 * other, and each builds its own operators.
 */
#include "Folvex/ADP/Content/GraphicsStateOperators.h"

#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {
namespace {

using namespace Testing;

// Adds nothing to InitializedTest; TEST_F needs a class of this name, and the name becomes the
// suite name in the test output.
class GraphicsStateOperators : public InitializedTest
{
};

// Each call gives the source text, the expected type, the expected output and a check of the
// parsed members. The expected output ends in a space, so that another operator can follow it
// directly.
TEST_F(GraphicsStateOperators, ReadAndWrittenBack)
{
    // Operators without operands have no members to look at, hence the empty checks; the type and
    // the text are what is compared.
    RoundTrip<Operator_q>("q", OperatorType_q, "q ", [](const Operator_q&) {});
    RoundTrip<Operator_Q>("Q", OperatorType_Q, "Q ", [](const Operator_Q&) {});
    // A translation by 72 in both directions. Equal operands such as the two 72 could be swapped
    // unnoticed; the next case covers that.
    RoundTrip<Operator_cm>("1 0 0 1 72 72 cm", OperatorType_cm, "1 0 0 1 72 72 cm ",
                           [](const Operator_cm& op) {
                               EXPECT_EQ(op.m_A, 1);
                               EXPECT_EQ(op.m_B, 0);
                               EXPECT_EQ(op.m_C, 0);
                               EXPECT_EQ(op.m_D, 1);
                               EXPECT_EQ(op.m_E, 72);
                               EXPECT_EQ(op.m_F, 72);
                           });
    // Order kept; spelling of numbers normalised; ten decimals at most.
    RoundTrip<Operator_cm>("1.50 -0.25 +3 .5 -.5 0.333333333333333 cm", OperatorType_cm,
                           "1.5 -0.25 3 0.5 -0.5 0.3333333333 cm ", [](const Operator_cm& op) {
                               // All six operands differ here, so exchanging any two members would
                               // fail.
                               EXPECT_EQ(op.m_A, 1.5);
                               EXPECT_EQ(op.m_B, -0.25);
                               EXPECT_EQ(op.m_C, 3);
                               EXPECT_EQ(op.m_D, 0.5);
                               EXPECT_EQ(op.m_E, -0.5);
                               // The member keeps the fifteen decimals of the source, and writing
                               // is what cuts them to ten. DOUBLE_EQ leaves room for a rounding
                               // difference in the last bits of the conversion.
                               EXPECT_DOUBLE_EQ(op.m_F, 0.333333333333333);
                           });
    RoundTrip<Operator_w>("0.5 w", OperatorType_w, "0.5 w ",
                          [](const Operator_w& op) { EXPECT_EQ(op.m_LineWidth, 0.5); });
    // Reading sets no range for the width: a negative one is kept and written back as it came.
    RoundTrip<Operator_w>("-1 w", OperatorType_w, "-1 w ",
                          [](const Operator_w& op) { EXPECT_EQ(op.m_LineWidth, -1); });
    RoundTrip<Operator_w>("0 w", OperatorType_w, "0 w ",
                          [](const Operator_w& op) { EXPECT_EQ(op.m_LineWidth, 0); });
    RoundTrip<Operator_J>("2 J", OperatorType_J, "2 J ", [](const Operator_J& op) {
        // The operand is an integer that becomes the enumerator of the same value, so 2 is the
        // projecting square cap and goes out as 2 again.
        EXPECT_EQ(op.m_LineCapStyle, Operator_J::ProjectingSquareCap);
    });
    RoundTrip<Operator_J>("0 J", OperatorType_J, "0 J ",
                          [](const Operator_J& op) { EXPECT_EQ(op.m_LineCapStyle, Operator_J::ButtCap); });
    RoundTrip<Operator_j>("1 j", OperatorType_j, "1 j ", [](const Operator_j& op) {
        EXPECT_EQ(op.m_LineJoinStyle, Operator_j::RoundJoin);
    });
    // The miter limit is a real number, so 10.0 is accepted here, while J and j refuse a text with
    // a decimal point.
    RoundTrip<Operator_M>("10.0 M", OperatorType_M, "10 M ",
                          [](const Operator_M& op) { EXPECT_EQ(op.m_MiterLimit, 10); });
    // An empty array is a valid operand and counts as one. The writer puts a space after each
    // bracket, which gives "[ ]".
    RoundTrip<Operator_d>("[] 0 d", OperatorType_d, "[ ] 0 d ", [](const Operator_d& op) {
        EXPECT_TRUE(op.m_DashArray.empty());
        EXPECT_EQ(op.m_DashPhase, 0);
    });
    RoundTrip<Operator_d>("[3 2] 1.5 d", OperatorType_d, "[ 3 2 ] 1.5 d ", [](const Operator_d& op) {
        EXPECT_EQ(op.m_DashArray, (std::vector<double>{3, 2}));
        EXPECT_EQ(op.m_DashPhase, 1.5);
    });
    RoundTrip<Operator_ri>("/Perceptual ri", OperatorType_ri, "/Perceptual ri ",
                           [](const Operator_ri& op) {
                               EXPECT_EQ(op.m_RenderingIntent, Operator_ri::Perceptual);
                               // The plain number is checked beside the enumerator: together with
                               // 0, 1 and 2 in the cases below it fixes the values of the
                               // enumeration, so reordering it fails here.
                               EXPECT_EQ(op.m_RenderingIntent, 3);
                           });
    RoundTrip<Operator_ri>("/AbsoluteColorimetric ri", OperatorType_ri,
                           "/AbsoluteColorimetric ri ", [](const Operator_ri& op) {
                               EXPECT_EQ(op.m_RenderingIntent, 0);
                           });
    RoundTrip<Operator_ri>("/RelativeColorimetric ri", OperatorType_ri,
                           "/RelativeColorimetric ri ",
                           [](const Operator_ri& op) { EXPECT_EQ(op.m_RenderingIntent, 1); });
    RoundTrip<Operator_ri>("/Saturation ri", OperatorType_ri, "/Saturation ri ",
                           [](const Operator_ri& op) { EXPECT_EQ(op.m_RenderingIntent, 2); });
    RoundTrip<Operator_i>("50 i", OperatorType_i, "50 i ",
                          [](const Operator_i& op) { EXPECT_EQ(op.m_Flatness, 50); });
    // The member holds the name without its slash; writing puts the slash back.
    RoundTrip<Operator_gs>("/GS1 gs", OperatorType_gs, "/GS1 gs ",
                           [](const Operator_gs& op) { EXPECT_EQ(op.m_Name, "GS1"); });
    // A name with escaped bytes keeps its bytes and is escaped again.
    RoundTrip<Operator_gs>("/A#20B gs", OperatorType_gs, "/A#20B gs ",
                           [](const Operator_gs& op) { EXPECT_EQ(op.m_Name, "A B"); });
}

// The smallest step that ten decimals can show is 0.0000000001. The tiny inputs here,
// 0.00000000001 and 0.00000000004 in size, lie below half of it and so come out as 0.
TEST_F(GraphicsStateOperators, NumbersBeyondTenDecimals)
{
    // Tiny values are lost. A negative one is written as 0, not -0, which
    // would read back as 0 and so write other bytes the next time.
    EXPECT_EQ(Write(Operator_w(-0.00000000001)), "0 w ");
    // Negative zero compares equal to 0 but carries a sign, which number formatting would normally
    // show.
    EXPECT_EQ(Write(Operator_w(-0.0)), "0 w ");
    EXPECT_EQ(Write(Operator_w(0.00000000004)), "0 w ");
    EXPECT_EQ(Write(Operator_w(1.0 / 3)), "0.3333333333 w ");
    // Large values are written out digit by digit, because PDF numbers have no exponent form.
    EXPECT_EQ(Write(Operator_w(1e15)), "1000000000000000 w ");
    // Not finite: nothing is written.
    EXPECT_EQ(ErrorCodeOf([] { Write(Operator_w(std::numeric_limits<double>::quiet_NaN())); }),
              CodeText(ERR_WRONG_PARAM));
    // One infinite operand among five good ones is enough to refuse the whole operator.
    EXPECT_EQ(
        ErrorCodeOf([] { Write(Operator_cm(1, 0, 0, 1, std::numeric_limits<double>::infinity(), 0)); }),
        CodeText(ERR_WRONG_PARAM));
}

// The method is to break two rules in one input and see which code comes back. "1 Q" read as q has
// a wrong keyword and a wrong count; it gives wrongParam and not syntax, so the keyword is tested
// first. Swapping two checks in a constructor changes the code that callers see.
TEST_F(GraphicsStateOperators, CheckOrderOfTheParseConstructors)
{
    const std::string wrongParam = CodeText(ERR_WRONG_PARAM);
    const std::string syntax = CodeText(ERR_PDF_SYNTAX);
    const std::string unsupported = CodeText(ERR_PDF_UNSUPPORTED_FEATURE);
    const std::string wrongFormat = CodeText(ERR_WRONG_FORMAT);

    // The keyword comes first, even before a wrong count.
    EXPECT_EQ(ParseError<Operator_q>("Q"), wrongParam);
    EXPECT_EQ(ParseError<Operator_q>("1 Q"), wrongParam);
    // The operand count is right here and only the case of the keyword is wrong, so keywords are
    // compared case-sensitively.
    EXPECT_EQ(ParseError<Operator_cm>("1 0 0 1 0 0 CM"), wrongParam);
    EXPECT_EQ(ParseError<Operator_gs>("/GS1 GS"), wrongParam);
    EXPECT_EQ(ParseError<Operator_w>("1 W"), wrongParam);

    // Then the count.
    EXPECT_EQ(ParseError<Operator_q>("1 q"), syntax);
    EXPECT_EQ(ParseError<Operator_Q>("/A Q"), syntax);
    // Five and seven operands are both refused: the count must be exactly six, and extra operands
    // are not ignored.
    EXPECT_EQ(ParseError<Operator_cm>("1 0 0 1 0 cm"), syntax);
    EXPECT_EQ(ParseError<Operator_cm>("1 0 0 1 0 0 0 cm"), syntax);
    EXPECT_EQ(ParseError<Operator_w>("w"), syntax);
    // An array is one operand whatever its length, so the dash phase is missing here.
    EXPECT_EQ(ParseError<Operator_d>("[3 2] d"), syntax);
    EXPECT_EQ(ParseError<Operator_ri>("ri"), syntax);

    // Then the version, only for gs and only when strict; the count before it.
    EXPECT_EQ(ParseError<Operator_gs>("/GS1 gs", PDF_1_0, true), unsupported);
    EXPECT_EQ(ParseError<Operator_gs>("/GS1 gs", PDF_1_1, true), unsupported);
    EXPECT_EQ(ParseError<Operator_gs>("/GS1 gs", PDF_1_2, true), "");
    EXPECT_EQ(ParseError<Operator_gs>("/GS1 gs", PDF_1_0, false), "");
    // Version 1.0 in strict mode would refuse this too; the syntax code shows that the count was
    // tested before the version.
    EXPECT_EQ(ParseError<Operator_gs>("gs", PDF_1_0, true), syntax);
    EXPECT_EQ(ParseError<Operator_gs>("gs", PDF_1_7, false), syntax);
    // The version before the operand kinds.
    EXPECT_EQ(ParseError<Operator_gs>("(GS1) gs", PDF_1_1, true), unsupported);
    // With the version satisfied, the same text gets as far as the kind check, which wants a name
    // and finds a string.
    EXPECT_EQ(ParseError<Operator_gs>("(GS1) gs", PDF_1_2, true), syntax);
    // No other class here has a minimum version.
    EXPECT_EQ(ParseError<Operator_w>("0.5 w", PDF_1_0, true), "");
    EXPECT_EQ(ParseError<Operator_ri>("/Perceptual ri", PDF_1_0, true), "");

    // Then the kinds and values, left to right.
    EXPECT_EQ(ParseError<Operator_cm>("1 0 0 1 /X 0 cm"), syntax);
    // A string that spells a number is still a string; operands are not converted from one kind to
    // another.
    EXPECT_EQ(ParseError<Operator_cm>("1 0 0 1 (0) 0 cm"), syntax);
    EXPECT_EQ(ParseError<Operator_cm>("1 0 0 true 0 0 cm"), syntax);
    EXPECT_EQ(ParseError<Operator_cm>("1 0 0 null 0 0 cm"), syntax);
    EXPECT_EQ(ParseError<Operator_cm>("1 0 0 [1] 0 0 cm"), syntax);
    EXPECT_EQ(ParseError<Operator_cm>("1 0 0 <</A 1>> 0 0 cm"), syntax);
    EXPECT_EQ(ParseError<Operator_w>("/W w"), syntax);
    // 3 and -1 lie just outside the valid styles 0 to 2.
    EXPECT_EQ(ParseError<Operator_J>("3 J"), syntax);
    EXPECT_EQ(ParseError<Operator_J>("-1 J"), syntax);
    // A text with a decimal point is no integer's text.
    const std::string notAnInteger = Vantrelle::Bastra::GetErrorCodeString(Vantrelle::Bastra::wrongFormat);
    // Two codes with similar names are in play: this one belongs to the Bastra library and is
    // given for a decimal point, even in 1.0, while ERR_WRONG_FORMAT is given for a number too
    // large to convert.
    EXPECT_EQ(ParseError<Operator_J>("1.0 J"), notAnInteger);
    EXPECT_EQ(ParseError<Operator_J>("1.5 J"), notAnInteger);
    EXPECT_EQ(ParseError<Operator_J>("99999999999999999999999 J"), wrongFormat);
    // 4294967297 is 2^32 + 1. It fits 64 bits but would become 1, a valid cap, if it were cut to
    // 32 bits before the range check.
    EXPECT_EQ(ParseError<Operator_J>("4294967297 J"), syntax);
    EXPECT_EQ(ParseError<Operator_J>("/Round J"), syntax);
    EXPECT_EQ(ParseError<Operator_j>("3 j"), syntax);
    EXPECT_EQ(ParseError<Operator_j>("-1 j"), syntax);
    EXPECT_EQ(ParseError<Operator_j>("2.0 j"), notAnInteger);
    EXPECT_EQ(ParseError<Operator_d>("[3 /A] 0 d"), syntax);
    EXPECT_EQ(ParseError<Operator_d>("[[3]] 0 d"), syntax);
    // Two operands, so the count passes, but the first is a number where the array must stand.
    EXPECT_EQ(ParseError<Operator_d>("3 2 d"), syntax);
    EXPECT_EQ(ParseError<Operator_d>("[3] [2] d"), syntax);
    EXPECT_EQ(ParseError<Operator_d>("0 [3] d"), syntax);
    // Intent names must match in full and in case; neither a different first letter nor a longer
    // name with a valid beginning is accepted.
    EXPECT_EQ(ParseError<Operator_ri>("/perceptual ri"), syntax);
    EXPECT_EQ(ParseError<Operator_ri>("/Perceptual2 ri"), syntax);
    EXPECT_EQ(ParseError<Operator_ri>("(Perceptual) ri"), syntax);
    EXPECT_EQ(ParseError<Operator_i>("(1) i"), syntax);
    EXPECT_EQ(ParseError<Operator_M>("[1] M"), syntax);
    EXPECT_EQ(ParseError<Operator_gs>("(GS1) gs"), syntax);
    // A number without a finite value.
    EXPECT_EQ(ParseError<Operator_w>(std::string(400, '9') + " w"), wrongFormat);
}

TEST_F(GraphicsStateOperators, ErrorsNameTheConstructorAndCarryNoData)
{
    // Five operands for cm make the count check fail. The untyped operator is built outside the
    // try block, so the error caught below comes from the constructor.
    const COS::Content::Operator op = Untyped("1 0 0 1 0 cm");
    try {
        Operator_cm cm(op, PDF_1_7, false);
        // Reached only when the constructor accepts the input. FAIL records the failure and
        // returns, so the handler does not see it.
        FAIL() << "no error";
    } catch (const Bastra::Errors& errors) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors.front().data.empty());
        // Must stop the test on null, because the next line builds a std::string from this
        // pointer.
        ASSERT_NE(errors.front().function, nullptr);
        // Searching for the class name leaves the exact form of the function text open.
        EXPECT_NE(std::string(errors.front().function).find("Operator_cm"), std::string::npos);
    }
}

TEST_F(GraphicsStateOperators, BuiltOperatorsAndTheirInitialValues)
{
    // A default cm is the identity matrix, so writing it unchanged has no effect on the
    // coordinates.
    const Operator_cm identity;
    EXPECT_EQ(Write(identity), "1 0 0 1 0 0 cm ");
    EXPECT_EQ(Write(Operator_cm(2, 0, 0, 2, 10.25, -5)), "2 0 0 2 10.25 -5 cm ");
    EXPECT_TRUE(Operator_d().m_DashArray.empty());
    EXPECT_EQ(Write(Operator_d({4, 0.5}, 2)), "[ 4 0.5 ] 2 d ");
    EXPECT_TRUE(Operator_gs().m_Name.empty());
    EXPECT_EQ(Write(Operator_J(Operator_J::RoundCap)), "1 J ");
    EXPECT_EQ(Write(Operator_j(Operator_j::BevelJoin)), "2 j ");
    EXPECT_EQ(Write(Operator_M(4)), "4 M ");
    EXPECT_EQ(Write(Operator_i(0.5)), "0.5 i ");
    EXPECT_EQ(Write(Operator_ri(Operator_ri::Saturation)), "/Saturation ri ");
    EXPECT_EQ(Write(Operator_gs("GS7")), "/GS7 gs ");

    // An intent that parsing never produces is written as the empty name.
    Operator_ri odd;
    odd.m_RenderingIntent = static_cast<Operator_ri::RenderingIntent>(7);
    COS::Content::Operator out;
    // SaveSerialize is called directly, since the kind and the text of the operand are inspected
    // here rather than the written bytes.
    odd.SaveSerialize(out);
    ASSERT_EQ(out.operands.size(), 1u);
    EXPECT_EQ(out.operands[0]->kind, COS::Object::Type::Name);
    EXPECT_EQ(out.operands[0]->valueText, "");
    // 7 lies above the last intent, 3, and -1 below the first, 0, so both ends of the range are
    // covered.
    odd.m_RenderingIntent = static_cast<Operator_ri::RenderingIntent>(-1);
    // Reuses the target. This relies on SaveSerialize dropping the earlier operand; otherwise
    // operands[0] would still be the one written for 7.
    odd.SaveSerialize(out);
    EXPECT_EQ(out.operands[0]->valueText, "");

    // A NUL in a name cannot be written.
    EXPECT_EQ(ErrorCodeOf([] { Write(Operator_gs(std::string("A\0B", 3))); }),
              CodeText(ERR_WRONG_PARAM));
}

TEST_F(GraphicsStateOperators, SaveSerializeReplacesWhatTheTargetHeld)
{
    // Starts from an operator with another keyword and two operands, so that anything left over
    // would be seen.
    COS::Content::Operator out = Untyped("/F1 12 Tf");
    // q adds no operands of its own, so an empty list afterwards can only come from clearing the
    // old one.
    Operator_q().SaveSerialize(out);
    EXPECT_EQ(out.keyword, "q");
    EXPECT_TRUE(out.operands.empty());
    Operator_w(3).SaveSerialize(out);
    EXPECT_EQ(out.keyword, "w");
    ASSERT_EQ(out.operands.size(), 1u);
    EXPECT_EQ(out.operands[0]->valueText, "3");
}

} // namespace
} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
