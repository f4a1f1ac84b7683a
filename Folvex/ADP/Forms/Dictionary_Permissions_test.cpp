// Document permissions: three signature handles, read unread when given by
// reference, and a signature that refuses itself never failing them.
#include "Folvex/ADP/Forms/Dictionary_Permissions.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class Dictionary_PermissionsTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_PermissionsTest, SignaturesAreWrittenInKeyOrderWithUnknownEntriesKept)
{
    // The four values pair up as offset 0 with length 10 and offset 20 with length 5; the first
    // range ends at 10, before the second starts, so the signature is accepted.
    const COS::ObjectPtr docMDP = Put("<< /Type /Sig /Filter /Adobe.PPKLite /ByteRange [0 10 20 5] >>");
    const COS::ObjectPtr ur = Put("<< /Type /Sig /Filter /Adobe.PPKLite >>");
    // The keys stand in the reverse of the table's order with the unknown one first, so an output
    // that merely followed the file would not match.
    const Dictionary_Permissions read(
        *document, Parse("<< /Vorix 1 /UR3 << /Type /Sig /Filter /Adobe.PPKLite /Contents <00> >> /UR " + Ref(ur) +
                         " /DocMDP " + Ref(docMDP) + " >>"));
    ASSERT_FALSE(read.DocMDP.IsEmpty() || read.UR.IsEmpty() || read.UR3.IsEmpty());
    // Given by reference, a signature is read only when used.
    EXPECT_FALSE(Loaded(docMDP));
    EXPECT_FALSE(Loaded(ur));
    ExpectWritten(read, "<< /DocMDP " + Ref(docMDP) + " /UR " + Ref(ur) +
                            " /UR3 << /Type /Sig /Filter /Adobe.PPKLite /Contents <00> >> /Vorix 1 >>");
    EXPECT_EQ(read.UR3->Contents, std::string(1, '\0'));
    // Going through the handle reads the referenced signature, so this has to stay below the
    // Loaded checks.
    EXPECT_EQ(read.DocMDP->ByteRange.size(), 2u);
    ExpectWritten(Dictionary_Permissions(), "<< >>");
}

TEST_F(Dictionary_PermissionsTest, ARefusedSignatureIsKeptAsFound)
{
    // Each text has its keys in table order already, so it can be expected back unchanged. The
    // refusals differ: an offset without a length, a numeric /Contents, a string for a signature,
    // a wrong /Type and a negative length.
    const std::string texts[] = {
        "<< /UR3 << /Type /Sig /ByteRange [0 10 20] >> >>",
        "<< /DocMDP << /Contents 5 >> /UR (x) >>",
        "<< /DocMDP << /Type /Foo >> /UR3 << /ByteRange [0 -10] >> >>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Dictionary_Permissions read(*document, Parse(text));
        EXPECT_TRUE(read.DocMDP.IsEmpty() && read.UR.IsEmpty() && read.UR3.IsEmpty());
        ExpectWritten(read, text);
    }
    // An array has no entries to keep, so here the error reaches the caller.
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Permissions(*document, Parse("[]")); })), CodeText(ERR_PDF_SYNTAX));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
