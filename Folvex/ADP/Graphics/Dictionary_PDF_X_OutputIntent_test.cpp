// Output intents: the texts, the required identifier, and entries of the
// wrong kind kept as read.
#include "Folvex/ADP/Graphics/Dictionary_PDF_X_OutputIntent.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/GraphicsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::SameObject;

class DictionaryPDFXOutputIntentTest : public Testing::GraphicsTest
{
};

TEST_F(DictionaryPDFXOutputIntentTest, IntentsComeBackAsRead)
{
    // The profile goes into the document first, so that the intents can name it through the
    // reference text PutStream returns.
    const std::string profile = PutStream("<< /N 4 >>", "profile");
    // The rows cover what is easily lost on the way back: an unchecked /Type, an empty required
    // identifier, empty or mistyped optional texts, a /Vendor key without a member, and UTF-16
    // strings, one of them holding nothing but its byte order mark.
    Testing::ExpectWrittenBack<Dictionary_PDF_X_OutputIntent>(*document, {
        {Parse("<< /Type /OutputIntent /S /GTS_PDFX /OutputCondition (Coated) /OutputConditionIdentifier (FOGRA39) "
               "/RegistryName (http://www.color.org) /Info (Offset) /DestOutputProfile " + profile + " >>"),
         ""},
        {Parse("<< /Type /Intent /S /GTS_PDFA1 /OutputConditionIdentifier () >>"), ""},
        {Parse("<< /OutputConditionIdentifier (sRGB) >>"), ""},
        // Empty texts and texts of the wrong kind stay as they were.
        {Parse("<< /S /GTS_PDFX /OutputCondition () /OutputConditionIdentifier (x) /RegistryName /Name "
               "/Info /Name >>"),
         ""},
        // A text is written back in the form read, UTF-16 included.
        {Parse("<< /OutputConditionIdentifier <FEFF00E9> /Vendor [1] >>"), ""},
        {Parse("<< /OutputConditionIdentifier <FEFF> /Info <FEFF0041> >>"), ""},
    });

    const Dictionary_PDF_X_OutputIntent intent(
        *document, Parse("<< /S /GTS_PDFX /OutputCondition (Coated) /OutputConditionIdentifier <FEFF00E9> "
                         "/DestOutputProfile " + profile + " >>"));
    EXPECT_EQ(intent.S->value, "GTS_PDFX");
    // An absent /Type leaves the handle empty; no default name is filled in.
    EXPECT_TRUE(intent.Type.IsEmpty());
    EXPECT_EQ(intent.OutputCondition.value, u"Coated");
    // FEFF is the byte order mark and 00E9 the single UTF-16 unit after it, so the text is one
    // character long.
    EXPECT_EQ(intent.OutputConditionIdentifier.value, u"\u00e9");
    // Reading the intent leaves the profile unread; this access through the handle is what needs
    // its data.
    EXPECT_EQ(intent.DestOutputProfile->data, "profile");
}

TEST_F(DictionaryPDFXOutputIntentTest, TheIdentifierIsRequired)
{
    // A missing key and a key of the wrong kind give different errors: here the row's Required
    // reports the absence, while below the reader refuses a name given as the identifier.
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_PDF_X_OutputIntent(*document, Parse("<< /S /GTS_PDFX >>")); })),
              CodeText(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Code(ExpectErrors([&] {
                  Dictionary_PDF_X_OutputIntent(*document, Parse("<< /OutputConditionIdentifier /FOGRA39 >>"));
              })),
              CodeText(ERR_PDF_SYNTAX));
    // A default intent still writes its empty identifier, because without the key the result could
    // not be read again. The empty optional texts are left out.
    EXPECT_TRUE(SameObject(Dictionary_PDF_X_OutputIntent().SaveSerialize(), "<< /OutputConditionIdentifier () >>"));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
