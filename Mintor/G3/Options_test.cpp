#include "Mintor/G3/Options.h"

#include <gtest/gtest.h>

#include "Mintor/Options.h"
#include "Mintor/OptionsTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using L = G3::Options;

class MintorLegacyOptions : public OptionFileTest
{
};

TEST_F(MintorLegacyOptions, DocumentOnlyFileConvertsToDefaultsWithTheLegacyDifferences)
{
    const std::wstring path =
        WriteOptions("old.mintort", "3.0", "<Document><Title>Old</Title><Keywords>k</Keywords></Document>");
    Options options;
    options.GetView().SetPageNumber(7);
    options.Load(path);

    Options expected;
    expected.GetDocument().SetTitle(L"Old");
    expected.GetDocument().SetKeywords(L"k");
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
    EXPECT_FALSE(legacy == L());
    double width = 0;
    double height = 0;
    legacy.GetPage().SetPaperSize(L::Page::PaperA0, 5, 5);
    EXPECT_EQ(legacy.GetPage().GetPaperSize(width, height), L::Page::PaperA0);
    EXPECT_EQ(width, 841);
    EXPECT_EQ(height, 1189);
    EXPECT_EQ(legacy.GetPage().GetPaperWidth(), 1.0);
}

TEST_F(MintorLegacyOptions, RootVersionMustBeExactly30)
{
    for (const char* version : {"3.00", "3.0 ", "", "4.0"}) {
        const std::wstring path = WriteOptions("v.mintort", version, "");
        const Bastra::XML::Doc doc(path, Bastra::XML::Doc::Stub());
        L legacy;
        const auto failure = FailureOf([&] { legacy.Load(doc.GetRootNode()); });
        EXPECT_EQ(failure.first, CodeText(ERR_FILE_WRONG_FORMAT)) << version;
        EXPECT_TRUE(failure.second.empty());
        Bastra::FileRemove(path);
    }
    L legacy;
    legacy.GetDocument().SetTitle(L"kept");
    const L before = legacy;
    const std::wstring other = WriteFile("other.mintort", "<Options Version=\"3.0\"/>");
    EXPECT_EQ(FailureOf([&] { legacy.Load(other); }).first, CodeText(ERR_WRONG_FORMAT));
    EXPECT_EQ(FailureOf([&] { legacy.Load(Path("none")); }).first, CodeText(ERR_FILE_OPEN));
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
    EXPECT_TRUE(legacy.GetSecurity().GetSecurePDF());
    EXPECT_FALSE(legacy.GetSecurity().GetAllowPrint());
    EXPECT_TRUE(legacy.GetSecurity().GetAllowFillForms());
    double width = 0;
    double height = 0;
    EXPECT_EQ(legacy.GetPage().GetPaperSize(width, height), L::Page::PaperCustom);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(legacy.GetPage().GetScale(), 100);
    EXPECT_EQ(legacy.GetFonts().GetPercentage(), 100);
    EXPECT_EQ(legacy.GetFonts().GetUseAlwaysList(), L" A ");
    EXPECT_TRUE(legacy.GetMisc().GetRetainComments());

    // Without passwords the document is not secured; without the element the
    // flag keeps its value.
    legacy.Load(WriteOptions("s.mintort", "3.0", "<Security><SecurePDF>true</SecurePDF></Security>"));
    EXPECT_FALSE(legacy.GetSecurity().GetSecurePDF());
    L kept;
    kept.GetSecurity().SetSecurePDF(true);
    const std::wstring noSecurity = WriteOptions("ns.mintort", "3.0", "");
    kept.Load(Bastra::XML::Doc(noSecurity, Bastra::XML::Doc::Stub()).GetRootNode());
    EXPECT_TRUE(kept.GetSecurity().GetSecurePDF());
}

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
        L legacy;
        const auto failure = FailureOf([&] { legacy.Load(WriteOptions("x.mintort", "3.0", c.body)); });
        EXPECT_EQ(failure.first, c.code);
        EXPECT_EQ(failure.second, c.data);
        Bastra::FileRemove(Path("x.mintort"));
    }
    L legacy;
    legacy.Load(WriteOptions("ok.mintort", "3.0",
                             "<Security><PasswordOpen>12345678901234567890123456789012</PasswordOpen></Security>"));
    EXPECT_EQ(legacy.GetSecurity().GetPasswordOpen().size(), 32u);
    // The current format takes the fifth layout.
    Options current;
    current.Load(WriteOptions("four.mintort", "4.0", "<View><PageLayout>4</PageLayout></View>"));
    EXPECT_EQ(current.GetView().GetPageLayout(), Options::View::LayoutTwoPageLeft);
}

TEST_F(MintorLegacyOptions, CompressionMapping)
{
    using C = L::Compression;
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
        legacy.GetCompression().GetMonochromeImages().SetCompression(L::Compression::MonochromeImages::MonoCCITT);
        const Options options(legacy);
        EXPECT_EQ(options.GetCompression().GetColorImages().GetCompression(), row.second);
        EXPECT_EQ(options.GetCompression().GetGreyscaleImages().GetCompression(), row.second);
        EXPECT_EQ(options.GetCompression().GetMonochromeImages().GetCompression(),
                  Options::Compression::MonochromeImages::MonoCCITT);
    }
}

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
    legacy.GetMisc().SetMergeBeforeList(L"\"/a.pdf\"");
    legacy.GetMisc().SetExcelPrintEntireWorkbook(true);

    Options options;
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
    EXPECT_TRUE(Options(legacy) == options);
}

TEST_F(MintorLegacyOptions, LegacyFilesIgnoreTheCredentialStore)
{
    const std::wstring path = WriteOptions(
        "old.mintort", "3.0", "<Security><SecurePDF>true</SecurePDF><PasswordOpen/><PasswordChange>c</PasswordChange></Security>");
    store.Store(path, L"PasswordOpen", "kept");
    Options options;
    options.Load(path);
    EXPECT_EQ(options.GetSecurity().GetPasswordOpen(), "");
    EXPECT_EQ(options.GetSecurity().GetPasswordChange(), "c");
    EXPECT_TRUE(options.GetSecurity().GetSecurePDF());
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
