/*
 * Checks the permission word, the choice between a handler, a null pointer and an error, and
 * finally the encrypted files themselves. The early tests call the factory directly on options
 * built by Secured or UnreadablePasswords. The last one saves real documents with the handlers,
 * asks qpdf and pdfinfo what they see, and reopens one file through the library, so that a wrong
 * bit or password order shows up in the output.
 */
#include "Mintor/SecurityHandlerFactory.h"

#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Mintor/OptionsTesting.h"
#include "Mintor/PostProcessingTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using namespace Testing;

// Options with encryption on and the two passwords given; the permission settings keep their
// defaults, which the next test shows to allow everything.
Options Secured(const std::string& open, const std::string& change)
{
    Options options;
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen(open);
    options.GetSecurity().SetPasswordChange(change);
    return options;
}

TEST(MintorSecurityPermissions, EachOptionGivesItsBit)
{
    Options::Security all;
    // The sum of the eight bits in the table below: 4 + 8 + 16 + 32 + 256 + 512 + 1024 + 2048 =
    // 3900.
    EXPECT_EQ(GetPermissions(all), 3900u);

    Options::Security none;
    none.SetAllowPrint(false);
    none.SetAllowCopyContent(false);
    none.SetAllowModifyDocument(false);
    none.SetAllowAddComments(false);
    none.SetAllowFillForms(false);
    none.SetAllowCopyContentForAccessibility(false);
    none.SetAllowAssembleDocument(false);
    // Set to true to clear its bit, unlike the settings above, because GetPermissions adds 2048
    // when low resolution is not demanded.
    none.SetLowResPrintOnly(true);
    EXPECT_EQ(GetPermissions(none), 0u);

    struct Row
    {
        // A pointer to the setter under test, so one loop can cover the eight options.
        void (Options::Security::*set)(bool);
        bool value;
        std::uint32_t bit;
    };
    const std::vector<Row> rows = {
        {&Options::Security::SetAllowPrint, true, 4},
        {&Options::Security::SetAllowModifyDocument, true, 8},
        {&Options::Security::SetAllowCopyContent, true, 16},
        {&Options::Security::SetAllowAddComments, true, 32},
        {&Options::Security::SetAllowFillForms, true, 256},
        {&Options::Security::SetAllowCopyContentForAccessibility, true, 512},
        {&Options::Security::SetAllowAssembleDocument, true, 1024},
        {&Options::Security::SetLowResPrintOnly, false, 2048},
    };
    for (const Row& row : rows) {
        // A fresh copy of the empty set for each row keeps earlier bits out, so the result must
        // equal the row's bit exactly.
        Options::Security one = none;
        (one.*row.set)(row.value);
        EXPECT_EQ(GetPermissions(one), row.bit);
    }
}

TEST(MintorCreateSecurityHandler, UnsecuredOptionsGiveNoHandler)
{
    Options off = Secured("open", "change");
    // Both passwords stay set; the switch alone has to suppress the handler.
    off.GetSecurity().SetSecurePDF(false);
    EXPECT_FALSE(CreateSecurityHandler(off, true));
    EXPECT_FALSE(CreateSecurityHandler(Secured("", ""), true));
    EXPECT_FALSE(CreateSecurityHandler(Secured("", ""), false));
}

// Encryption without a password the user set is never done: each password
// the credential store could not give is named with its option file.
TEST(MintorCreateSecurityHandler, UnreadablePasswordsAreRefused)
{
    struct Row
    {
        bool open;
        bool change;
        std::vector<std::wstring> elements;
    };
    const std::vector<Row> rows = {
        {true, false, {L"PasswordOpen"}},
        {false, true, {L"PasswordChange"}},
        {true, true, {L"PasswordOpen", L"PasswordChange"}},
    };
    for (const Row& row : rows) {
        const Options options = UnreadablePasswords(row.open, row.change);
        // The refusal comes before the handler's purpose is looked at, so creating and opening
        // must fail alike.
        for (const bool forNewDocument : {true, false}) {
            const Bastra::Errors errors =
                Bastra::ExpectErrors([&] { CreateSecurityHandler(options, forNewDocument); });
            // Fatal on a mismatch, because the loop below indexes row.elements once per error.
            ASSERT_EQ(errors.size(), row.elements.size());
            std::size_t i = 0;
            for (const Bastra::Error& error : errors) {
                EXPECT_EQ(error.code, Code(ERR_ENCRYPT));
                // The data holds the reason, the element and the option file in this order, and i
                // advances with the errors, so the open password must come before the change
                // password when both are unreadable.
                EXPECT_EQ(error.data,
                          (std::list<std::wstring>{
                              L"the password of the option file could not be read from the credential store",
                              row.elements[i++], UNREADABLE_OPTION_FILE}));
            }
        }
        // Without encryption nothing is missing.
        Options off = options;
        off.GetSecurity().SetSecurePDF(false);
        EXPECT_FALSE(CreateSecurityHandler(off, true));
    }
    // Counter-check: with both passwords readable, the same helper's options do give a handler.
    EXPECT_TRUE(CreateSecurityHandler(UnreadablePasswords(false, false), true));
}

TEST(MintorCreateSecurityHandler, EqualPasswordsAreRefused)
{
    EXPECT_EQ(ThrownCode([] { CreateSecurityHandler(Secured("same", "same"), true); }), Code(ERR_ENCRYPT));
    // Equality is tested before forNewDocument, so even a handler for opening is refused.
    EXPECT_EQ(ThrownCode([] { CreateSecurityHandler(Secured("same", "same"), false); }), Code(ERR_ENCRYPT));
    // Different lengths of the same start are different passwords.
    EXPECT_TRUE(CreateSecurityHandler(Secured("same", "same "), true));
}

TEST(MintorCreateSecurityHandler, HandlersAreStandardOnes)
{
    for (const bool forNew : {true, false}) {
        const Folvex::COS::SecurityHandler::Ptr handler = CreateSecurityHandler(Secured("o", "c"), forNew);
        ASSERT_TRUE(handler);
        EXPECT_TRUE(boost::dynamic_pointer_cast<Folvex::COS::StandardSecurityHandler>(handler));
    }
}

class MintorEncryptedOutput : public PostProcessingTest
{
};

// What qpdf finds in files encrypted with the handlers: the key length, the
// permissions, which password opens them.
TEST_F(MintorEncryptedOutput, QpdfOpensTheFileWithThePasswordsAndSeesThePermissions)
{
    Options both = Secured("user-pw", "owner-pw");
    // These three settings take bits 4, 8 and 32 from the default word: 3900 - 44 = 3856.
    both.GetSecurity().SetAllowPrint(false);
    both.GetSecurity().SetAllowModifyDocument(false);
    both.GetSecurity().SetAllowAddComments(false);
    const Folvex::DAL::Document::Ptr document = OpenPages(2);
    document->Encrypt(CreateSecurityHandler(both, true));
    const std::string path = SaveNew(document, "both.pdf");

    EXPECT_TRUE(QpdfChecks(path, "user-pw"));
    EXPECT_TRUE(QpdfChecks(path, "owner-pw"));
    EXPECT_FALSE(QpdfChecks(path, ""));
    // A key missing from the map reads as an empty string and so fails its comparison below.
    std::map<std::string, std::string> shown = QpdfEncryption(path, "owner-pw");
    EXPECT_EQ(shown["R"], "3");
    EXPECT_EQ(shown["User password"], "user-pw");
    EXPECT_EQ(shown["print low resolution"], "not allowed");
    // Refused although bit 2048 is still in the word, since high-quality printing also needs the
    // print bit 4.
    EXPECT_EQ(shown["print high resolution"], "not allowed");
    EXPECT_EQ(shown["modify annotations"], "not allowed");
    EXPECT_EQ(shown["modify other"], "not allowed");
    EXPECT_EQ(shown["extract for any purpose"], "allowed");
    EXPECT_EQ(shown["extract for accessibility"], "allowed");
    EXPECT_EQ(shown["modify document assembly"], "allowed");
    EXPECT_EQ(shown["modify forms"], "allowed");
    const std::string json = CommandOutput("qpdf --json=2 --json-key=encrypt --password=owner-pw '" + path + "'");
    EXPECT_NE(json.find("\"bits\": 128"), std::string::npos) << json;
    EXPECT_NE(PdfinfoValue(path, "Encrypted", "-upw user-pw").find("yes"), std::string::npos);

    // Only a permissions password: anyone opens it, the restrictions stay.
    Options owner = Secured("", "owner-pw");
    // Takes 2048 from the default word, 3900 - 2048 = 1852, and leaves the print bit, so low
    // resolution stays allowed.
    owner.GetSecurity().SetLowResPrintOnly(true);
    const Folvex::DAL::Document::Ptr second = OpenPages(1, "second.pdf");
    second->Encrypt(CreateSecurityHandler(owner, true));
    const std::string ownerOnly = SaveNew(second, "owner.pdf");
    EXPECT_TRUE(QpdfChecks(ownerOnly, ""));
    shown = QpdfEncryption(ownerOnly, "");
    EXPECT_EQ(shown["print low resolution"], "allowed");
    EXPECT_EQ(shown["print high resolution"], "not allowed");
    EXPECT_EQ(shown["modify anything"], "allowed");

    // The opening handler reads the file it protects.
    const Folvex::DAL::Document::Ptr reopened = boost::make_shared<Folvex::DAL::Document>(
        boost::make_shared<Folvex::IO::File>(Wide(path), false, true), CreateSecurityHandler(both, false),
        Folvex::DAL::Testing::StandardOptions(), nullptr);
    // The handler for opening was made with "user-pw" alone; the page count shows that the file
    // could be read with it.
    EXPECT_EQ(reopened->GetPagesNum(), 2u);
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
