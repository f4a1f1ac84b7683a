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
    // An indirect function, so the rows using it also show that a reference comes back as a
    // reference.
    const std::string spot = Ref(Put("<< /FunctionType 2 /Domain [0 1 0 1] /N 1 >>"));
    const std::string screen = "<< /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round "
                               "/AccurateScreens true /TransferFunction " + spot + " >>";
    // The HalftoneType expected for each row below, by position; a new row needs its number here
    // too. The three zeros are the row without a type, the one with 2 and the one with the name
    // One.
    const std::vector<std::uint32_t> types = {1, 1, 5, 0, 0, 0, 1, 6, 10, 16};
    // The second row has no Type, so its expected text differs from its input: writing adds the
    // Type.
    Testing::ExpectWrittenBack<Halftone>(
        *document,
        {
            {Parse(screen), ""},
            {Parse("<< /HalftoneType 1 /Frequency 60 /Angle 0 /SpotFunction " + spot + " /HalftoneName (Fine) >>"),
             "<< /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 0 /SpotFunction " + spot +
                 " /HalftoneName (Fine) >>"},
            {Parse("<< /Type /Halftone /HalftoneType 5 /Cyan " + screen + " /Spot " + Ref(Put(screen)) +
                   " /Default " + screen + " >>"),
             ""},
            {Parse("<< /Type /Halftone >>"), ""},
            // Types we do not model are kept as they are.
            {Parse("<< /Type /Halftone /HalftoneType 2 /Vendor [1 2] >>"), ""},
            {Parse("<< /Type /Halftone /HalftoneType /One >>"), ""},
            {Parse("<< /Type /Halftone /HalftoneType 1 /HalftoneName /NotAString /Frequency 10 /Angle 0 "
                   "/SpotFunction /Round >>"),
             ""},
            {StreamOf("<< /Type /Halftone /HalftoneType 6 /Width 2 /Height 2 /TransferFunction /Identity >>",
                      std::string("\x00\x40\x80\xc0", 4)),
             ""},
            {StreamOf("<< /Type /Halftone /HalftoneType 10 /Xsquare 2 /Ysquare 1 >>", std::string(5, '\x10')), ""},
            {StreamOf("<< /Type /Halftone /HalftoneType 16 /Width 2 /Height 1 /Width2 1 /Height2 1 >>",
                      std::string(6, '\x20')),
             ""},
        },
        [&](const Halftone& halftone, std::size_t row) {
            EXPECT_EQ(halftone.HalftoneType, types[row]);
            // Holds for the type 1 rows too: their Frequency of 60 is written back from the kept
            // entries, not from Type1.
            EXPECT_TRUE(halftone.Type1.Frequency.IsEmpty() && halftone.Type5_Default.IsEmpty())
                << "parsing leaves the per-type handles empty";
            EXPECT_EQ(halftone.SaveSerialize()->dictItems[0].key, "Type");
        });
}

TEST_F(HalftoneTest, TheTypeIsCheckedAndANewHalftoneIsWritable)
{
    // The constructor throws on a wrong Type, while Create below answers the same dictionary with
    // an empty handle.
    EXPECT_EQ(Code(ExpectErrors([&] { Halftone(*document, Parse("<< /Type /Pattern /HalftoneType 1 >>")); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(Code(ExpectErrors([&] { Halftone(*document, Parse("[/Halftone]")); })), CodeText(ERR_PDF_SYNTAX));
    // A direct object is judged at once, so its Type counts even with check false.
    EXPECT_TRUE(Halftone::Create(*document, Parse("<< /Type /Pattern >>"), false).IsEmpty());
    EXPECT_TRUE(Halftone::Create(*document, Parse("/Default"), true).IsEmpty());
    // Here the object is reached through the document, and check true is what makes Create look at
    // its Type before giving a handle.
    EXPECT_TRUE(Halftone::Create(*document, Put("<< /Type /Pattern >>"), true).IsEmpty());
    // A missing Type is accepted, for a stream as for a dictionary.
    EXPECT_FALSE(Halftone::Create(*document, Put(StreamOf("<< /HalftoneType 6 >>", "x")), true).IsEmpty());

    // With HalftoneType 0 and every handle empty, the Type is all there is to write.
    EXPECT_TRUE(SameObject(Halftone().SaveSerialize(), "<< /Type /Halftone >>"));
    Halftone built;
    // Must be set for the Type1 handles to be written, since it selects them. AccurateScreens and
    // the transfer function stay empty and so add no entry.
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
