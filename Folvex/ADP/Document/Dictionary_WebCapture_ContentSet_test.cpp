// Web capture content sets, and a file with web capture information and
// content sets read and written back, checked with qpdf.
#include "Folvex/ADP/Document/Dictionary_WebCapture_ContentSet.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_WebCapture_Information.h"
#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Changed;
using Testing::Parse;
using Testing::Text;

typedef Dictionary_WebCapture_ContentSet ContentSet;

class Dictionary_WebCapture_ContentSetTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_WebCapture_ContentSetTest, EachKeyTakesOneOfItsForms)
{
    // Both sit behind references, so the rows below mix referenced and direct values for /O and
    // /SI.
    const std::string page = Ref(Put("<< /Type /Page /MediaBox [0 0 10 10] >>"));
    const std::string source = Ref(Put("<< /AU (http://example.com/b) >>"));
    // The first row lists its keys in exactly the reverse of the field table, from /R back to
    // /Type, so it passes only if writing follows the table and not the file.
    ExpectWrittenBack<ContentSet>({
        {"<< /R 3 /TID <aa> /T (Title) /TS (D:20240101000000Z) /CT (text/html) /SI << /AU (http://a/) >> "
         "/O [" + page + " " + page + " /Other] /ID <0123> /S /SPS /Type /SpiderContentSet >>",
         "<< /Type /SpiderContentSet /S /SPS /ID <0123> /O [" + page + " " + page + " /Other] "
         "/SI << /AU (http://a/) >> /CT (text/html) /TS (D:20240101000000Z) /T (Title) /TID <aa> /R 3 >>"},
        {"<< /SI [<< /AU (http://a/) >> " + source + "] /R [1 2] >>", ""},
        {"<< /S /SIS /SI " + source + " >>", ""},
        // Kept as found: an empty content type, a title that is no string,
        // and SI and R of neither form.
        {"<< /CT () /T 5 /SI (x) /R /N >>", "<< /SI (x) /CT () /T 5 /R /N >>"},
        // A title that is not UTF-16, a count beyond 64 bits: no failure.
        {"<< /T <FEFF00> /R 99999999999999999999 >>", ""},
        {"<< /R [1 99999999999999999999] >>", ""},
        {"<< >>", ""},
    });
    // One source and one number fill the single members and leave the array members empty; the
    // next set checks the opposite case.
    const ContentSet single(*document, Parse("<< /SI << /AU (http://a/) >> /R 3 >>"));
    EXPECT_FALSE(single.SI_SourceInformation.IsEmpty());
    EXPECT_TRUE(single.SI_Array.IsEmpty());
    EXPECT_EQ(single.R_Integer->value, 3);
    EXPECT_TRUE(single.R_Array.IsEmpty());
    const ContentSet several(*document, Parse("<< /SI [<< /AU (http://a/) >> " + source + "] /R [1 2] >>"));
    EXPECT_TRUE(several.SI_SourceInformation.IsEmpty());
    ASSERT_EQ(several.SI_Array->size(), 2u);
    // Element 1 is the referenced source, so this read also has to load it through its handle.
    EXPECT_EQ(ASCIIConvert((*several.SI_Array)[1]->AU_String), "http://example.com/b");
    EXPECT_TRUE(several.R_Integer.IsEmpty());
    EXPECT_EQ(several.R_Array->size(), 2u);
    // An absent content type leaves the member empty here, whereas the member of the same name in
    // a command starts out with a default.
    EXPECT_TRUE(ContentSet(*document, Parse("<< /S /SPS >>")).CT.empty());
}

TEST_F(Dictionary_WebCapture_ContentSetTest, ItsObjectsArePagesOrImagesAndAnythingElseStaysInItsPlace)
{
    const COS::ObjectPtr page = Put("<< /Type /Page /MediaBox [0 0 10 10] >>");
    const COS::ObjectPtr image = Put(Testing::StreamOf(
        "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", "x"));
    // The font is a dictionary of a foreign /Type and /Other is no dictionary at all: two ways for
    // an element to be neither page nor image.
    const COS::ObjectPtr font = Put("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const std::string objects = "[" + Ref(page) + " " + Ref(image) + " " + Ref(font) + " /Other]";
    const ContentSet set(*document, Parse("<< /S /SPS /O " + objects + " >>"));
    ASSERT_FALSE(set.O.IsEmpty());
    ASSERT_EQ(set.O->size(), 4u);
    const auto& items = *set.O;
    // Each element is a pair, the page handle first and the image handle second, and the kind of
    // the object decides which one is filled.
    EXPECT_FALSE(items[0].first.IsEmpty());
    EXPECT_TRUE(items[0].second.IsEmpty());
    EXPECT_TRUE(items[1].first.IsEmpty());
    EXPECT_FALSE(items[1].second.IsEmpty());
    // Elements of neither kind leave both handles empty but still count towards the size of 4, so
    // an index here is the index in the file's array.
    for (std::size_t i : {2u, 3u})
        EXPECT_TRUE(items[i].first.IsEmpty() && items[i].second.IsEmpty()) << i;
    EXPECT_EQ(items[1].second->Width, 1u);
    // Written back element by element, the others as they were.
    EXPECT_EQ(Text(*set.SaveSerialize()), Text("<< /S /SPS /O " + objects + " >>"));

    // An /O that is no array is kept as it was; one behind a reference is
    // bound unread and fails when first used.
    EXPECT_EQ(RoundTrip<ContentSet>("<< /O /Pages >>"), Text("<< /O /Pages >>"));
    const ContentSet byReference(*document, Parse("<< /O " + Ref(Put("(no array)")) + " >>"));
    ASSERT_FALSE(byReference.O.IsEmpty());
    EXPECT_FALSE(Bastra::ExpectErrors([&] { static_cast<void>(byReference.O->size()); }).empty());
}

TEST_F(Dictionary_WebCapture_ContentSetTest, AMalformedContentTypeOrDirectSourceFailsTheSet)
{
    // The first row is refused by the strict /CT row. In the other two the error comes up from a
    // direct source without an /AU, once alone and once as the second element of an array whose
    // first element is good.
    ExpectParseErrors<ContentSet>({
        {"<< /CT /text#2Fhtml >>", ERR_PDF_SYNTAX},
        {"<< /SI << /TS (D:2024) >> >>", ERR_PDF_STRUCTURE},
        {"<< /SI [<< /AU (http://a/) >> << >>] >>", ERR_PDF_STRUCTURE},
    });
}

class Dictionary_WebCapture_InformationTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_WebCapture_InformationTest, HoldsTheVersionAndTheCommands)
{
    // A version of 1.0 is expected back as 1, and the row order puts /V before /C even when the
    // file has them the other way round.
    EXPECT_EQ(RoundTrip<Dictionary_WebCapture_Information>("<< /V 1.0 >>"), Text("<< /V 1 >>"));
    EXPECT_EQ(RoundTrip<Dictionary_WebCapture_Information>("<< /C [<< /URL (u) >>] /V 1.5 >>"),
              Text("<< /V 1.5 /C [<< /URL (u) >>] >>"));
    const Dictionary_WebCapture_Information information(*document, Parse("<< /V 1.0 /C [<< /URL (u) >>] >>"));
    EXPECT_EQ(information.V->GetAsDouble(), 1.0);
    EXPECT_EQ(ASCIIConvert((*information.C)[0]->URL), "u");
}

TEST_F(Dictionary_WebCapture_ContentSetTest, AFileWithWebCaptureIsWrittenBackAsQpdfReadIt)
{
    // The four bodies become objects 4 to 7 in the order listed: information, content set,
    // command, source. The references between them depend on that order, so a body added in the
    // middle shifts the numbers after it. /Vendor has no row in the field table and tests that an
    // unknown key survives.
    const std::string path = WriteFile(
        "webcapture.pdf",
        "/SpiderInfo 4 0 R /Names << /IDS << /Names [<00112233445566778899aabbccddeeff> 5 0 R] >> "
        "/URLS << /Names [(http://example.com/) 5 0 R] >> >>",
        {"<< /V 1.0 /C [6 0 R << /URL (http://example.com/more) /CT (text/plain) /P (q=1) >>] >>",
         "<< /Type /SpiderContentSet /S /SPS /ID <00112233445566778899aabbccddeeff> /O [3 0 R] /SI 7 0 R "
         "/CT (text/html) /TS (D:20240102030405Z) /T (Example) /Vendor 1 >>",
         "<< /URL (http://example.com/) /L 1 /F 2 /S << /G << /CB 1 >> >> >>",
         "<< /AU (http://example.com/) /TS (D:20240101000000Z) /C 6 0 R >>"});
    // The walk starts from the untyped catalog, fetches /SpiderInfo and /Names by key, and enters
    // the typed classes through Create.
    Testing::ExpectRewrittenAlike(path, folder.string(), [&](Document& typed, const COS::ObjectPtr& catalog) {
        const Dictionary_WebCapture_InformationPtr information =
            Dictionary_WebCapture_Information::Create(typed, catalog->dictItems.Get("SpiderInfo"), true);
        ASSERT_FALSE(information.IsEmpty());
        // One command is behind a reference and the other is direct, so the loop covers both
        // forms.
        for (const Dictionary_WebCapture_CommandPtr& command : *Changed(information).C)
            EXPECT_FALSE(Changed(command).URL.empty());
        const COS::ObjectPtr names = catalog->dictItems.Get("Names");
        const COS::ObjectPtr ids = names->dictItems.Get("IDS")->dictItems.Get("Names");
        // The /Names array alternates keys and values: element 0 is the digest string, element 1
        // the content set 5 0 R that belongs to it.
        const Dictionary_WebCapture_ContentSetPtr set = ContentSet::Create(typed, ids->arrayItems[1], true);
        ASSERT_FALSE(set.IsEmpty());
        const ContentSet& changed = Changed(set);
        EXPECT_EQ(ASCIIConvert(changed.CT), "text/html");
        EXPECT_EQ(changed.T->value, u"Example");
        const Dictionary_SourceInformation& source = Changed(changed.SI_SourceInformation);
        // This is object 6 again, reached through the source this time after the loop above met it
        // in the information's /C; its /L is 1.
        EXPECT_EQ(Changed(source.C).L->value, 1);
    });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
