/*
 * Tests shading patterns through the Run table, first with inputs that must read and be written in
 * the fixed order, then with inputs that must fail with ERR_PDF_SYNTAX. Calls to Create at the end
 * cover the type test, which answers with an empty handle instead of an error.
 */
#include "Folvex/ADP/Graphics/Dictionary_Pattern_Type2.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::StreamOf;
typedef Dictionary_Pattern_Type2 X;

class Dictionary_Pattern_Type2Test : public Testing::XObjectTest
{
};

TEST_F(Dictionary_Pattern_Type2Test, ReadsTheShadingMatrixAndGraphicsState)
{
    // Turns a stored object into the text of a reference, such as "7 0 R" for object number 7, to
    // be spliced into the inputs.
    auto ref = [](const COS::ObjectPtr& reference) { return std::to_string(reference->objID.number) + " 0 R"; };
    const std::string shading = ref(Put("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
                                        "/Function << /FunctionType 2 /Domain [0 1] /N 1 >> >>"));
    Run<X>({
        {"<< /ExtGState << /CA 0.5 >> /Matrix [1 0 0 1 20 0] /Shading " + shading + " /PatternType 2 /Vendor 1 >>",
         "<< /Type /Pattern /PatternType 2 /Shading " + shading + " /Matrix [1 0 0 1 20 0] "
         "/ExtGState << /CA 0.5 >> /Vendor 1 >>",
         ERR_UNKNOWN,
         [](const X& p) {
             EXPECT_FALSE(p.Shading.IsEmpty());
             // The outer parentheses are needed: the preprocessor would otherwise split the macro
             // argument at the commas inside the braces.
             EXPECT_EQ(p.Matrix, (Matrix6{1, 0, 0, 1, 20, 0}));
             EXPECT_EQ(p.ExtGState->CA->GetAsDouble(), 0.5);
         }},
        {"<< /PatternType 2 >>", "<< /Type /Pattern /PatternType 2 >>", ERR_UNKNOWN,
         [](const X& p) { EXPECT_TRUE(p.Shading.IsEmpty()); }},
        {"<< /Type /Pattern /PatternType 2 /Matrix [1 0 0 1 0 0] >>",
         "<< /Type /Pattern /PatternType 2 /Matrix [1 0 0 1 0 0] >>"},
        {"<< /PatternType 1 >>", "", ERR_PDF_SYNTAX},
        {"<< /Shading 8 0 R >>", "", ERR_PDF_SYNTAX},
        {"<< /PatternType 2 /Matrix [1 0 0 1 0 0 0] >>", "", ERR_PDF_SYNTAX},
        {"<< /Type /Shading /PatternType 2 >>", "", ERR_PDF_SYNTAX},
    });
    // A stream is no direct dictionary and is refused even without check. The two calls below pass
    // references, where check makes Create test the object named.
    EXPECT_TRUE(X::Create(*document, StreamOf("<< /PatternType 2 >>", ""), false).IsEmpty());
    EXPECT_FALSE(X::Create(*document, Put("<< /PatternType 2 >>"), true).IsEmpty());
    EXPECT_TRUE(X::Create(*document, Put("<< /Type /ExtGState >>"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
