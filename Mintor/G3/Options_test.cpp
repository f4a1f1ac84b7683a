/*
 * Checks that version "3.0" option files are read under the legacy rules and that the result
 * converts into the current options. Some tests load or fill a legacy object and inspect it
 * directly; others let a current Options load the old file itself, or build or assign it from a
 * legacy object. The fixture writes the option files, and failures are captured as a pair of error
 * code and data list. Many expectations depend on whether a load goes through a path, which resets
 * the object first, or through a root element, which does not.
 */
#include "Mintor/G3/Options.h"

#include <gtest/gtest.h>

#include "Mintor/Options.h"
#include "Mintor/OptionsTesting.h"
#include "Mintor/OptionsXML.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using L = G3::Options;

// Adds nothing to its base; it gives these tests a suite name of their own.
class MintorLegacyOptions : public OptionFileTest
{
};

TEST_F(MintorLegacyOptions, DocumentOnlyFileConvertsToDefaultsWithTheLegacyDifferences)
{
    const std::wstring path =
        WriteOptions("old.mintort", "3.0", "<Document><Title>Old</Title><Keywords>k</Keywords></Document>");
    Options options;
    // A leftover value that the file does not mention. The comparison below holds only if loading
    // by path discards it.
    options.GetView().SetPageNumber(7);
    options.Load(path);

    Options expected;
    expected.GetDocument().SetTitle(L"Old");
    expected.GetDocument().SetKeywords(L"k");
    // Both of these image kinds come out of the conversion uncompressed, so the expected object
    // has to say so explicitly.
    expected.GetCompression().GetColorImages().SetCompression(Options::Compression::CompressionNone);
    expected.GetCompression().GetGreyscaleImages().SetCompression(Options::Compression::CompressionNone);
    // The named size keeps the legacy constructor's 1 x 1 mm.
    expected.GetPage().SetPaperSize(Options::Page::PaperLetter, 0, 0);
    EXPECT_TRUE(options == expected);
}

TEST_F(MintorLegacyOptions, ConstructorAndResetDifferInTheCustomDimensions)
{
    L legacy;
    EXPECT_EQ(legacy.GetPage().GetPaperWidth(), 1.0);
    legacy.Reset();
    EXPECT_EQ(legacy.GetPage().GetPaperWidth(), 216.0);
    EXPECT_EQ(legacy.GetPage().GetPaperHeight(), 279.0);
    // Equality takes the custom dimensions into account, so a reset object and a new one differ
    // although neither was given a value.
    EXPECT_FALSE(legacy == L());
    double width = 0;
    double height = 0;
    // A named size ignores the dimensions passed with it. The 5 x 5 is dropped, GetPaperSize
    // reports the 841 x 1189 of A0, and the stored custom width falls from 216 back to 1.
    legacy.GetPage().SetPaperSize(L::Page::PaperA0, 5, 5);
    EXPECT_EQ(legacy.GetPage().GetPaperSize(width, height), L::Page::PaperA0);
    EXPECT_EQ(width, 841);
    EXPECT_EQ(height, 1189);
    EXPECT_EQ(legacy.GetPage().GetPaperWidth(), 1.0);
}

TEST_F(MintorLegacyOptions, RootVersionMustBeExactly30)
{
    // The version is compared as text, not as a number: "3.00" and a trailing blank are refused
    // just like "4.0".
    for (const char* version : {"3.00", "3.0 ", "", "4.0"}) {
        const std::wstring path = WriteOptions("v.mintort", version, "");
        const Bastra::XML::Doc doc(path, Bastra::XML::Doc::Stub());
        L legacy;
        // Loads from the root element directly, so the version check is tested apart from the file
        // handling of the path load.
        const auto failure = FailureOf([&] { legacy.Load(doc.GetRootNode()); });
        EXPECT_EQ(failure.first, CodeText(ERR_FILE_WRONG_FORMAT)) << version;
        EXPECT_TRUE(failure.second.empty());
        Bastra::FileRemove(path);
    }
    L legacy;
    legacy.GetDocument().SetTitle(L"kept");
    const L before = legacy;
    // The version is right but the root element has the wrong name, which gives a different code
    // from a wrong version.
    const std::wstring other = WriteFile("other.mintort", "<Options Version=\"3.0\"/>");
    EXPECT_EQ(FailureOf([&] { legacy.Load(other); }).first, CodeText(ERR_WRONG_FORMAT));
    EXPECT_EQ(FailureOf([&] { legacy.Load(Path("none")); }).first, CodeText(ERR_FILE_OPEN));
    // Both failures happen before the path load resets the object, so even the title set above
    // survives.
    EXPECT_TRUE(legacy == before);
}

TEST_F(MintorLegacyOptions, ReadingRules)
{
    L legacy;
    legacy.Load(WriteOptions("r.mintort", "3.0",
                             "<Security><SecurePDF>True</SecurePDF><PasswordChange>x</PasswordChange>"
                             "<AllowPrint>False</AllowPrint><AllowFillForms>yes</AllowFillForms></Security>"
                             "<Page><PaperWidth>20</PaperWidth><PaperHeight>30</PaperHeight><Scale>abc</Scale></Page>"
                             "<Fonts><Percentage>5</Percentage></Fonts><Font><UseAlways> A </UseAlways></Font>"
                             "<Other><RetainComments>1</RetainComments></Other>"));
    // The capitalised "True" is accepted, and the flag stands because a password is given as well.
    EXPECT_TRUE(legacy.GetSecurity().GetSecurePDF());
    EXPECT_FALSE(legacy.GetSecurity().GetAllowPrint());
    // "yes" is not a boolean form, so the element is passed over and the default stays.
    EXPECT_TRUE(legacy.GetSecurity().GetAllowFillForms());
    double width = 0;
    double height = 0;
    // The file gives no paper size, only dimensions. A new legacy object already has the custom
    // size, so 20 x 30 takes effect.
    EXPECT_EQ(legacy.GetPage().GetPaperSize(width, height), L::Page::PaperCustom);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 30);
    // "abc" is not a number and is skipped without an error, leaving 100. An empty scale is
    // treated differently, as the refused values below show.
    EXPECT_EQ(legacy.GetPage().GetScale(), 100);
    // The percentage stands under "Fonts" and has no effect, while the list under "Font" is read,
    // with its surrounding blanks kept.
    EXPECT_EQ(legacy.GetFonts().GetPercentage(), 100);
    EXPECT_EQ(legacy.GetFonts().GetUseAlwaysList(), L" A ");
    // The file keeps this value under "Other", while the model offers it through Misc. "1" serves
    // as true.
    EXPECT_TRUE(legacy.GetMisc().GetRetainComments());

    // Without passwords the document is not secured; without the element the
    // flag keeps its value.
    legacy.Load(WriteOptions("s.mintort", "3.0", "<Security><SecurePDF>true</SecurePDF></Security>"));
    EXPECT_FALSE(legacy.GetSecurity().GetSecurePDF());
    L kept;
    kept.GetSecurity().SetSecurePDF(true);
    const std::wstring noSecurity = WriteOptions("ns.mintort", "3.0", "");
    // Loading from the root skips the reset. With no security element in the file, the check for
    // passwords does not clear the flag either.
    kept.Load(Bastra::XML::Doc(noSecurity, Bastra::XML::Doc::Stub()).GetRootNode());
    EXPECT_TRUE(kept.GetSecurity().GetSecurePDF());
}

// Values that are well formed but out of range stop the load with an error, unlike text of the
// wrong form, which is mostly skipped. The data list shows what the error carries: the refused
// number for a paper size or layout, nothing for a scale or width, and for a password its length,
// never its text.
TEST_F(MintorLegacyOptions, ValuesTheLegacyRulesRefuse)
{
    struct Case
    {
        const char* body;
        std::string code;
        std::list<std::wstring> data;
    };
    const Case cases[] = {
        {"<Page><Scale></Scale></Page>", Bastra::GetErrorCodeString(Bastra::wrongParam), {}},
        {"<Page><Scale>0</Scale></Page>", CodeText(ERR_WRONG_PARAM), {}},
        {"<Page><PaperWidth>0.5</PaperWidth></Page>", CodeText(ERR_WRONG_PARAM), {}},
        {"<Page><PaperSize>5</PaperSize></Page>", CodeText(ERR_WRONG_PARAM), {L"5"}},
        {"<View><PageLayout>4</PageLayout></View>", CodeText(ERR_WRONG_PARAM), {L"4"}},
        {"<Security><PasswordOpen>123456789012345678901234567890123</PasswordOpen></Security>",
         CodeText(ERR_WRONG_PARAM), {L"33"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A new object for each case, so no value from an earlier load can influence the next.
        L legacy;
        const auto failure = FailureOf([&] { legacy.Load(WriteOptions("x.mintort", "3.0", c.body)); });
        EXPECT_EQ(failure.first, c.code);
        EXPECT_EQ(failure.second, c.data);
        Bastra::FileRemove(Path("x.mintort"));
    }
    L legacy;
    // 32 characters is the longest password accepted; the 33 in the table above is the first
    // length refused.
    legacy.Load(WriteOptions("ok.mintort", "3.0",
                             "<Security><PasswordOpen>12345678901234567890123456789012</PasswordOpen></Security>"));
    EXPECT_EQ(legacy.GetSecurity().GetPasswordOpen().size(), 32u);
    // The current format takes the fifth layout.
    Options current;
    // The same value 4 that the legacy rules refuse is valid in a "4.0" file, so the limit depends
    // on the generation and not on the reader.
    current.Load(WriteOptions("four.mintort", "4.0", "<View><PageLayout>4</PageLayout></View>"));
    EXPECT_EQ(current.GetView().GetPageLayout(), Options::View::LayoutTwoPageLeft);
}

TEST_F(MintorLegacyOptions, CompressionMapping)
{
    using C = L::Compression;
    // Pairs each legacy value with its converted one. Only automatic compression changes meaning,
    // becoming none; the others keep their names.
    const std::pair<C::CGImageCompression, Options::Compression::CGImageCompression> table[] = {
        {C::CompressionNone, Options::Compression::CompressionNone},
        {C::CompressionAuto, Options::Compression::CompressionNone},
        {C::CompressionJPEG, Options::Compression::CompressionJPEG},
        {C::CompressionFlate, Options::Compression::CompressionFlate},
        {C::CompressionLZW, Options::Compression::CompressionLZW},
    };
    for (const auto& row : table) {
        L legacy;
        legacy.GetCompression().GetColorImages().SetCompression(row.first);
        legacy.GetCompression().GetGreyscaleImages().SetCompression(row.first);
        // Monochrome images have their own compression type. The value is the same in each round
        // and must come through whatever the other two kinds hold.
        legacy.GetCompression().GetMonochromeImages().SetCompression(L::Compression::MonochromeImages::MonoCCITT);
        const Options options(legacy);
        EXPECT_EQ(options.GetCompression().GetColorImages().GetCompression(), row.second);
        EXPECT_EQ(options.GetCompression().GetGreyscaleImages().GetCompression(), row.second);
        EXPECT_EQ(options.GetCompression().GetMonochromeImages().GetCompression(),
                  Options::Compression::MonochromeImages::MonoCCITT);
    }
}

// Sets values across all the sections of a legacy object and looks for them one by one after the
// conversion, so a field left out of it shows up by name.
TEST_F(MintorLegacyOptions, EveryFieldConverts)
{
    L legacy;
    legacy.GetDocument().SetAuthor(L"Au");
    legacy.GetSecurity().SetSecurePDF(true);
    legacy.GetSecurity().SetPasswordOpen("o");
    legacy.GetSecurity().SetLowResPrintOnly(true);
    legacy.GetPage().SetPaperSize(L::Page::PaperCustom, 100, 200);
    legacy.GetPage().SetOrientationPortrait(false);
    legacy.GetPage().SetScale(250);
    legacy.GetCompression().GetColorImages().SetResolution(72);
    legacy.GetCompression().GetGreyscaleImages().SetQuality(L::Compression::QualityHigh);
    legacy.GetCompression().SetCompressText(false);
    legacy.GetFonts().SetPercentage(40);
    legacy.GetFonts().SetUseNeverList(L"N");
    legacy.GetColor().SetColorModel(L::Color::ColorModelGray);
    legacy.GetView().SetPageLayout(L::View::LayoutTwoColumnRight);
    legacy.GetView().SetPageModeAfterFullScreen(L::View::AfterFullScreenUseThumbs);
    legacy.GetView().SetZoomPercentage(400);
    // The quotes are part of the stored text and must come through unchanged.
    legacy.GetMisc().SetMergeBeforeList(L"\"/a.pdf\"");
    legacy.GetMisc().SetExcelPrintEntireWorkbook(true);

    Options options;
    // Assigns to an existing object on purpose, since construction from a legacy object is a
    // separate path.
    options = legacy;
    EXPECT_EQ(options.GetDocument().GetAuthor(), L"Au");
    EXPECT_EQ(options.GetSecurity().GetPasswordOpen(), "o");
    EXPECT_TRUE(options.GetSecurity().GetLowResPrintOnly());
    double width = 0;
    double height = 0;
    EXPECT_EQ(options.GetPage().GetPaperSize(width, height), Options::Page::PaperCustom);
    EXPECT_EQ(height, 200);
    EXPECT_FALSE(options.GetPage().GetOrientationPortrait());
    EXPECT_EQ(options.GetPage().GetScale(), 250);
    EXPECT_EQ(options.GetCompression().GetColorImages().GetResolution(), 72);
    EXPECT_EQ(options.GetCompression().GetGreyscaleImages().GetQuality(), Options::Compression::QualityHigh);
    EXPECT_FALSE(options.GetCompression().GetCompressText());
    EXPECT_EQ(options.GetFonts().GetPercentage(), 40);
    EXPECT_EQ(options.GetFonts().GetUseNeverList(), L"N");
    EXPECT_EQ(options.GetColor().GetColorModel(), Options::Color::ColorModelGray);
    EXPECT_EQ(options.GetView().GetPageLayout(), Options::View::LayoutTwoColumnRight);
    EXPECT_EQ(options.GetView().GetPageModeAfterFullScreen(), Options::View::AfterFullScreenUseThumbs);
    EXPECT_EQ(options.GetView().GetZoomPercentage(), 400);
    EXPECT_EQ(options.GetMisc().GetMergeBeforeList(), L"\"/a.pdf\"");
    EXPECT_TRUE(options.GetMisc().GetExcelPrintEntireWorkbook());
    // Construction must give the same result as the assignment above, including the fields not
    // checked one by one.
    EXPECT_TRUE(Options(legacy) == options);
}

// Each section converts from its legacy twin by itself, by construction or
// by assignment, as the whole set does.
TEST_F(MintorLegacyOptions, SectionsConvertFromTheirLegacyTwins)
{
    // At least one value is set in each section and in each of the three image kinds, so that
    // every comparison below has something to carry over.
    L legacy;
    legacy.GetDocument().SetKeywords(L"k");
    legacy.GetSecurity().SetAllowCopyContent(false);
    legacy.GetPage().SetScale(250);
    legacy.GetCompression().SetCompressText(false);
    legacy.GetCompression().GetColorImages().SetResolution(72);
    legacy.GetCompression().GetGreyscaleImages().SetDownsample(L::Compression::DownsampleNone);
    legacy.GetCompression().GetMonochromeImages().SetCompression(L::Compression::MonochromeImages::MonoFlate);
    legacy.GetFonts().SetSubsetFonts(false);
    legacy.GetColor().SetConvertCMYK2RGB(true);
    legacy.GetView().SetZoomMode(L::View::ZoomFitWidth);
    legacy.GetMisc().SetRetainBookmarks(true);
    // The reference for the comparisons: each section converted alone must equal the same section
    // of this object.
    const Options whole = legacy;

    // The form with "=" compiles only if the conversion is implicit, so these declarations check
    // that too. Page is built in the direct form.
    const Options::Document document = legacy.GetDocument();
    const Options::Security security = legacy.GetSecurity();
    const Options::Page page(legacy.GetPage());
    const Options::Compression compression = legacy.GetCompression();
    const Options::Compression::ColorImages color = legacy.GetCompression().GetColorImages();
    const Options::Compression::GreyscaleImages grey = legacy.GetCompression().GetGreyscaleImages();
    const Options::Compression::MonochromeImages mono = legacy.GetCompression().GetMonochromeImages();
    const Options::Fonts fonts = legacy.GetFonts();
    const Options::Color colour = legacy.GetColor();
    const Options::View view = legacy.GetView();
    const Options::Misc misc = legacy.GetMisc();
    EXPECT_TRUE(document == whole.GetDocument());
    EXPECT_TRUE(security == whole.GetSecurity());
    EXPECT_TRUE(page == whole.GetPage());
    EXPECT_TRUE(compression == whole.GetCompression());
    EXPECT_TRUE(color == whole.GetCompression().GetColorImages());
    EXPECT_TRUE(grey == whole.GetCompression().GetGreyscaleImages());
    EXPECT_TRUE(mono == whole.GetCompression().GetMonochromeImages());
    EXPECT_TRUE(fonts == whole.GetFonts());
    EXPECT_TRUE(colour == whole.GetColor());
    EXPECT_TRUE(view == whole.GetView());
    EXPECT_TRUE(misc == whole.GetMisc());
    // Comparing two converted objects would also succeed if both had lost the value, so one is
    // checked against the number that was set.
    EXPECT_EQ(page.GetScale(), 250);
    // Legacy automatic compression has no counterpart that behaves the same.
    EXPECT_EQ(color.GetCompression(), Options::Compression::CompressionNone);

    Options::View assigned;
    // Must give way to the legacy view's page number, which shows that assignment replaces the old
    // state instead of merging into it.
    assigned.SetPageNumber(9);
    assigned = legacy.GetView();
    EXPECT_TRUE(assigned == whole.GetView());

}

// The legacy readers clear their output first, whatever they then find.
TEST_F(MintorLegacyOptions, LegacyReadersClearTheirOutput)
{
    Bastra::XML::Doc doc(L"Mintor", "");
    Bastra::XML::Node root = doc.GetRootNode();
    XMLAddVar(root, L"Text", std::wstring(L"t"));
    XMLAddVar(root, L"Flag", true);
    XMLAddVar(root, L"Number", 7);
    XMLAddVar(root, L"Real", 2.5);
    // Text that is neither a boolean nor a number, to make the three typed readers fail on an
    // element that does exist.
    XMLAddVar(root, L"Word", std::wstring(L"yes"));

    // Each output starts with a value other than its cleared one, or the clearing could not be
    // seen.
    std::wstring text = L"old";
    bool flag = true;
    int number = 3;
    double real = 1.5;
    // Covers both ways to fail: the first element is absent, while the next three hold text of the
    // wrong form. The output is cleared in either case.
    EXPECT_FALSE(G3::XMLGetVar(root, L"Missing", text));
    EXPECT_FALSE(G3::XMLGetVar(root, L"Word", flag));
    EXPECT_FALSE(G3::XMLGetVar(root, L"Word", number));
    EXPECT_FALSE(G3::XMLGetVar(root, L"Word", real));
    EXPECT_EQ(text, L"");
    EXPECT_FALSE(flag);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(real, 0.0);

    // With a value of the right form, the same variables are filled again after having been
    // cleared.
    EXPECT_TRUE(G3::XMLGetVar(root, L"Text", text));
    EXPECT_TRUE(G3::XMLGetVar(root, L"Flag", flag));
    EXPECT_TRUE(G3::XMLGetVar(root, L"Number", number));
    EXPECT_TRUE(G3::XMLGetVar(root, L"Real", real));
    EXPECT_EQ(text, L"t");
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(real, 2.5);
}

TEST_F(MintorLegacyOptions, LegacyFilesIgnoreTheCredentialStore)
{
    const std::wstring path = WriteOptions(
        "old.mintort", "3.0", "<Security><SecurePDF>true</SecurePDF><PasswordOpen/><PasswordChange>c</PasswordChange></Security>");
    // Puts a password in the store under this very path and element name, so a lookup would find
    // it.
    store.Store(path, L"PasswordOpen", "kept");
    Options options;
    options.Load(path);
    // The empty element in the file counts, not the stored "kept".
    EXPECT_EQ(options.GetSecurity().GetPasswordOpen(), "");
    EXPECT_EQ(options.GetSecurity().GetPasswordChange(), "c");
    // One password is enough to keep the document secured: the open password is empty, but the
    // change password is "c".
    EXPECT_TRUE(options.GetSecurity().GetSecurePDF());
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
