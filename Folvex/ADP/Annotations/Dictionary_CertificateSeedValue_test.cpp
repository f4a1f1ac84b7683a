// Certificate seed values: the modelled entries in order, and every other
// constraint carried through unchanged, however it is spelled.
#include "Folvex/ADP/Annotations/Dictionary_CertificateSeedValue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class Dictionary_CertificateSeedValueTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_CertificateSeedValueTest, ModelledEntriesAreWrittenInOrderAndTheOthersKept)
{
    const Dictionary_CertificateSeedValue read(
        *document, Parse("<< /Ff 2 /URLType /Browser /URL (https://ca.example/enrol) /Type /SVCert >>"));
    ASSERT_FALSE(read.Type.IsEmpty() || read.URLType.IsEmpty() || read.Ff.IsEmpty());
    EXPECT_EQ(read.Type->value, "SVCert");
    EXPECT_EQ(ASCIIConvert(read.URL), "https://ca.example/enrol");
    EXPECT_EQ(read.Ff->value, 2);
    ExpectWritten(read, "<< /Type /SVCert /URL (https://ca.example/enrol) /URLType /Browser /Ff 2 >>");

    // The constraints the class does not model, arrays and a single
    // certificate string alike, follow the modelled entries.
    ExpectWritten(Dictionary_CertificateSeedValue(
                      *document, Parse("<< /Subject [<3082> <3083>] /SubjectDN [<< /CN (Ann) >>] /KeyUsage [(1X0)] "
                                       "/Issuer <308201> /OID [(1.2.3)] /Ff 1 /Vorix 3 0 R >>")),
                  "<< /Ff 1 /Subject [<3082> <3083>] /SubjectDN [<< /CN (Ann) >>] /KeyUsage [(1X0)] "
                  "/Issuer <308201> /OID [(1.2.3)] /Vorix 3 0 R >>");
    const std::vector<std::string> texts = {
        // Any /Type is taken.
        "<< /Type /Foo >>",
        // Values of the wrong kind are left and kept.
        "<< /Type (SVCert) /URLType 4 /Ff /All >>",
        "<< /URL 5 >>",
        "<< /URL <68747470ff> >>",
        "<< /URL " + Ref(Missing()) + " >>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Dictionary_CertificateSeedValue kept(*document, Parse(text));
        EXPECT_TRUE(kept.URL.empty());
        ExpectWritten(kept, text);
    }
    // An empty URL says nothing, and is written back as read.
    ExpectWritten(Dictionary_CertificateSeedValue(*document, Parse("<< /URL () >>")), "<< /URL () >>");
    ExpectWritten(Dictionary_CertificateSeedValue(), "<< >>");
}

TEST_F(Dictionary_CertificateSeedValueTest, CreateLooksAtNoType)
{
    EXPECT_FALSE(Dictionary_CertificateSeedValue::Create(*document, Parse("<< /Type /Page >>"), false).IsEmpty());
    EXPECT_FALSE(Dictionary_CertificateSeedValue::Create(*document, Put("<< >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_CertificateSeedValue::Create(*document, Put("[]"), true).IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_CertificateSeedValue(*document, Parse("[]")); })),
              CodeText(ERR_PDF_SYNTAX));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
