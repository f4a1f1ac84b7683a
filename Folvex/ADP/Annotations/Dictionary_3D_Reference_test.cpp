// 3D reference dictionaries: the stream named by reference, anything else
// under /3DD kept as found.
#include "Folvex/ADP/Annotations/Dictionary_3D_Reference.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/ThreeDTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

class Dictionary_3D_ReferenceTest : public Testing::ThreeDTest
{
};

TEST_F(Dictionary_3D_ReferenceTest, TheStreamIsHeldByReference)
{
    const COS::ObjectPtr artwork = Put(Testing::StreamOf("<< /Type /3D /Subtype /U3D >>", "U3D data"));
    const std::string text = "<< /3DD " + Ref(artwork) + " /Type /3DRef >>";
    const Dictionary_3D_Reference read(*document, Parse(text));
    EXPECT_EQ(read.Type->value, "3DRef");
    EXPECT_EQ(read.ThreeDD.GetObjID(), artwork->objID);
    EXPECT_FALSE(read.ThreeDD.IsLoaded()) << "the artwork is read when it is used";
    ExpectRoundTrip<Dictionary_3D_Reference>(text, "<< /Type /3DRef /3DD " + Ref(artwork) + " >>");

    // An inline dictionary is no stream: no member, the entry as it was.
    const Dictionary_3D_Reference inlineData(*document, Parse("<< /Type /3DRef /3DD << /Type /3D >> >>"));
    EXPECT_TRUE(inlineData.ThreeDD.IsEmpty());
    ExpectRoundTrip<Dictionary_3D_Reference>("<< /Type /3DRef /3DD << /Type /3D >> >>");
    ExpectRoundTrip<Dictionary_3D_Reference>("<< /3DD (U3D) /Vorix [1] >>");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
