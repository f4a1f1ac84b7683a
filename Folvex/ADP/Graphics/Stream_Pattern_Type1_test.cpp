/*
 * Pins down how a tiling pattern is read, written back and told apart from other objects. The
 * first test hands rows to Run, pairing an input dictionary with either the dictionary expected on
 * writing or the error expected on reading, some with a look at the members in between. The later
 * tests cover what needs objects handled directly: a pattern built in memory, one spoiled between
 * saves, and the handles that Create returns.
 */
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;
typedef Stream_Pattern_Type1 X;

class Stream_Pattern_Type1Test : public Testing::XObjectTest
{
};

TEST_F(Stream_Pattern_Type1Test, ChecksItsRequiredKeysAndWritesThemBack)
{
    // Shared by input and expected output, so its keys stand in the order of writing. PatternType
    // and Resources are left out so that rows can change or drop them.
    const std::string tile = "/PaintType 2 /TilingType 3 /BBox [0 0 10 5] /XStep 0 /YStep -4 ";
    Run<X>({
        {"<< /Matrix [2 0 0 2 0 0] /Resources << /ProcSet [/PDF] >> /YStep 5 /XStep 10 /BBox [10 5 0 0] "
         "/TilingType 1 /PaintType 1 /PatternType 1 /Type /Pattern /Vendor 1 >>",
         "<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [10 5 0 0] /XStep 10 /YStep 5 "
         "/Resources << /ProcSet [/PDF] >> /Matrix [2 0 0 2 0 0] /Vendor 1 >>",
         ERR_UNKNOWN,
         [](const X& p) {
             EXPECT_EQ(p.PaintType, X::PaintType::Colored);
             EXPECT_EQ(p.TilingType, X::TilingType::ConstantSpacing);
             // Unlike a form's box, this one is not normalised: a form would hold 0 0 10 5 for the
             // same array.
             EXPECT_EQ(p.BBox, (Box4{10, 5, 0, 0}));
             EXPECT_EQ(p.Matrix, (Matrix6{2, 0, 0, 2, 0, 0}));
             // The row gives only a dictionary; this content comes from Run.
             EXPECT_EQ(p.data, "q Q");
         }},
        // Zero and negative steps are taken; the types are one below the file.
        {"<< /PatternType 1 " + tile + "/Resources 7 0 R >>",
         "<< /Type /Pattern /PatternType 1 " + tile + "/Resources 7 0 R >>", ERR_UNKNOWN,
         [](const X& p) {
             // The file's 2 and 3 become 1 and 2. Comparing as integers pins the numeric values,
             // not just the enumerator names.
             EXPECT_EQ(static_cast<int>(p.PaintType), 1);
             EXPECT_EQ(static_cast<int>(p.TilingType), 2);
             EXPECT_EQ(p.XStep, 0);
             EXPECT_EQ(p.YStep, -4);
         }},
        // The identity spelled out stays as the file has it.
        {"<< /PatternType 1 " + tile + "/Resources 7 0 R /Matrix [1 0 0 1 0 0] >>",
         "<< /Type /Pattern /PatternType 1 " + tile + "/Resources 7 0 R /Matrix [1 0 0 1 0 0] >>"},
        {"<< /PatternType 2 " + tile + "/Resources 7 0 R >>", "", ERR_PDF_SYNTAX},
        {"<< /PatternType 1 /PaintType 3 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 /Resources 7 0 R >>", "",
         ERR_PDF_SYNTAX},
        {"<< /PatternType 1 /PaintType 1 /TilingType 4 /BBox [0 0 1 1] /XStep 1 /YStep 1 /Resources 7 0 R >>", "",
         ERR_PDF_SYNTAX},
        {"<< /PatternType 1 /PaintType 300 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 /Resources 7 0 R >>",
         "", ERR_OUT_OF_RANGE},
        {"<< /PatternType 1 " + tile + "/Resources 7 0 R /Matrix [1 0 0 1 0] >>", "", ERR_PDF_SYNTAX},
        {"<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1] /XStep 1 /YStep 1 /Resources 7 0 R >>", "",
         ERR_PDF_SYNTAX},
        {"<< /PatternType 1 " + tile + ">>", "", ERR_PDF_SYNTAX},
        {"<< " + tile + "/Resources 7 0 R >>", "", ERR_PDF_SYNTAX},
        {"<< /Type /XObject /PatternType 1 " + tile + "/Resources 7 0 R >>", "", ERR_PDF_SYNTAX},
    });
    // Builds a fresh pattern each round, so exactly one required key is missing at a time.
    // PatternType and Resources are not listed because rows above already leave them out.
    for (const char* key : {"PaintType", "TilingType", "BBox", "XStep", "YStep"}) {
        SCOPED_TRACE(key);
        COS::ObjectPtr pattern = StreamOf("<< /PatternType 1 " + tile + "/Resources 7 0 R >>", "");
        pattern->dictItems.Erase(key);
        EXPECT_EQ(Code(ExpectErrors([&] { X(*document, pattern); })), CodeText(ERR_PDF_SYNTAX));
    }
}

TEST_F(Stream_Pattern_Type1Test, ResourcesOfAnotherKindAreKeptAndANewPatternNeedsThem)
{
    // Resources must be present, but a value of the wrong kind does not fail the read: the 5 is
    // kept and written back.
    const COS::ObjectPtr numbered =
        StreamOf("<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 /Resources 5 >>",
                 "");
    const COS::ObjectPtr written = X(*document, numbered).SaveSerialize();
    EXPECT_TRUE(written->dictItems.Get("Resources")->IsEqual(*Parse("5")));

    X pattern;
    EXPECT_EQ(Code(ExpectErrors([&] { pattern.SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
    pattern.Resources = Stub::Create(*document, Parse("<< >>"), false);
    pattern.BBox = {0, 0, 4, 4};
    pattern.XStep = pattern.YStep = 4;
    // Reading the result back shows that what was saved passes the constructor's own checks for
    // required keys.
    const X again(*document, pattern.SaveSerialize());
    EXPECT_EQ(again.BBox, pattern.BBox);
    EXPECT_EQ(again.XStep, 4);

    // A paint or tiling type outside its table gives no entry, and without
    // it the pattern would not read back.
    for (int value : {-1, 3, 7}) {
        SCOPED_TRACE(value);
        // The enum has a fixed 32-bit underlying type, so casting -1 or 7 to it is well defined.
        // The word enum is needed because the member PaintType hides the type's name. The value 2
        // is not in the list, since it is outside the paint types (0 to 1) but a valid tiling type
        // (0 to 2).
        pattern.PaintType = static_cast<enum X::PaintType>(value);
        const Bastra::Errors paintErrors = ExpectErrors([&] { pattern.SaveSerialize(); });
        EXPECT_EQ(Code(paintErrors), CodeText(ERR_INCONSISTENCY));
        EXPECT_EQ(paintErrors.back().data, (std::list<std::wstring>{L"PaintType", std::to_wstring(value)}));
        // Makes the paint type valid again first, so that the tiling type is the only fault left
        // for the next save to report.
        pattern.PaintType = X::PaintType::Uncolored;
        pattern.TilingType = static_cast<enum X::TilingType>(value);
        const Bastra::Errors tilingErrors = ExpectErrors([&] { pattern.SaveSerialize(); });
        EXPECT_EQ(Code(tilingErrors), CodeText(ERR_INCONSISTENCY));
        EXPECT_EQ(tilingErrors.back().data, (std::list<std::wstring>{L"TilingType", std::to_wstring(value)}));
        pattern.TilingType = X::TilingType::NoDistortion;
        // With both types valid the same object saves, so the failed attempts did it no harm, and
        // the next round starts from a good pattern.
        EXPECT_NO_THROW(pattern.SaveSerialize());
    }
}

TEST_F(Stream_Pattern_Type1Test, CreateTakesStreamsOfPatternTypeOnly)
{
    const std::string body = "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
                             "/Resources << >>";
    EXPECT_FALSE(X::Create(*document, StreamOf("<< " + body + " >>", ""), false).IsEmpty());
    EXPECT_TRUE(X::Create(*document, StreamOf("<< /Type /XObject " + body + " >>", ""), false).IsEmpty());
    // A shading pattern is a plain dictionary, not a stream, so it gives an empty handle rather
    // than an error.
    EXPECT_TRUE(X::Create(*document, Parse("<< /PatternType 2 /Shading 4 0 R >>"), false).IsEmpty());
    EXPECT_FALSE(X::Create(*document, Put(StreamOf("<< /Type /Pattern " + body + " >>", "")), true).IsEmpty());
    EXPECT_TRUE(X::Create(*document, Put("<< /Type /Pattern /PatternType 2 >>"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
