// 3D backgrounds: the colour space as a colour space, the colour as found,
// /Type only when it was read.
#include "Folvex/ADP/Annotations/Dictionary_3D_Background.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/ThreeDTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Text;

class Dictionary_3D_BackgroundTest : public Testing::ThreeDTest
{
};

// Covers a complete dictionary, one with a lone colour, and one built without any source.
TEST_F(Dictionary_3D_BackgroundTest, EntriesAreHeldAndWrittenInKeyOrder)
{
    const std::string text = "<< /EA true /C [0.2 0.4 0.6] /CS /DeviceRGB /Subtype /SC /Type /3DBG >>";
    const Dictionary_3D_Background read(*document, Parse(text));
    EXPECT_EQ(read.Type->value, "3DBG");
    EXPECT_EQ(read.Subtype->value, "SC");
    EXPECT_EQ(read.CS->Family, ColorSpace::Type::DeviceRGB);
    // The colour has no typed value to compare, so it is turned back into an object and matched
    // against a parsed array.
    EXPECT_TRUE(read.C->SaveSerialize()->IsEqual(*Parse("[0.2 0.4 0.6]")));
    EXPECT_TRUE(read.EA->value);
    EXPECT_EQ(Text(*read.SaveSerialize()),
              Text(*Parse("<< /Type /3DBG /Subtype /SC /CS /DeviceRGB /C [0.2 0.4 0.6] /EA true >>")));

    // No /Type is added when the source had none, so a lone colour comes back alone.
    ExpectRoundTrip<Dictionary_3D_Background>("<< /C [1 1 1] >>");
    EXPECT_EQ(Text(*Dictionary_3D_Background().SaveSerialize()), Text(*Parse("<< >>")));
}

// A refused colour space must not take the colour with it: the two members are judged separately
// in each row.
TEST_F(Dictionary_3D_BackgroundTest, TheColourSpaceIsCheckedAndTheColourKeptAsFound)
{
    // These objects are created before the rows because the row texts quote their references.
    const COS::ObjectPtr toName = Put("/DeviceRGB");
    const COS::ObjectPtr toDictionary = Put("<< /N 3 >>");
    const COS::ObjectPtr toColour = Put("[0 1 0]");
    // The two flags say whether CS and C should hold something after reading; the last text is
    // needed where the source order differs from the order of writing.
    struct Row
    {
        std::string entries;
        bool space;
        bool colour;
        std::string written; // empty: as read
    };
    // The first row is the one case where the space is accepted, a name reached by reference. The
    // others try a dictionary, a string, a missing object and an /ICCBased array without its
    // stream. The last row has no /C, so its colour flag is false because nothing was there to
    // hold.
    const std::vector<Row> rows = {
        {"/CS " + Ref(toName) + " /C " + Ref(toColour), true, true, ""},
        // The colour and the refused space are written each in its place.
        {"/C 0.5 /CS " + Ref(toDictionary), false, true, "<< /CS " + Ref(toDictionary) + " /C 0.5 >>"},
        {"/C (red) /CS (DeviceRGB)", false, true, "<< /CS (DeviceRGB) /C (red) >>"},
        {"/C " + Ref(Missing()) + " /CS " + Ref(Missing()), false, true,
         "<< /CS " + Ref(Missing()) + " /C " + Ref(Missing()) + " >>"},
        {"/CS [/ICCBased] /EA (yes)", false, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entries);
        const std::string text = "<< " + row.entries + " >>";
        const Dictionary_3D_Background read(*document, Parse(text));
        EXPECT_EQ(!read.CS.IsEmpty(), row.space);
        EXPECT_EQ(!read.C.IsEmpty(), row.colour);
        // Holds for every row: four have no /EA, and the last gives a string, which is not a
        // boolean.
        EXPECT_TRUE(read.EA.IsEmpty());
        ExpectRoundTrip<Dictionary_3D_Background>(text, row.written);
    }
    // The loop shows only that a referenced colour is held; this checks that the member still
    // knows which object it came from.
    EXPECT_EQ(Dictionary_3D_Background(*document, Parse("<< /C " + Ref(toColour) + " >>")).C.GetObjID(),
              toColour->objID);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
