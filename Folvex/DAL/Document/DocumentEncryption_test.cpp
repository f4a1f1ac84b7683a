// Encryption and permissions of the facade over real files: each method
// and each permission bit as qpdf and poppler read them back, wrong
// passwords refused, the handler's state before a save, encrypting an
// otherwise untouched file, removing security, and updates of an encrypted
// file.
#include <regex>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/DAL/Document/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::SecurityHandler;
using COS::StandardSecurityHandler;
using COS::Testing::CommandOutput;
using COS::Testing::QpdfCheckClean;
using COS::Testing::RunCommand;
using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;
using Testing::PdfinfoValue;

// A handler of a kind other than the standard one; the documents of these
// tests never save under it.
class OtherKindHandler : public SecurityHandler
{
public:
    OtherKindHandler() : SecurityHandler(7) {}
    // The overrides throw ERR_NOT_IMPLEMENTED, while the test holding this handler expects
    // ERR_OBJ_NOT_SUPPORTED_OPERATION from GetPermissions. The two codes differ, so that refusal
    // cannot come from a call into one of these members.
    void OnDocumentCreate(COS::Object&, PDFVersion, const std::string&, const std::string&) override
    {
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
    }
    void OnDocumentOpen(const COS::Object&, PDFVersion, const std::string&, const std::string&,
                        std::uint8_t) override
    {
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
    }
    void GetEncryptionKey(COS::EncryptionData&) override { FOLVEX_THROW(ERR_NOT_IMPLEMENTED); }
    void GetEncryptionKey(const COS::Object&, COS::EncryptionData&) override { FOLVEX_THROW(ERR_NOT_IMPLEMENTED); }
    void Decrypt(const COS::Object&, COS::Object&, const COS::ObjID&) override { FOLVEX_THROW(ERR_NOT_IMPLEMENTED); }
};

// The three methods the standard handler writes: RC4 with a 40- or a
// 128-bit key (revision 3), and AES-128 through crypt filters (revision 4),
// which the handler uses when strings stay in clear. poppler reads crypt
// filters only when strings and streams share one, so the AES files are
// left to qpdf.
struct Method
{
    // Becomes part of file names and trace messages, so it must be unique among the rows and free
    // of single quotes, which would end the quoted paths in the shell commands.
    const char* name;
    SecurityHandler::KeyLength length;
    bool aes;
    // Text rather than a number, like revision, because both are spliced into the JSON fragments
    // searched for in qpdf's output.
    const char* bits;
    const char* revision;
    const char* qpdfMethod;
    // False skips the checks that hand the encrypted file itself to pdfinfo or pdftotext; a copy
    // decrypted by qpdf is still read with them.
    bool poppler;
};

// The order matters: tests also pick rows by index. Methods[1] is used where pdfinfo must report
// RC4 and Methods[2] where an AES file is wanted, so new rows belong at the end.
const Method Methods[] = {
    {"rc4-40", SecurityHandler::KeyLength40, false, "40", "3", "RC4", true},
    {"rc4-128", SecurityHandler::KeyLength128, false, "128", "3", "RC4", true},
    {"aes-128", SecurityHandler::KeyLength128, true, "128", "4", "AESv2", false},
};

// Typed as std::uint32_t to match what GetPermissions returns in the comparisons below.
const std::uint32_t AllPermissions = COS::PermissionAll;

// The tests protect a file through Document, save it, and then judge the result from the text that
// qpdf and the poppler tools print, so the library is never the only witness of its own output.
// Documents live in inner blocks that end before a tool reads a file saved in place.
class DocumentEncryptionFacadeTest : public Testing::DocumentFacadeTest
{
protected:
    std::vector<std::string> NeededTools() const override { return {"gs", "qpdf", "pdfinfo"}; }

    // The rows rc4-128 and aes-128 have the same key length and differ only in the fourth
    // argument, the negated aes flag: false leaves strings in clear, which is what makes the
    // handler choose AES. The default passwords are the ones the checks below spell out literally.
    static SecurityHandler::Ptr Protection(const Method& method, std::uint32_t permissions,
                                           const std::string& user = "user-pw",
                                           const std::string& owner = "owner-pw")
    {
        return boost::make_shared<StandardSecurityHandler>(user, owner, permissions, !method.aes, true, true,
                                                           method.length);
    }

    // One password serves for either role; the caller learns which one matched from
    // GetPermissions. A password that fits neither makes the Document constructor throw, so no
    // document is returned.
    static Document::Ptr OpenWith(const std::string& path, const std::string& password)
    {
        return boost::make_shared<Document>(boost::make_shared<IO::File>(Wide(path), false, false),
                                            boost::make_shared<StandardSecurityHandler>(password),
                                            Testing::StandardOptions(), nullptr);
    }

    // qpdf's view of the encryption, read with the password.
    static std::string QpdfEncryption(const std::string& path, const std::string& password)
    {
        // Error output is merged in so that a failed expectation prints qpdf's own message. The
        // password stands in single quotes and must not contain one.
        return CommandOutput("qpdf --json=2 --json-key=encrypt --password='" + password + "' '" + path +
                             "' 2>&1");
    }

    // A plain substring search: callers have to include enough of the surrounding text, such as
    // quotes or a closing comma, to keep a longer value from matching.
    static bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

    // Whether qpdf (and poppler, if asked) refuse the password.
    static void ExpectRefused(const std::string& path, const std::string& password, bool poppler = true)
    {
        // CommandOutput gives only text, so the shell appends the exit status as a last line for
        // the checks to find.
        const std::string qpdf =
            CommandOutput("qpdf --check --password='" + password + "' '" + path + "' 2>&1; echo exit=$?");
        // The message ties the failure to the password; a nonzero status alone could also come
        // from a damaged file.
        EXPECT_TRUE(Has(qpdf, "invalid password")) << qpdf;
        EXPECT_FALSE(Has(qpdf, "exit=0")) << qpdf;
        if (!poppler)
            return;
        const std::string info = CommandOutput("pdfinfo -upw '" + password + "' '" + path + "' 2>&1; echo exit=$?");
        EXPECT_TRUE(Has(info, "Incorrect password")) << info;
        EXPECT_FALSE(Has(info, "exit=0")) << info;
    }
};

// Each round saves the plain source under a new name with one method and one permission set, then
// reads the result four ways: qpdf with both passwords, a copy decrypted by qpdf, this library
// again, and poppler for the RC4 methods.
TEST_F(DocumentEncryptionFacadeTest, EachMethodAndPermissionAsQpdfAndPopplerReadThem)
{
    // Made once and never written again, since each round saves elsewhere; every round therefore
    // starts from the same plain, unmodified file. The second page gives the text checks something
    // to look for.
    const std::string source = MakePages("source.pdf", 2);
    ASSERT_FALSE(source.empty());

    // Each permission bit alone, none and all, each under one of the methods
    // in turn, so that every method meets several permission sets.
    const std::uint32_t permissionSets[] = {0,
                                            COS::PermissionPrint,
                                            COS::PermissionModify,
                                            COS::PermissionCopy,
                                            COS::PermissionAnnotate,
                                            COS::PermissionFillForms,
                                            COS::PermissionExtract,
                                            COS::PermissionAssemble,
                                            COS::PermissionPrint | COS::PermissionPrintHighQuality,
                                            COS::PermissionAll};
    // qpdf's capabilities and the permission bit behind each (printing in
    // high quality needs printing at all).
    const std::pair<const char*, std::uint32_t> qpdfCapabilities[] = {
        {"printlow", COS::PermissionPrint},
        {"printhigh", COS::PermissionPrintHighQuality},
        {"modifyother", COS::PermissionModify},
        {"extract", COS::PermissionCopy},
        {"modifyannotations", COS::PermissionAnnotate},
        {"modifyforms", COS::PermissionFillForms},
        {"accessibility", COS::PermissionExtract},
        {"modifyassembly", COS::PermissionAssemble},
    };

    std::size_t turn = 0;
    for (const std::uint32_t permissions : permissionSets) {
        // Ten sets over three methods: turns 0, 3, 6 and 9 use rc4-40 (none, copy, extract, all),
        // turns 1, 4 and 7 use rc4-128 (print, annotate, assemble), and turns 2, 5 and 8 use
        // aes-128 (modify, fill forms, both print bits). Reordering the sets changes these
        // pairings.
        const Method& method = Methods[turn++ % (sizeof(Methods) / sizeof(Methods[0]))];
        const std::string name = std::string(method.name) + "-" + std::to_string(permissions) + ".pdf";
        SCOPED_TRACE(name);

        const std::string path = Path(name);
        {
            const Document::Ptr document = OpenDocument(source);
            ASSERT_FALSE(document->IsEncrypted());
            // Must hold before Encrypt, or the modified flag checked afterwards would prove
            // nothing about the new handler.
            ASSERT_FALSE(document->IsModified());
            document->Encrypt(Protection(method, permissions));
            EXPECT_TRUE(document->IsEncrypted());
            EXPECT_TRUE(document->IsModified()) << "a new handler rewrites the file";
            // The handler that protects knows the owner password.
            EXPECT_EQ(document->GetPermissions(), AllPermissions);
            document->SaveTo(Wide(path), nullptr);
            // Saving clears the modified flag but keeps the handler, so a further save would be
            // protected as well.
            EXPECT_TRUE(document->IsEncrypted());
            EXPECT_FALSE(document->IsModified());
        }

        // qpdf: method, key length, revision, and each permission.
        const std::string asOwner = QpdfEncryption(path, "owner-pw");
        EXPECT_TRUE(Has(asOwner, "\"ownerpasswordmatched\": true")) << asOwner;
        // The comma after the number closes it: without it, 40 would also match the start of a
        // longer number such as 400.
        EXPECT_TRUE(Has(asOwner, std::string("\"bits\": ") + method.bits + ",")) << asOwner;
        EXPECT_TRUE(Has(asOwner, std::string("\"R\": ") + method.revision + ",")) << asOwner;
        EXPECT_TRUE(Has(asOwner, std::string("\"streammethod\": \"") + method.qpdfMethod + "\"")) << asOwner;
        for (const auto& capability : qpdfCapabilities) {
            // With the print bit alone, printlow is expected true and printhigh false; with both
            // print bits, both are true. The extra condition matters only for a set holding the
            // high quality bit without the print bit, which the list above does not contain.
            bool granted = (permissions & capability.second) != 0;
            if (capability.second == COS::PermissionPrintHighQuality)
                granted = granted && (permissions & COS::PermissionPrint) != 0;
            EXPECT_TRUE(Has(asOwner, std::string("\"") + capability.first + "\": " + (granted ? "true" : "false")))
                << capability.first << "\n"
                << asOwner;
        }
        // A separate run, because the output read with the owner password says nothing about
        // whether the user password works.
        EXPECT_TRUE(Has(QpdfEncryption(path, "user-pw"), "\"userpasswordmatched\": true"));

        ExpectRefused(path, "wrong-pw", method.poppler);
        EXPECT_EQ(Failure([&] { OpenWith(path, "wrong-pw"); }).first, CodeOf(ERR_PDF_WRONG_PASSWORD));

        // Decrypted by qpdf, the file is sound and plain.
        const std::string clear = Path("clear-" + name);
        // An assertion, not an expectation, since the next checks read the file this command
        // writes. The user password is enough here even in the round that grants no permissions.
        ASSERT_TRUE(RunCommand("qpdf --decrypt --password=user-pw '" + path + "' '" + clear + "' 2>/dev/null"));
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(clear, &check)) << check;
        EXPECT_TRUE(Has(CommandOutput("qpdf --show-encryption '" + clear + "' 2>&1"), "File is not encrypted"));
        // Finding the second page's text shows that the content streams were really decrypted,
        // which a sound file structure alone would not.
        EXPECT_TRUE(Has(CommandOutput("pdftotext '" + clear + "' - 2>/dev/null"), "Page 2"));

        // Opened again here: the user gets the permissions, the owner all.
        EXPECT_EQ(OpenWith(path, "user-pw")->GetPermissions(), permissions);
        // In the round with all permissions both passwords give the same value; it is the other
        // nine rounds that tell the user from the owner.
        EXPECT_EQ(OpenWith(path, "owner-pw")->GetPermissions(), AllPermissions);

        // Leaves the round for aes-128, so a check added below this point runs for the RC4 methods
        // only.
        if (!method.poppler)
            continue;
        // poppler: the same method and permissions with either password.
        const auto yesNo = [&](std::uint32_t bit) { return (permissions & bit) != 0 ? "yes" : "no"; };
        // For the copy bit alone this gives "yes (print:no copy:yes change:no addNotes:no
        // algorithm:RC4)". The algorithm can be fixed text because AES rounds have already left.
        // Only four permissions appear in this line; the remaining ones are covered by qpdf's
        // capabilities above.
        const std::string expected = std::string("yes (print:") + yesNo(COS::PermissionPrint) +
                                     " copy:" + yesNo(COS::PermissionCopy) + " change:" +
                                     yesNo(COS::PermissionModify) + " addNotes:" + yesNo(COS::PermissionAnnotate) +
                                     " algorithm:RC4)";
        EXPECT_EQ(PdfinfoValue(path, "Encrypted", "-upw user-pw"), expected);
        // pdfinfo shows what the file stores, not what the holder of the password may do, so the
        // owner password gives the same line, unlike GetPermissions, which reports everything to
        // the owner.
        EXPECT_EQ(PdfinfoValue(path, "Encrypted", "-opw owner-pw"), expected);
        EXPECT_EQ(PdfinfoValue(path, "Pages", "-upw user-pw"), "2");
    }
}

// Follows one document through a chain of handler changes without saving it, so each step depends
// on the state the previous one left. IsEncrypted answers for the handler held now, and IsModified
// for whether that differs from how the file was opened.
TEST_F(DocumentEncryptionFacadeTest, TheHandlerIsStateForTheNextSave)
{
    const std::string source = MakePages("plain.pdf", 1);
    ASSERT_FALSE(source.empty());
    const Document::Ptr document = OpenDocument(source);

    // Nothing to take off, nothing to report.
    document->Encrypt(SecurityHandler::Ptr());
    EXPECT_FALSE(document->IsEncrypted());
    EXPECT_FALSE(document->IsModified());
    // False means there was no handler to remove; the call further down, made while one is set,
    // returns true.
    EXPECT_FALSE(document->Decrypt());
    EXPECT_FALSE(document->IsModified());
    // A document without a handler refuses the question rather than reporting all permissions, so
    // callers need to ask IsEncrypted first.
    EXPECT_EQ(Failure([&] { document->GetPermissions(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    // A handler of another kind is held but has no standard permissions.
    document->Encrypt(boost::make_shared<OtherKindHandler>());
    EXPECT_TRUE(document->IsEncrypted());
    EXPECT_EQ(Failure([&] { document->GetPermissions(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    // Set, set again, replaced, taken off.
    const SecurityHandler::Ptr first = Protection(Methods[1], COS::PermissionPrint);
    const SecurityHandler::Ptr second = Protection(Methods[2], COS::PermissionCopy);
    document->Encrypt(first);
    document->Encrypt(first);
    // Both handlers were made with a single permission but also with the owner password, so each
    // reports all of them. This value therefore cannot tell first from second.
    EXPECT_EQ(document->GetPermissions(), AllPermissions);
    document->Encrypt(second);
    EXPECT_TRUE(document->IsEncrypted());
    EXPECT_EQ(document->GetPermissions(), AllPermissions);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->Decrypt());
    EXPECT_FALSE(document->IsEncrypted());
    EXPECT_FALSE(document->IsModified()) << "back to the handler the file was opened with";
    EXPECT_EQ(Failure([&] { document->GetPermissions(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    // A new document reports its handler before any save, and saves under it.
    Document created(Testing::StandardOptions());
    EXPECT_FALSE(created.IsEncrypted());
    // Nothing has been saved yet, so the handler has no file behind it; the save below is what
    // first puts it to use.
    created.Encrypt(Protection(Methods[0], COS::PermissionPrint));
    EXPECT_TRUE(created.IsEncrypted());
    const std::string path = Path("created.pdf");
    created.SaveTo(Wide(path), nullptr);
    const std::string check =
        CommandOutput("qpdf --check --password=user-pw '" + path + "' 2>&1; echo exit=$?");
    EXPECT_TRUE(Has(check, "exit=0")) << check;
    EXPECT_TRUE(Has(QpdfEncryption(path, "owner-pw"), "\"ownerpasswordmatched\": true"));
    // A leading part of the real owner password, "owner-pw", must be refused just like an
    // unrelated one.
    ExpectRefused(path, "owner");
}

// Two files are encrypted and saved in place: a plain one that opens unmodified, where the flag
// itself shows that a new handler counts as a change, and one already locked by qpdf, where the
// proof has to come from the saved file.
TEST_F(DocumentEncryptionFacadeTest, EncryptingAnUntouchedFileCountsAsAChangeAndIsSaved)
{
    // An untouched file: encrypting it is a change.
    const std::string path = MakeWithInfo("untouched.pdf");
    {
        const Document::Ptr document = OpenDocument(path);
        ASSERT_FALSE(document->IsModified());
        document->Encrypt(Protection(Methods[1], COS::PermissionPrint));
        EXPECT_TRUE(document->IsModified());
        document->Save(nullptr);
        EXPECT_FALSE(document->IsModified());
    }
    EXPECT_TRUE(Has(QpdfEncryption(path, "owner-pw"), "\"ownerpasswordmatched\": true"));
    EXPECT_FALSE(PdfinfoValue(path, "ModDate", "-upw user-pw").empty());
    ExpectRefused(path, "wrong-pw");

    // The same for an encrypted file without one whose handler is replaced
    // by another: new passwords, same kind of handler.
    const std::string plain = MakeWithoutInfo("noinfo-plain.pdf");
    const std::string locked = Path("noinfo-locked.pdf");
    // Locked by qpdf with AES, so the document opened below starts from another writer's
    // encryption, and the RC4 reported after the save can only come from the replacing handler.
    ASSERT_TRUE(RunCommand("qpdf --encrypt old-user old-owner 128 --use-aes=y -- '" + plain + "' '" + locked +
                           "' 2>/dev/null"));
    // Confirms that the file has no information dictionary before it is opened; the modified state
    // asserted below and the ModDate found after the save both depend on that.
    ASSERT_FALSE(Has(CommandOutput("qpdf --show-object=trailer --password=old-user '" + locked + "' 2>&1"),
                     "/Info"));
    {
        const Document::Ptr document = OpenWith(locked, "old-user");
        // Modified already: the information dictionary reserved for it.
        ASSERT_TRUE(document->IsModified());
        // The document was opened with the old user password, not the owner one, and the handler
        // can still be replaced. As the flag was already set, the check on the next line shows
        // only that replacing does not clear it.
        document->Encrypt(Protection(Methods[1], COS::PermissionCopy, "new-user", "new-owner"));
        EXPECT_TRUE(document->IsModified());
        document->Save(nullptr);
        EXPECT_FALSE(document->IsModified());
    }
    EXPECT_TRUE(Has(QpdfEncryption(locked, "new-owner"), "\"ownerpasswordmatched\": true"));
    EXPECT_EQ(PdfinfoValue(locked, "Encrypted", "-upw new-user"),
              "yes (print:no copy:yes change:no addNotes:no algorithm:RC4)");
    // The trailer had no /Info before, so a date here must have been written by this save.
    EXPECT_FALSE(PdfinfoValue(locked, "ModDate", "-upw new-user").empty());
    ExpectRefused(locked, "old-user");
}

// Each round first writes an encrypted file, reopens it with the owner password, takes the
// security off and saves over the same path. The file must then open in each tool without a
// password.
TEST_F(DocumentEncryptionFacadeTest, RemovingSecurityGivesAPlainFile)
{
    const std::string source = MakePages("source.pdf", 2);
    ASSERT_FALSE(source.empty());
    // Taken off by Decrypt and by Encrypt with an empty handler.
    for (const bool byDecrypt : {true, false}) {
        SCOPED_TRACE(byDecrypt ? "Decrypt" : "Encrypt(none)");
        const std::string path = Path(byDecrypt ? "decrypted.pdf" : "unencrypted.pdf");
        {
            const Document::Ptr document = OpenDocument(source);
            document->Encrypt(Protection(Methods[2], COS::PermissionPrint));
            document->SaveTo(Wide(path), nullptr);
        }
        {
            const Document::Ptr document = OpenWith(path, "owner-pw");
            ASSERT_TRUE(document->IsEncrypted());
            // An encrypted file opens unmodified, so the modified state below comes from removing
            // the handler. It is the reverse of the plain file, where removing a newly set handler
            // led back to the opening state.
            ASSERT_FALSE(document->IsModified());
            // Only Decrypt has a result to check; Encrypt with an empty handler must leave the
            // same state but returns nothing.
            if (byDecrypt)
                EXPECT_TRUE(document->Decrypt());
            else
                document->Encrypt(SecurityHandler::Ptr());
            EXPECT_FALSE(document->IsEncrypted());
            EXPECT_TRUE(document->IsModified());
            document->Save(nullptr);
            EXPECT_FALSE(document->IsModified());
        }
        EXPECT_TRUE(Has(CommandOutput("qpdf --show-encryption '" + path + "' 2>&1"), "File is not encrypted"));
        EXPECT_FALSE(Has(QpdfTrailer(path), "/Encrypt"));
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
        // No password is passed here or below, so these reads would fail if any protection were
        // left.
        EXPECT_EQ(PdfinfoValue(path, "Encrypted"), "no");
        EXPECT_EQ(PdfinfoValue(path, "Pages"), "2");
        EXPECT_TRUE(Has(CommandOutput("pdftotext '" + path + "' - 2>/dev/null"), "Page 2"));
    }
}

// A small change to an encrypted file must be appended, leaving the old bytes as they were. Old
// and new objects then sit in one file under one password, so the added part has to be encrypted
// the same way as the rest, which qpdf and poppler confirm by reading the changed page.
TEST_F(DocumentEncryptionFacadeTest, AnUpdateOfAnEncryptedFileStaysReadable)
{
    const std::string source = MakePages("source.pdf", 2);
    ASSERT_FALSE(source.empty());
    for (const Method& method : Methods) {
        SCOPED_TRACE(method.name);
        const std::string path = Path(std::string(method.name) + ".pdf");
        {
            const Document::Ptr document = OpenDocument(source);
            document->Encrypt(Protection(method, COS::PermissionPrint | COS::PermissionCopy));
            document->SaveTo(Wide(path), nullptr);
        }
        // Taken after the first document is closed and before the second one saves, as the
        // reference for the prefix comparison.
        const std::string before = ReadBytes(path);
        {
            const Document::Ptr document = OpenWith(path, "user-pw");
            document->GetPage(2)->SetRotation(Bastra::RightAnglesDegs(90, true));
            document->Save(nullptr);
        }
        const std::string after = ReadBytes(path);
        // An update is longer than the file it extends. Asserting this first ensures that the
        // comparison below has a full prefix to look at.
        ASSERT_GT(after.size(), before.size());
        EXPECT_EQ(after.compare(0, before.size(), before), 0) << "saved as an update";

        const std::string check =
            CommandOutput("qpdf --check --password=user-pw '" + path + "' 2>&1; echo exit=$?");
        EXPECT_TRUE(Has(check, "No syntax or stream encoding errors")) << check;
        EXPECT_TRUE(Has(check, "exit=0")) << check;
        // The revision must still be that of the original method: the update may not switch the
        // handler while the older objects stay encrypted as before.
        EXPECT_TRUE(Has(QpdfEncryption(path, "owner-pw"), std::string("\"R\": ") + method.revision + ","));
        ExpectRefused(path, "wrong-pw", method.poppler);

        // The update reads back through qpdf's decryption, and directly in
        // poppler where it reads the method.
        const std::string clear = Path(std::string("clear-") + method.name + ".pdf");
        ASSERT_TRUE(RunCommand("qpdf --decrypt --password=user-pw '" + path + "' '" + clear + "' 2>/dev/null"));
        // The RC4 methods are checked on the decrypted copy and on the encrypted file, aes-128 on
        // the copy only. Both arms build a temporary vector, which the range-based for keeps alive
        // for the whole loop.
        for (const std::string& file : method.poppler ? std::vector<std::string>{clear, path}
                                                       : std::vector<std::string>{clear}) {
            // Giving a page range makes pdfinfo print numbered lines for each page, which the
            // pattern below needs. The password is passed for the decrypted copy too, so that one
            // command serves both files.
            const std::string info = CommandOutput("pdfinfo -upw user-pw -f 2 -l 2 '" + file + "' 2>/dev/null");
            EXPECT_TRUE(std::regex_search(info, std::regex("Page +2 rot: +90"))) << info;
            EXPECT_FALSE(PdfinfoValue(file, "ModDate", "-upw user-pw").empty());
            EXPECT_TRUE(Has(CommandOutput("pdftotext -upw user-pw '" + file + "' - 2>/dev/null"), "Page 2"));
        }
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
