/*
 * Tests soft masks: the reading of group, backdrop and transfer function, the choice between the
 * two members of TR, and the refusal to write a mask without a group. Run rows handle direct text,
 * while the later tests build dictionaries around indirect objects and compare object numbers to
 * see which member took the reference.
 */
#include "Folvex/ADP/Graphics/Dictionary_SoftMask.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;
typedef Dictionary_SoftMask X;

class Dictionary_SoftMaskTest : public Testing::XObjectTest
{
};

TEST_F(Dictionary_SoftMaskTest, ReadsItsGroupBackdropAndTransfer)
{
    // The group is a stream and so has to be an indirect object; the rows name it by the reference
    // text in g.
    const COS::ObjectPtr group = Put(StreamOf("<< /Subtype /Form /BBox [0 0 1 1] /Group << /S /Transparency >> >>",
                                              "1 g 0 0 1 1 re f"));
    const std::string g = std::to_string(group->objID.number) + " 0 R";
    // The last four rows each break one rule: the spelling of /S, a missing /G, a missing /S, and
    // a /Type other than Mask.
    Run<X>({
        {"<< /TR /Identity /BC [0.5] /G " + g + " /S /Luminosity >>",
         "<< /Type /Mask /S /Luminosity /G " + g + " /BC [0.5] /TR /Identity >>", ERR_UNKNOWN,
         [&](const X& mask) {
             EXPECT_EQ(mask.S, X::Subtype::Luminosity);
             // G keeps the identity of the referenced group, and the next line reaches the form's
             // own entries through the same handle.
             EXPECT_EQ(mask.G.GetObjID(), group->objID);
             EXPECT_EQ(mask.G->BBox, (Box4{0, 0, 1, 1}));
             ASSERT_EQ(mask.BC->size(), 1u);
             EXPECT_TRUE(mask.TR_Function.IsEmpty());
             EXPECT_EQ(mask.TR_Name->value, "Identity");
         }},
        {"<< /Type /Mask /S /Alpha /G " + g + " /TR 12 0 R >>", "<< /Type /Mask /S /Alpha /G " + g + " /TR 12 0 R >>"},
        // A group given as a dictionary is no form: kept as it was.
        {"<< /S /Alpha /G << /BBox [0 0 1 1] >> /TR 5 >>", "<< /Type /Mask /S /Alpha /G << /BBox [0 0 1 1] >> /TR 5 >>",
         ERR_UNKNOWN,
         [](const X& mask) {
             EXPECT_TRUE(mask.G.IsEmpty());
             EXPECT_TRUE(mask.TR_Function.IsEmpty());
             EXPECT_TRUE(mask.TR_Name.IsEmpty());
         }},
        {"<< /S /luminosity /G " + g + " >>", "", ERR_PDF_SYNTAX},
        {"<< /S /Alpha >>", "", ERR_PDF_SYNTAX},
        {"<< /G " + g + " >>", "", ERR_PDF_SYNTAX},
        {"<< /Type /Group /S /Alpha /G " + g + " >>", "", ERR_PDF_SYNTAX},
    });
}

TEST_F(Dictionary_SoftMaskTest, TransferFunctionsAreToldByKindWithoutDecoding)
{
    // The stream claims /FlateDecode, but "bad" is no valid compressed data, so decoding it would
    // fail. That TR_Function is still filled shows that the kind is told from the dictionary
    // alone.
    const COS::ObjectPtr sampled =
        Put(StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 "
                     "/Filter /FlateDecode /Length 3 >>",
                     "bad"));
    const COS::ObjectPtr identity = Put("/Identity");
    const COS::ObjectPtr number = Put("3");
    // /G is required for the mask to be read at all; this test never looks at the group, so the
    // object number is arbitrary.
    COS::ObjectPtr mask = Parse("<< /S /Alpha /G 40 0 R >>");
    mask->dictItems.Set("TR", sampled);
    EXPECT_EQ(X(*document, mask).TR_Function.GetObjID(), sampled->objID);
    mask->dictItems.Set("TR", identity);
    EXPECT_EQ(X(*document, mask).TR_Name.GetObjID(), identity->objID);
    // A reference that is neither stays as it was.
    mask->dictItems.Set("TR", number);
    X kept(*document, mask);
    EXPECT_TRUE(kept.TR_Function.IsEmpty());
    EXPECT_TRUE(kept.TR_Name.IsEmpty());
    // The number behind the reference is neither a function nor a name. What is written must be
    // the reference itself, not the 3 it leads to.
    EXPECT_TRUE(kept.SaveSerialize()->dictItems.Get("TR")->IsEqual(*number));
}

TEST_F(Dictionary_SoftMaskTest, CreateAndTheEmptyMask)
{
    // Refused for its direct /Type. Of the two references below, the first passes because an
    // absent /Type is allowed, and the second fails because its target is a name, not a
    // dictionary.
    EXPECT_TRUE(X::Create(*document, Parse("<< /Type /ExtGState /S /Alpha /G 4 0 R >>"), false).IsEmpty());
    EXPECT_FALSE(X::Create(*document, Put("<< /S /Alpha /G 4 0 R >>"), true).IsEmpty());
    EXPECT_TRUE(X::Create(*document, Put("/None"), true).IsEmpty());
    // Without a group it would not read back.
    X mask;
    // A default mask has neither G nor a kept /G entry, so writing it must throw.
    EXPECT_EQ(Code(ExpectErrors([&] { mask.SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
    // An empty stream is enough as a group here, since only its object number is compared after
    // the mask has been written and read again.
    mask.G = Stream_XObject_Form::Create(*document, Put(StreamOf("<< >>", "")), false);
    EXPECT_EQ(X(*document, mask.SaveSerialize()).G.GetObjID(), mask.G.GetObjID());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
