// Legal attestations: twenty counts, a flag and a text, each carried through
// under its own key in key order, unknown entries and values of the wrong
// kind kept as found.
#include "Folvex/ADP/Forms/Dictionary_LegalAttestation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

class Dictionary_LegalAttestationTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_LegalAttestationTest, EntriesAreWrittenInKeyOrderWithUnknownOnesKept)
{
    const std::vector<std::string> keys = {
        "JavaScriptActions", "LaunchActions",    "URIActions",       "MovieActions",
        "SoundActions",      "HideAnnotationActions", "GoToRemoteActions", "AlternateImages",
        "ExternalStreams",   "TrueTypeFonts",    "ExternalRefXobjects", "ExternalOPIdicts",
        "NonEmbeddedFonts",  "DevDepGS_OP",      "DevDepGS_HT",      "DevDepGS_TR",
        "DevDepGS_UCR",      "DevDepGS_BG",      "DevDepGS_FL",      "Annotations"};
    // Every key, read backwards, is written forwards.
    std::string backwards = "<< /Vorix 0 /Attestation <c3a9> /OptionalContent false";
    std::string forwards = "<<";
    for (std::size_t i = keys.size(); i-- > 0;)
        backwards += " /" + keys[i] + " " + std::to_string(i);
    for (std::size_t i = 0; i < keys.size(); ++i)
        forwards += " /" + keys[i] + " " + std::to_string(i);
    ExpectWritten(Dictionary_LegalAttestation(*document, Parse(backwards + " >>")),
                  forwards + " /OptionalContent false /Attestation <c3a9> /Vorix 0 >>");

    const Dictionary_LegalAttestation some(
        *document, Parse("<< /OptionalContent true /DevDepGS_TR 1 /JavaScriptActions 2 >>"));
    ASSERT_FALSE(some.JavaScriptActions.IsEmpty() || some.DevDepGS_TR.IsEmpty() || some.OptionalContent.IsEmpty());
    EXPECT_EQ(some.JavaScriptActions->value, 2);
    EXPECT_EQ(some.DevDepGS_TR->value, 1);
    EXPECT_TRUE(some.OptionalContent->value);
    EXPECT_TRUE(some.Annotations.IsEmpty() && some.Attestation.IsEmpty());
    ExpectWritten(some, "<< /JavaScriptActions 2 /DevDepGS_TR 1 /OptionalContent true >>");

    // Values of the wrong kind leave their member empty and are kept.
    const Dictionary_LegalAttestation wrong(
        *document, Parse("<< /Annotations (three) /OptionalContent 1 /Attestation /Yes /URIActions [1] >>"));
    EXPECT_TRUE(wrong.Annotations.IsEmpty() && wrong.OptionalContent.IsEmpty() && wrong.Attestation.IsEmpty());
    ExpectWritten(wrong, "<< /URIActions [1] /Annotations (three) /OptionalContent 1 /Attestation /Yes >>");
    ExpectWritten(Dictionary_LegalAttestation(), "<< >>");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
