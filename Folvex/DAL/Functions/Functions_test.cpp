/*
 * Checks how the functions of a PDF document are evaluated: sampled tables, exponential and
 * stitching functions, and calculator programs. The fixture's helpers build function objects in
 * memory, and the tests then change single fields to reach one rule or refusal at a time.
 * Evaluation goes through Functions::Execute, either over arrays that hold several input sets or
 * over vectors, while One covers a single input and output. Failures are compared as short texts
 * made by FailureOf. The library must be initialized before the fixture's tests run, which the
 * suite setup does once.
 */
#include "Functions.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

// The enum keyword is needed because Function also has a data member called FunctionType, which
// hides the enum's name.
typedef enum ADP::Function::FunctionType Kind;

// The code (without the library prefix) and data items of what an action
// throws; empty when it returns.
template <typename Action>
std::string FailureOf(Action action)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(action);
    if (errors.empty())
        return "";
    // Cuts after the last "::", so "A::B::ERR_X" becomes "ERR_X". Only the first error is
    // described.
    std::string text = errors.front().code.substr(errors.front().code.rfind("::") + 2);
    for (const std::wstring& item : errors.front().data)
        text += " " + std::string(item.begin(), item.end());
    return text;
}

class FunctionsTest : public ::testing::Test
{
protected:
    static std::wstring Data()
    {
        const std::string folder = VANTRELLE_DATA_DIR;
        return std::wstring(folder.begin(), folder.end());
    }
    static void SetUpTestSuite() { ASSERT_TRUE(ADP::Initialize({Data()}, L"", nullptr, nullptr).empty()); }
    static void TearDownTestSuite() { ADP::UnInitialize(); }

    // Domain and Range are flat lists of low and high pairs: four Domain numbers mean two inputs,
    // six Range numbers three outputs.
    static ADP::FunctionPtr Make(Kind kind, std::vector<double> domain, std::vector<double> range = {})
    {
        ADP::FunctionPtr function(new ADP::Function(kind));
        function->Domain = domain;
        function->Range = range;
        return function;
    }
    // The sampled function with samples 0 64 128 192 255 over [0 1].
    static ADP::FunctionPtr Ramp()
    {
        ADP::FunctionPtr f = Make(Kind::Sampled, {0, 1}, {0, 1});
        f->Size = {5};
        f->BitsPerSample = 8;
        // Encode maps 0..1 onto the table indexes 0..4, so input 1 lands exactly on the last of
        // the five samples.
        f->Encode_Sampled = {0, 4};
        f->Decode = {0, 1};
        // The length is given because the first byte is zero, which would otherwise end the text
        // at once.
        f->StreamData = std::string("\x00\x40\x80\xC0\xFF", 5);
        return f;
    }
    // x^N between C0 and C1 over [lo hi].
    static ADP::FunctionPtr Exponential(std::vector<double> c0, std::vector<double> c1, double n, double lo = 0,
                                        double hi = 1)
    {
        ADP::FunctionPtr f = Make(Kind::Exponential, {lo, hi});
        f->C0 = c0;
        f->C1 = c1;
        f->N = n;
        return f;
    }
    static ADP::FunctionPtr Calculator(const std::string& program, std::vector<double> domain,
                                       std::vector<double> range)
    {
        ADP::FunctionPtr f = Make(Kind::PostScriptCalculator, domain, range);
        f->StreamData = program;
        return f;
    }
    // A function of k sub-functions takes k - 1 bounds and k pairs in encode.
    static ADP::FunctionPtr Stitching(std::vector<double> domain, std::vector<ADP::FunctionPtr> subs,
                                      std::vector<double> bounds, std::vector<double> encode)
    {
        ADP::FunctionPtr f = Make(Kind::Stitching, domain);
        for (const ADP::FunctionPtr& sub : subs)
            f->Functions.push_back(sub);
        f->Bounds = bounds;
        f->Encode_Stitching = encode;
        return f;
    }

    double One(ADP::FunctionPtr f, double x) const { return functions.Execute(f, std::vector<double>{x}); }

    Functions functions;
};

TEST(ReadBitsTest, FieldsAreReadBigEndianAcrossBytes)
{
    // Bit 0 is the top bit of the first byte, and end is not included: bits 6 to 9 of B5 3C are 01
    // and 00, giving 4. An empty range gives 0, and a longer one keeps its low 32 bits, so all 40
    // bits give 0x3C123456.
    const std::uint8_t bytes[] = {0xB5, 0x3C, 0x12, 0x34, 0x56};
    const struct
    {
        long long first, end;
        std::uint32_t value;
    } cases[] = {{0, 4, 11}, {4, 12, 0x53}, {0, 16, 0xB53C}, {1, 2, 0}, {2, 3, 1}, {3, 3, 0}, {6, 10, 0x4},
                 {0, 40, 0x3C123456}, {8, 32, 0x3C1234}, {12, 36, 0xC12345}};
    for (const auto& c : cases)
        EXPECT_EQ(Helpers::ReadBits(bytes, c.first, c.end), c.value) << c.first << " " << c.end;
}

TEST_F(FunctionsTest, SampledFunctionsInterpolateTheirTable)
{
    const ADP::FunctionPtr ramp = Ramp();
    // 0.3 maps to index 1.2, a fifth of the way from 64 to 128: 64 + 0.2 * 64 = 76.8.
    EXPECT_DOUBLE_EQ(One(ramp, 0.3), 76.8 / 255);
    EXPECT_EQ(One(ramp, 1.0), 1.0);
    EXPECT_EQ(One(ramp, -2), 0.0);
    EXPECT_EQ(One(ramp, 1.7), 1.0);
    // NaN compares false with both ends of Domain, yet it must give the result of the low end.
    EXPECT_EQ(One(ramp, std::numeric_limits<double>::quiet_NaN()), 0.0);
    ramp->Order = 3;
    EXPECT_DOUBLE_EQ(One(ramp, 0.3), 76.8 / 255);
    ramp->Encode_Sampled = {4, 0};
    EXPECT_EQ(One(ramp, 0), 1.0);
    EXPECT_EQ(One(ramp, 1), 0.0);
    // An Encode or Decode of the wrong length counts as absent.
    ramp->Encode_Sampled = {4};
    // The defaults are 0 to Size - 1 for Encode and Range for Decode. They equal Ramp's own
    // values, so the result is unchanged.
    ramp->Decode = {0, 1, 0};
    EXPECT_DOUBLE_EQ(One(ramp, 0.3), 76.8 / 255);
    // A Domain of zero width maps onto the start of Encode.
    ramp->Domain = {0.5, 0.5};
    // 0.9 clips to 0.5, and scaling by the width of Domain would then be 0 / 0.
    EXPECT_EQ(One(ramp, 0.9), 0.0);

    // Two inputs, two outputs, 16-bit samples: bilinear in each output.
    const ADP::FunctionPtr grid = Make(Kind::Sampled, {0, 1, 0, 1}, {0, 1, -1, 1});
    grid->Size = {2, 2};
    grid->BitsPerSample = 16;
    grid->Encode_Sampled = {0, 1, 0, 1};
    grid->Decode = {0, 1, -1, 1};
    // (i0, i1) -> outputs; output 0 is i0 + 2 i1 over 3, output 1 the reverse.
    const std::uint16_t raw[8] = {0, 65535, 21845, 43690, 43690, 21845, 65535, 0};
    for (std::uint16_t sample : raw) {
        grid->StreamData.push_back(static_cast<char>(sample >> 8));
        grid->StreamData.push_back(static_cast<char>(sample & 0xFF));
    }
    const double in[] = {0.25, 0.5, 1, 1, 0, 0.75};
    double out[6];
    // Six numbers are three sets of two inputs, and each set gives two outputs.
    ASSERT_EQ(functions.Execute(grid, in, 6, out, 6), 6u);
    for (int s = 0; s < 3; ++s) {
        // The table is linear in both inputs, so interpolation reproduces the formula: the first
        // set gives (0.25 + 1) / 3, about 0.4167, and Decode turns the reversed output into 1 - 2
        // * 0.4167, about 0.1667.
        const double expected = (in[2 * s] + 2 * in[2 * s + 1]) / 3;
        EXPECT_NEAR(out[2 * s], expected, 1e-12) << s;
        EXPECT_NEAR(out[2 * s + 1], 1 - 2 * expected, 1e-12) << s;
    }

    // 12- and 32-bit samples.
    const ADP::FunctionPtr wide = Make(Kind::Sampled, {0, 1}, {0, 1});
    wide->Size = {2};
    wide->Encode_Sampled = {0, 1};
    wide->Decode = {0, 1};
    wide->BitsPerSample = 12;
    wide->StreamData = std::string("\x00\x0F\xFF", 3);
    EXPECT_DOUBLE_EQ(One(wide, 0.5), 0.5);
    wide->BitsPerSample = 32;
    wide->StreamData = std::string("\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 8);
    EXPECT_DOUBLE_EQ(One(wide, 0.25), 0.25);
}

TEST_F(FunctionsTest, SizesAreAskedFirstAndChecked)
{
    const ADP::FunctionPtr f = Make(Kind::Sampled, {0, 1, 0, 1}, {0, 1, 0, 1, 0, 1});
    f->Size = {2, 2};
    f->BitsPerSample = 8;
    f->StreamData = std::string(12, '\x80');
    const double in[8] = {};
    double out[12] = {};
    // Room for 0 values is a question, not an error: four sets of two inputs need 4 * 3 = 12
    // outputs.
    EXPECT_EQ(functions.Execute(f, in, 8, out, 0), 12u);
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, in, 7, out, 12); }), "ERR_WRONG_PARAM 7");
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, in, 8, out, 11); }), "ERR_SMALL_BUFFER 11");
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, nullptr, 8, out, 12); }), "ERR_WRONG_PARAM");
    EXPECT_EQ(FailureOf([&] { functions.Execute(ADP::FunctionPtr(), in, 8, out, 12); }), "ERR_WRONG_PARAM");
    EXPECT_EQ(FailureOf([&] { Functions::GetFuncN(ADP::FunctionPtr()); }), "ERR_WRONG_PARAM");
    EXPECT_EQ(Functions::GetFuncM(f), 2u);
    EXPECT_EQ(Functions::GetFuncN(f), 3u);

    std::vector<double> vectorOut{9, 9, 9, 9};
    // The output vector shrinks from four entries to the three computed. An empty one is sized to
    // fit, but a filled one that is too small is refused below, not grown: two sets need six
    // values and it holds three.
    functions.Execute(f, std::vector<double>{0, 1}, vectorOut);
    EXPECT_EQ(vectorOut, std::vector<double>(3, 128.0 / 255));
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, std::vector<double>(4), vectorOut); }), "ERR_SMALL_BUFFER 3");
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, std::vector<double>{0, 1}); }), "ERR_OBJ_NOT_SUPPORTED_OPERATION");
    // An empty input vector has no storage to evaluate: refused by both
    // vector forms, not answered with a value never computed.
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, std::vector<double>(), vectorOut); }), "ERR_WRONG_PARAM");
    const ADP::FunctionPtr single = Exponential({0}, {1}, 1);
    EXPECT_EQ(FailureOf([&] { functions.Execute(single, std::vector<double>()); }), "ERR_WRONG_PARAM");
    EXPECT_EQ(functions.Execute(single, std::vector<double>{0.25}), 0.25);

    // A table shorter than it declares, or a Size of 0, is refused before
    // anything is read.
    f->StreamData.resize(11);
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, in, 8, out, 12); }), "ERR_PDF_STRUCTURE");
    f->StreamData.resize(12);
    f->Size = {2, 0};
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, in, 8, out, 12); }), "ERR_PDF_STRUCTURE");
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits. A table length computed that way would
    // make 12 bytes seem enough.
    f->Size = {65536, 65536};
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, in, 8, out, 12); }), "ERR_PDF_STRUCTURE");
    f->Size = {2, 2};
    // Twelve 7-bit samples would fit in 12 bytes, so it is the depth itself that is refused.
    f->BitsPerSample = 7;
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, in, 8, out, 12); }), "ERR_PDF_STRUCTURE");

    f->FunctionType = static_cast<Kind>(1);
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, in, 8, out, 12); }), "ERR_INCONSISTENCY 1");
    EXPECT_EQ(FailureOf([&] { Functions::GetFuncM(f); }), "ERR_INCONSISTENCY 1");
    // The input count is checked before the type.
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, in, 7, out, 12); }), "ERR_WRONG_PARAM 7");
}

TEST_F(FunctionsTest, ExponentialFunctions)
{
    const ADP::FunctionPtr square = Exponential({0}, {1}, 2, -1, 1);
    EXPECT_DOUBLE_EQ(One(square, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(One(square, -0.5), 0.25);
    square->N = 0.5;
    // A negative base with a fractional exponent has no real result, and 0 to a negative power,
    // below, is infinite; both are refused.
    EXPECT_EQ(FailureOf([&] { One(square, -0.5); }), "ERR_WRONG_PARAM");
    square->N = -1;
    EXPECT_EQ(FailureOf([&] { One(square, 0); }), "ERR_WRONG_PARAM");

    const ADP::FunctionPtr three = Exponential({1, 0, 0}, {0, 0, 1}, 1);
    std::vector<double> out;
    functions.Execute(three, {0.25}, out);
    EXPECT_EQ(out, (std::vector<double>{0.75, 0, 0.25}));
    three->Range = {0, 1, 0, 1};
    EXPECT_EQ(FailureOf([&] { functions.Execute(three, {0.25}, out); }), "ERR_PDF_STRUCTURE 4");
    three->Range = {0, 0.5, 0, 1, 0, 1};
    functions.Execute(three, {0.25}, out);
    EXPECT_EQ(out, (std::vector<double>{0.5, 0, 0.25}));
    // C1 that the reader left empty (another length than C0).
    three->C1.clear();
    EXPECT_EQ(FailureOf([&] { functions.Execute(three, {0.25}, out); }), "ERR_PDF_STRUCTURE");
}

TEST_F(FunctionsTest, StitchingPicksTheSubdomainOfTheClippedInput)
{
    // Sub-function 0 gives its input, sub-function 1 ten plus its input.
    const ADP::FunctionPtr first = Exponential({0}, {1}, 1);
    const ADP::FunctionPtr second = Exponential({10}, {11}, 1);
    const ADP::FunctionPtr unit = Stitching({0, 1}, {first, second}, {0.5}, {0, 1, 0, 1});
    EXPECT_DOUBLE_EQ(One(unit, 0.25), 0.5);
    // A bound belongs to the subdomain above it, so 0.5 is the start of the second one.
    EXPECT_DOUBLE_EQ(One(unit, 0.5), 10);
    EXPECT_DOUBLE_EQ(One(unit, 1), 11);
    EXPECT_DOUBLE_EQ(One(unit, 7), 11);

    const ADP::FunctionPtr wide = Stitching({0, 2}, {first, second}, {1}, {0, 1, 0, 1});
    EXPECT_DOUBLE_EQ(One(wide, 0.75), 0.75);
    EXPECT_DOUBLE_EQ(One(wide, 1.5), 10.5);
    EXPECT_DOUBLE_EQ(One(wide, 2), 11);

    // A last subdomain of zero width hands its sub-function the start of
    // its Encode pair.
    const ADP::FunctionPtr closed = Stitching({0, 1}, {first, second}, {1}, {0, 1, 0.25, 1});
    EXPECT_DOUBLE_EQ(One(closed, 1), 10.25);

    // A sub-function with fewer outputs than the first leaves slots unset.
    const ADP::FunctionPtr pair = Exponential({0, 0}, {1, 1}, 1);
    const ADP::FunctionPtr mixed = Stitching({0, 1}, {pair, first}, {0.5}, {0, 1, 0, 1});
    std::vector<double> out;
    // The first sub-function sets the output count. Here that is two and the chosen one gives only
    // one; in the next case it is one and the chosen one gives two.
    EXPECT_EQ(FailureOf([&] { functions.Execute(mixed, {0.75}, out); }), "ERR_PDF_STRUCTURE");
    const ADP::FunctionPtr grown = Stitching({0, 1}, {first, pair}, {0.5}, {0, 1, 0, 1});
    EXPECT_EQ(FailureOf([&] { One(grown, 0.75); }), "ERR_SMALL_BUFFER 1");

    // A stitching function that holds itself ends with an error.
    const ADP::FunctionPtr loop = Stitching({0, 1}, {first}, {}, {0, 1});
    loop->Functions.front() = loop;
    EXPECT_EQ(FailureOf([&] { One(loop, 0.5); }), "ERR_PDF_STRUCTURE");
    loop->Functions.front() = first; // break the cycle so the objects are freed
}

TEST_F(FunctionsTest, CalculatorFunctionsReadTheirOutputsFromTheTop)
{
    // With 0.25 the stack ends as 7 0.5 5. The two outputs are the top two values in stack order,
    // and the 7 is ignored.
    const ADP::FunctionPtr f = Calculator("{ 7 exch 2 mul 5 }", {0, 1}, {0, 10, 0, 10});
    std::vector<double> out;
    functions.Execute(f, {0.25}, out);
    EXPECT_EQ(out, (std::vector<double>{0.5, 5}));
    f->StreamData = "{ pop 100 -100 }";
    functions.Execute(f, {0.25}, out);
    EXPECT_EQ(out, (std::vector<double>{10, 0}));
    f->StreamData = "{ }";
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, {0.25}, out); }), "ERR_PS_STRUCTURE");
    // Leaves 1 and false. A boolean cannot be an output, and 2 is the type it reports.
    f->StreamData = "{ 0.5 gt 1 exch }";
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, {0.25}, out); }), "ERR_PS_TYPE_CHECK 2");
    // Infinity clips to the upper end of Range, and NaN becomes the lower end.
    f->StreamData = "{ 1 0 div 0 0 div }";
    functions.Execute(f, {0.25}, out);
    EXPECT_EQ(out, (std::vector<double>{10, 0}));
    // Parse errors pass through even without a whole set.
    f->StreamData = "{ 1 2 add";
    double none = 0;
    EXPECT_EQ(FailureOf([&] { functions.Execute(f, &none, 0, &none, 1); }), "ERR_PS_STRUCTURE");

    // In place with one input and one output.
    const ADP::FunctionPtr half = Calculator("{ 0.5 mul }", {0, 1}, {0, 1});
    std::vector<double> values(256);
    for (int j = 0; j < 256; ++j)
        values[j] = j / 255.0;
    // Input and output share one array. That works here because result i overwrites only input i,
    // which has been read by then.
    ASSERT_EQ(functions.Execute(half, values.data(), 256, values.data(), 256), 256u);
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ(values[j], j / 255.0 * 0.5);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
