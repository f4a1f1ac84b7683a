// Marked-content and object references, mark information and user
// properties: any dictionary taken, members in key order, the entries no
// member holds kept.
#include "Folvex/ADP/Structure/Dictionary_StructureReferences.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

class Dictionary_StructureReferencesTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_StructureReferencesTest, MembersAreWrittenInKeyOrderAndOtherEntriesKept)
{
    // A default-constructed object of these four classes writes an empty dictionary, without a
    // /Type, so a missing /Type stays missing on saving.
    ExpectWritten(Dictionary_MarkedContentReference(), "<< >>");
    ExpectWritten(Dictionary_ObjectReference(), "<< >>");
    ExpectWritten(Dictionary_MarkInformation(), "<< >>");
    ExpectWritten(Dictionary_UserProperty(), "<< >>");
    struct Row
    {
        std::string text;
        std::function<void(const std::string&)> check;
    };
    // The object number is whatever Put assigns, so both the text read and the text expected are
    // built from this one reference.
    const std::string stream = Ref(Put(Parse("<< /Length 0 >>")));
    // The rows read different classes, so each row carries its own check. The lambdas capture by
    // reference, which holds because they run before the test body ends.
    const std::vector<Row> rows = {
        {"<< /MCID 5 /StmOwn 9 0 R /Pg 3 0 R /Type /MCR >>",
         [&](const std::string& text) {
             const Dictionary_MarkedContentReference read(*document, Parse(text));
             EXPECT_EQ(read.MCID->value, 5);
             EXPECT_EQ(read.Pg.GetObjID(), COS::ObjID(3, 0));
             ExpectWritten(read, "<< /Type /MCR /Pg 3 0 R /MCID 5 /StmOwn 9 0 R >>");
         }},
        {"<< /Stm " + stream + " /MCID 1 >>",
         [&](const std::string& text) {
             const Dictionary_MarkedContentReference read(*document, Parse(text));
             // Nothing is filled in for the absent /Type: the member stays empty and the expected
             // text has none either.
             EXPECT_TRUE(read.Type.IsEmpty());
             EXPECT_FALSE(read.Stm.IsEmpty());
             ExpectWritten(read, "<< /Stm " + stream + " /MCID 1 >>");
         }},
        {"<< /Obj 7 0 R /Type /OBJR /Pg 3 0 R >>",
         [&](const std::string& text) {
             const Dictionary_ObjectReference read(*document, Parse(text));
             EXPECT_EQ(read.Type->value, "OBJR");
             ExpectWritten(read, "<< /Type /OBJR /Pg 3 0 R /Obj 7 0 R >>");
         }},
        {"<< /Suspects false /Marked true >>",
         [&](const std::string& text) {
             const Dictionary_MarkInformation read(*document, Parse(text));
             EXPECT_TRUE(read.Marked->value);
             EXPECT_TRUE(read.UserProperties.IsEmpty());
             ExpectWritten(read, "<< /Marked true /Suspects false >>");
         }},
        {"<< /Marked 1 >>",
         [&](const std::string& text) {
             const Dictionary_MarkInformation read(*document, Parse(text));
             // The value is the integer 1, not a boolean, so the member stays empty; the entry is
             // still written back as 1 rather than dropped or turned into true.
             EXPECT_TRUE(read.Marked.IsEmpty());
             ExpectWritten(read, "<< /Marked 1 >>");
         }},
        {"<< /V 10 /N (Color) >>",
         [&](const std::string& text) {
             const Dictionary_UserProperty read(*document, Parse(text));
             // /N holds a string where the member takes a name. The member is empty, yet the
             // string is written in the place of /N, ahead of /V, although /V came first in the
             // input.
             EXPECT_TRUE(read.N.IsEmpty());
             ExpectWritten(read, "<< /N (Color) /V 10 >>");
         }},
        {"<< /H true /V 10 /F (red) /N /Color >>",
         [&](const std::string& text) {
             const Dictionary_UserProperty read(*document, Parse(text));
             // One assertion covers three members: if /N, /F or /H is left unread, the whole
             // condition turns true and the check fails.
             EXPECT_FALSE(read.N.IsEmpty() || read.F.IsEmpty() || read.H.IsEmpty());
             ExpectWritten(read, "<< /N /Color /F (red) /H true /V 10 >>");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        row.check(row.text);
    }
    // No /Type test: a dictionary of another kind is taken too.
    EXPECT_FALSE(Dictionary_MarkedContentReference::Create(*document, Put("<< /Type /StructElem >>"), true).IsEmpty());
    // The dictionary is passed directly here and through Put above, so both ways of handing over a
    // value meet the missing /Type test.
    EXPECT_FALSE(Dictionary_ObjectReference::Create(*document, Parse("<< /Type /MCR >>"), true).IsEmpty());
    // An array is no dictionary, so with check set the result is an empty handle and not an error.
    EXPECT_TRUE(Dictionary_UserProperty::Create(*document, Put("[1]"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
