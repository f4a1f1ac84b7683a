/*
 * Checks form XObjects from three sides: dictionaries read and written back through Run, the
 * yes-or-no answer of Create, and a form made from nothing in memory. The rows cover full, sparse
 * and partly unusable dictionaries, where an entry that fits no member must come out again as it
 * went in. Errors are expected only where the object is not a form stream or a nested dictionary
 * is itself refused.
 */
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"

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
typedef Stream_XObject_Form X;

class Stream_XObject_FormTest : public Testing::XObjectTest
{
};

TEST_F(Stream_XObject_FormTest, ReadsItsKeysAndWritesThemInItsOrder)
{
    // Spells out a reference as dictionary text, such as 12 0 R for object 12. Metadata is a
    // stream, which cannot stand directly inside a dictionary, so it has to be named this way.
    auto ref = [](const COS::ObjectPtr& reference) { return std::to_string(reference->objID.number) + " 0 R"; };
    const std::string metadata = ref(Put(StreamOf("<< /Type /Metadata /Subtype /XML >>", "<x/>")));
    // The first row lists the known keys in exactly the reverse of the order expected, so the
    // output order can only come from the field table. The unknown Vendor entry survives and goes
    // last, and the group gains the /Type it lacked.
    Run<X>({
        {"<< /Name /Fm1 /OC << /Type /OCMD /OCGs [] >> /OPI << /2.0 << /F (x) >> >> /StructParents 4 "
         "/StructParent 3 /LastModified (D:20240102030405Z) /PieceInfo << /App << /Private 1 >> >> /Metadata " + metadata + " "
         "/Ref << /F (o.pdf) /Page 1 >> /Group << /S /Transparency >> /Resources << /ProcSet [/PDF] >> "
         "/Matrix [2 0 0 2 5 5] /BBox [0 0 10 20] /FormType 1 /Subtype /Form /Type /XObject /Vendor 1 >>",
         "<< /Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 10 20] /Matrix [2 0 0 2 5 5] "
         "/Resources << /ProcSet [/PDF] >> /Group << /Type /Group /S /Transparency >> /Ref << /F (o.pdf) /Page 1 >> "
         "/Metadata " + metadata + " /PieceInfo << /App << /Private 1 >> >> /LastModified (D:20240102030405Z) /StructParent 3 "
         "/StructParents 4 /OPI << /2.0 << /F (x) >> >> /OC << /Type /OCMD /OCGs [] >> /Name /Fm1 /Vendor 1 >>",
         ERR_UNKNOWN,
         [](const X& form) {
             EXPECT_EQ(form.data, "q Q");
             EXPECT_EQ(form.FormType->value, 1);
             EXPECT_EQ(form.Matrix, (Matrix6{2, 0, 0, 2, 5, 5}));
             EXPECT_FALSE(form.Resources.IsEmpty());
             EXPECT_EQ(form.Group->S, Dictionary_GroupAttributes::Subtype::Transparency);
             // One OC entry serves two members, and its /Type picks which: OCMD fills the
             // membership and leaves the group empty, while OCG in the next row does the opposite.
             EXPECT_TRUE(form.OC_Group.IsEmpty());
             EXPECT_FALSE(form.OC_Membership.IsEmpty());
             EXPECT_EQ(form.Name->value, "Fm1");
         }},
        // Neither /Type nor /Subtype is needed; both are written. The box is
        // held with its lower-left corner first; the identity matrix the file
        // spells out stays as the file has it.
        {"<< /BBox [100 200 0 0] /Matrix [1 0 0 1 0 0] /OC << /Type /OCG /Name (L) >> >>",
         "<< /Type /XObject /Subtype /Form /BBox [0 0 100 200] /Matrix [1 0 0 1 0 0] "
         "/OC << /Type /OCG /Name (L) >> >>",
         ERR_UNKNOWN,
         [](const X& form) {
             EXPECT_EQ(form.BBox, (Box4{0, 0, 100, 200}));
             EXPECT_EQ(form.Matrix, IdentityMatrix6);
             EXPECT_FALSE(form.OC_Group.IsEmpty());
             EXPECT_TRUE(form.OC_Membership.IsEmpty());
         }},
        {"<< /Type /Xobject >>", "<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] >>"},
        // Values no member takes stay as they were: a box of three numbers, a
        // matrix holding a name, optional content without a /Type.
        {"<< /BBox [0 0 1] /Matrix [1 0 0 /x 0 0] /OC << /OCGs [] >> /Group 5 >>",
         "<< /Type /XObject /Subtype /Form /BBox [0 0 1] /Matrix [1 0 0 /x 0 0] /Group 5 /OC << /OCGs [] >> >>",
         ERR_UNKNOWN,
         [](const X& form) {
             // The short array is refused as a whole, so its 1 does not reach the member, which
             // keeps its default while the file's three numbers are written back.
             EXPECT_EQ(form.BBox, (Box4{0, 0, 0, 0}));
             EXPECT_EQ(form.Matrix, IdentityMatrix6);
             EXPECT_TRUE(form.Group.IsEmpty());
         }},
        {"<< /Subtype /Image >>", "", ERR_PDF_SYNTAX},
        {"<< /Type /Pattern >>", "", ERR_PDF_SYNTAX},
        // A direct group that fails passes its error on.
        {"<< /Group << /S /Knockout >> >>", "", ERR_PDF_SYNTAX},
    });
    // The right /Subtype is not enough: a plain dictionary without stream data is refused.
    EXPECT_EQ(Code(ExpectErrors([&] { X(*document, Parse("<< /Subtype /Form >>")); })), CodeText(ERR_PDF_SYNTAX));
}

// Unlike the constructor, Create reports an object of another kind by an empty handle, so callers
// can try one class after another without catching errors.
TEST_F(Stream_XObject_FormTest, CreateTellsFormsFromTheStreamDictionaryAlone)
{
    EXPECT_FALSE(X::Create(*document, StreamOf("<< >>", ""), false).IsEmpty());
    EXPECT_TRUE(X::Create(*document, StreamOf("<< /Subtype /Image >>", ""), false).IsEmpty());
    EXPECT_TRUE(X::Create(*document, Parse("<< /Subtype /Form >>"), false).IsEmpty());
    // A form whose data cannot be decoded is still told apart as a form.
    const COS::ObjectPtr broken = Put(StreamOf("<< /Subtype /Form /Filter /FlateDecode /Length 4 >>", "oops"));
    EXPECT_FALSE(X::Create(*document, broken, true).IsEmpty());
    EXPECT_TRUE(X::Create(*document, Put(StreamOf("<< /Type /XObject /Subtype /PS >>", "")), true).IsEmpty());
    EXPECT_TRUE(X::Create(*document, Put("<< /Subtype /Form >>"), true).IsEmpty());
    EXPECT_TRUE(X::Create(*document, Missing(), true).IsEmpty());
}

TEST_F(Stream_XObject_FormTest, ANewFormIsWrittenWithWhatWasSet)
{
    X form;
    // A new form writes its box even when it is all zeros, but leaves out the identity matrix and
    // the empty handles.
    EXPECT_TRUE(form.SaveSerialize()->IsEqual(*StreamOf("<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] >>", "")));
    form.BBox = {0, 0, 50, 20};
    // A quarter turn moved right by 20: the point (x, y) goes to (20 - y, x), so the corner (50,
    // 20) lands on (0, 50) and the 50 by 20 box fills 20 by 50.
    form.Matrix = {0, 1, -1, 0, 20, 0};
    form.data = "0 g 0 0 50 20 re f";
    const COS::ObjectPtr written = form.SaveSerialize();
    EXPECT_TRUE(written->IsEqual(*StreamOf(
        "<< /Type /XObject /Subtype /Form /BBox [0 0 50 20] /Matrix [0 1 -1 0 20 0] >>", "0 g 0 0 50 20 re f")));
    // Reads the written object back, so the matrix and the content are checked through both
    // directions.
    X again(*document, written);
    EXPECT_EQ(again.Matrix, form.Matrix);
    EXPECT_EQ(again.data, form.data);
}

TEST_F(Stream_XObject_FormTest, OptionalContentLoadsAsItsClassAndAnythingElseIsKept)
{
    // The dictionary is passed without its closing brackets, so that the shared helper can add OC
    // entries to it.
    ExpectOptionalContent<X>("<< /Subtype /Form /BBox [0 0 1 1]");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
