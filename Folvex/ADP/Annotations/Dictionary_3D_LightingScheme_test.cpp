// 3D lighting schemes: the scheme's name held as read, whatever it says.
#include "Folvex/ADP/Annotations/Dictionary_3D_LightingScheme.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/ThreeDTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Text;

class Dictionary_3D_LightingSchemeTest : public Testing::ThreeDTest
{
};

// Separates a name with an unfamiliar value, which is held, from a value that is not a name, which
// is kept in the dictionary but not in the member.
TEST_F(Dictionary_3D_LightingSchemeTest, TheSchemeIsHeldAsRead)
{
    const Dictionary_3D_LightingScheme read(*document, Parse("<< /Subtype /Hard /Type /3DLightingScheme >>"));
    EXPECT_EQ(read.Type->value, "3DLightingScheme");
    EXPECT_EQ(read.Subtype->value, "Hard");
    EXPECT_EQ(Text(*read.SaveSerialize()), Text(*Parse("<< /Type /3DLightingScheme /Subtype /Hard >>")));
    // /Intensity has no row in the table, yet it must survive the round trip after the unfamiliar
    // scheme name.
    ExpectRoundTrip<Dictionary_3D_LightingScheme>("<< /Subtype /VorixGlow /Intensity 3 >>");
    // The round trip alone would not show whether the string was held, so the next line checks
    // that the member is empty.
    ExpectRoundTrip<Dictionary_3D_LightingScheme>("<< /Subtype (CAD) >>");
    EXPECT_TRUE(Dictionary_3D_LightingScheme(*document, Parse("<< /Subtype (CAD) >>")).Subtype.IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
