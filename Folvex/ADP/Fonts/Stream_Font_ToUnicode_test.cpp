/*
 * Tests reading, writing and chaining of ToUnicode streams. Each case builds its streams around
 * the same short program, varies only the dictionary entries, and then compares the members, the
 * dictionary written back or the error code.
 */
#include "Folvex/ADP/Fonts/Stream_Font_ToUnicode.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/FontTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::ExpectWrittenAs;
using Testing::Parse;
using Testing::Refuses;
using Testing::StreamOf;

// Maps the one code 01 to U+0041; the class must hand it back byte for byte as data.
const std::string c_Program = "1 beginbfchar <01> <0041> endbfchar";

class Stream_Font_ToUnicodeTest : public Testing::FontTest
{
protected:
    COS::ObjectPtr ToUnicode(const std::string& entries) { return StreamOf("<< " + entries + " >>", c_Program); }
};

TEST_F(Stream_Font_ToUnicodeTest, AStreamWithoutTypeIsTakenAndGainsIt)
{
    Stream_Font_ToUnicode cmap(*document, ToUnicode("/Length 36"));
    EXPECT_EQ(cmap.data, c_Program);
    EXPECT_TRUE(cmap.UseCMap.IsEmpty());
    // /Vendor has no row in the field table, yet it must survive writing, while /Type is added.
    ExpectWrittenAs<Stream_Font_ToUnicode>(*document, ToUnicode("/Length 36 /Vendor 1"),
                                           "<< /Type /CMap /Vendor 1 >>");
    EXPECT_FALSE(Stream_Font_ToUnicode::Create(*document, Put(ToUnicode("")), true).IsEmpty());
    EXPECT_FALSE(Stream_Font_ToUnicode::Create(*document, Put(ToUnicode("/Type /CMap")), true).IsEmpty());
    // Create answers an unsuitable object with an empty handle, whereas the constructor below
    // throws for the same /Type.
    EXPECT_TRUE(Stream_Font_ToUnicode::Create(*document, Put(ToUnicode("/Type /Font")), true).IsEmpty());
    // The right /Type is not enough: a plain dictionary is no stream.
    EXPECT_TRUE(Stream_Font_ToUnicode::Create(*document, Put("<< /Type /CMap >>"), true).IsEmpty());
    EXPECT_TRUE(Refuses<Stream_Font_ToUnicode>(*document, ToUnicode("/Type /Font"), ERR_PDF_SYNTAX));
    EXPECT_TRUE(Refuses<Stream_Font_ToUnicode>(*document, Parse("<< >>"), ERR_PDF_SYNTAX));
}

TEST_F(Stream_Font_ToUnicodeTest, UseCMapHoldsStreamsAndKeepsAnythingElseAsRead)
{
    const COS::ObjectPtr base = Put(ToUnicode(""));
    const COS::ObjectPtr input = ToUnicode("/UseCMap " + RefText(base->objID));
    Stream_Font_ToUnicode cmap(*document, input);
    ASSERT_FALSE(cmap.UseCMap.IsEmpty());
    // The link is compared by object number, so it must still point to the stored stream.
    EXPECT_EQ(cmap.UseCMap.GetObjID(), base->objID);
    ExpectWrittenAs<Stream_Font_ToUnicode>(*document, input,
                                           "<< /Type /CMap /UseCMap " + RefText(base->objID) + " >>");

    // A name cannot fill the handle, so the member stays empty although the entry is written back
    // unchanged.
    Stream_Font_ToUnicode named(*document, ToUnicode("/UseCMap /Adobe-Japan1-UCS2"));
    EXPECT_TRUE(named.UseCMap.IsEmpty());
    ExpectWrittenAs<Stream_Font_ToUnicode>(*document, ToUnicode("/UseCMap /Adobe-Japan1-UCS2"),
                                           "<< /Type /CMap /UseCMap /Adobe-Japan1-UCS2 >>");
}

TEST_F(Stream_Font_ToUnicodeTest, TheUseCMapChainRefusesACycle)
{
    const COS::ObjID a = NewId(), b = NewId(), c = NewId();
    Write(a, ToUnicode("/UseCMap " + RefText(b)));
    Write(b, ToUnicode("/UseCMap " + RefText(c)));
    Write(c, ToUnicode(""));
    // The start is not part of its own chain: a links to b and b to c, which has no UseCMap, so
    // the result is b, c.
    const std::vector<Stream_Font_ToUnicodePtr> chain =
        Stream_Font_ToUnicode::GetUseCMapChain(Stream_Font_ToUnicode::Create(*document, Ref(a), false));
    // Stops the test here on a wrong size, before chain[1] is indexed.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[1].GetObjID(), c);

    const COS::ObjID d = NewId(), e = NewId();
    Write(d, ToUnicode("/UseCMap " + RefText(e)));
    Write(e, ToUnicode("/UseCMap " + RefText(d)));
    const Stream_Font_ToUnicodePtr looped = Stream_Font_ToUnicode::Create(*document, Ref(d), false);
    // The walk starts with d as visited, adds e, then meets d again and throws. With two links it
    // is far below MaxUseCMapDepth, so the visited set is what ends it.
    EXPECT_EQ(Code(ExpectErrors([&] { Stream_Font_ToUnicode::GetUseCMapChain(looped); })),
              CodeText(ERR_PDF_STRUCTURE));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
