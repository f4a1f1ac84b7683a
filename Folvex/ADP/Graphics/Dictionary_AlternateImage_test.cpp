/*
 * Checks that an alternate image reads its entries into typed members and writes them back in the
 * order of the field table. Values of the wrong kind must leave the member empty and still
 * reappear on saving. Rows run through the shared XObject fixture, which also supplies the
 * optional-content cases.
 */
#include "Folvex/ADP/Graphics/Dictionary_AlternateImage.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::StreamOf;
typedef Dictionary_AlternateImage X;

class Dictionary_AlternateImageTest : public Testing::XObjectTest
{
};

TEST_F(Dictionary_AlternateImageTest, ReadsItsImageAndOptionalContent)
{
    const COS::ObjectPtr image = Put(StreamOf("<< /Subtype /Image /Width 1 /Height 1 >>", "x"));
    // The reference is spelled out by number so that the same text can stand in both the input and
    // the expected output.
    const std::string ref = std::to_string(image->objID.number) + " 0 R";
    Run<X>({
        {"<< /OC << /Type /OCMD >> /DefaultForPrinting true /Image " + ref + " /Vendor 1 >>",
         "<< /Image " + ref + " /DefaultForPrinting true /OC << /Type /OCMD >> /Vendor 1 >>", ERR_UNKNOWN,
         [](const X& alternate) {
             EXPECT_EQ(alternate.Image->Width, 1u);
             EXPECT_TRUE(alternate.DefaultForPrinting->value);
             EXPECT_TRUE(alternate.OC_Group.IsEmpty());
             EXPECT_FALSE(alternate.OC_Membership.IsEmpty());
         }},
        {"<< /Image 5 /DefaultForPrinting /Yes /OC << >> >>", "<< /Image 5 /DefaultForPrinting /Yes /OC << >> >>",
         ERR_UNKNOWN,
         [](const X& alternate) {
             // None of the three values fits its member, and an /OC dictionary without a /Type
             // fits neither optional-content class.
             EXPECT_TRUE(alternate.Image.IsEmpty());
             EXPECT_TRUE(alternate.DefaultForPrinting.IsEmpty());
             EXPECT_TRUE(alternate.OC_Group.IsEmpty() && alternate.OC_Membership.IsEmpty());
         }},
    });
    EXPECT_TRUE(X::Create(*document, Put("[1]"), true).IsEmpty());
    // No /Type is required or compared, so only the kind of the object decides.
    EXPECT_FALSE(X::Create(*document, Put("<< /Type /Anything >>"), true).IsEmpty());
}

TEST_F(Dictionary_AlternateImageTest, OptionalContentLoadsAsItsClassAndAnythingElseIsKept)
{
    ExpectOptionalContent<X>("<< /DefaultForPrinting true");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
