// Optional-content memberships: /OCGs as one group or an array, the policy,
// the visibility expression kept as read, and the /Type test that tells a
// membership from a group.
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Policy = Dictionary_OC_Membership::VisibilityPolicy;

class Dictionary_OC_MembershipTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_OC_MembershipTest, PolicyAndExpressionAreReadAndWrittenInKeyOrder)
{
    // AnyOn is the default, so a new membership writes no /P.
    ExpectWritten(Dictionary_OC_Membership(), "<< /Type /OCMD >>");
    struct Row
    {
        std::string text;
        Policy policy;
        bool expression;
        std::string written;
    };
    // A /P /AnyOn that the file spells out comes back in the output, although a new membership
    // with the same policy writes none.
    const std::vector<Row> rows = {
        {"<< /P /AllOff /Type /OCMD >>", Policy::AllOff, false, "<< /Type /OCMD /P /AllOff >>"},
        {"<< /Type /OCMD /P /AllOn >>", Policy::AllOn, false, "<< /Type /OCMD /P /AllOn >>"},
        {"<< /Type /OCMD /P /AnyOff >>", Policy::AnyOff, false, "<< /Type /OCMD /P /AnyOff >>"},
        {"<< /Type /OCMD /P /AnyOn >>", Policy::AnyOn, false, "<< /Type /OCMD /P /AnyOn >>"},
        // An unknown policy reads as AnyOn; the name is kept as found.
        {"<< /Type /OCMD /P /Whatever >>", Policy::AnyOn, false, "<< /Type /OCMD /P /Whatever >>"},
        {"<< /VE [/Not [/Or 1 0 R 2 0 R]] /Type /OCMD /Vorix (k) >>", Policy::AnyOn, true,
         "<< /Type /OCMD /VE [/Not [/Or 1 0 R 2 0 R]] /Vorix (k) >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_OC_Membership read(*document, Parse(row.text));
        EXPECT_EQ(read.policy, row.policy);
        // Only presence is compared, since the expression is not interpreted. Its content is
        // covered by the written text below.
        EXPECT_EQ(!read.visibilityExpression.IsEmpty(), row.expression);
        ExpectWritten(read, row.written);
    }
    Dictionary_OC_Membership changed(*document, Parse("<< /Type /OCMD /P /AllOn >>"));
    // Assigning the default replaces the value read from the file, so /P /AllOn disappears from
    // the output instead of turning into /P /AnyOn.
    changed.policy = Policy::AnyOn;
    ExpectWritten(changed, "<< /Type /OCMD >>");
}

TEST_F(Dictionary_OC_MembershipTest, GroupsAreOneGroupOrAnArray)
{
    // The groups are put into the document as objects of their own, so that /OCGs can name them by
    // reference and the handles can be compared by object ID.
    const COS::ObjectPtr group = Put("<< /Type /OCG /Name (G) >>");
    const COS::ObjectPtr other = Put("<< /Type /OCG /Name (H) >>");
    const COS::ObjectPtr array = Put("[" + Ref(group) + " " + Ref(other) + "]");

    const Dictionary_OC_Membership single(*document, Parse("<< /Type /OCMD /OCGs " + Ref(group) + " >>"));
    // The same /OCGs key feeds two members; a reference to a dictionary fills the single one and
    // leaves the array empty.
    EXPECT_EQ(single.group.GetObjID(), group->objID);
    EXPECT_TRUE(single.groups.IsEmpty());
    ExpectWritten(single, "<< /Type /OCMD /OCGs " + Ref(group) + " >>");

    const Dictionary_OC_Membership listed(
        *document, Parse("<< /Type /OCMD /OCGs [" + Ref(group) + " " + Ref(other) + " 7] >>"));
    EXPECT_TRUE(listed.group.IsEmpty());
    ASSERT_FALSE(listed.groups.IsEmpty());
    // The stray 7 keeps its place as an empty handle, so the size is 3 and the positions match the
    // file's array. Code that walks the groups must test each handle before using it.
    ASSERT_EQ(listed.groups->size(), 3u);
    EXPECT_EQ((*listed.groups)[1]->name, u"H");
    EXPECT_TRUE((*listed.groups)[2].IsEmpty());
    ExpectWritten(listed, "<< /Type /OCMD /OCGs [" + Ref(group) + " " + Ref(other) + " 7] >>");

    // Here the reference leads to an array, so the kind of the object behind it decides which
    // member is filled, not the form of the /OCGs value. The handle keeps the ID of the array
    // object.
    const Dictionary_OC_Membership byReference(*document, Parse("<< /Type /OCMD /OCGs " + Ref(array) + " >>"));
    EXPECT_TRUE(byReference.group.IsEmpty());
    EXPECT_EQ(byReference.groups.GetObjID(), array->objID);

    // Neither form: the value stays as found.
    const Dictionary_OC_Membership neither(*document, Parse("<< /Type /OCMD /OCGs (x) >>"));
    EXPECT_TRUE(neither.group.IsEmpty() && neither.groups.IsEmpty());
    ExpectWritten(neither, "<< /Type /OCMD /OCGs (x) >>");
    // A reference to an object that does not exist fills neither member, and the parse still
    // succeeds.
    const Dictionary_OC_Membership missing(*document, Parse("<< /Type /OCMD /OCGs 999999 0 R >>"));
    EXPECT_TRUE(missing.group.IsEmpty() && missing.groups.IsEmpty());
}

TEST_F(Dictionary_OC_MembershipTest, TheTypeTellsAMembershipFromAGroup)
{
    const COS::ObjectPtr membership = Put("<< /Type /OCMD /P /AllOff >>");
    // With check set, the stored object's /Type is tested at once, so a membership offered as a
    // group gives an empty handle rather than an error on first use.
    EXPECT_TRUE(Dictionary_OC_Group::Create(*document, membership, true).IsEmpty());
    const Dictionary_OC_MembershipPtr read = Dictionary_OC_Membership::Create(*document, membership, true);
    ASSERT_FALSE(read.IsEmpty());
    EXPECT_EQ(read->policy, Policy::AllOff);
    EXPECT_TRUE(Dictionary_OC_Membership::Create(*document, Put("<< /Type /OCG >>"), true).IsEmpty());
    // A missing /Type only empties the handle here; the constructor raises ERR_PDF_OBJECT_DAMAGED
    // for the same text in the first row below.
    EXPECT_TRUE(Dictionary_OC_Membership::Create(*document, Parse("<< /P /AllOn >>"), true).IsEmpty());

    struct Row
    {
        std::string text;
        ErrorCode code;
    };
    const std::vector<Row> rows = {
        {"<< /P /AllOn >>", ERR_PDF_OBJECT_DAMAGED},
        {"<< /Type /OCG >>", ERR_PDF_SYNTAX},
        {"<< /Type /OCMD /P (AllOn) >>", ERR_PDF_SYNTAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_OC_Membership(*document, Parse(row.text)); })),
                  CodeText(row.code));
    }
    // The groups are read before the policy is checked: a direct group that
    // fails its own parse fails the membership first, not a policy that
    // cannot be fetched.
    const std::string unreadablePolicy = "/P " + Ref(Missing());
    // First the policy fault alone: /P refers to a missing object, and the code must differ from
    // ERR_PDF_SYNTAX. Without that difference the next expectation could not tell which fault was
    // met first.
    const Bastra::Errors policy =
        ExpectErrors([&] { Dictionary_OC_Membership(*document, Parse("<< /Type /OCMD " + unreadablePolicy + " >>")); });
    EXPECT_NE(Code(policy), CodeText(ERR_PDF_SYNTAX));
    // Both faults together: /Name /Layer1 is a name where a text string is needed, which is
    // ERR_PDF_SYNTAX. Getting that code shows the group was parsed before the policy was fetched;
    // with the two rows swapped, the policy's own code would come out.
    EXPECT_EQ(Code(ExpectErrors([&] {
                  Dictionary_OC_Membership(*document, Parse("<< /Type /OCMD /OCGs << /Type /OCG /Name /Layer1 >> " +
                                                            unreadablePolicy + " >>"));
              })),
              CodeText(ERR_PDF_SYNTAX));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
