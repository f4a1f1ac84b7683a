// Floating-window parameters: /Type FWParams or none, values held as read,
// written after /Type in key order.
#include "Folvex/ADP/Annotations/Dictionary_FloatingWindowParameters.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

typedef Dictionary_FloatingWindowParameters FW;

class Dictionary_FloatingWindowParametersTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_FloatingWindowParametersTest, ValuesAreHeldAsReadAndWrittenInKeyOrder)
{
    // The keys stand in exactly the reverse of the table order and /Type is left out, so the text
    // expected below cannot come from copying the source.
    const FW read(*document, Parse("<< /TT [(en) (Clip) (de) (Film)] /R 2 /UC false /T true /O 1 /P 4 /RT 3 "
                                   "/D [320 240] >>"));
    ASSERT_FALSE(read.D.IsEmpty() || read.TT.IsEmpty());
    EXPECT_EQ(read.D->size(), 2u);
    EXPECT_EQ(read.RT->value, 3);
    EXPECT_EQ(read.P->value, 4);
    EXPECT_EQ(read.O->value, 1);
    EXPECT_TRUE(read.T->value);
    EXPECT_FALSE(read.UC->value);
    EXPECT_EQ(read.R->value, 2);
    // Two and not four: the size counts pairs, here (en) with (Clip) and (de) with (Film).
    EXPECT_EQ(read.TT->size(), 2u);
    ExpectWritten(read, "<< /Type /FWParams /D [320 240] /RT 3 /P 4 /O 1 /T true /UC false /R 2 "
                        "/TT [(en) (Clip) (de) (Film)] >>");

    // A boolean given as a number: empty, the entry kept; a reference is
    // bound whatever it names.
    const std::string size = Ref(Put("(not a size)"));
    const FW odd(*document, Parse("<< /T 1 /D " + size + " /Type /FWParams /Vorix [1] >>"));
    EXPECT_TRUE(odd.T.IsEmpty());
    // The target is a string and no array, so the test asks only whether the handle is a reference
    // and does not use what it points to.
    EXPECT_TRUE(odd.D.IsIndirect());
    // The bound /D is written ahead of the unbound /T 1, although the source has /T first.
    ExpectWritten(odd, "<< /Type /FWParams /D " + size + " /T 1 /Vorix [1] >>");
    ExpectWritten(FW(), "<< /Type /FWParams >>");
    // The number is far beyond 64 bits. Reading it must not fail, and its digits must come back as
    // they stood, neither clipped nor rounded.
    ExpectWritten(FW(*document, Parse("<< /RT 99999999999999999999999 >>")),
                  "<< /Type /FWParams /RT 99999999999999999999999 >>");
}

TEST_F(Dictionary_FloatingWindowParametersTest, AnotherTypeIsRefusedByTheParseAndPassedOverByCreate)
{
    const COS::ObjectPtr foreign = Parse("<< /Type /Foo /P 1 >>");
    EXPECT_EQ(Code(ExpectErrors([&] { FW(*document, foreign); })), CodeText(ERR_PDF_SYNTAX));
    // The right letters in a string are still not the name FWParams.
    EXPECT_EQ(Code(ExpectErrors([&] { FW(*document, Parse("<< /Type (FWParams) >>")); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_TRUE(FW::Create(*document, foreign, false).IsEmpty());
    EXPECT_TRUE(FW::Create(*document, Put(foreign), true).IsEmpty());
    // The same foreign dictionary that gave an empty handle just above gets one here: with check
    // false, Create does not look at the /Type behind a reference. Given directly, as in the first
    // call, it is turned down even with check false.
    EXPECT_FALSE(FW::Create(*document, Put(foreign), false).IsEmpty());
    EXPECT_FALSE(FW::Create(*document, Parse("<< /P 1 >>"), false).IsEmpty());
    EXPECT_FALSE(FW::Create(*document, Put("<< /Type /FWParams >>"), true).IsEmpty());
    // A /Type given by a reference that leads nowhere passes.
    EXPECT_FALSE(FW::Create(*document, Parse("<< /Type " + Ref(Missing()) + " >>"), false).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
