/*
 * Tests how a reference dictionary sorts the values of F and Page into members by kind, and that
 * values without a fitting member survive writing. The first test uses direct values in Run rows,
 * the second puts indirect objects behind F and ID, and the third sets both members of F by hand.
 */
#include "Folvex/ADP/Graphics/Dictionary_Reference.h"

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
typedef Dictionary_Reference X;

class Dictionary_ReferenceTest : public Testing::XObjectTest
{
};

TEST_F(Dictionary_ReferenceTest, EachKeyFillsTheMemberOfItsKind)
{
    Run<X>({
        {"<< /ID [<01> <02>] /Page 3 /F (other.pdf) >>", "<< /F (other.pdf) /Page 3 /ID [<01> <02>] >>",
         ERR_UNKNOWN,
         [](const X& r) {
             EXPECT_TRUE(r.F_FileSpecification.IsEmpty());
             // ASSERT_FALSE returns from the lambda when the handle is empty, so the next line
             // cannot dereference it. EXPECT_FALSE would carry on.
             ASSERT_FALSE(r.F_String.IsEmpty());
             EXPECT_EQ(r.F_String->value, "other.pdf");
             ASSERT_FALSE(r.Page_Integer.IsEmpty());
             EXPECT_EQ(r.Page_Integer->value, 3);
             EXPECT_TRUE(r.Page_TextString.IsEmpty());
             ASSERT_FALSE(r.ID.IsEmpty());
             EXPECT_EQ(r.ID->size(), 2u);
         }},
        {"<< /F << /Type /Filespec /F (a.pdf) >> /Page (iv) >>",
         "<< /F << /Type /Filespec /F (a.pdf) >> /Page (iv) >>", ERR_UNKNOWN,
         [](const X& r) {
             EXPECT_FALSE(r.F_FileSpecification.IsEmpty());
             EXPECT_TRUE(r.F_String.IsEmpty());
             EXPECT_TRUE(r.Page_Integer.IsEmpty());
             EXPECT_FALSE(r.Page_TextString.IsEmpty());
         }},
        // Values no member takes are kept as they were.
        {"<< /F << /Type /Font >> /Page /Three >>", "<< /F << /Type /Font >> /Page /Three >>", ERR_UNKNOWN,
         [](const X& r) {
             EXPECT_TRUE(r.F_FileSpecification.IsEmpty());
             EXPECT_TRUE(r.F_String.IsEmpty());
             EXPECT_TRUE(r.Page_Integer.IsEmpty());
             EXPECT_TRUE(r.Page_TextString.IsEmpty());
         }},
        // An identifier element of another kind keeps its place as null.
        {"<< /ID [<01> 5 <02>] >>", "<< /ID [<01> 5 <02>] >>"},
        {"<< /ID /None >>", "<< /ID /None >>", ERR_UNKNOWN, [](const X& r) { EXPECT_TRUE(r.ID.IsEmpty()); }},
    });
}

TEST_F(Dictionary_ReferenceTest, FileSpecificationsByReferenceAreToldByTheirTarget)
{
    const COS::ObjectPtr spec = Put("<< /Type /Filespec /F (b.pdf) >>");
    const COS::ObjectPtr name = Put("(c.pdf)");
    const COS::ObjectPtr ids = Put("42");
    COS::ObjectPtr dictionary = Parse("<< >>");
    // The same dictionary is changed and read again for each case: F first names a specification,
    // then a string, and later ID is added.
    dictionary->dictItems.Set("F", spec);
    X bySpec(*document, dictionary);
    // The handle must carry the object number of the reference, which shows that it still points
    // at the indirect object. F has to look at the target to choose between its two members.
    EXPECT_EQ(bySpec.F_FileSpecification.GetObjID(), spec->objID);
    EXPECT_TRUE(bySpec.F_String.IsEmpty());
    dictionary->dictItems.Set("F", name);
    X byString(*document, dictionary);
    EXPECT_TRUE(byString.F_FileSpecification.IsEmpty());
    EXPECT_EQ(byString.F_String.GetObjID(), name->objID);
    // Writing must give the reference to the string again, not the string itself.
    EXPECT_TRUE(byString.SaveSerialize()->IsEqual(*dictionary));

    // An identifier given by reference to something else is found out when
    // it is used.
    dictionary->dictItems.Set("ID", ids);
    // ID has only one member, so the reference is taken without a look at its target. The number
    // 42 is no array, which comes out as ERR_WRONG_PARAM only when size() needs the elements.
    X lazy(*document, dictionary);
    ASSERT_FALSE(lazy.ID.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { static_cast<void>(lazy.ID->size()); })), CodeText(ERR_WRONG_PARAM));
}

// Reading fills at most one member of F, but code can set both. They share one key, so the string,
// written after the specification, replaces it and (b.pdf) is what remains.
TEST_F(Dictionary_ReferenceTest, BothFormsSetWriteTheStringLast)
{
    X reference;
    reference.F_FileSpecification = Dictionary_FileSpecification::Create(*document, Parse("<< /F (a.pdf) >>"), false);
    String* name = new String();
    name->value = "b.pdf";
    reference.F_String.Reset(name);
    EXPECT_TRUE(reference.SaveSerialize()->IsEqual(*Parse("<< /F (b.pdf) >>")));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
