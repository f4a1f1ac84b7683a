/*
 * Checks the colour and shading operators from both sides: bytes parsed into typed operators and
 * written back, and operators built by hand and then written. Tables drive the two largest tests;
 * a row carries its parser as a function, so one loop serves all the classes. NameOf and NumbersOf
 * flatten a parsed operator into one name and one list of numbers to compare with the row. The
 * other tests cover categories, the data carried by errors, values that cannot be written, and
 * reuse of a serialization target.
 */
#include "Folvex/ADP/Content/ColorOperators.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {
namespace {

using namespace Testing;

class ColorOperators : public InitializedTest
{
};

// Parses as T reading strictly as PDF 1.2, the highest minimum of the family.
template <class T>
std::unique_ptr<Operator> ParseStrict12(const COS::Content::Operator& op)
{
    // The address of a constructor cannot be taken, so this wrapper gives each class a plain
    // function that a table row can hold.
    return std::unique_ptr<Operator>(new T(op, PDF_1_2, true));
}

// The name member of the operator ("" for the classes without one).
std::string NameOf(const Operator& op)
{
    // The casts are unchecked and rest on m_Type alone, so each case must name the class that
    // carries that type code. The strings are returned by value and outlive the operator.
    switch (op.m_Type) {
    case OperatorType_CS: return static_cast<const Operator_CS&>(op).m_ColorSpace;
    case OperatorType_cs: return static_cast<const Operator_cs&>(op).m_ColorSpace;
    case OperatorType_SCN: return static_cast<const Operator_SCN&>(op).m_Pattern;
    case OperatorType_scn: return static_cast<const Operator_scn&>(op).m_Pattern;
    case OperatorType_sh: return static_cast<const Operator_sh&>(op).m_Shading;
    default: return "";
    }
}

// The count, then the used components.
template <class T>
std::vector<double> CountAndComponents(const Operator& op)
{
    const T& sc = static_cast<const T&>(op);
    // The braces make a list of one element, the count; parentheses would make that many zeros.
    // Braces refuse the narrowing from std::uint8_t to double, hence the cast.
    std::vector<double> numbers{static_cast<double>(sc.m_ComponentCount)};
    // Stays inside the array only for counts up to 4, which the parse constructor ensures. 0.5 sc
    // gives {1, 0.5}; the three unused slots are left out.
    numbers.insert(numbers.end(), sc.m_Components.begin(),
                   sc.m_Components.begin() + sc.m_ComponentCount);
    return numbers;
}

// The number members in order; for SC and sc the count comes first.
std::vector<double> NumbersOf(const Operator& op)
{
    // Members are listed in operand order, so a constructor that mixed up two of them would differ
    // from the row. CS, cs and sh have no numbers and fall to the empty list.
    switch (op.m_Type) {
    case OperatorType_SC: return CountAndComponents<Operator_SC>(op);
    case OperatorType_sc: return CountAndComponents<Operator_sc>(op);
    case OperatorType_SCN: return static_cast<const Operator_SCN&>(op).m_Components;
    case OperatorType_scn: return static_cast<const Operator_scn&>(op).m_Components;
    case OperatorType_G: return {static_cast<const Operator_G&>(op).m_Gray};
    case OperatorType_g: return {static_cast<const Operator_g&>(op).m_Gray};
    case OperatorType_RG: {
        const auto& rg = static_cast<const Operator_RG&>(op);
        return {rg.m_Red, rg.m_Green, rg.m_Blue};
    }
    case OperatorType_rg: {
        const auto& rg = static_cast<const Operator_rg&>(op);
        return {rg.m_Red, rg.m_Green, rg.m_Blue};
    }
    case OperatorType_K: {
        const auto& k = static_cast<const Operator_K&>(op);
        return {k.m_Cyan, k.m_Magenta, k.m_Yellow, k.m_Black};
    }
    case OperatorType_k: {
        const auto& k = static_cast<const Operator_k&>(op);
        return {k.m_Cyan, k.m_Magenta, k.m_Yellow, k.m_Black};
    }
    default: return {};
    }
}

// One operator as bytes, what it must parse to, and how it must be written. The written text ends
// in the space after the keyword and may differ from the bytes read.
struct ColorRow
{
    std::string bytes;
    std::function<std::unique_ptr<Operator>(const COS::Content::Operator&)> parse;
    OperatorType type;
    std::vector<double> numbers;
    std::string name;
    std::string written;
};

TEST_F(ColorOperators, ReadAndWrittenBack)
{
    // /CS#200 holds the escape #20, a space, and then the digit 0, so the name is CS 0 and the
    // space is escaped again on writing. 0.30 comes back as 0.3 and .5 as 0.5, while a third given
    // with fifteen decimals is written with ten. The SC and sc rows list the count before the
    // components; the SCN and scn rows have no count.
    const ColorRow rows[] = {
        {"/DeviceRGB CS", ParseStrict12<Operator_CS>, OperatorType_CS, {}, "DeviceRGB",
         "/DeviceRGB CS "},
        {"/Pattern cs", ParseStrict12<Operator_cs>, OperatorType_cs, {}, "Pattern", "/Pattern cs "},
        {"/CS#200 cs", ParseStrict12<Operator_cs>, OperatorType_cs, {}, "CS 0", "/CS#200 cs "},
        {"0.5 sc", ParseStrict12<Operator_sc>, OperatorType_sc, {1, 0.5}, "", "0.5 sc "},
        {"0.1 0.2 0.30 SC", ParseStrict12<Operator_SC>, OperatorType_SC, {3, 0.1, 0.2, 0.3}, "",
         "0.1 0.2 0.3 SC "},
        {"0 0 0 1 sc", ParseStrict12<Operator_sc>, OperatorType_sc, {4, 0, 0, 0, 1}, "",
         "0 0 0 1 sc "},
        // Components are kept as read, outside 0..1 too.
        {"-1 2 300 SC", ParseStrict12<Operator_SC>, OperatorType_SC, {3, -1, 2, 300}, "",
         "-1 2 300 SC "},
        {"/P1 scn", ParseStrict12<Operator_scn>, OperatorType_scn, {}, "P1", "/P1 scn "},
        {"0.5 /P1 scn", ParseStrict12<Operator_scn>, OperatorType_scn, {0.5}, "P1", "0.5 /P1 scn "},
        {"1 2 3 4 5 6 SCN", ParseStrict12<Operator_SCN>, OperatorType_SCN, {1, 2, 3, 4, 5, 6}, "",
         "1 2 3 4 5 6 SCN "},
        {"0.25 SCN", ParseStrict12<Operator_SCN>, OperatorType_SCN, {0.25}, "", "0.25 SCN "},
        // The empty name is no pattern: written back without it.
        {"0.25 / scn", ParseStrict12<Operator_scn>, OperatorType_scn, {0.25}, "", "0.25 scn "},
        // Alone, it stays: "scn" without operands could not be read again.
        {"/ scn", ParseStrict12<Operator_scn>, OperatorType_scn, {}, "", "/ scn "},
        {"1.5 g", ParseStrict12<Operator_g>, OperatorType_g, {1.5}, "", "1.5 g "},
        {"0 G", ParseStrict12<Operator_G>, OperatorType_G, {0}, "", "0 G "},
        {"-1 0 2 rg", ParseStrict12<Operator_rg>, OperatorType_rg, {-1, 0, 2}, "", "-1 0 2 rg "},
        {"1 .5 0 RG", ParseStrict12<Operator_RG>, OperatorType_RG, {1, 0.5, 0}, "", "1 0.5 0 RG "},
        {"0 0 0 1 K", ParseStrict12<Operator_K>, OperatorType_K, {0, 0, 0, 1}, "", "0 0 0 1 K "},
        {"0.1 0.2 0.3 0.4 k", ParseStrict12<Operator_k>, OperatorType_k, {0.1, 0.2, 0.3, 0.4}, "",
         "0.1 0.2 0.3 0.4 k "},
        {"0.333333333333333 g", ParseStrict12<Operator_g>, OperatorType_g, {0.333333333333333}, "",
         "0.3333333333 g "},
        {"/Sh1 sh", ParseStrict12<Operator_sh>, OperatorType_sh, {}, "Sh1", "/Sh1 sh "},
    };
    for (const ColorRow& row : rows) {
        SCOPED_TRACE(row.bytes);
        const std::unique_ptr<Operator> op = row.parse(Untyped(row.bytes));
        EXPECT_EQ(op->m_Type, row.type);
        const std::vector<double> numbers = NumbersOf(*op);
        // Must end the test on a mismatch: the loop below indexes both lists with one counter and
        // could run past the end of the row's list.
        ASSERT_EQ(numbers.size(), row.numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i)
            EXPECT_DOUBLE_EQ(numbers[i], row.numbers[i]) << i;
        EXPECT_EQ(NameOf(*op), row.name);
        // Compared as text, here and after the second reading below, so the shortened third counts
        // as stable: its ten decimals are read and the same ten are written.
        EXPECT_EQ(Write(*op), row.written);
        // What was written reads back to the same operator.
        EXPECT_EQ(Write(*row.parse(Untyped(row.written))), row.written);
        // None of them paints a path or text.
        EXPECT_EQ(dynamic_cast<const DrawingOperator*>(op.get()), nullptr);
        // Keywords are exact; the count is checked next.
        EXPECT_EQ(ErrorCodeOf([&] { row.parse(Untyped("1 Tj")); }), CodeText(ERR_WRONG_PARAM));
        // Five numbers in front turn 0.5 sc and 1.5 g into six operands, which their counts
        // refuse. SCN and scn take them, since any quantity of numbers may stand before the
        // pattern: 1 2 3 4 5 /P1 scn parses.
        EXPECT_EQ(ErrorCodeOf([&] { row.parse(Untyped("1 2 3 4 5 " + row.bytes)); }),
                  row.type == OperatorType_SCN || row.type == OperatorType_scn
                      ? ""
                      : CodeText(ERR_PDF_SYNTAX));
    }
}

// Selecting a colour space does not count as a colour operator, while setting components does, and
// so do G and k, which do both. sh paints, yet is neither a colour nor an image-showing operator.
TEST_F(ColorOperators, Categories)
{
    EXPECT_FALSE(Operator_CS().IsColorOperator());
    EXPECT_FALSE(Operator_cs().IsColorOperator());
    EXPECT_FALSE(Operator_sh().IsColorOperator());
    EXPECT_TRUE(Operator_SC().IsColorOperator());
    EXPECT_TRUE(Operator_scn().IsColorOperator());
    EXPECT_TRUE(Operator_G().IsColorOperator());
    EXPECT_TRUE(Operator_k().IsColorOperator());
    EXPECT_FALSE(Operator_sh().IsImageShowingOperator());
}

// One operator read with a given version and strictness, and the code it must fail with. Only the
// error is compared, so parse returns nothing.
struct CheckRow
{
    std::string bytes;
    std::function<void(const COS::Content::Operator&, PDFVersion, bool)> parse;
    PDFVersion version;
    bool strict;
    ErrorCode expected; // ERR_NO_ERROR-like 0: accepted
};

template <class T>
void Build(const COS::Content::Operator& op, PDFVersion version, bool strict)
{
    T parsed(op, version, strict);
}

TEST_F(ColorOperators, CheckOrder)
{
    // Marks a row that must be accepted; the loop turns it into the empty string that ErrorCodeOf
    // gives when nothing was thrown.
    const ErrorCode ok = static_cast<ErrorCode>(0);
    // Rows with two faults pin down the order, as they expect the code of the check that runs
    // first. CS without an operand at strict PDF 1.0 breaks count and version and gives the syntax
    // error, so the count goes first. 1 /A 3 SC has a valid count; it gives the version error at
    // strict PDF 1.0 and the syntax error at PDF 1.7, so kinds go last. The last two rows use a 1
    // with 400 zeros, while a double ends near 1.8 times 10 to the power 308.
    const CheckRow rows[] = {
        // Keyword first, case-sensitive.
        {"/DeviceRGB cs", Build<Operator_CS>, PDF_1_0, true, ERR_WRONG_PARAM},
        {"1 G", Build<Operator_g>, PDF_1_7, false, ERR_WRONG_PARAM},
        {"1 SC", Build<Operator_SCN>, PDF_1_7, false, ERR_WRONG_PARAM},
        {"1 SCN", Build<Operator_SC>, PDF_1_7, false, ERR_WRONG_PARAM},
        {"/Sh1 SH", Build<Operator_sh>, PDF_1_7, false, ERR_WRONG_PARAM},
        // CS and cs: PDF 1.1 when strict; the count before the version, the
        // kind after it.
        {"/DeviceRGB CS", Build<Operator_CS>, PDF_1_0, true, ERR_PDF_UNSUPPORTED_FEATURE},
        {"/DeviceRGB CS", Build<Operator_CS>, PDF_1_1, true, ok},
        {"/DeviceRGB CS", Build<Operator_CS>, PDF_1_0, false, ok},
        {"/DeviceRGB cs", Build<Operator_cs>, PDF_1_0, true, ERR_PDF_UNSUPPORTED_FEATURE},
        {"CS", Build<Operator_CS>, PDF_1_0, true, ERR_PDF_SYNTAX},
        {"/A /B cs", Build<Operator_cs>, PDF_1_0, true, ERR_PDF_SYNTAX},
        {"(DeviceRGB) CS", Build<Operator_CS>, PDF_1_0, true, ERR_PDF_UNSUPPORTED_FEATURE},
        {"(DeviceRGB) CS", Build<Operator_CS>, PDF_1_1, true, ERR_PDF_SYNTAX},
        {"1 cs", Build<Operator_cs>, PDF_1_7, false, ERR_PDF_SYNTAX},
        // SC and sc: 1, 3 or 4 numbers; PDF 1.1 when strict.
        {"sc", Build<Operator_sc>, PDF_1_0, true, ERR_PDF_SYNTAX},
        {"1 2 sc", Build<Operator_sc>, PDF_1_0, true, ERR_PDF_SYNTAX},
        {"1 2 3 4 5 sc", Build<Operator_sc>, PDF_1_0, true, ERR_PDF_SYNTAX},
        {"1 2 sc", Build<Operator_sc>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"1 2 3 sc", Build<Operator_sc>, PDF_1_0, true, ERR_PDF_UNSUPPORTED_FEATURE},
        {"1 2 3 SC", Build<Operator_SC>, PDF_1_0, true, ERR_PDF_UNSUPPORTED_FEATURE},
        {"1 2 3 sc", Build<Operator_sc>, PDF_1_1, true, ok},
        {"1 sc", Build<Operator_sc>, PDF_1_0, false, ok},
        {"1 /A 3 SC", Build<Operator_SC>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"1 /A 3 SC", Build<Operator_SC>, PDF_1_0, true, ERR_PDF_UNSUPPORTED_FEATURE},
        {"1 2 /P1 sc", Build<Operator_sc>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"(1) sc", Build<Operator_sc>, PDF_1_7, false, ERR_PDF_SYNTAX},
        // SCN and scn: at least one operand; PDF 1.2 when strict; numbers,
        // then at most one name, last.
        {"scn", Build<Operator_scn>, PDF_1_0, true, ERR_PDF_SYNTAX},
        {"scn", Build<Operator_scn>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"/P1 SCN", Build<Operator_SCN>, PDF_1_1, true, ERR_PDF_UNSUPPORTED_FEATURE},
        {"/P1 SCN", Build<Operator_SCN>, PDF_1_0, true, ERR_PDF_UNSUPPORTED_FEATURE},
        {"/P1 SCN", Build<Operator_SCN>, PDF_1_2, true, ok},
        {"/P1 SCN", Build<Operator_SCN>, PDF_1_0, false, ok},
        {"(x) scn", Build<Operator_scn>, PDF_1_1, true, ERR_PDF_UNSUPPORTED_FEATURE},
        {"(x) scn", Build<Operator_scn>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"/P1 0.5 scn", Build<Operator_scn>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"/P1 /P2 scn", Build<Operator_scn>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"0.5 (x) scn", Build<Operator_scn>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"0.5 [1] /P1 scn", Build<Operator_scn>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"true scn", Build<Operator_scn>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"null scn", Build<Operator_scn>, PDF_1_7, false, ERR_PDF_SYNTAX},
        // The device colours and sh: fixed counts, no minimum version.
        {"1 g", Build<Operator_g>, PDF_1_0, true, ok},
        {"1 2 3 RG", Build<Operator_RG>, PDF_1_0, true, ok},
        {"0 0 0 1 K", Build<Operator_K>, PDF_1_0, true, ok},
        {"/Sh1 sh", Build<Operator_sh>, PDF_1_0, true, ok},
        {"/Sh1 sh", Build<Operator_sh>, PDF_1_7, true, ok},
        {"g", Build<Operator_g>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"1 2 g", Build<Operator_g>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"/A g", Build<Operator_g>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"1 2 rg", Build<Operator_rg>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"1 2 3 4 rg", Build<Operator_rg>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"1 (2) 3 RG", Build<Operator_RG>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"0 0 1 k", Build<Operator_k>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"0 0 0 /A K", Build<Operator_K>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"sh", Build<Operator_sh>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"(Sh1) sh", Build<Operator_sh>, PDF_1_7, false, ERR_PDF_SYNTAX},
        {"/Sh1 /Sh2 sh", Build<Operator_sh>, PDF_1_7, false, ERR_PDF_SYNTAX},
        // A number too large for a double is malformed, not infinite.
        {"1" + std::string(400, '0') + " g", Build<Operator_g>, PDF_1_7, false, ERR_WRONG_FORMAT},
        {"1" + std::string(400, '0') + ".5 scn", Build<Operator_scn>, PDF_1_7, false,
         ERR_WRONG_FORMAT},
    };
    for (const CheckRow& row : rows) {
        // The same bytes occur in several rows, so the trace needs version and strictness to tell
        // them apart.
        SCOPED_TRACE(row.bytes + " version " + std::to_string(row.version) +
                     (row.strict ? " strict" : ""));
        // Done outside the measured call, so an error in splitting the bytes is not taken for one
        // of the constructor. The numbers too large for a double therefore pass this step and fail
        // only when the constructor reads them.
        const COS::Content::Operator op = Untyped(row.bytes);
        EXPECT_EQ(ErrorCodeOf([&] { row.parse(op, row.version, row.strict); }),
                  row.expected == ok ? std::string() : CodeText(row.expected));
    }
}

TEST_F(ColorOperators, ParseErrorsCarryNoData)
{
    try {
        // The first name is not the last operand, so it is read as a number and fails.
        Parse<Operator_scn>("/P1 /P2 scn");
        FAIL() << "no error";
    } catch (const Bastra::Errors& errors) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors.front().data.empty());
    }
}

// The data items of the error that call throws (a test failure when it throws
// nothing).
template <class Call>
std::vector<std::wstring> ErrorData(Call call)
{
    try {
        call();
    } catch (const Bastra::Errors& errors) {
        // EXPECT and ADD_FAILURE are used because ASSERT and FAIL return without a value, which
        // does not compile in a function that returns one.
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front().code, CodeText(ERR_WRONG_PARAM));
        return std::vector<std::wstring>(errors.front().data.begin(), errors.front().data.end());
    }
    ADD_FAILURE() << "no error";
    return {};
}

TEST_F(ColorOperators, ComponentValueConstructorMakesOnlyReadableOperators)
{
    EXPECT_EQ(Write(Operator_SC({0.1, 0.2, 0.3})), "0.1 0.2 0.3 SC ");
    EXPECT_EQ(Write(Operator_sc({0.5})), "0.5 sc ");
    EXPECT_EQ(Write(Operator_sc({0, 0.25, 0.5, 1})), "0 0.25 0.5 1 sc ");
    // Four is the largest count, so index 3 is the last slot; a copy loop that stopped short would
    // leave 0 there.
    const Operator_sc four({0, 0.25, 0.5, 1});
    EXPECT_EQ(four.m_ComponentCount, 4);
    EXPECT_EQ(four.m_Components[3], 1);
    // What they write reads back, strictly too.
    EXPECT_EQ(Write(Parse<Operator_SC>(Write(Operator_SC({0.1, 0.2, 0.3})), PDF_1_1, true)),
              "0.1 0.2 0.3 SC ");

    // More than four slots, and counts no reader accepts, are refused when
    // made, with the count as data item.
    for (std::size_t count : {0u, 2u, 5u, 7u}) {
        SCOPED_TRACE(count);
        const std::vector<double> components(count, 0.5);
        // The variable needs its name: Operator_SC(components) as a statement would declare a new
        // variable called components, built by the default constructor, and nothing would throw.
        EXPECT_EQ(ErrorData([&] { Operator_SC sc(components); }),
                  std::vector<std::wstring>{std::to_wstring(count)});
        EXPECT_EQ(ErrorData([&] { Operator_sc sc(components); }),
                  std::vector<std::wstring>{std::to_wstring(count)});
    }

    // A count set by hand is checked when written: never past the slots.
    Operator_SC unset;
    EXPECT_EQ(unset.m_ComponentCount, 0);
    EXPECT_EQ(ErrorData([&] { Write(unset); }), std::vector<std::wstring>{L"0"});
    Operator_sc odd({1, 2, 3});
    // The slots keep 1, 2, 3 from here on and only the count changes. 2 would fit the slots but no
    // reader accepts it, 200 lies far past them, and with 1 just the first slot is written.
    odd.m_ComponentCount = 2;
    EXPECT_EQ(ErrorData([&] { Write(odd); }), std::vector<std::wstring>{L"2"});
    odd.m_ComponentCount = 200;
    EXPECT_EQ(ErrorData([&] { Write(odd); }), std::vector<std::wstring>{L"200"});
    odd.m_ComponentCount = 1;
    EXPECT_EQ(Write(odd), "1 sc ");
}

TEST_F(ColorOperators, BuiltOperatorsAndInitialValues)
{
    EXPECT_TRUE(Operator_CS().m_ColorSpace.empty());
    EXPECT_TRUE(Operator_sh().m_Shading.empty());
    EXPECT_TRUE(Operator_scn().m_Components.empty());
    EXPECT_TRUE(Operator_scn().m_Pattern.empty());
    // The type code comes from the template argument, so operators built without any value carry
    // it too.
    EXPECT_EQ(Operator_cs().m_Type, OperatorType_cs);
    EXPECT_EQ(Operator_SCN().m_Type, OperatorType_SCN);
    EXPECT_EQ(Operator_RG().m_Type, OperatorType_RG);

    EXPECT_EQ(Write(Operator_CS("DeviceCMYK")), "/DeviceCMYK CS ");
    EXPECT_EQ(Write(Operator_cs("Cs1")), "/Cs1 cs ");
    // Two components are allowed here, though sc would refuse that count.
    EXPECT_EQ(Write(Operator_scn({0.1, 0.2}, "P2")), "0.1 0.2 /P2 scn ");
    EXPECT_EQ(Write(Operator_SCN({1}, "")), "1 SCN ");
    // Without components the pattern is written even when empty, so that the
    // operator keeps the operand it needs.
    EXPECT_EQ(Write(Operator_SCN()), "/ SCN ");
    EXPECT_EQ(Write(Parse<Operator_SCN>("/ SCN")), "/ SCN ");
    EXPECT_EQ(Write(Operator_G(0.5)), "0.5 G ");
    EXPECT_EQ(Write(Operator_g(1)), "1 g ");
    EXPECT_EQ(Write(Operator_RG(1, 0, 0)), "1 0 0 RG ");
    EXPECT_EQ(Write(Operator_rg(0, 0.5, 1)), "0 0.5 1 rg ");
    EXPECT_EQ(Write(Operator_K(0, 0, 0, 1)), "0 0 0 1 K ");
    EXPECT_EQ(Write(Operator_k(0.1, 0, 0, 0)), "0.1 0 0 0 k ");
    EXPECT_EQ(Write(Operator_sh("Sh2")), "/Sh2 sh ");

    // A copy is the same value.
    const Operator_scn scn = Parse<Operator_scn>("0.5 0.25 /P1 scn");
    const Operator_scn copy(scn);
    EXPECT_EQ(Write(copy), "0.5 0.25 /P1 scn ");
    const Operator_SC sc = Parse<Operator_SC>("0.1 0.2 0.3 SC");
    Operator_SC assigned;
    // Assignment must bring the count over with the slots: assigned starts at count 0, with which
    // it could not be written.
    assigned = sc;
    EXPECT_EQ(Write(assigned), "0.1 0.2 0.3 SC ");

    // A NUL in a name cannot be written; a number that is not finite neither.
    const std::string nul("A\0B", 3);
    // The explicit length 3 keeps the NUL and the B; without it the string would end after the A
    // and be written without an error. The constructors store names unchecked, so the exception
    // comes from writing.
    EXPECT_EQ(ErrorCodeOf([&] { Write(Operator_CS(nul)); }), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(ErrorCodeOf([&] { Write(Operator_sh(nul)); }), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(ErrorCodeOf([&] { Write(Operator_scn({}, nul)); }), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(ErrorCodeOf([] { Write(Operator_g(std::numeric_limits<double>::quiet_NaN())); }),
              CodeText(ERR_WRONG_PARAM));
    // The constructor checks just the count, which is 1 here, so infinity is stored and refused
    // only on writing.
    EXPECT_EQ(ErrorCodeOf([] {
                  Write(Operator_sc({std::numeric_limits<double>::infinity()}));
              }),
              CodeText(ERR_WRONG_PARAM));
}

TEST_F(ColorOperators, SaveSerializeReplacesWhatTheTargetHeld)
{
    // Starts with nine operands, so that any left over would show in the size checked after each
    // write. The second write goes into the same target and must drop the 0.5 of the first.
    COS::Content::Operator out = Untyped("1 2 3 4 5 6 7 8 /P1 scn");
    Operator_G(0.5).SaveSerialize(out);
    EXPECT_EQ(out.keyword, "G");
    ASSERT_EQ(out.operands.size(), 1u);
    EXPECT_EQ(out.operands[0]->valueText, "0.5");
    Operator_scn lone;
    lone.m_Pattern = "P1";
    lone.SaveSerialize(out);
    EXPECT_EQ(out.keyword, "scn");
    ASSERT_EQ(out.operands.size(), 1u);
    EXPECT_EQ(out.operands[0]->kind, COS::Object::Type::Name);
    EXPECT_EQ(out.operands[0]->valueText, "P1");
}

} // namespace
} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
