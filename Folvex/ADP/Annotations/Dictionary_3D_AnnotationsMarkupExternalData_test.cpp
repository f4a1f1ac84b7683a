// External data of 3D markups: the annotation's name checked to be a
// string, the view inline or by reference as it was read.
#include "Folvex/ADP/Annotations/Dictionary_3D_AnnotationsMarkupExternalData.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/ThreeDTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Text;

class Dictionary_3D_AnnotationsMarkupExternalDataTest : public Testing::ThreeDTest
{
};

// The same view is read twice, once nested in the dictionary and once as a separate object, to
// show that each form is written back the way it came.
TEST_F(Dictionary_3D_AnnotationsMarkupExternalDataTest, TheViewIsWrittenInlineOrByReferenceAsRead)
{
    // The view lists /C2W last because it has no member and is written after the modelled entries;
    // in that order the same text serves as both input and expected output.
    const std::string view = "<< /Type /3DView /XN (Markup) /C2W [1 0 0 0 1 0 0 0 1 0 0 -9] >>";
    // The entries stand in the reverse of table order, so the comparison below fails if writing
    // merely follows the source.
    const std::string text =
        "<< /MD5 <0123456789ABCDEF0123456789ABCDEF> /3DV " + view + " /3DA (Model) /Subtype /3DM /Type /ExData >>";
    const Dictionary_3D_AnnotationsMarkupExternalData read(*document, Parse(text));
    EXPECT_EQ(read.Type->value, "ExData");
    EXPECT_EQ(read.Subtype->value, "3DM");
    EXPECT_EQ(read.ThreeDA->value, "Model");
    // The 32 hex digits decode to 16 raw bytes, and the member holds those bytes rather than the
    // hex text.
    EXPECT_EQ(read.MD5->value, std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF\x01\x23\x45\x67\x89\xAB\xCD\xEF", 16));
    ASSERT_TRUE(read.ThreeDV.IsDirect());
    EXPECT_EQ(read.ThreeDV->XN->value, "Markup");
    EXPECT_EQ(Text(*read.SaveSerialize()),
              Text(*Parse("<< /Type /ExData /Subtype /3DM /3DA (Model) /3DV " + view +
                          " /MD5 <0123456789ABCDEF0123456789ABCDEF> >>")));

    // The view becomes an object of the document first, so that the dictionary text can quote a
    // reference to it.
    const COS::ObjectPtr shared = Put(view);
    const std::string byReference = "<< /Type /ExData /Subtype /3DM /3DV " + Ref(shared) + " >>";
    const Dictionary_3D_AnnotationsMarkupExternalData referred(*document, Parse(byReference));
    // The member reports the number of the shared object, and the next line reaches the view's
    // name through that same member.
    EXPECT_EQ(referred.ThreeDV.GetObjID(), shared->objID);
    EXPECT_EQ(referred.ThreeDV->XN->value, "Markup");
    ExpectRoundTrip<Dictionary_3D_AnnotationsMarkupExternalData>(byReference);
}

TEST_F(Dictionary_3D_AnnotationsMarkupExternalDataTest, TheAnnotationNameIsHeldOnlyAsAString)
{
    const COS::ObjectPtr toString = Put("(Model)");
    const COS::ObjectPtr toNumber = Put("12");
    const Dictionary_3D_AnnotationsMarkupExternalData toText(*document, Parse("<< /3DA " + Ref(toString) + " >>"));
    EXPECT_EQ(toText.ThreeDA.GetObjID(), toString->objID);
    ExpectRoundTrip<Dictionary_3D_AnnotationsMarkupExternalData>("<< /3DA " + Ref(toString) + " >>");

    // A reference to a number, a name, and an array that merely contains a string are all refused.
    // The explicit std::string gives the braced list one element type, which its deduction needs.
    for (const std::string& value : {Ref(toNumber), std::string("/Model"), std::string("[(Model)]")}) {
        SCOPED_TRACE(value);
        // Each pass also gives /3DV a string and /MD5 a name, both the wrong kind, so three
        // members stay empty at once. The keys already stand in table order, so the text should
        // come back unchanged.
        const std::string text = "<< /3DA " + value + " /3DV (front) /MD5 /None >>";
        const Dictionary_3D_AnnotationsMarkupExternalData read(*document, Parse(text));
        EXPECT_TRUE(read.ThreeDA.IsEmpty() && read.ThreeDV.IsEmpty() && read.MD5.IsEmpty());
        ExpectRoundTrip<Dictionary_3D_AnnotationsMarkupExternalData>(text);
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
