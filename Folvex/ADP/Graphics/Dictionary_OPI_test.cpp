/*
 * Runs the three OPI dictionary types through the shared Run table. A row gives the text to parse,
 * the text expected when the object is written again, an error code (ERR_UNKNOWN in these rows,
 * which all read successfully) and a check on the parsed members. The inputs mix up the key order,
 * so the expected texts also fix the order of writing: keys with members first, then the remaining
 * keys as they were read.
 */
#include "Folvex/ADP/Graphics/Dictionary_OPI.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

// Adds nothing to XObjectTest. The tests for all three dictionary types share it, and each selects
// its type through a local X.
class Dictionary_OPI_VersionTest : public Testing::XObjectTest
{
};

TEST_F(Dictionary_OPI_VersionTest, BothVersionsAreReadAndWrittenInTheirOrder)
{
    typedef Dictionary_OPI_Version X;
    // In the second row /1.3 holds an array, so Version_1_3 stays empty, yet the array is still
    // written in the place of /1.3, ahead of /1.2, which has no member and was read first.
    Run<X>({
        {"<< /2.0 << /Type /OPI /Version 2 /F (hi.tif) >> /1.3 << /Type /OPI /Version 1.3 /F (hi.tif) >> >>",
         "<< /1.3 << /Type /OPI /Version 1.3 /F (hi.tif) >> /2.0 << /Type /OPI /Version 2 /F (hi.tif) >> >>",
         ERR_UNKNOWN,
         [](const X& opi) {
             EXPECT_FALSE(opi.Version_1_3.IsEmpty());
             EXPECT_FALSE(opi.Version_2_0.IsEmpty());
         }},
        // Another version, and a version that is no dictionary, stay as read.
        {"<< /1.2 << /F (x) >> /1.3 [1 2] >>", "<< /1.3 [1 2] /1.2 << /F (x) >> >>", ERR_UNKNOWN,
         [](const X& opi) { EXPECT_TRUE(opi.Version_1_3.IsEmpty()); }},
    });
}

TEST_F(Dictionary_OPI_VersionTest, Version13KeepsItsKeysAndTheOnesWithoutMembers)
{
    typedef Dictionary_OPI_1_3 X;
    // The first input lists the member keys backwards. /CropRect [10 10 0 0] comes back as [0 0 10
    // 10], lower corner first, and /Position, /Size and /Resolution follow the members in the
    // order read.
    Run<X>({
        {"<< /Position [0 0 1 0 1 1 0 1] /Transparency true /Overprint false /Tint 0.5 /ColorType /Process "
         "/CropRect [10 10 0 0] /Comments (c) /ID (id) /F << /Type /Filespec /F (hi.tif) >> /Version 1.3 "
         "/Type /Other /Size [100 100] /Resolution [300 300] >>",
         "<< /Type /Other /Version 1.3 /F << /Type /Filespec /F (hi.tif) >> /ID (id) /Comments (c) "
         "/CropRect [0 0 10 10] /ColorType /Process /Tint 0.5 /Overprint false /Transparency true "
         "/Position [0 0 1 0 1 1 0 1] /Size [100 100] /Resolution [300 300] >>",
         ERR_UNKNOWN,
         [](const X& opi) {
             EXPECT_EQ(opi.Type->value, "Other");
             // /F is one key with two members: a dictionary fills F_FileSpecification and leaves
             // F_String empty, and the next row shows the reverse for a string.
             EXPECT_FALSE(opi.F_FileSpecification.IsEmpty());
             EXPECT_TRUE(opi.F_String.IsEmpty());
             EXPECT_EQ(opi.Version->GetAsDouble(), 1.3);
         }},
        {"<< /F (hi.tif) >>", "<< /F (hi.tif) >>", ERR_UNKNOWN,
         [](const X& opi) {
             EXPECT_TRUE(opi.F_FileSpecification.IsEmpty());
             EXPECT_FALSE(opi.F_String.IsEmpty());
             EXPECT_TRUE(opi.Type.IsEmpty());
         }},
    });
}

TEST_F(Dictionary_OPI_VersionTest, Version20HoldsInksByNameAndKeepsAnArrayOfInks)
{
    typedef Dictionary_OPI_2_0 X;
    Run<X>({
        {"<< /IncludedImageQuality 2 /Inks /full_color /Overprint true /CropRect [0 0 5 5] /MainImage (m) "
         "/F (hi.tif) /Version 2 /Type /OPI /Tags [1 (t)] >>",
         "<< /Type /OPI /Version 2 /F (hi.tif) /MainImage (m) /CropRect [0 0 5 5] /Overprint true "
         "/Inks /full_color /IncludedImageQuality 2 /Tags [1 (t)] >>",
         ERR_UNKNOWN, [](const X& opi) { EXPECT_EQ(opi.Inks->value, "full_color"); }},
        {"<< /Inks [/monochrome /Black 0.5] >>", "<< /Inks [/monochrome /Black 0.5] >>", ERR_UNKNOWN,
         [](const X& opi) { EXPECT_TRUE(opi.Inks.IsEmpty()); }},
    });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
