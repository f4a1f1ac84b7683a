// Signature references: members in key order with unknown entries kept,
// the transform method always written, digest locations never negative.
#include "Folvex/ADP/Forms/Dictionary_SignatureReference.h"

#include <string>
#include <vector>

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

// Adds nothing to the base, which supplies the document; it gives these tests a suite name of
// their own.
class Dictionary_SignatureReferenceTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_SignatureReferenceTest, EntriesAreWrittenInKeyOrderWithUnknownOnesKept)
{
    // Both texts of the first case name this object by reference: /Data has to go out as the same
    // reference, not as the dictionary behind it.
    const COS::ObjectPtr data = Put("<< /Type /Catalog >>");
    struct Case
    {
        std::string read;
        std::string written;
    };
    // The first case lists the known keys in the reverse of the table's order and puts /Vorix in
    // front. The written text has /Type, then the table's rows from /TransformMethod to
    // /DigestLocation, and /Vorix last.
    const std::vector<Case> cases = {
        {"<< /Vorix [1] /DigestLocation [10 20] /DigestValue <abcd> /DigestMethod /SHA256 /Data " + Ref(data) +
             " /TransformParams << /Type /TransformParams /P 2 /V /1.2 >> /TransformMethod /DocMDP /Type /SigRef >>",
         "<< /Type /SigRef /TransformMethod /DocMDP /TransformParams << /Type /TransformParams /P 2 /V /1.2 >> "
         "/Data " + Ref(data) + " /DigestMethod /SHA256 /DigestValue <abcd> /DigestLocation [10 20] /Vorix [1] >>"},
        // Without /Type it stays without one; any value is carried as data.
        {"<< /TransformMethod /Identity /Data [1 (two)] >>", "<< /TransformMethod /Identity /Data [1 (two)] >>"},
        // Values of the wrong kind for a handle are kept as found.
        {"<< /DigestMethod (MD5) /DigestValue 5 /TransformMethod /FieldMDP >>",
         "<< /TransformMethod /FieldMDP /DigestMethod (MD5) /DigestValue 5 >>"},
        // Any number of digest locations.
        {"<< /TransformMethod /UR /DigestLocation [1 2 3] >>", "<< /TransformMethod /UR /DigestLocation [1 2 3] >>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        ExpectWritten(Dictionary_SignatureReference(*document, Parse(c.read)), c.written);
    }
    // With no file to follow, the base writes the first accepted /Type name, and the transform
    // method's row is written even though the member is empty, which gives the bare slash.
    ExpectWritten(Dictionary_SignatureReference(), "<< /Type /SigRef /TransformMethod / >>");

    const Dictionary_SignatureReference read(
        *document, Parse("<< /TransformMethod /DocMDP /DigestLocation [10 20] /DigestMethod /MD5 >>"));
    EXPECT_EQ(read.TransformMethod, "DocMDP");
    EXPECT_EQ(read.DigestLocation, (std::vector<std::uint64_t>{10, 20}));
    // Stops the test if the handle is empty; the next line checks that keys absent from the text
    // leave their handles empty rather than failing the read.
    ASSERT_FALSE(read.DigestMethod.IsEmpty());
    EXPECT_TRUE(read.DigestValue.IsEmpty() && read.Data.IsEmpty() && read.TransformParams.IsEmpty());
}

TEST_F(Dictionary_SignatureReferenceTest, MissingOrMisleadingEntriesAreRefused)
{
    struct Case
    {
        std::string text;
        ErrorCode code;
    };
    // Apart from the two rows without /TransformMethod, the one where it is a string and the array
    // at the end, the texts carry a valid method, so the error can only come from the other entry.
    // In [10 -20] the first value passes and the second gives ERR_OUT_OF_RANGE, which shows that
    // the sign is checked beyond the first element.
    const std::vector<Case> cases = {
        {"<< >>", ERR_PDF_STRUCTURE},
        {"<< /Type /SigRef /DigestMethod /MD5 >>", ERR_PDF_STRUCTURE},
        {"<< /TransformMethod (DocMDP) >>", ERR_PDF_SYNTAX},
        {"<< /Type /Sig /TransformMethod /DocMDP >>", ERR_PDF_SYNTAX},
        {"<< /TransformMethod /DocMDP /DigestLocation 5 >>", ERR_PDF_SYNTAX},
        {"<< /TransformMethod /DocMDP /DigestLocation [1 (2)] >>", ERR_PDF_SYNTAX},
        {"<< /TransformMethod /DocMDP /DigestLocation [10 -20] >>", ERR_OUT_OF_RANGE},
        {"[/TransformMethod /DocMDP]", ERR_PDF_SYNTAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_SignatureReference(*document, Parse(c.text)); })),
                  CodeText(c.code));
    }
    // A real counts by its whole part.
    EXPECT_EQ(Dictionary_SignatureReference(*document, Parse("<< /TransformMethod /DocMDP /DigestLocation [10.5 20] >>"))
                  .DigestLocation,
              (std::vector<std::uint64_t>{10, 20}));
    // Create looks at no /Type.
    EXPECT_FALSE(
        Dictionary_SignatureReference::Create(*document, Put("<< /Type /Other /TransformMethod /UR >>"), true)
            .IsEmpty());
    // Unlike the constructor, which throws ERR_PDF_SYNTAX for an array, Create answers a
    // referenced object of the wrong kind with an empty handle.
    EXPECT_TRUE(Dictionary_SignatureReference::Create(*document, Put("[1]"), true).IsEmpty());
}

TEST_F(Dictionary_SignatureReferenceTest, ListKeepsEveryPosition)
{
    const COS::ObjectPtr later = Put("<< /TransformMethod /UR3 >>");
    // The elements are a direct dictionary, a number, a reference and a null. Positions 0 and 2
    // get handles, while 1 and 3 are empty but still count, so the size is 4 and the indexes match
    // the file's array.
    const Array_SignatureReferencePtr list =
        Array_SignatureReference::Create(*document, Parse("[<< /TransformMethod /DocMDP >> 5 " + Ref(later) + " null]"),
                                         false);
    ASSERT_FALSE(list.IsEmpty());
    // Has to be an ASSERT: the lines below index up to 3, which would run past the end of a
    // shorter list.
    ASSERT_EQ(list->size(), 4u);
    EXPECT_FALSE((*list)[0].IsEmpty());
    EXPECT_TRUE((*list)[1].IsEmpty());
    EXPECT_FALSE((*list)[2].IsEmpty());
    EXPECT_TRUE((*list)[3].IsEmpty());
    // The number comes back as 5 although its handle is empty, and the third element is still a
    // reference. The comparison is between objects, so spacing in the text plays no part.
    EXPECT_TRUE(list->SaveSerialize()->IsEqual(
        *Parse("[<< /TransformMethod /DocMDP >> 5 " + Ref(later) + " null]")));
    // A reference given directly without its transform method fails the list.
    EXPECT_EQ(Code(ExpectErrors([&] { Array_SignatureReference(*document, Parse("[<< /Data 1 >>]")); })),
              CodeText(ERR_PDF_STRUCTURE));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
