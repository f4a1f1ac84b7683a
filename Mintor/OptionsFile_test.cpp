/*
 * Checks the loading and saving of option files from end to end, with files written by the
 * fixture's helpers and a credential store that the tests can inspect. A test writes or saves a
 * file, loads it, and compares the values, the store entries, or the code and data of the failure.
 * The store's entries are keyed by the full path and the element name, and tests clear them or
 * make the store refuse new ones. Save does not overwrite, so a test that saves twice to one path
 * removes the file in between.
 */
#include "Mintor/Options.h"

#include <Poco/SAX/SAXException.h>
#include <gtest/gtest.h>

#include "Mintor/OptionsTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using O = Options;

// Adds nothing to the shared fixture; its name groups the tests of this file.
class MintorOptionsFile : public OptionFileTest
{
};

// The title set beforehand has to disappear, which shows that loading from a path resets the
// object and does not merge into it.
TEST_F(MintorOptionsFile, EmptyRootLoadsTheDefaults)
{
    Options options;
    options.GetDocument().SetTitle(L"before");
    options.Load(WriteOptions("a.mintort", "", ""));
    EXPECT_TRUE(options == Options());
}

// All four failures arise while the root is being read, which Options::Load does before it resets
// the object.
TEST_F(MintorOptionsFile, FailuresBeforeTheResetLeaveTheObject)
{
    Options options;
    options.GetDocument().SetTitle(L"kept");
    const Options before = options;
    const std::wstring wrongRoot = WriteFile("root.mintort", "<Other Version=\"4.0\"/>");
    // The Document element is never closed, so the text is not well-formed XML.
    const std::wstring broken = WriteFile("broken.mintort", "<Mintor><Document></Mintor>");
    // FailureOf gives the error code as first and the data items as second.
    EXPECT_EQ(FailureOf([&] { options.Load(std::wstring()); }).first, CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureOf([&] { options.Load(Path("missing.mintort")); }).first, CodeText(ERR_FILE_OPEN));
    EXPECT_EQ(FailureOf([&] { options.Load(wrongRoot); }).first, CodeText(ERR_WRONG_FORMAT));
    // A malformed file raises the XML parser's own exception, unchanged.
    EXPECT_THROW(options.Load(broken), Poco::XML::SAXParseException);
    EXPECT_TRUE(options == before);
}

// The trailing space makes the version differ from "4.0". The data item must show it unchanged, or
// the message would seem to refuse a valid version.
TEST_F(MintorOptionsFile, UnknownVersionIsReportedWithItsValue)
{
    Options options;
    const auto failure = FailureOf([&] { options.Load(WriteOptions("v.mintort", "4.0 ", "")); });
    EXPECT_EQ(failure.first, CodeText(ERR_FILE_WRONG_FORMAT));
    EXPECT_EQ(failure.second, std::list<std::wstring>{L"4.0 "});
}

// Fixes how loosely element text is read, since files written by hand depend on it.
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
    // "0" turns a flag off, but "yes" and " false" with its leading space leave theirs on; only an
    // exact form counts as false.
    EXPECT_FALSE(security.GetAllowPrint());
    EXPECT_TRUE(security.GetAllowCopyContent());
    EXPECT_TRUE(security.GetAllowFillForms());
    EXPECT_TRUE(security.GetLowResPrintOnly());
    // Numbers are read more loosely than flags: a leading space or plus sign is accepted, and
    // reading stops at the first character that does not fit, so "2abc" gives 2.
    EXPECT_EQ(options.GetCompression().GetColorImages().GetResolution(), 150);
    EXPECT_EQ(options.GetCompression().GetColorImages().GetDownsample(), O::Compression::DownsampleBicubic);
    EXPECT_EQ(options.GetCompression().GetGreyscaleImages().GetResolution(), 300);
    // Of two elements with the same name, the first one counts.
    EXPECT_EQ(options.GetDocument().GetTitle(), L"first");
    // 5 is the upper end of the range that SetPageLayout accepts.
    EXPECT_EQ(options.GetView().GetPageLayout(), O::View::LayoutTwoPageRight);
}

// Once the object is reset there is no way back: sections and fields read before the failure stay,
// and later ones keep their defaults.
TEST_F(MintorOptionsFile, FailuresAfterTheResetKeepWhatWasRead)
{
    Options options;
    const auto empty = FailureOf([&] {
        options.Load(WriteOptions("e.mintort", "4.0",
                                  "<Document><Author>A</Author></Document>"
                                  "<Compression><ColorImages><Resolution></Resolution></ColorImages></Compression>"));
    });
    // An empty number fails in the library's own conversion, so the code is one of Bastra's and
    // not one of Mintor's.
    EXPECT_EQ(empty.first, Bastra::GetErrorCodeString(Bastra::wrongParam));
    EXPECT_EQ(options.GetDocument().GetAuthor(), L"A");

    // Scale 0 lies below the setter's range of 1 to 10000. The title, ResizePages and the paper
    // size are read before it, the View section after it.
    const auto scale = FailureOf([&] {
        options.Load(WriteOptions("s.mintort", "4.0",
                                  "<Document><Title>T</Title></Document><Page><ResizePages>true</ResizePages>"
                                  "<PaperSize>204</PaperSize><Scale>0</Scale></Page><View><PageNumber>3</PageNumber></View>"));
    });
    EXPECT_EQ(scale.first, CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(scale.second, std::list<std::wstring>{L"0"});
    EXPECT_EQ(options.GetDocument().GetTitle(), L"T");
    // The author came from the previous load, so the reset before this one has removed it.
    EXPECT_EQ(options.GetDocument().GetAuthor(), L"");
    EXPECT_TRUE(options.GetPage().GetResizePages());
    double width = 0;
    double height = 0;
    EXPECT_EQ(options.GetPage().GetPaperSize(width, height), O::Page::PaperA4);
    // The file says 3, but reading stopped before the View section, so the default of 1 remains.
    EXPECT_EQ(options.GetView().GetPageNumber(), 1);
}

TEST_F(MintorOptionsFile, PaperElements)
{
    Options options;
    double width = 0;
    double height = 0;
    options.Load(WriteOptions("a4.mintort", "4.0", "<Page><PaperSize>204</PaperSize></Page>"));
    EXPECT_EQ(options.GetPage().GetPaperSize(width, height), O::Page::PaperA4);
    // The file gives no dimensions; 210 x 297 are the millimetres that belong to the named size.
    EXPECT_EQ(width, 210);
    EXPECT_EQ(height, 297);

    options.Load(WriteOptions("none.mintort", "4.0", "<Page><Scale>50</Scale></Page>"));
    // Without a PaperSize element the size is custom, and missing dimensions are read as 1. The A4
    // of the previous load does not linger.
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
    // The accented letter and the markup characters must survive escaping and encoding in both
    // directions.
    options.GetDocument().SetTitle(L"T\u00e9 <&>");
    // Both numbers have seven digits, one more than the file keeps.
    options.GetPage().SetPaperSize(O::Page::PaperCustom, 123.4567, 1234.567);
    options.GetFonts().SetUseAlwaysList(L"Times New Roman;Arial");
    options.GetView().SetPageLayout(O::View::LayoutTwoPageLeft);
    options.GetCompression().GetMonochromeImages().SetCompression(O::Compression::MonochromeImages::MonoCCITT);
    options.Save(Path("round.mintort"));

    const std::string text = ReadFile("round.mintort");
    EXPECT_NE(text.find("<Mintor Version=\"4.0\" xml:lang=\"en-CA\">"), std::string::npos)
        << text;
    // Real numbers are written with six significant digits, not with a fixed number of decimals:
    // 123.4567 becomes 123.457 and 1234.567 becomes 1234.57.
    EXPECT_NE(text.find("<PaperWidth>123.457</PaperWidth>"), std::string::npos);
    EXPECT_NE(text.find("<PaperHeight>1234.57</PaperHeight>"), std::string::npos);
    EXPECT_NE(text.find("<Font>"), std::string::npos);
    EXPECT_NE(text.find("<Other>"), std::string::npos);
    // CompressText is written before the nested image sections.
    EXPECT_LT(text.find("<CompressText>"), text.find("<ColorImages>"));

    Options loaded;
    loaded.Load(Path("round.mintort"));
    double width = 0;
    double height = 0;
    EXPECT_EQ(loaded.GetPage().GetPaperSize(width, height), O::Page::PaperCustom);
    EXPECT_EQ(width, 123.457);
    EXPECT_EQ(height, 1234.57);
    // The original still holds the unrounded dimensions, so it is set to the rounded ones before
    // the two sets can be equal.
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
    // The content is not even XML: Save looks only at whether the path exists. The text is
    // compared afterwards to show that the refused save did not touch it.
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
    // 0xA0 is the first byte above the forbidden range of 0x7F to 0x9F, so the setter accepts it.
    // The length 6 is that byte plus the five letters. Alone it is not valid UTF-8, so the store
    // must return the bytes unchanged for the comparison below to hold.
    options.GetSecurity().SetPasswordChange(std::string("\xA0owner", 6));
    options.Save(Path("secret.mintort"));

    const std::string text = ReadFile("secret.mintort");
    EXPECT_EQ(text.find("sesame"), std::string::npos);
    EXPECT_EQ(text.find("owner"), std::string::npos);
    // The element stays as an empty place; the mark tells a later load to ask the store for the
    // password.
    EXPECT_NE(text.find("<PasswordOpen Kept=\"true\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<SecurePDF>true</SecurePDF>"), std::string::npos);
    EXPECT_EQ(store.entries.size(), 2u);
    const std::pair<std::wstring, std::wstring> openKey(Path("secret.mintort"), L"PasswordOpen");
    EXPECT_EQ(store.entries[openKey], "open sesame");

    Options loaded;
    loaded.Load(Path("secret.mintort"));
    // The equality covers both passwords, which can have come only from the store.
    EXPECT_TRUE(loaded.GetSecurity() == options.GetSecurity());

    // Saving again without passwords drops the entries; the file then loads
    // as not secured.
    Bastra::FileRemove(Path("secret.mintort"));
    options.GetSecurity().SetPasswordOpen("");
    options.GetSecurity().SetPasswordChange("");
    options.Save(Path("secret.mintort"));
    // Keep removes the entry of an empty password, so nothing stale remains under this path.
    EXPECT_TRUE(store.entries.empty());
    // SecurePDF is still set in the object, but with no password kept the file says false.
    EXPECT_NE(ReadFile("secret.mintort").find("<SecurePDF>false</SecurePDF>"), std::string::npos);
    loaded.Load(Path("secret.mintort"));
    EXPECT_FALSE(loaded.GetSecurity().GetSecurePDF());
}

// The store is asked only for an element without text. PasswordOpen has text, so its entry is
// ignored; PasswordChange is empty and has no mark, so its entry is used.
TEST_F(MintorOptionsFile, PasswordTextInTheFileWins)
{
    const std::wstring path = WriteOptions(
        "p.mintort", "4.0",
        "<Security><SecurePDF>true</SecurePDF><PasswordOpen>f\u00e9</PasswordOpen><PasswordChange/></Security>");
    store.Store(path, L"PasswordOpen", "from store");
    store.Store(path, L"PasswordChange", "owner");
    Options options;
    options.Load(path);
    // The accented letter becomes the two UTF-8 bytes C3 and A9, both above the forbidden range.
    EXPECT_EQ(options.GetSecurity().GetPasswordOpen(), "f\xC3\xA9");
    EXPECT_EQ(options.GetSecurity().GetPasswordChange(), "owner");
    EXPECT_TRUE(options.GetSecurity().GetSecurePDF());

    // Read from a root element, nothing comes from the store.
    const Bastra::XML::Doc doc(path, Bastra::XML::Doc::Stub());
    Options fromRoot;
    fromRoot.Load(doc.GetRootNode());
    EXPECT_EQ(fromRoot.GetSecurity().GetPasswordChange(), "");
}

// A set that asks for encryption without a password is not secured: in a
// file it writes, and in a file read without the credential store.
TEST_F(MintorOptionsFile, SecuredWithoutPasswordsIsNotSecured)
{
    // The first half covers writing: SecurePDF is set, both passwords are empty and neither is
    // unreadable, so false goes into the file.
    Options options;
    options.GetSecurity().SetSecurePDF(true);
    options.Save(Path("n2.mintort"));
    EXPECT_NE(ReadFile("n2.mintort").find("<SecurePDF>false</SecurePDF>"), std::string::npos);
    Options loaded;
    loaded.Load(Path("n2.mintort"));
    EXPECT_FALSE(loaded.GetSecurity().GetSecurePDF());

    const std::wstring path = WriteOptions(
        "n.mintort", "4.0", "<Security><SecurePDF>true</SecurePDF><PasswordOpen/><PasswordChange/></Security>");
    const Bastra::XML::Doc doc(path, Bastra::XML::Doc::Stub());
    Options fromRoot;
    fromRoot.Load(doc.GetRootNode());
    EXPECT_FALSE(fromRoot.GetSecurity().GetSecurePDF());
    // Loaded by its path, the same text would make both passwords unreadable and keep SecurePDF
    // true. Without a store there was no lookup that could fail, so the state stays normal.
    EXPECT_EQ(fromRoot.GetSecurity().GetPasswordOpenKeeping(), O::Security::KeepingNormal);
}

// The user's choice to encrypt survives a credential store that cannot give
// the passwords (a locked or absent keyring, another store after a restart):
// the passwords it cannot give count as unreadable and SecurePDF stays as
// the file says. The file's marks say which passwords are kept; a file from
// before the marks that asks for encryption and finds no password lost all
// of them.
TEST_F(MintorOptionsFile, KeptPasswordsThatCannotBeReadKeepSecurePDF)
{
    const O::Security::PasswordKeeping N = O::Security::KeepingNormal;
    const O::Security::PasswordKeeping U = O::Security::KeepingUnreadable;
    // The stored fields are what the store holds before the load, null meaning no entry. The
    // fields from secure on are the expected results.
    struct Row
    {
        const char* name;
        const char* security;
        const char* storedOpen;
        const char* storedChange;
        bool secure;
        const char* open;
        const char* change;
        O::Security::PasswordKeeping openKeeping;
        O::Security::PasswordKeeping changeKeeping;
    };
    const char* const bothKept = "<SecurePDF>true</SecurePDF><PasswordOpen Kept=\"true\"/>"
                                 "<PasswordChange Kept=\"true\"/>";
    const char* const unmarked = "<SecurePDF>true</SecurePDF><PasswordOpen/><PasswordChange/>";
    // Three rows need care. Kept="false" makes the load ignore the entry "stale", so the password
    // stays empty and normal. With encryption off, a mark alone still makes a missing password
    // unreadable. In an unmarked file, one password that is found is enough for the other to count
    // as never set.
    const Row rows[] = {
        {"both kept, both found", bothKept, "user", "owner", true, "user", "owner", N, N},
        {"both kept, none found", bothKept, nullptr, nullptr, true, "", "", U, U},
        {"both kept, the user password lost", bothKept, nullptr, "owner", true, "", "owner", U, N},
        {"only the owner password kept",
         "<SecurePDF>true</SecurePDF><PasswordOpen Kept=\"false\"/><PasswordChange Kept=\"true\"/>", "stale",
         "owner", true, "", "owner", N, N},
        {"encryption off",
         "<SecurePDF>false</SecurePDF><PasswordOpen Kept=\"true\"/><PasswordChange Kept=\"false\"/>", nullptr,
         nullptr, false, "", "", U, N},
        {"unmarked, none found", unmarked, nullptr, nullptr, true, "", "", U, U},
        {"unmarked, the owner password found", unmarked, nullptr, "owner", true, "", "owner", N, N},
        {"unmarked, encryption off", "<SecurePDF>false</SecurePDF><PasswordOpen/><PasswordChange/>", nullptr,
         nullptr, false, "", "", N, N},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one path, so an entry left by the row before would be found again.
        store.entries.clear();
        const std::wstring path = WriteOptions("k.mintort", "4.0", std::string("<Security>") + row.security +
                                                                       "</Security>");
        if (row.storedOpen != nullptr)
            store.Store(path, L"PasswordOpen", row.storedOpen);
        if (row.storedChange != nullptr)
            store.Store(path, L"PasswordChange", row.storedChange);
        Options options;
        options.Load(path);
        const O::Security& security = options.GetSecurity();
        EXPECT_EQ(security.GetSecurePDF(), row.secure);
        EXPECT_EQ(security.GetPasswordOpen(), row.open);
        EXPECT_EQ(security.GetPasswordChange(), row.change);
        EXPECT_EQ(security.GetPasswordOpenKeeping(), row.openKeeping);
        EXPECT_EQ(security.GetPasswordChangeKeeping(), row.changeKeeping);
        const bool unreadable = row.openKeeping == U || row.changeKeeping == U;
        // The file is remembered only while at least one password is unreadable.
        EXPECT_EQ(security.GetUnreadablePasswordsFile(), unreadable ? path : std::wstring());
    }
}

// Saving a set whose password could not be read keeps asking for it and
// leaves its entry alone, so that it is found again once the store gives
// it; setting the password replaces it.
TEST_F(MintorOptionsFile, AnUnreadablePasswordKeepsItsPlace)
{
    Options options;
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen("user");
    options.GetSecurity().SetPasswordChange("owner");
    options.Save(Path("u.mintort"));
    // Copied before the store is emptied, so that the same entries can be put back later.
    const auto kept = store.entries;
    store.entries.clear();

    Options loaded;
    loaded.Load(Path("u.mintort"));
    ASSERT_EQ(loaded.GetSecurity().GetPasswordOpenKeeping(), O::Security::KeepingUnreadable);
    loaded.GetDocument().SetTitle(L"changed elsewhere");
    Bastra::FileRemove(Path("u.mintort"));
    // Both passwords are empty in memory here. Only their unreadable state keeps the marks and
    // SecurePDF true, and makes Keep skip their entries where it would otherwise remove them.
    loaded.Save(Path("u.mintort"));
    const std::string text = ReadFile("u.mintort");
    EXPECT_NE(text.find("<SecurePDF>true</SecurePDF>"), std::string::npos) << text;
    EXPECT_NE(text.find("<PasswordOpen Kept=\"true\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<PasswordChange Kept=\"true\"/>"), std::string::npos) << text;
    EXPECT_TRUE(store.entries.empty()) << "an unreadable entry is neither replaced nor removed";

    // The store gives them again (the keyring unlocked).
    store.entries = kept;
    Options again;
    again.Load(Path("u.mintort"));
    // The second save used the same path and left the marks in place, so the returned entries are
    // found under their old keys.
    EXPECT_EQ(again.GetSecurity().GetPasswordOpen(), "user");
    EXPECT_EQ(again.GetSecurity().GetPasswordChange(), "owner");
    EXPECT_EQ(again.GetDocument().GetTitle(), L"changed elsewhere");

    // Setting a password ends its unreadable state, empty or not.
    loaded.GetSecurity().SetPasswordOpen("new user");
    EXPECT_EQ(loaded.GetSecurity().GetPasswordOpenKeeping(), O::Security::KeepingNormal);
    EXPECT_EQ(loaded.GetSecurity().GetPasswordChangeKeeping(), O::Security::KeepingUnreadable);
    // The file name has to stay as long as the other password is still unreadable; it is cleared
    // below, when that one is set as well.
    EXPECT_EQ(loaded.GetSecurity().GetUnreadablePasswordsFile(), Path("u.mintort"));
    loaded.GetSecurity().SetPasswordChange("");
    EXPECT_EQ(loaded.GetSecurity().GetPasswordChangeKeeping(), O::Security::KeepingNormal);
    EXPECT_EQ(loaded.GetSecurity().GetUnreadablePasswordsFile(), L"");
    Bastra::FileRemove(Path("u.mintort"));
    loaded.Save(Path("u.mintort"));
    // The store held two entries again. Saving replaces that of PasswordOpen and removes that of
    // PasswordChange, which is now empty and normal, so one is left.
    EXPECT_EQ(store.entries.size(), 1u);
    EXPECT_EQ((store.entries[{Path("u.mintort"), L"PasswordOpen"}]), "new user");
    EXPECT_NE(ReadFile("u.mintort").find("<PasswordChange Kept=\"false\"/>"), std::string::npos);
}

// A password the store does not take is reported once the file is written,
// naming the password and the file, and stays known as not kept, in copies
// too, until a save keeps it.
TEST_F(MintorOptionsFile, ARefusedPasswordIsReported)
{
    Options options;
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordChange("owner");
    store.refuseStores = true;
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { options.Save(Path("r.mintort")); });
    // There is one error and not two: the open password is empty, so Keep removes its entry and
    // does not try to store it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().code, CodeText(ERR_FILE_SAVE));
    EXPECT_EQ(errors.front().data,
              (std::list<std::wstring>{L"the password could not be kept in the credential store", L"PasswordChange",
                                       Path("r.mintort")}));
    // The file is written before the store is asked, so it exists despite the failure. It marks
    // the password as kept because the mark depends on the password being set, not on the store's
    // answer.
    EXPECT_NE(ReadFile("r.mintort").find("<SecurePDF>true</SecurePDF>"), std::string::npos);
    EXPECT_EQ(ReadFile("r.mintort").find("owner"), std::string::npos);
    const Options copy = options;
    EXPECT_EQ(copy.GetSecurity().GetPasswordChangeKeeping(), O::Security::KeepingRefused);
    EXPECT_EQ(copy.GetSecurity().GetPasswordOpenKeeping(), O::Security::KeepingNormal);
    EXPECT_EQ(copy.GetSecurity().GetPasswordChange(), "owner") << "still used until the program ends";

    store.refuseStores = false;
    // Retries the store alone; the file already has the right content and a second Save to its
    // path would be refused. The call works on a const copy because Keep may update the keeping
    // state.
    copy.KeepPasswords(Path("r.mintort"));
    EXPECT_EQ(copy.GetSecurity().GetPasswordChangeKeeping(), O::Security::KeepingNormal);
    EXPECT_EQ((store.entries[{Path("r.mintort"), L"PasswordChange"}]), "owner");
}

// The text passes the conversion to UTF-8, and it is the setter that refuses it.
TEST_F(MintorOptionsFile, PasswordWithoutAByteFormIsRefused)
{
    Options options;
    const auto failure = FailureOf([&] {
        options.Load(WriteOptions("bad.mintort", "4.0",
                                  "<Security><PasswordOpen>ok\u20AC</PasswordOpen></Security>"));
    });
    // The euro sign's UTF-8 form holds the byte 0x82, which no password may.
    EXPECT_EQ(failure.first, CodeText(ERR_WRONG_PARAM));
    // The euro sign is E2 82 AC in UTF-8. E2 lies above the forbidden range, so 82 is the first
    // byte refused, and the data item gives it in decimal as 130.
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
    // A whole real number is written without a decimal point or trailing zeros.
    EXPECT_EQ(root.Get(L"Real").GetValue(), L"216");
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
