// Functions: what each kind requires, what it fills in and writes back, and
// the walk over stitching functions that loop or nest without end.
#include "Folvex/ADP/Graphics/Function.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/GraphicsTesting.h"
#include "Folvex/ADP/Graphics/LinkWalk.h"
#include "Folvex/ADP/Stub.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::CaughtErrors;
using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::SameObject;
using Testing::StreamOf;

// The enum keyword is needed here: Function also has a data member called FunctionType, and that
// member hides the enumeration of the same name in an ordinary lookup.
typedef enum Function::FunctionType Kind;

class FunctionTest : public Testing::GraphicsTest
{
};

// Each row breaks one rule of an otherwise plausible function, so the expected code shows which
// check answered. A number inside Functions becomes an empty handle that still counts as a
// sub-function. Functions [1 2] therefore needs one bound and four Encode numbers, and the rows
// that give zero bounds or two Encode numbers fail on the count, not on the elements.
TEST_F(FunctionTest, FaultsOfRequiredEntriesAreRefused)
{
    // Size is left out on purpose. A row adds a fitting one, omits it, or gives [2 2], which is
    // two entries against the one input that Domain [0 1] declares.
    const std::string sampled = "/FunctionType 0 /Domain [0 1] /Range [0 1] /BitsPerSample 8";
    // BitsPerSample 3 and 300 fail in different places. 3 fits the 8-bit variable and is refused
    // by the switch over the permitted widths, while 300 already fails in the strict integer
    // reader, hence the other code. Size [-1] fails in the strict reader in the same way, because
    // its entries are unsigned.
    Testing::ExpectRefusals<Function>(*document, {
        {Parse("<< /FunctionType 1 /Domain [0 1] >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 5 /Domain [0 1] >>"), ERR_PDF_SYNTAX},
        {Parse("<< /Domain [0 1] /N 1 >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 2 /Domain [0 1 0] /N 1 >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 2 /Domain [] /N 1 >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 2 /N 1 >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 2 /Domain [0 1] /Range [] /N 1 >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 2 /Domain [0 1] /N /One >>"), ERR_PDF_SYNTAX},
        {StreamOf("<< /FunctionType 2 /Domain [0 1] /N 1 >>", ""), ERR_PDF_SYNTAX},
        {Parse("<< " + sampled + " /Size [2] >>"), ERR_PDF_SYNTAX},
        {StreamOf("<< /FunctionType 0 /Domain [0 1] /BitsPerSample 8 /Size [2] >>", "ab"), ERR_PDF_SYNTAX},
        {StreamOf("<< " + sampled + " >>", "ab"), ERR_PDF_SYNTAX},
        {StreamOf("<< " + sampled + " /Size [2 2] >>", "ab"), ERR_PDF_SYNTAX},
        {StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 3 >>", "a"),
         ERR_PDF_SYNTAX},
        {StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 300 >>", "a"),
         ERR_OUT_OF_RANGE},
        {StreamOf("<< " + sampled + " /Size [-1] >>", "a"), ERR_OUT_OF_RANGE},
        {StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] >>", "a"), ERR_PDF_SYNTAX},
        {StreamOf("<< /FunctionType 4 /Domain [0 1] >>", "{}"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [] >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 3 /Domain [0 1] /Functions [] /Bounds [] /Encode [] >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 3 /Domain [0 1] /Functions 5 /Bounds [] /Encode [0 1] >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 3 /Domain [0 1] /Functions [1 2] /Bounds [] /Encode [0 1 0 1] >>"),
         ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 3 /Domain [0 1] /Functions [1 2] /Bounds [0.5] /Encode [0 1] >>"), ERR_PDF_SYNTAX},
        {Parse("<< /FunctionType 3 /Domain [0 1] /Functions [1 2] /Encode [0 1 0 1] >>"), ERR_PDF_SYNTAX},
        {Parse("[/FunctionType 2]"), ERR_PDF_SYNTAX},
    });
}

// Parses each object and compares what SaveSerialize gives. Keys of another kind, such as Size in
// a stitching function, must survive too, since the When condition on their rows leaves them among
// the kept entries.
TEST_F(FunctionTest, DefaultsAreFilledInAndWrittenAndOtherEntriesComeBackAsRead)
{
    // The order of the rows in the field table matters for these cases. ReadC1 takes its count
    // from C0, which must be read first: once C0 [0] is emptied for having one value where two
    // outputs need two, the count is 0 and C1 [1 1] is accepted at any length. A generated Encode
    // likewise needs Size: [2 3] gives 0, 2-1, 0, 3-1. Size [0] gives 0 and -1 because the entry
    // becomes a double before 1 is subtracted, so nothing wraps around.
    Testing::ExpectWrittenBack<Function>(*document, {
        // C0 of three values sets the count; C1 gets its default, left out.
        {Parse("<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /N 1 >>"), ""},
        // C0 of the wrong count for two outputs is kept as read.
        {Parse("<< /FunctionType 2 /Domain [0 1] /Range [0 1 0 1] /C0 [0] /C1 [1 1] /N 2.5 >>"), ""},
        // Defaults the file spells out are written back as read; Order 1 too.
        {Parse("<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"), ""},
        {StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 /Order 1 "
                  "/Encode [0 1] /Decode [0 1] >>",
                  "ab"),
         ""},
        // A generated Encode and a Decode copied from Range are written.
        {StreamOf("<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 3] /BitsPerSample 8 >>",
                  "abcdef"),
         "<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 3] /BitsPerSample 8 /Encode [0 1 0 2] "
         "/Decode [0 1] >>"},
        // No samples along an input: read, with the Encode its entry gives
        // (the evaluator refuses the function).
        {StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [0] /BitsPerSample 8 >>", ""),
         "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [0] /BitsPerSample 8 /Encode [0 -1] "
         "/Decode [0 1] >>"},
        // An Encode of the wrong count, an Order other than 1 or 3 and a
        // Decode of another kind come back as they were.
        {StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 /Order 2 "
                  "/Encode [0 1 2] /Decode /None >>",
                  "ab"),
         ""},
        {StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 /Order 3 "
                  "/Encode [0 1] /Decode [1 0] >>",
                  "ab"),
         ""},
        {StreamOf("<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1] /Vendor (kept) >>", "{ dup }"), ""},
        // A stitching function over one direct sub-function and one that
        // is not a function (an empty handle, still counted, kept as read).
        {Parse("<< /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 2 /Domain [0 1] /N 1 >> 7] "
               "/Bounds [0.5] /Encode [0 1 0 1] >>"),
         "<< /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 2 /Domain [0 1] /N 1 >> 7] "
         "/Bounds [0.5] /Encode [0 1 0 1] >>"},
        // One sub-function: an empty Bounds, written as such.
        {Parse("<< /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 2 /Domain [0 1] /N 1 >>] "
               "/Bounds [] /Encode [0 1] /Size [2] >>"),
         ""},
    });
}

TEST_F(FunctionTest, MembersHoldWhatTheKindDeclares)
{
    // The 24 bytes match the declared layout exactly: 2 x 3 sample points, 2 outputs and 16 bits
    // make 192 bits.
    const Function sampled(*document, StreamOf("<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1] "
                                               "/Size [2 3] /BitsPerSample 16 /Order 3 >>",
                                               std::string(24, 'x')));
    EXPECT_EQ(sampled.FunctionType, Kind::Sampled);
    EXPECT_EQ(sampled.Size, (std::vector<std::uint32_t>{2, 3}));
    EXPECT_EQ(sampled.BitsPerSample, 16);
    EXPECT_EQ(sampled.Order, 3);
    EXPECT_EQ(sampled.Encode_Sampled, (std::vector<double>{0, 1, 0, 2}));
    // With no Decode in the stream, ReadDecode copies Range, so the two must be equal number for
    // number.
    EXPECT_EQ(sampled.Decode, sampled.Range);
    EXPECT_EQ(sampled.StreamData.size(), 24u);
    EXPECT_TRUE(sampled.SampleDataComplete());

    const Function exponential(*document, Parse("<< /FunctionType 2 /Domain [0 1] /Range [0 1 0 1] "
                                                "/C0 [0] /N 2 >>"));
    EXPECT_TRUE(exponential.C0.empty()) << "the wrong count for two outputs";
    // The default C1 is the single value 1, whatever the number of outputs in Range; it is not
    // widened to two values here.
    EXPECT_EQ(exponential.C1, std::vector<double>{1});
    EXPECT_EQ(exponential.N, 2);

    // Lenient arrays keep the numbers before the first element that is no
    // number, and come back as read until they are changed.
    Function cut(*document, StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1 0 1] /Size [2] "
                                     "/BitsPerSample 8 /Encode [0 1 /x] /Decode [1 0 0 1 (y)] >>",
                                     "abcd"));
    // The two numbers before /x fit the count of 2 that one input needs, so the member keeps them.
    // The array was still not read whole, so ReadCounted returns false and the entry stays among
    // the kept ones.
    EXPECT_EQ(cut.Encode_Sampled, (std::vector<double>{0, 1}));
    EXPECT_EQ(cut.Decode, (std::vector<double>{1, 0, 0, 1}));
    EXPECT_TRUE(SameObject(cut.SaveSerialize(), StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1 0 1] /Size [2] "
                                                         "/BitsPerSample 8 /Encode [0 1 /x] /Decode [1 0 0 1 (y)] >>",
                                                         "abcd")));
    // Assigning the member ends its as-read state, so WriteEncodeSampled now writes the new list
    // in place of the kept entry. Decode has a state of its own and must still come back with its
    // (y).
    cut.Encode_Sampled = {0, 0.5};
    EXPECT_TRUE(SameObject(cut.SaveSerialize(), StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1 0 1] /Size [2] "
                                                         "/BitsPerSample 8 /Encode [0 0.5] /Decode [1 0 0 1 (y)] >>",
                                                         "abcd")));
    // Without a Range the expected count for C0 is 0, which means any count. The two numbers read
    // from C0 then set the count that C1 has to meet.
    const Function anyCount(*document, Parse("<< /FunctionType 2 /Domain [0 1] /C0 [0.5 0.25 /x] /C1 [1 1 (z)] "
                                             "/N 1 >>"));
    EXPECT_EQ(anyCount.C0, (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(anyCount.C1, (std::vector<double>{1, 1}));
    EXPECT_TRUE(SameObject(anyCount.SaveSerialize(),
                           "<< /FunctionType 2 /Domain [0 1] /C0 [0.5 0.25 /x] /C1 [1 1 (z)] /N 1 >>"));

    // The type constructor fills nothing in, but writes no undefined value.
    const Function empty(Kind::Exponential);
    EXPECT_EQ(empty.N, 1);
    EXPECT_TRUE(empty.C0.empty() && empty.Domain.empty());
    // Domain, C0 and C1 are empty and were never assigned, so their keys stay out. N has an
    // initial value in the class and is written with it.
    EXPECT_TRUE(SameObject(empty.SaveSerialize(), "<< /FunctionType 2 /N 1 >>"));
}

// Compares the stream length with the product of sample points, outputs and bits per sample,
// rounded up to whole bytes. Three samples of three 1-bit outputs are 9 bits, so 2 bytes suffice
// and 1 does not. In the last row 32 bits times 4 outputs is 128; the first Size entry brings that
// to about 2^39, and the second would pass 2^64, which must answer false.
TEST_F(FunctionTest, SampleDataAreMeasuredWithoutOverflow)
{
    struct Row
    {
        // The entries that follow FunctionType 0, without the enclosing brackets.
        std::string dictionary;
        std::size_t bytes;
        bool complete;
    };
    const std::vector<Row> rows = {
        {"/Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8", 4, true},
        {"/Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8", 3, false},
        {"/Domain [0 1] /Range [0 1 0 1 0 1] /Size [3] /BitsPerSample 1", 2, true},
        {"/Domain [0 1] /Range [0 1 0 1 0 1] /Size [3] /BitsPerSample 1", 1, false},
        {"/Domain [0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1] /Size [4294967295 4294967295 4294967295 4294967295] "
         "/BitsPerSample 32",
         8, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dictionary);
        const Function function(*document,
                                StreamOf("<< /FunctionType 0 " + row.dictionary + " >>", std::string(row.bytes, 0)));
        EXPECT_EQ(function.SampleDataComplete(), row.complete);
        // Parsing accepts data that are too short, so the shortfall shows up in SampleDataComplete
        // and not as an error from the constructor.
        EXPECT_EQ(function.StreamData.size(), row.bytes) << "kept whatever its length";
    }
}

TEST_F(FunctionTest, CreateTakesDictionariesAndStreamsOnly)
{
    EXPECT_TRUE(Function::Create(*document, Parse("/Identity"), true).IsEmpty());
    EXPECT_TRUE(Function::Create(*document, Parse("3"), false).IsEmpty());
    EXPECT_TRUE(Function::Create(*document, COS::ObjectPtr(), true).IsEmpty());
    EXPECT_FALSE(Function::Create(*document, Parse("<< /FunctionType 2 /Domain [0 1] /N 1 >>"), false).IsEmpty());
    // A direct dictionary is parsed inside Create, so the absent Domain throws here even though
    // check is false.
    EXPECT_THROW(Function::Create(*document, Parse("<< /FunctionType 2 >>"), false), Bastra::Errors);

    const COS::ObjectPtr array = Put("[1 2]");
    EXPECT_TRUE(Function::Create(*document, array, true).IsEmpty());
    // With check false the referenced object is not looked at, so the handle is not empty although
    // it names an array. The fault appears when the handle is first used, below.
    const FunctionPtr lazy = Function::Create(*document, array, false);
    ASSERT_FALSE(lazy.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { lazy.operator->(); })), CodeText(ERR_PDF_SYNTAX));

    const COS::ObjectPtr stream = Put(StreamOf("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{}"));
    const FunctionPtr checked = Function::Create(*document, stream, true);
    ASSERT_FALSE(checked.IsEmpty());
    EXPECT_EQ(checked->FunctionType, Kind::PostScriptCalculator);
    EXPECT_EQ(checked->StreamData, "{}");
}

TEST_F(FunctionTest, StitchingThatLoopsOrNestsWithoutEndIsRefused)
{
    const std::string leaf = Ref(Put("<< /FunctionType 2 /Domain [0 1] /N 1 >>"));
    // The count must equal the number of functions in the text. For 2 it writes one bound and the
    // Encode 0 1 0 1; any other number would fail as ERR_PDF_SYNTAX while parsing, before the walk
    // under test could report its own error.
    auto stitching = [](const std::string& functions, std::size_t count) {
        std::string bounds, encode;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                bounds += "0.5 ";
            encode += "0 1 ";
        }
        return "<< /FunctionType 3 /Domain [0 1] /Functions [" + functions + "] /Bounds [" + bounds +
               "] /Encode [" + encode + "] >>";
    };

    // A sub-function used twice is walked once and is fine.
    const COS::ObjectPtr shared = Put(stitching(leaf + " " + leaf, 2));
    EXPECT_TRUE(CaughtErrors([&] { Function::CheckLinks(Function::Create(*document, shared, false)); }).empty());

    // A function that is its own sub-function, directly or two levels down.
    const COS::ObjectPtr self = Reserve();
    // The object is reserved before it is written, because its own text has to contain a reference
    // to it.
    Write(self, stitching(Ref(self), 1));
    const COS::ObjectPtr a = Reserve();
    const COS::ObjectPtr b = Reserve();
    Write(a, stitching(leaf + " " + Ref(b), 2));
    Write(b, stitching(Ref(a), 1));
    for (const COS::ObjectPtr& root : {self, a}) {
        const FunctionPtr handle = Function::Create(*document, root, true);
        // Sub-functions given by reference stay lazy handles, so loading the root of a loop
        // succeeds; the loop is found when CheckLinks follows them.
        EXPECT_NO_THROW(handle.operator->()) << "reading one function follows no link";
        EXPECT_EQ(Code(ExpectErrors([&] { Function::CheckLinks(handle); })), CodeText(ERR_PDF_STRUCTURE));
    }

    // A chain longer than any real file.
    COS::ObjectPtr below = Put("<< /FunctionType 2 /Domain [0 1] /N 1 >>");
    // Each turn wraps the previous object in one more stitching function, by reference. The chain
    // thus ends deeper than MaxGraphicsLinkDepth, while no single parse has to go down it.
    for (std::size_t i = 0; i < MaxGraphicsLinkDepth + 2; ++i)
        below = Put(stitching(Ref(below), 1));
    const FunctionPtr deep = Function::Create(*document, below, false);
    EXPECT_EQ(Code(ExpectErrors([&] { Function::CheckLinks(deep); })), CodeText(ERR_PDF_STRUCTURE));

    // A sub-function already loaded as another class, and one that does not
    // parse.
    const COS::ObjectPtr other = Put("<< /FunctionType 2 /Domain [0 1] /N 1 >>");
    Memory::SwapablePtr<Stub> stub = Stub::Create(*document, other, false);
    // Using the handle loads the object as a Stub, which the case below depends on: the walk must
    // then meet an object already loaded as another class.
    stub.operator->();
    EXPECT_EQ(Code(ExpectErrors([&] {
                  Function::CheckLinks(Function::Create(*document, Parse(stitching(Ref(other), 1)), false));
              })),
              CodeText(ERR_PDF_STRUCTURE));
    const std::string broken = Ref(Put("<< /FunctionType 2 >>"));
    // The sub-function has no Domain. The walk is what loads it, and its syntax error must arrive
    // unchanged rather than as a structure error.
    EXPECT_EQ(Code(ExpectErrors([&] {
                  Function::CheckLinks(Function::Create(*document, Parse(stitching(broken, 1)), false));
              })),
              CodeText(ERR_PDF_SYNTAX));
}

// Direct sub-functions are parsed within the constructor of the function around them, so here the
// recursion happens in parsing, without CheckLinks. The nesting guard in the constructor has to
// end it with an error before the stack runs out.
TEST_F(FunctionTest, DirectNestingWithoutEndFailsWithAnErrorList)
{
    std::string text = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
    for (std::size_t i = 0; i < 200; ++i)
        text = "<< /FunctionType 3 /Domain [0 1] /Functions [" + text + "] /Bounds [] /Encode [0 1] >>";
    EXPECT_EQ(Code(ExpectErrors([&] { Function(*document, Parse(text)); })), CodeText(ERR_PDF_STRUCTURE));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
