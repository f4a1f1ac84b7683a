// 3D activation: names held as read whatever they say, booleans only as
// booleans, and no /Type of its own.
#include "Folvex/ADP/Annotations/Dictionary_3D_Activation.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/ThreeDTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Text;

class Dictionary_3D_ActivationTest : public Testing::ThreeDTest
{
};

TEST_F(Dictionary_3D_ActivationTest, NamesAreHeldAsReadAndWrittenInKeyOrder)
{
    const Dictionary_3D_Activation read(*document, Parse("<< /NP true /D /XD /A /PO /DIS /U /AIS /L /TB false >>"));
    EXPECT_EQ(read.A->value, "PO");
    EXPECT_EQ(read.AIS->value, "L");
    EXPECT_EQ(read.D->value, "XD");
    EXPECT_EQ(read.DIS->value, "U");
    EXPECT_FALSE(read.TB->value);
    EXPECT_TRUE(read.NP->value);
    EXPECT_EQ(Text(*read.SaveSerialize()), Text(*Parse("<< /A /PO /AIS /L /D /XD /DIS /U /TB false /NP true >>")));

    // A name no viewer knows is carried all the same.
    ExpectRoundTrip<Dictionary_3D_Activation>("<< /A /Foo /D /Bar >>");
    EXPECT_EQ(Text(*Dictionary_3D_Activation().SaveSerialize()), Text(*Parse("<< >>")));
    // An activation has no /Type of its own: one found is kept after the
    // modelled entries.
    ExpectRoundTrip<Dictionary_3D_Activation>("<< /Type /3DActivation /A /PV >>", "<< /A /PV /Type /3DActivation >>");
}

TEST_F(Dictionary_3D_ActivationTest, ABooleanOfAnotherKindIsKeptButNotHeld)
{
    const COS::ObjectPtr toBoolean = Put("true");
    const COS::ObjectPtr toName = Put("/PO");
    const Dictionary_3D_Activation asString(*document, Parse("<< /TB (true) /NP 1 >>"));
    EXPECT_TRUE(asString.TB.IsEmpty() && asString.NP.IsEmpty());
    ExpectRoundTrip<Dictionary_3D_Activation>("<< /TB (true) /NP 1 >>");

    const std::string text = "<< /A " + Ref(toName) + " /TB " + Ref(toBoolean) + " >>";
    const Dictionary_3D_Activation byReference(*document, Parse(text));
    EXPECT_EQ(byReference.TB.GetObjID(), toBoolean->objID);
    EXPECT_TRUE(byReference.TB->value);
    EXPECT_EQ(byReference.A->value, "PO");
    ExpectRoundTrip<Dictionary_3D_Activation>(text);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
