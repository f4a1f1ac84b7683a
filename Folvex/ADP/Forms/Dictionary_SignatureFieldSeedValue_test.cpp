// Seed values: the modelled entries read and written in order, the others
// (and values of another kind) carried through unchanged.
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldSeedValue.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

class Dictionary_SignatureFieldSeedValueTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_SignatureFieldSeedValueTest, EntriesAreReadAndWrittenInKeyOrder)
{
    struct Row
    {
        std::string text;
        int set; // how many of the six members are set
        std::string written;
    };
    const Row rows[] = {
        {"<< >>", 0, "<< >>"},
        {"<< /Ff 3 /AddRevInfo true /V 1.5 >>", 3, "<< /V 1.5 /AddRevInfo true /Ff 3 >>"},
        {"<< /Ff 1 /Cert << /Type /SVCert /Ff 2 >> /Filter /Adobe.PPKLite /Type /SV >>", 4,
         "<< /Type /SV /Filter /Adobe.PPKLite /Cert << /Type /SVCert /Ff 2 >> /Ff 1 >>"},
        // Entries without a member travel on after the modelled ones, in file
        // order; values of another kind stay in their place in the key order.
        {"<< /SubFilter [/adbe.pkcs7.detached] /Reasons [(ok)] /V /One /MDP << /P 2 >> /Ff 7 "
         "/TimeStamp << /URL (http://ts) >> /LegalAttestation [(x)] /DigestMethod [/SHA256] >>",
         1,
         "<< /V /One /Ff 7 /SubFilter [/adbe.pkcs7.detached] /Reasons [(ok)] /MDP << /P 2 >> "
         "/TimeStamp << /URL (http://ts) >> /LegalAttestation [(x)] /DigestMethod [/SHA256] >>"},
        // A certificate constraint of another kind stays as it was.
        {"<< /Cert [1 2] >>", 0, "<< /Cert [1 2] >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_SignatureFieldSeedValue read(*document, Parse(row.text));
        const int set = !read.Type.IsEmpty() + !read.Filter.IsEmpty() + !read.V.IsEmpty() + !read.Cert.IsEmpty() +
                        !read.AddRevInfo.IsEmpty() + !read.Ff.IsEmpty();
        EXPECT_EQ(set, row.set);
        ExpectWritten(read, row.written);
    }
    ExpectWritten(Dictionary_SignatureFieldSeedValue(), "<< >>");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
