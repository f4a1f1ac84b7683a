// A page's annotations: each element goes to exactly one of the two kinds,
// a form field (widget or field dictionary) or another annotation, by
// reference or inline; what neither takes is written back as it was.
#include "Folvex/ADP/Annotations/FormFieldStub.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Ref;

class FormFieldStubTest : public Testing::DocumentStructureTest
{
};

TEST_F(FormFieldStubTest, APagesAnnotationsAreFieldsOrAnnotationsAndTheRestIsKept)
{
    const COS::ObjectPtr widget = Put("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [0 0 10 10] >>");
    const COS::ObjectPtr field = Put("<< /FT /Btn /T (parent) /Kids [] >>");
    const COS::ObjectPtr link = Put("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
    const COS::ObjectPtr redact = Put("<< /Type /Annot /Subtype /Redact /Rect [0 0 10 10] /OverlayText (x) >>");
    const std::string annots = "[" + Ref(widget) + " " + Ref(field) + " " + Ref(link) + " " + Ref(redact) +
                               " << /Type /Annot /Subtype /Text /Rect [1 1 2 2] /CA 1 >> 5 (text)]";
    const Dictionary_Page page(*document, Parse("<< /Type /Page /Annots " + annots + " >>"));
    ASSERT_FALSE(page.annotations.IsEmpty());
    const auto& items = *page.annotations;
    ASSERT_EQ(items.size(), 7u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(!items[i].first.IsEmpty(), i < 2);
        EXPECT_EQ(!items[i].second.IsEmpty(), i >= 2 && i < 5);
    }
    EXPECT_EQ(items[3].second->otherSubtype, COS::NameConvert("Redact"));
    EXPECT_EQ(items[4].second->subtype, Dictionary_Annotation::Subtype::Text);
    // Fields are left as they were; every element is written back in place.
    EXPECT_TRUE(
        page.SaveSerialize()->dictItems.Get("Annots")->IsEqual(*page.annotations->SaveSerialize()));
    EXPECT_TRUE(page.annotations->SaveSerialize()->IsEqual(*Parse(annots)));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
