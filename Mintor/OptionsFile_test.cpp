#include "Mintor/Options.h"

#include <gtest/gtest.h>

#include "Mintor/OptionsTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using O = Options;

class MintorOptionsFile : public OptionFileTest
{
};

TEST_F(MintorOptionsFile, EmptyRootLoadsTheDefaults)
{
    Options options;
    options.GetDocument().SetTitle(L"before");
    options.Load(WriteOptions("a.mintort", "", ""));
    EXPECT_TRUE(options == Options());
}

TEST_F(MintorOptionsFile, FailuresBeforeTheResetLeaveTheObject)
{
    Options options;
    options.GetDocument().SetTitle(L"kept");
    const Options before = options;
    const std::wstring wrongRoot = WriteFile("root.mintort", "<Other Version=\"4.0\"/>");
    const std::wstring broken = WriteFile("broken.mintort", "<Mintor><Document></Mintor>");
    EXPECT_EQ(FailureOf([&] { options.Load(std::wstring()); }).first, CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureOf([&] { options.Load(Path("missing.mintort")); }).first, CodeText(ERR_FILE_OPEN));
    EXPECT_EQ(FailureOf([&] { options.Load(wrongRoot); }).first, CodeText(ERR_WRONG_FORMAT));
    EXPECT_FALSE(FailureOf([&] { options.Load(broken); }).first.empty());
    EXPECT_TRUE(options == before);
}

TEST_F(MintorOptionsFile, UnknownVersionIsReportedWithItsValue)
{
    Options options;
    const auto failure = FailureOf([&] { options.Load(WriteOptions("v.mintort", "4.0 ", "")); });
    EXPECT_EQ(failure.first, CodeText(ERR_FILE_WRONG_FORMAT));
    EXPECT_EQ(failure.second, std::list<std::wstring>{L"4.0 "});
}

TEST_F(MintorOptionsFile, ValueForms)
{
    Options options;
    options.Load(WriteOptions("forms.mintort", "4.0",
                              "<Security><SecurePDF>TRUE</SecurePDF><PasswordOpen>pw</PasswordOpen>"
                              "<AllowPrint>0</AllowPrint><AllowCopyContent>yes</AllowCopyContent>"
                              "<AllowFillForms> false</AllowFillForms><LowResPrintOnly>1</LowResPrintOnly>"
                              "</Security><Compression><ColorImages><Resolution> 150</Resolution>"
                              "<Downsample>2abc</Downsample></ColorImages>"
                              "<GreyscaleImages><Resolution>+300</Resolution></GreyscaleImages></Compression>"
                              "<Document><Title>first</Title><Title>second</Title></Document>"
                              "<View><PageLayout>5</PageLayout></View>"));
    const O::Security& security = options.GetSecurity();
    EXPECT_TRUE(security.GetSecurePDF());
    EXPECT_EQ(security.GetPasswordOpen(), "pw");
    EXPECT_FALSE(security.GetAllowPrint());
    EXPECT_TRUE(security.GetAllowCopyContent());
    EXPECT_TRUE(security.GetAllowFillForms());
    EXPECT_TRUE(security.GetLowResPrintOnly());
    EXPECT_EQ(options.GetCompression().GetColorImages().GetResolution(), 150);
    EXPECT_EQ(options.GetCompression().GetColorImages().GetDownsample(), O::Compression::DownsampleBicubic);
    EXPECT_EQ(options.GetCompression().GetGreyscaleImages().GetResolution(), 300);
    EXPECT_EQ(options.GetDocument().GetTitle(), L"first");
    EXPECT_EQ(options.GetView().GetPageLayout(), O::View::LayoutTwoPageRight);
}

TEST_F(MintorOptionsFile, FailuresAfterTheResetKeepWhatWasRead)
{
    Options options;
    const auto empty = FailureOf([&] {
        options.Load(WriteOptions("e.mintort", "4.0",
                                  "<Document><Author>A</Author></Document>"
                                  "<Compression><ColorImages><Resolution></Resolution></ColorImages></Compression>"));
    });
    EXPECT_EQ(empty.first, Bastra::GetErrorCodeString(Bastra::wrongParam));
    EXPECT_EQ(options.GetDocument().GetAuthor(), L"A");

    const auto scale = FailureOf([&] {
        options.Load(WriteOptions("s.mintort", "4.0",
                                  "<Document><Title>T</Title></Document><Page><ResizePages>true</ResizePages>"
                                  "<PaperSize>204</PaperSize><Scale>0</Scale></Page><View><PageNumber>3</PageNumber></View>"));
    });
    EXPECT_EQ(scale.first, CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(scale.second, std::list<std::wstring>{L"0"});
    EXPECT_EQ(options.GetDocument().GetTitle(), L"T");
    EXPECT_EQ(options.GetDocument().GetAuthor(), L"");
    EXPECT_TRUE(options.GetPage().GetResizePages());
    double width = 0;
    double height = 0;
    EXPECT_EQ(options.GetPage().GetPaperSize(width, height), O::Page::PaperA4);
    EXPECT_EQ(options.GetView().GetPageNumber(), 1);
}

TEST_F(MintorOptionsFile, PaperElements)
{
    Options options;
    double width = 0;
    double height = 0;
    options.Load(WriteOptions("a4.mintort", "4.0", "<Page><PaperSize>204</PaperSize></Page>"));
    EXPECT_EQ(options.GetPage().GetPaperSize(width, height), O::Page::PaperA4);
    EXPECT_EQ(width, 210);
    EXPECT_EQ(height, 297);

    options.Load(WriteOptions("none.mintort", "4.0", "<Page><Scale>50</Scale></Page>"));
    EXPECT_EQ(options.GetPage().GetPaperSize(width, height), O::Page::PaperCustom);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(options.GetPage().GetScale(), 50);

    // Values that are not finite are no dimensions: they count as missing.
    options.Load(WriteOptions("inf.mintort", "4.0", "<Page><PaperWidth>inf</PaperWidth><PaperHeight>nan</PaperHeight></Page>"));
    EXPECT_EQ(options.GetPage().GetPaperSize(width, height), O::Page::PaperCustom);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
}

TEST_F(MintorOptionsFile, SaveAndLoadAgain)
{
    Options options;
    options.GetDocument().SetTitle(L"T\u00e9 <&>");
    options.GetPage().SetPaperSize(O::Page::PaperCustom, 123.4567, 1234.567);
    options.GetFonts().SetUseAlwaysList(L"Times New Roman;Arial");
    options.GetView().SetPageLayout(O::View::LayoutTwoPageLeft);
    options.GetCompression().GetMonochromeImages().SetCompression(O::Compression::MonochromeImages::MonoCCITT);
    options.Save(Path("round.mintort"));

    const std::string text = ReadFile("round.mintort");
    EXPECT_NE(text.find("<Mintor Version=\"4.0\" xml:lang=\"en-CA\">"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<PaperWidth>123.457</PaperWidth>"), std::string::npos);
    EXPECT_NE(text.find("<PaperHeight>1234.57</PaperHeight>"), std::string::npos);
    EXPECT_NE(text.find("<Font>"), std::string::npos);
    EXPECT_NE(text.find("<Other>"), std::string::npos);
    EXPECT_LT(text.find("<CompressText>"), text.find("<ColorImages>"));

    Options loaded;
    loaded.Load(Path("round.mintort"));
    double width = 0;
    double height = 0;
    EXPECT_EQ(loaded.GetPage().GetPaperSize(width, height), O::Page::PaperCustom);
    EXPECT_EQ(width, 123.457);
    EXPECT_EQ(height, 1234.57);
    options.GetPage().SetPaperSize(O::Page::PaperCustom, 123.457, 1234.57);
    EXPECT_TRUE(loaded == options);

    // A fresh object keeps 216 x 279 as custom dimensions, which a named
    // size loads as 1 x 1.
    Options().Save(Path("fresh.mintort"));
    loaded.Load(Path("fresh.mintort"));
    EXPECT_FALSE(loaded == Options());
    EXPECT_EQ(loaded.GetPage().GetPaperWidth(), 1);
}

TEST_F(MintorOptionsFile, SaveNeverReplacesAFile)
{
    const std::wstring path = WriteFile("taken.mintort", "old");
    EXPECT_EQ(FailureOf([&] { Options().Save(path); }).first, CodeText(ERR_FILE_CREATE));
    EXPECT_EQ(ReadFile("taken.mintort"), "old");
    EXPECT_EQ(FailureOf([&] { Options().Save(std::wstring()); }).first, CodeText(ERR_WRONG_PARAM));
}

TEST_F(MintorOptionsFile, PasswordsStayOutOfTheFile)
{
    Options options;
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen("open sesame");
    options.GetSecurity().SetPasswordChange(std::string("\xA0owner", 6));
    options.Save(Path("secret.mintort"));

    const std::string text = ReadFile("secret.mintort");
    EXPECT_EQ(text.find("sesame"), std::string::npos);
    EXPECT_EQ(text.find("owner"), std::string::npos);
    EXPECT_NE(text.find("<PasswordOpen/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<SecurePDF>true</SecurePDF>"), std::string::npos);
    EXPECT_EQ(store.entries.size(), 2u);
    const std::pair<std::wstring, std::wstring> openKey(Path("secret.mintort"), L"PasswordOpen");
    EXPECT_EQ(store.entries[openKey], "open sesame");

    Options loaded;
    loaded.Load(Path("secret.mintort"));
    EXPECT_TRUE(loaded.GetSecurity() == options.GetSecurity());

    // Saving again without passwords drops the entries; the file then loads
    // as not secured.
    Bastra::FileRemove(Path("secret.mintort"));
    options.GetSecurity().SetPasswordOpen("");
    options.GetSecurity().SetPasswordChange("");
    options.Save(Path("secret.mintort"));
    EXPECT_TRUE(store.entries.empty());
    EXPECT_NE(ReadFile("secret.mintort").find("<SecurePDF>false</SecurePDF>"), std::string::npos);
    loaded.Load(Path("secret.mintort"));
    EXPECT_FALSE(loaded.GetSecurity().GetSecurePDF());
}

TEST_F(MintorOptionsFile, PasswordTextInTheFileWins)
{
    const std::wstring path = WriteOptions(
        "p.mintort", "4.0",
        "<Security><SecurePDF>true</SecurePDF><PasswordOpen>f\u00e9</PasswordOpen><PasswordChange/></Security>");
    store.Store(path, L"PasswordOpen", "from store");
    store.Store(path, L"PasswordChange", "owner");
    Options options;
    options.Load(path);
    EXPECT_EQ(options.GetSecurity().GetPasswordOpen(), "f\xC3\xA9");
    EXPECT_EQ(options.GetSecurity().GetPasswordChange(), "owner");
    EXPECT_TRUE(options.GetSecurity().GetSecurePDF());

    // Read from a root element, nothing comes from the store.
    const Bastra::XML::Doc doc(path, Bastra::XML::Doc::Stub());
    Options fromRoot;
    fromRoot.Load(doc.GetRootNode());
    EXPECT_EQ(fromRoot.GetSecurity().GetPasswordChange(), "");
}

TEST_F(MintorOptionsFile, SecuredWithoutPasswordsIsNotSecured)
{
    Options options;
    options.Load(WriteOptions("n.mintort", "4.0",
                              "<Security><SecurePDF>true</SecurePDF><PasswordOpen/><PasswordChange/></Security>"));
    EXPECT_FALSE(options.GetSecurity().GetSecurePDF());
    options.GetSecurity().SetSecurePDF(true);
    options.Save(Path("n2.mintort"));
    EXPECT_NE(ReadFile("n2.mintort").find("<SecurePDF>false</SecurePDF>"), std::string::npos);
}

TEST_F(MintorOptionsFile, PasswordWithoutAByteFormIsRefused)
{
    Options options;
    const auto failure = FailureOf([&] {
        options.Load(WriteOptions("bad.mintort", "4.0",
                                  "<Security><PasswordOpen>ok\u20AC</PasswordOpen></Security>"));
    });
    // The euro sign's UTF-8 form holds the byte 0x82, which no password may.
    EXPECT_EQ(failure.first, CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(failure.second, std::list<std::wstring>{L"130"});
}

TEST_F(MintorOptionsFile, ValueHelpersRefuseAnEmptyName)
{
    Bastra::XML::Doc doc(L"Mintor", "");
    Bastra::XML::Node root = doc.GetRootNode();
    int value = 0;
    EXPECT_EQ(FailureOf([&] { XMLGetVar(root, L"", value); }).first, CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureOf([&] { XMLAddVar(root, L"", 1); }).first, CodeText(ERR_WRONG_PARAM));
    XMLAddVar(root, L"Number", -12);
    XMLAddVar(root, L"Real", 216.0);
    EXPECT_TRUE(XMLGetVar(root, L"Number", value));
    EXPECT_EQ(value, -12);
    EXPECT_EQ(root.Get(L"Real").GetValue(), L"216");
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
