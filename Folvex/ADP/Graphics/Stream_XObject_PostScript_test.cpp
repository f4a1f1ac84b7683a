/*
 * Checks that a PostScript XObject is recognised by its /Subtype, that /Level1 is kept and that
 * entries come back in the class's order. Rejections are tested twice: as error codes in the table
 * and as empty handles from Create.
 */
#include "Folvex/ADP/Graphics/Stream_XObject_PostScript.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::StreamOf;
typedef Stream_XObject_PostScript X;

class Stream_XObject_PostScriptTest : public Testing::XObjectTest
{
};

TEST_F(Stream_XObject_PostScriptTest, NeedsItsSubtypeAndKeepsItsLevel1Code)
{
    Run<X>({
        {"<< /Level1 7 0 R /Subtype /PS /Type /Xobject /Extra /E >>",
         "<< /Type /XObject /Subtype /PS /Level1 7 0 R /Extra /E >>", ERR_UNKNOWN,
         [](const X& code) {
             EXPECT_FALSE(code.Level1.IsEmpty());
             // The rows give dictionaries only, so these bytes are supplied by Run.
             EXPECT_EQ(code.data, "q Q");
         }},
        {"<< /Subtype /PS /Level1 (not a stream) >>", "<< /Type /XObject /Subtype /PS /Level1 (not a stream) >>"},
        {"<< /Type /XObject >>", "", ERR_PDF_OBJECT_DAMAGED},
        {"<< /Subtype /Form >>", "", ERR_PDF_SYNTAX},
        {"<< /Type /Pattern /Subtype /PS >>", "", ERR_PDF_SYNTAX},
    });
    // The same dictionary gives ERR_PDF_OBJECT_DAMAGED in the table above; Create turns it into an
    // empty handle.
    EXPECT_TRUE(X::Create(*document, StreamOf("<< /Type /XObject >>", ""), false).IsEmpty());
    EXPECT_FALSE(X::Create(*document, StreamOf("<< /Subtype /PS >>", ""), false).IsEmpty());
    EXPECT_FALSE(X::Create(*document, Put(StreamOf("<< /Subtype /PS >>", "")), true).IsEmpty());
    EXPECT_TRUE(X::Create(*document, Put(StreamOf("<< /Subtype /Form >>", "")), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
