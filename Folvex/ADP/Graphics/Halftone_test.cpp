// Halftones: kept as read and written back as read, whatever their type, as
// dictionaries and as streams.
#include "Folvex/ADP/Graphics/Halftone.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/GraphicsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::SameObject;
using Testing::StreamOf;

class HalftoneTest : public Testing::GraphicsTest
{
};

TEST_F(HalftoneTest, EveryEntryComesBackAsRead)
{
    const std::string spot = Ref(Put("<< /FunctionType 2 /Domain [0 1 0 1] /N 1 >>"));
    const std::string screen = "<< /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round "
                               "/AccurateScreens true /TransferFunction " + spot + " >>";
    struct Row
    {
        COS::ObjectPtr read;
        std::uint32_t type;
        std::string written; // empty: as read
    };
    const std::vector<Row> rows = {
        {Parse(screen), 1, ""},
        {Parse("<< /HalftoneType 1 /Frequency 60 /Angle 0 /SpotFunction " + spot + " /HalftoneName (Fine) >>"), 1,
         "<< /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 0 /SpotFunction " + spot +
             " /HalftoneName (Fine) >>"},
        {Parse("<< /Type /Halftone /HalftoneType 5 /Cyan " + screen + " /Spot " + Ref(Put(screen)) +
               " /Default " + screen + " >>"),
         5, ""},
        {Parse("<< /Type /Halftone >>"), 0, ""},
        // Types we do not model are kept as they are.
        {Parse("<< /Type /Halftone /HalftoneType 2 /Vendor [1 2] >>"), 0, ""},
        {Parse("<< /Type /Halftone /HalftoneType /One >>"), 0, ""},
        {Parse("<< /Type /Halftone /HalftoneType 1 /HalftoneName /NotAString /Frequency 10 /Angle 0 "
               "/SpotFunction /Round >>"),
         1, ""},
        {StreamOf("<< /Type /Halftone /HalftoneType 6 /Width 2 /Height 2 /TransferFunction /Identity >>",
                  std::string("\x00\x40\x80\xc0", 4)),
         6, ""},
        {StreamOf("<< /Type /Halftone /HalftoneType 10 /Xsquare 2 /Ysquare 1 >>", std::string(5, '\x10')), 10, ""},
        {StreamOf("<< /Type /Halftone /HalftoneType 16 /Width 2 /Height 1 /Width2 1 /Height2 1 >>",
                  std::string(6, '\x20')),
         16, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Testing::Text(row.read));
        const Halftone halftone(*document, row.read);
        EXPECT_EQ(halftone.HalftoneType, row.type);
        EXPECT_TRUE(halftone.Type1.Frequency.IsEmpty() && halftone.Type5_Default.IsEmpty())
            << "parsing leaves the type-specific handles empty";
        const COS::ObjectPtr written = halftone.SaveSerialize();
        COS::ObjectPtr expected = row.written.empty() ? row.read : Parse(row.written);
        EXPECT_TRUE(SameObject(written, expected));
        EXPECT_EQ(written->kind, row.read->kind);
        EXPECT_EQ(written->dictItems[0].key, "Type");
        EXPECT_TRUE(SameObject(Halftone(*document, written).SaveSerialize(), written));
    }
}

TEST_F(HalftoneTest, TheTypeIsCheckedAndANewHalftoneIsWritable)
{
    EXPECT_EQ(Code(ExpectErrors([&] { Halftone(*document, Parse("<< /Type /Pattern /HalftoneType 1 >>")); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(Code(ExpectErrors([&] { Halftone(*document, Parse("[/Halftone]")); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_TRUE(Halftone::Create(*document, Parse("<< /Type /Pattern >>"), false).IsEmpty());
    EXPECT_TRUE(Halftone::Create(*document, Parse("/Default"), true).IsEmpty());
    EXPECT_TRUE(Halftone::Create(*document, Put("<< /Type /Pattern >>"), true).IsEmpty());
    EXPECT_FALSE(Halftone::Create(*document, Put(StreamOf("<< /HalftoneType 6 >>", "x")), true).IsEmpty());

    EXPECT_TRUE(SameObject(Halftone().SaveSerialize(), "<< /Type /Halftone >>"));
    Halftone built;
    built.HalftoneType = 1;
    built.Type1.Frequency.Reset(new Number(85));
    built.Type1.Angle.Reset(new Number(45));
    built.Type1.SpotFunction_Name.Reset(new Name("Round"));
    EXPECT_TRUE(SameObject(built.SaveSerialize(),
                           "<< /Type /Halftone /HalftoneType 1 /Frequency 85 /Angle 45 /SpotFunction /Round >>"));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
