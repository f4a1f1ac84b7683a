/*
 * Checks the PostScript calculator from program text to final stack. RunProgram sends a text
 * through StringToLexes, LexesToOps and ExecuteOps and turns either the stack or the thrown error
 * code into one string, so that a test can be a table of programs and expected texts. Describe and
 * FormatReal keep the operand types visible in that string. The tests cover syntax, arithmetic,
 * stack limits and the data items of type errors, and the last one compares results with an
 * installed Ghostscript. The fixture initializes the library first, since number reading depends
 * on it.
 */
#include "PSCalculator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ReaderTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

std::string FormatReal(double value)
{
    // The shortest text that reads back as the same value.
    char text[64];
    // Fifteen digits may be too few, while 17 always identify a double: 90.00000000000009 needs
    // 16.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value || std::isnan(value))
            break;
    }
    return text;
}

// The stack bottom first: integers as decimals, reals with an "r" suffix,
// booleans as true or false.
std::string Describe(const std::vector<PSOperand>& stack)
{
    std::string out;
    for (const PSOperand& operand : stack) {
        if (!out.empty())
            out += ' ';
        // The suffix keeps an integer 3 apart from a real 3: round turns 2.5 into a real but
        // leaves 3 an integer.
        if (operand.type == PSOperand::Integer)
            out += std::to_string(operand.intValue);
        else if (operand.type == PSOperand::Real)
            out += FormatReal(operand.realValue) + "r";
        else
            out += operand.boolValue ? "true" : "false";
    }
    return out;
}

// What a program leaves on an empty stack, or the code of its failure
// (without the library prefix).
std::string RunProgram(const std::string& text)
{
    try {
        std::vector<std::string> lexes;
        StringToLexes(text, lexes);
        std::vector<PSOperator> program;
        // LexesToOps leaves index on the closing brace. What follows is not looked at, so "{ 1 } 2
        // 3 garbage" gives 1.
        size_t index = 0;
        LexesToOps(lexes, index, program);
        std::vector<PSOperand> stack;
        ExecuteOps(program, stack);
        return Describe(stack);
    } catch (const Bastra::Errors& errors) {
        // The data items are dropped here. The "!" keeps an error apart from a stack text, and a
        // code without "::" is kept whole.
        const std::string code = errors.front().code;
        const size_t colons = code.rfind("::");
        return "!" + (colons == std::string::npos ? code : code.substr(colons + 2));
    }
}

// Number reading needs the library's "C" locale.
class PSCalculatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }
};

TEST_F(PSCalculatorTest, LexesSplitAtSeparatorsAndBraces)
{
    // A form feed, "%" and "/" do not split a word, so the last text gives two lexes, while braces
    // split even with no space around them.
    const struct
    {
        const char* text;
        std::vector<std::string> lexes;
    } cases[] = {
        {" \t\r\n", {}},
        {"{1 2 add}", {"{", "1", "2", "add", "}"}},
        {"{dup 0.5 gt{pop 1}if}", {"{", "dup", "0.5", "gt", "{", "pop", "1", "}", "if", "}"}},
        {"a\tb\fc%d/e", {"a", "b\fc%d/e"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lexes{"stale"};
        StringToLexes(c.text, lexes);
        EXPECT_EQ(lexes, c.lexes) << c.text;
    }
}

// The opening brace may be missing, the closing one may not. A procedure must be followed by its
// operator, with exactly one before if and two before ifelse. An integer beyond 32 bits, such as
// 3000000000, is a syntax error and does not become a real.
TEST_F(PSCalculatorTest, ProgramsGiveTheirStackOrTheirError)
{
    // Integer results wrap: 2147483647 + 1 is -2147483648, and abs of that value stays itself,
    // since its positive does not fit. idiv and mod cut toward zero, so -7 and 2 give -3 and -1.
    // Dividing -2147483648 by -1 is refused, as 2147483648 has no 32-bit form. round is the floor
    // of x + 0.5, so -2.5 gives -2, while cvi takes the floor and truncate drops the fraction:
    // -1.5 gives -2 and -1.
    const struct
    {
        // Right shifts fill with zeros: -1 shifted by -28 leaves four bits, 15. A count of -40
        // acts as -8 and leaves 24 bits, 16777215. A NaN differs from itself, so its ne is true,
        // while its gt is false.
        const char* program;
        // roll and copy take their counts off before they check the depth: in "1 2 3 1 roll" only
        // 1 and 2 remain, too few for 3. A roll distance wraps at the group size, so 4 over three
        // values acts as 1. A negative count is a range error for copy and roll but an underflow
        // for index.
        const char* result;
    } cases[] = {
        // Structure and numbers.
        {"", "!ERR_PS_STRUCTURE"},
        {" \t ", "!ERR_PS_STRUCTURE"},
        {"{ 1 2 add }", "3"},
        {"1 2 add }", "3"},
        {"{ 1 2 add", "!ERR_PS_STRUCTURE"},
        {"{ 1 } 2 3 garbage", "1"},
        {"{ true { } if }", ""},
        {"{ { 1 } 2 }", "!ERR_PS_STRUCTURE"},
        {"{ true { 1 } }", "!ERR_PS_STRUCTURE"},
        {"{ true { 1 } { 2 } if }", "!ERR_PS_STRUCTURE"},
        {"{ true { 1 } ifelse }", "!ERR_PS_STRUCTURE"},
        {"{ true { 1 } { 2 } { 3 } ifelse }", "!ERR_PS_STRUCTURE"},
        {"{ if }", "!ERR_PS_STRUCTURE"},
        {"{ false { 1 } { 2 } ifelse true { 3 } if }", "2 3"},
        {"{ 16#FF 8#17 2#101 }", "255 15 5"},
        {"{ 5. 1.e3 -3 .5 2E2 }", "5r 1000r -3 0.5r 200r"},
        {"{ hello }", "!ERR_PS_SYNTAX"},
        {"{ 1x }", "!ERR_PS_SYNTAX"},
        {"{ 99#1 }", "!ERR_PS_SYNTAX"},
        {"{ 3000000000 }", "!ERR_PS_SYNTAX"},
        {"{ 1e999 }", "!ERR_PS_SYNTAX"},
        {"{ nan. }", "!ERR_PS_SYNTAX"},
        {"{ . }", "!wrongParam"},
        {"{ #1 16# }", "!wrongParam"},
        // Arithmetic, with 32-bit wrap and the calculator's own pi.
        {"{ 2147483647 1 add -2147483648 abs -2147483648 neg }", "-2147483648 -2147483648 -2147483648"},
        {"{ 65536 65536 mul -2147483648 1 sub }", "0 2147483647"},
        {"{ 7 2 div 1 0 div -1 0 div }", "3.5r infr -infr"},
        {"{ 7 -2 idiv 7 -2 mod -7 2 idiv -7 2 mod }", "-3 1 -3 -1"},
        {"{ 1 0 idiv }", "!ERR_PS_UNDEFINED_RESULT"},
        {"{ 1 0 mod }", "!ERR_PS_UNDEFINED_RESULT"},
        {"{ -2147483648 -1 idiv }", "!ERR_PS_UNDEFINED_RESULT"},
        {"{ -2147483648 -1 mod }", "!ERR_PS_UNDEFINED_RESULT"},
        {"{ 7.0 2 idiv }", "!ERR_PS_TYPE_CHECK"},
        {"{ 0 1 atan 1 0 atan 0 -1 atan -1 0 atan }", "0r 90.00000000000009r 180.00000000000017r 269.9999999999999r"},
        {"{ 0 0 atan }", "!ERR_PS_RANGE_CHECK"},
        {"{ -8 3 exp 0 -1 exp }", "-512r infr"},
        {"{ -8 0.5 exp }", "!ERR_PS_UNDEFINED_RESULT"},
        {"{ 0 ln }", "!ERR_PS_RANGE_CHECK"},
        {"{ -1 log }", "!ERR_PS_RANGE_CHECK"},
        {"{ -1 sqrt }", "!ERR_PS_RANGE_CHECK"},
        {"{ 0 0 div sqrt }", "!ERR_PS_RANGE_CHECK"},
        {"{ 0 sqrt 100 log 1 ln }", "0r 2r 0r"},
        {"{ 2.5 round 2.4 round -2.5 round -2.6 round -2.4 round 3 round }", "3r 2r -2r -3r -2r 3"},
        {"{ -1.5 cvi -1.5 truncate 3e9 cvi 3e9 truncate 0 0 div cvi }", "-2 -1 -2147483648 -2147483648 -2147483648"},
        {"{ 2.5 ceiling -2.5 floor 4 ceiling 4 cvr 4.5 cvr }", "3r -3r 4 4r 4.5r"},
        {"{ 90 sin 180 cos }", "1r -1r"},
        {"{ 1 31 bitshift -1 -28 bitshift 5 0 bitshift }", "-2147483648 15 5"},
        // Counts of 32 or more are taken modulo 32, their sign kept.
        {"{ 1 32 bitshift -1 -32 bitshift 2 33 bitshift 1 64 bitshift -1 -40 bitshift 8 -33 bitshift }",
         "1 -1 4 1 16777215 4"},
        {"{ 1.0 2 bitshift }", "!ERR_PS_TYPE_CHECK"},
        // Booleans and comparisons.
        {"{ true 1 eq }", "!ERR_PS_TYPE_CHECK"},
        {"{ 1 1.0 eq true true eq 0 0 div dup ne }", "true true true"},
        {"{ 1 2 lt 2.5 2 ge 0 0 div 1 gt 3 3 le }", "true true false true"},
        {"{ true 1 lt }", "!ERR_PS_TYPE_CHECK"},
        {"{ 12 10 and 12 10 or 12 10 xor true false and true false or true true xor }", "8 14 6 false true false"},
        {"{ true 1 and }", "!ERR_PS_TYPE_CHECK"},
        {"{ 0 not true not }", "-1 false"},
        {"{ 1.5 not }", "!ERR_PS_TYPE_CHECK"},
        {"{ 1 { 2 } if }", "!ERR_PS_TYPE_CHECK"},
        // Stack operators.
        {"{ 1 2 3 3 1 roll }", "3 1 2"},
        {"{ 1 2 3 3 -1 roll }", "2 3 1"},
        {"{ 1 2 3 3 4 roll }", "3 1 2"},
        {"{ 1 2 0 5 roll }", "1 2"},
        {"{ 1 2 3 1.0 roll }", "!ERR_PS_TYPE_CHECK"},
        {"{ 1 2 -1 1 roll }", "!ERR_PS_RANGE_CHECK"},
        {"{ 1 2 3 1 roll }", "!ERR_PS_STACK_UNDERFLOW"},
        {"{ 1 2 0 copy 2 copy }", "1 2 1 2"},
        {"{ 1 -1 copy }", "!ERR_PS_RANGE_CHECK"},
        {"{ 1 2 copy }", "!ERR_PS_STACK_UNDERFLOW"},
        {"{ 1 2 3 0 index 2 index }", "1 2 3 3 2"},
        {"{ 1 2 2 index }", "!ERR_PS_STACK_UNDERFLOW"},
        {"{ 1 -1 index }", "!ERR_PS_STACK_UNDERFLOW"},
        {"{ 1 2 exch dup pop }", "2 1"},
        // A bounded stack and nesting.
        {"{ 1 1 copy 2 copy 4 copy 8 copy 16 copy 32 copy 64 copy }", "!ERR_PS_STACK_OVERFLOW"},
    };
    // The last row doubles the stack with each copy, from 1 value up to 64; the final copy would
    // make 128, over the limit of 100.
    for (const auto& c : cases)
        EXPECT_EQ(RunProgram(c.program), c.result) << c.program;

    const char* unary[] = {"abs", "ceiling", "cos", "cvi", "cvr", "floor", "ln", "log", "neg", "round", "sin", "sqrt",
                           "truncate", "not", "dup", "pop", "copy", "index"};
    // copy and index belong here because on an empty stack even their count is missing. The binary
    // operators below get one operand and lack the second.
    for (const char* op : unary)
        EXPECT_EQ(RunProgram(std::string("{ ") + op + " }"), "!ERR_PS_STACK_UNDERFLOW") << op;
    const char* binary[] = {"add", "atan", "div", "exp", "idiv", "mod", "mul", "sub", "and", "bitshift", "eq", "ge",
                            "gt", "le", "lt", "ne", "or", "xor", "exch", "roll"};
    for (const char* op : binary)
        EXPECT_EQ(RunProgram(std::string("{ 1 ") + op + " }"), "!ERR_PS_STACK_UNDERFLOW") << op;
    const char* numeric[] = {"abs", "ceiling", "cos", "cvi", "cvr", "floor", "ln", "neg", "round", "sin", "sqrt"};
    for (const char* op : numeric)
        EXPECT_EQ(RunProgram(std::string("{ true ") + op + " }"), "!ERR_PS_TYPE_CHECK") << op;

    // 100 values fit; the 101st does not.
    std::string full = "{";
    for (int i = 0; i < 100; ++i)
        full += " 1";
    // 99 values remain, each one character, with 98 spaces between them: 197.
    EXPECT_EQ(RunProgram(full + " pop }").size(), 99u * 2 - 1);
    EXPECT_EQ(RunProgram(full + " 1 }"), "!ERR_PS_STACK_OVERFLOW");
    // Procedures nest up to a limit.
    std::string nested = "{";
    // The outermost brace does not count as nesting, so 64 procedures fit inside it.
    for (unsigned i = 0; i < c_PSMaxNesting; ++i)
        nested += " true {";
    std::string closing;
    for (unsigned i = 0; i < c_PSMaxNesting; ++i)
        closing += " 1 } if";
    // Each level leaves one 1 on the stack, 64 in all: 64 characters and 63 spaces make 127.
    EXPECT_EQ(RunProgram(nested + closing + " }").size(), c_PSMaxNesting * 2 - 1);
    EXPECT_EQ(RunProgram(nested + " true { 1 } if" + closing + " }"), "!ERR_PS_STRUCTURE");
}

TEST_F(PSCalculatorTest, ABooleanReadAsARealCarriesItsType)
{
    const Bastra::Errors errors = Bastra::ExpectErrors([] { PSOperand::MakeBoolean(true).AsReal(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().code, GetErrorCodeString(ERR_PS_TYPE_CHECK));
    ASSERT_EQ(errors.front().data.size(), 1u);
    // The data item is the type of the operand found, 2 for a boolean.
    EXPECT_EQ(errors.front().data.front(), L"2");
    // Arithmetic that gives a real reads its operands the same way.
    for (const char* program : {"{ true 1 add }", "{ 1 true mul }", "{ true 1 sub }", "{ 1.5 false add }",
                                "{ true 2 exp }", "{ true 2 div }", "{ true cvr }"}) {
        // The steps of RunProgram are repeated because it gives back only the code, and this test
        // needs the data item too.
        const Bastra::Errors failure = Bastra::ExpectErrors([&] {
            std::vector<std::string> lexes;
            StringToLexes(program, lexes);
            std::vector<PSOperator> ops;
            size_t index = 0;
            LexesToOps(lexes, index, ops);
            std::vector<PSOperand> stack;
            ExecuteOps(ops, stack);
        });
        ASSERT_EQ(failure.size(), 1u) << program;
        EXPECT_EQ(failure.front().code, GetErrorCodeString(ERR_PS_TYPE_CHECK)) << program;
        ASSERT_EQ(failure.front().data.size(), 1u) << program;
        EXPECT_EQ(failure.front().data.front(), L"2") << program;
    }
}

// Ghostscript runs the same programs: results agree (it computes in single
// precision) and failures carry the same names. The programs stay clear of
// what the calculator does its own way (integer overflow, cvi of negative
// fractions, truncate giving an integer, right shifts of negative values,
// division by zero, atan of 0 0, its pi).
TEST_F(PSCalculatorTest, ResultsAgreeWithGhostscript)
{
    if (!COS::Testing::HaveTool("gs"))
        GTEST_SKIP() << "gs is not installed";
    const char* programs[] = {
        "3 4 add", "3.5 4 add", "10 3 sub", "2.5 -4 mul", "7 2 div", "-7 2 div", "17 5 idiv", "-17 5 idiv",
        "17 -5 mod", "-17 5 mod", "-4 abs", "-4.25 abs", "4 neg", "2.5 neg", "3.2 ceiling", "-3.2 ceiling",
        "3.7 floor", "-3.7 floor", "3.5 round", "-3.5 round", "3.49 round",
        "3.9 cvi", "7 cvr", "2 sqrt", "10 ln", "1000 log", "2 10 exp", "2 0.5 exp", "-2 3 exp", "30 sin",
        "60 cos", "1 1 atan", "-1 1 atan", "1 -1 atan", "3 4 atan", "12 10 and", "12 10 or", "12 10 xor",
        "true false xor", "5 not", "true not", "1 4 bitshift", "256 -4 bitshift", "1 1 eq",
        "1 1.0 eq", "1 2 ne", "2 1 gt", "1 1 ge", "1.5 2 lt", "2 2 le", "1 2 3 3 1 roll", "1 2 3 4 5 5 -2 roll",
        "1 2 3 2 copy add add add", "1 2 3 1 index add", "1 2 exch sub", "1 2 dup mul add",
        "0.3 dup 0.5 gt { 2 mul } { 3 mul } ifelse", "0.7 dup 0.5 gt { 2 mul } { 3 mul } ifelse",
        "1 true { 1 add } if", "1 false { 1 add } if", "0 ln", "-1 sqrt", "-8 0.5 exp", "0 log", "1 0 idiv",
        "1 0 mod", "1.5 2 idiv", "true 1 add", "1 true lt", "1.5 not", "1 1.5 and", "1 1.5 bitshift", "add",
        "1 exch", "pop", "1 2 index", "1 -1 copy", "1 2 3 -1 1 roll", "1 { 2 } if", "1.5 2 mod",
    };
    const boost::filesystem::path folder =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("calculator-%%%%-%%%%");
    boost::filesystem::create_directories(folder);
    const std::string script = (folder / "programs.ps").string();
    {
        // The inner block closes the stream, so the whole script is written out before gs starts.
        std::ofstream out(script);
        // R runs one program under stopped. A failure prints "!" and the error name, such as
        // "!/typecheck"; success prints the top of the stack, or EMPTY. Both paths end with clear,
        // so the next program starts on an empty stack, and both print one line, which the
        // comparison loop depends on.
        out << "/R { { exec } stopped { (!) print $error /errorname get == clear } "
               "{ count 0 eq { (EMPTY) = } { == } ifelse clear } ifelse } def\n";
        for (const char* program : programs)
            out << "{ " << program << " } R\n";
    }
    // -q keeps the start-up text out, and 2>&1 puts gs's own messages into the output, where a
    // failed check can show them.
    const std::string output =
        COS::Testing::CommandOutput("gs -q -dNODISPLAY -dSAFER -dBATCH '" + script + "' 2>&1");
    // Done before the checks, because a failed ASSERT returns from the test at once.
    boost::filesystem::remove_all(folder);
    std::istringstream lines(output);
    const std::map<std::string, std::string> names = {{"!/typecheck", "!ERR_PS_TYPE_CHECK"},
                                                      {"!/rangecheck", "!ERR_PS_RANGE_CHECK"},
                                                      {"!/stackunderflow", "!ERR_PS_STACK_UNDERFLOW"},
                                                      {"!/undefinedresult", "!ERR_PS_UNDEFINED_RESULT"}};
    for (const char* program : programs) {
        std::string expected;
        // Lines and programs are paired by order alone. Too few lines end the test and print the
        // whole output.
        ASSERT_TRUE(std::getline(lines, expected)) << program << "\n" << output;
        std::string ours = RunProgram(std::string("{ ") + program + " }");
        // Only the top of the stack is compared.
        const size_t space = ours.rfind(' ');
        if (ours[0] != '!' && space != std::string::npos)
            ours = ours.substr(space + 1);
        if (expected[0] == '!') {
            const auto name = names.find(expected);
            EXPECT_EQ(ours, name == names.end() ? expected : name->second) << program;
        } else if (expected == "true" || expected == "false") {
            // Must come before the search for "." and "e", since true and false both contain an
            // "e".
            EXPECT_EQ(ours, expected) << program;
        } else if (expected.find_first_of(".e") != std::string::npos) {
            ASSERT_FALSE(ours.empty()) << program;
            EXPECT_EQ(ours.back(), 'r') << program;
            const double theirs = std::stod(expected);
            // stod stops at the "r" suffix. The allowance grows with the value, about 0.002 for
            // 1024, but never falls below 2e-6, so results near 0 are not held to a precision that
            // single floats lack.
            EXPECT_NEAR(std::stod(ours), theirs, 2e-6 * std::max(1.0, std::fabs(theirs))) << program;
        } else {
            EXPECT_EQ(ours, expected) << program;
        }
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
