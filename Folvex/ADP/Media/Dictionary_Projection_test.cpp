// Projection dictionaries of a 3D view: the scale as a number or a name,
// values of the wrong kind kept, references bound without being read
// except under the scale.
#include "Folvex/ADP/Media/Dictionary_Projection.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

typedef Dictionary_Projection Projection;

class Dictionary_ProjectionTest : public Testing::MediaTest
{
};

TEST_F(Dictionary_ProjectionTest, TheScaleIsANumberOrANameAndOtherValuesAreKept)
{
    ExpectWritten(Projection(), "<< >>");
    struct Expected
    {
        bool subtype, number, name;
    };
    const Expected expected[] = {{true, true, false}, {true, false, true}, {false, false, false}, {true, false, false}};
    ExpectMediaRows<Projection>(
        {
            {"<< /Subtype /P /CS /XNF /F 100 /N 0.5 /FOV 60 /PS 2.5 /OS 1 /OB /W /Vorix 1 >>", ""},
            {"<< /PS /Max /Subtype /O >>", "<< /Subtype /O /PS /Max >>"},
            {"<< /Subtype 3 /PS (scale) >>", ""},
            {"<< /Subtype /Anything /FOV /Wide >>", ""},
        },
        [&](const Projection& projection, std::size_t row) {
            EXPECT_EQ(!projection.Subtype.IsEmpty(), expected[row].subtype);
            EXPECT_EQ(!projection.PS_Number.IsEmpty(), expected[row].number);
            EXPECT_EQ(!projection.PS_Name.IsEmpty(), expected[row].name);
            EXPECT_EQ(!projection.OB.IsEmpty(), row == 0);
        });
}

TEST_F(Dictionary_ProjectionTest, OnlyTheScaleIsFetchedWhileParsing)
{
    const COS::ObjectPtr scale = Put("3");
    const COS::ObjectPtr far = Put("/NotANumber");
    const COS::ObjectPtr nameScale = Put("(text)");
    const Projection projection(*document, Parse("<< /F " + Ref(far) + " /PS " + Ref(scale) + " >>"));
    EXPECT_TRUE(projection.F.IsIndirect());
    EXPECT_FALSE(Loaded(far));
    EXPECT_TRUE(projection.PS_Number.IsIndirect());
    EXPECT_TRUE(projection.PS_Name.IsEmpty());
    ExpectWritten(projection, "<< /F " + Ref(far) + " /PS " + Ref(scale) + " >>");
    // A scale naming a string is neither form, and stays as it was.
    const Projection odd(*document, Parse("<< /PS " + Ref(nameScale) + " >>"));
    EXPECT_TRUE(odd.PS_Number.IsEmpty() && odd.PS_Name.IsEmpty());
    ExpectWritten(odd, "<< /PS " + Ref(nameScale) + " >>");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
