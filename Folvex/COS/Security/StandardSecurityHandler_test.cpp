/*
 * Checks how a StandardSecurityHandler makes the encryption dictionary of a password-protected PDF
 * and how it opens one again. One handler, built with a user and an owner password, fills a
 * dictionary; a second one, built with a single password, opens that dictionary or a changed copy
 * of it. Only the dictionary, its V, the PDF version and the file identifiers pass between the
 * two, and the tests then compare keys, rights and error codes. Small helpers turn thrown errors
 * into codes, so that good and bad input can share one table. The last test opens files written by
 * qpdf, so the handler is not measured against itself alone. The fixture starts the Bastra library
 * before the first test and stops it after the last.
 */
#include "Folvex/COS/Security/StandardSecurityHandler.h"

#include <functional>
#include <string>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/IO/File.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

typedef SecurityHandler::KeyLength KL;

// Sixteen bytes that serve as both file identifiers wherever a test does not care about them.
// Tests that need a different identifier use the same characters in reverse.
const std::string c_ID = std::string("0123456789abcdef");

std::string CodeOf(ErrorCode code) { return GetErrorCodeString(code); }

// Runs the call and hands back the errors it threw as a value, so that a test can look at their
// count, code and data. An empty result means that nothing was thrown.
Bastra::Errors Caught(const std::function<void()>& call) { return Bastra::CaughtErrors(call); }

// Gives the code of the first error, or an empty string when the call went through. The case
// tables below use that empty string as the expected code of a good case.
std::string FirstCode(const std::function<void()>& call)
{
    const Bastra::Errors errors = Caught(call);
    return errors.empty() ? std::string() : errors[0].code;
}

// Copies the data of the first error into a plain vector, so that it can be compared with a
// literal list. No error and an error without data both give an empty vector; tests that must tell
// them apart check the code too.
std::vector<std::wstring> DataOf(const Bastra::Errors& errors)
{
    if (errors.empty())
        return {};
    return std::vector<std::wstring>(errors[0].data.begin(), errors[0].data.end());
}

// Builds a handler that can create dictionaries. The defaults grant and encrypt everything with
// the longest key the version allows. Passing false for strings is how the tests reach V 4: its
// crypt filters can leave strings plain while streams are encrypted, which CreatedDictionaries
// shows as StrF Identity beside StmF StdCF.
boost::shared_ptr<StandardSecurityHandler> Creator(const std::string& user, const std::string& owner,
                                                   std::uint32_t permissions = PermissionAll, bool strings = true,
                                                   bool streams = true, bool files = true,
                                                   KL length = SecurityHandler::KeyLengthLargest)
{
    return boost::make_shared<StandardSecurityHandler>(user, owner, permissions, strings, streams, files, length);
}

// Gives the handler an empty dictionary to fill, with the same identifier in both places. If
// OnDocumentCreate throws, the dictionary is lost with the exception, so a test that wants to see
// what was written before the failure must call OnDocumentCreate itself.
Object Created(StandardSecurityHandler& handler, PDFVersion version, const std::string& id = c_ID)
{
    Object dict;
    dict.MakeDictionary();
    handler.OnDocumentCreate(dict, version, id, id);
    return dict;
}

// The entry must be there, since the result of Get is used without a check. Tests for a missing
// entry call Get directly and test the pointer.
std::int64_t IntOf(const Object& dict, const char* key) { return dict.dictItems.Get(key)->ToInt(); }

// Names and strings both keep their bytes in valueText, so this reads either and does not prove
// which kind the entry has.
std::string NameOf(const Object& dict, const char* key) { return dict.dictItems.Get(key)->valueText; }

// A dictionary made for the user and owner passwords "user" and "owner".
Object SampleDictionary(PDFVersion version = PDF_1_7, bool strings = true, std::uint32_t permissions = PermissionAll)
{
    // The creating handler ends with this function and only the dictionary lives on, so a test
    // that opens it cannot lean on state left in the creator. With strings true and PDF 1.4 or
    // later the result has V 2; with strings false it has V 4.
    auto handler = Creator("user", "owner", permissions, strings);
    return Created(*handler, version);
}

// OnDocumentOpen takes V as an argument of its own beside the dictionary, so tests read it here
// and pass it along.
std::uint8_t VOf(const Object& dict) { return static_cast<std::uint8_t>(IntOf(dict, "V")); }

// The foundation library runs for every test of the suite.
class StandardSecurityHandlerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }
};

} // namespace

TEST_F(StandardSecurityHandlerTest, ConstructorChecks)
{
    struct Case
    {
        std::string user, owner;
        std::uint32_t permissions;
        bool strings, streams, files;
        std::string code;
    };
    const std::string ok;
    const std::string wrong = CodeOf(ERR_WRONG_PARAM);
    // The rows pin the limits of a password: 32 bytes pass and 33 fail, the bytes 0x1F, 0x7F and
    // 0x85 are refused while 0xE9 and 0xA0 are accepted. Permission bits outside PermissionAll,
    // here 0x1000 and the two lowest, are refused, and so is a handler that would encrypt nothing.
    const Case cases[] = {
        {"", "", 0, true, true, true, wrong},
        {std::string(33, 'a'), "o", 0, true, true, true, wrong},
        {"u", std::string(33, 'a'), 0, true, true, true, wrong},
        {"a\x7F", "o", 0, true, true, true, wrong},
        {"u", "a\x85", 0, true, true, true, wrong},
        {"a\x1F", "o", 0, true, true, true, wrong},
        {"caf\xE9", "\xA0", 0, true, true, true, ok},
        {"u", "", 0, true, true, true, ok},
        {"", "o", 0, true, true, true, ok},
        {std::string(32, 'a'), "o", 0, true, true, true, ok},
        {"u", "o", 0x1000, true, true, true, wrong},
        {"u", "o", 0x3, true, true, true, wrong},
        {"u", "o", PermissionAll, true, true, true, ok},
        {"u", "o", 0, false, false, false, wrong},
        {"u", "o", 0, false, true, true, ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + "/" + c.owner + " " + std::to_string(c.permissions));
        // Only the constructor is under test: the handler is dropped at once and no dictionary is
        // made.
        EXPECT_EQ(FirstCode([&] { Creator(c.user, c.owner, c.permissions, c.strings, c.streams, c.files); }),
                  c.code);
    }
    // The refused permissions come back in the error data in decimal: 0x1000 is 4096.
    EXPECT_EQ(DataOf(Caught([&] { Creator("u", "o", 0x1000); })), std::vector<std::wstring>{L"4096"});
    // The constructor with one password, used for opening, keeps the same limits on length and
    // bytes as the one for creating.
    EXPECT_EQ(FirstCode([] { StandardSecurityHandler(std::string(33, 'x')); }), wrong);
    EXPECT_EQ(FirstCode([] { StandardSecurityHandler("pass\x7Fword"); }), wrong);
    EXPECT_EQ(FirstCode([] { StandardSecurityHandler(""); }), ok);

    // The state before any dictionary is read: not the owner, and a key length of 40 bits.
    // MalformedDictionaries counts on the same starting values for an open that fails early.
    StandardSecurityHandler opener("secret");
    EXPECT_FALSE(opener.IsOwner());
    EXPECT_EQ(opener.GetKeyLength(), SecurityHandler::KeyLength40);
    EXPECT_EQ(opener.GetKind(), SecurityHandler::StandardKind);
}

// A refused password never shows in the error record.
TEST_F(StandardSecurityHandlerTest, ErrorsHoldNoPasswordBytes)
{
    const std::string passwords[] = {"secret\x01", "secret\x7F", "secret\x90"};
    for (const std::string& password : passwords) {
        // The handler needs a name here. Without one, StandardSecurityHandler(password) as a
        // statement would declare a new variable called password instead of passing the string.
        // The three calls put the bad password in turn into the opening constructor, the user
        // place and the owner place.
        for (const Bastra::Errors& errors : {Caught([&] { StandardSecurityHandler handler(password); }),
                                             Caught([&] { Creator(password, "owner"); }),
                                             Caught([&] { Creator("user", password); })}) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, CodeOf(ERR_WRONG_PARAM));
            // Unlike refused permissions, whose value is put into the data, a refused password
            // must leave the data empty.
            EXPECT_TRUE(errors[0].data.empty());
        }
    }
    // A wrong password at opening: no data at all.
    const Object dict = SampleDictionary();
    // This password is well formed, so the constructor accepts it and the failure comes from
    // OnDocumentOpen.
    StandardSecurityHandler handler("guessed");
    const Bastra::Errors errors = Caught([&] { handler.OnDocumentOpen(dict, PDF_1_7, c_ID, c_ID, VOf(dict)); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, CodeOf(ERR_PDF_WRONG_PASSWORD));
    EXPECT_TRUE(errors[0].data.empty());
}

TEST_F(StandardSecurityHandlerTest, CreatedDictionaries)
{
    struct Case
    {
        PDFVersion version;
        bool strings;
        KL length;
        int v, r;
        int lengthEntry; // 0: not written
        bool cryptFilters;
        bool encryptMetadata;
        std::size_t keyBytes;
    };
    // The version and the strings flag choose the scheme. Up to PDF 1.3 it is V 1 and R 2 with a 5
    // byte key and no Length; from 1.4 on it is V 2 and R 3 with the chosen length, so KeyLength64
    // writes 64 and gives 8 bytes. Strings left plain lead to V 4 and R 4, even at 1.4.
    // EncryptMetadata is written in the 1.6 row but not in the 1.4 row.
    const Case cases[] = {
        {PDF_1_7, true, SecurityHandler::KeyLengthLargest, 2, 3, 128, false, false, 16},
        {PDF_1_4, true, SecurityHandler::KeyLength40, 2, 3, 40, false, false, 5},
        {PDF_1_5, true, SecurityHandler::KeyLength64, 2, 3, 64, false, false, 8},
        {PDF_1_4, true, SecurityHandler::KeyLengthSmallest, 2, 3, 40, false, false, 5},
        {PDF_1_3, true, SecurityHandler::KeyLengthLargest, 1, 2, 0, false, false, 5},
        {PDF_1_0, true, SecurityHandler::KeyLength40, 1, 2, 0, false, false, 5},
        {PDF_1_6, false, SecurityHandler::KeyLengthLargest, 4, 4, 128, true, true, 16},
        {PDF_1_4, false, SecurityHandler::KeyLength128, 4, 4, 128, true, false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.length));
        // Revision 2 needs the finer permissions granted.
        auto handler = Creator("user", "owner", c.r == 2 ? PermissionAll : 0, c.strings, true, true, c.length);
        const Object dict = Created(*handler, c.version);
        EXPECT_EQ(NameOf(dict, "Filter"), "Standard");
        EXPECT_EQ(IntOf(dict, "V"), c.v);
        EXPECT_EQ(IntOf(dict, "R"), c.r);
        EXPECT_EQ(handler->GetVersion(), c.v);
        EXPECT_EQ(handler->GetRevision(), c.r);
        if (c.lengthEntry)
            EXPECT_EQ(IntOf(dict, "Length"), c.lengthEntry);
        else
            EXPECT_FALSE(dict.dictItems.Get("Length"));
        // P is a signed 32-bit number. With no permission granted only the fixed bits remain,
        // 0xFFFFF0C0, which is -3904. With all of them added it is 0xFFFFFFFC, which is -4; the
        // two lowest bits stay clear.
        EXPECT_EQ(IntOf(dict, "P"), c.r == 2 ? -4 : -3904);
        EXPECT_EQ(dict.dictItems.Get("O")->valueText.size(), 32u);
        EXPECT_EQ(dict.dictItems.Get("U")->valueText.size(), 32u);
        EXPECT_EQ(static_cast<bool>(dict.dictItems.Get("CF")), c.cryptFilters);
        EXPECT_EQ(static_cast<bool>(dict.dictItems.Get("EncryptMetadata")), c.encryptMetadata);
        if (c.cryptFilters) {
            EXPECT_EQ(NameOf(dict, "StrF"), "Identity");
            EXPECT_EQ(NameOf(dict, "StmF"), "StdCF");
            EXPECT_EQ(NameOf(dict, "EFF"), "StdCF");
            const ConstObjectPtr stdCF = dict.dictItems.Get("CF")->dictItems.Get("StdCF");
            ASSERT_TRUE(stdCF);
            // Reading by index checks the order of the entries as well: Length has to be written
            // first.
            EXPECT_EQ(stdCF->dictItems[0].key, "Length");
            // The Length of a crypt filter counts bytes, while the Length of the encryption
            // dictionary counts bits: 16 here stands beside 128 there.
            EXPECT_EQ(stdCF->dictItems.Get("Length")->ToInt(), 16);
            EXPECT_EQ(stdCF->dictItems.Get("CFM")->valueText, "AESV2");
            EXPECT_EQ(stdCF->dictItems.Get("AuthEvent")->valueText, "DocOpen");
            EXPECT_EQ(handler->GetStreamMethod(), "AESV2");
            EXPECT_EQ(handler->GetStringMethod(), "Identity");
            EncryptionData key;
            // This form takes the crypt filter into account, the one further down gives the file
            // key. Both are 16 bytes long for V 4.
            handler->GetEncryptionKey(*stdCF, key);
            EXPECT_EQ(key.size(), 16u);
        }
        EncryptionData key;
        handler->GetEncryptionKey(key);
        EXPECT_EQ(key.size(), c.keyBytes);
        // Whoever creates the document holds the owner password, so the handler reports owner
        // rights and every permission, even in the rows where it was built with permissions 0.
        // That value only limits users who open the file later.
        EXPECT_TRUE(handler->IsOwner());
        EXPECT_EQ(handler->GetPermissions(), static_cast<std::uint32_t>(PermissionAll));
    }
    // The permissions written: the given ones and the fixed bits.
    const Object dict = SampleDictionary(PDF_1_7, true, PermissionPrint | PermissionCopy);
    // Print and copy are 0x14 together, so P becomes 0xFFFFF0D4, which is -3884.
    EXPECT_EQ(IntOf(dict, "P"), static_cast<std::int32_t>(0xFFFFF0C0u | 0x14));
}

TEST_F(StandardSecurityHandlerTest, CreateFailures)
{
    // Encrypting strings and streams but not embedded files passes the constructor and is refused
    // only when a dictionary is made.
    EXPECT_EQ(FirstCode([] { Created(*Creator("u", "o", PermissionAll, true, true, false), PDF_1_7); }),
              CodeOf(ERR_NOT_IMPLEMENTED));
    // PDF 1.3 has only the 40 bit key. KeyLengthLargest adapts to that, as CreatedDictionaries
    // shows, but an explicit 48 bits is an error and is not shortened.
    EXPECT_EQ(FirstCode([] {
                  Created(*Creator("u", "o", PermissionAll, true, true, true, SecurityHandler::KeyLength48), PDF_1_3);
              }),
              CodeOf(ERR_PDF_UNSUPPORTED_FEATURE));
    // A version 4 key under 128 bits is written; its AES-128 filter then
    // refuses it, so the first string or stream fails.
    auto short4 = Creator("u", "o", PermissionAll, false, true, true, SecurityHandler::KeyLength40);
    const Object aes40 = Created(*short4, PDF_1_7);
    EXPECT_EQ(IntOf(aes40, "V"), 4);
    EXPECT_EQ(IntOf(aes40, "Length"), 40);
    EncryptionData filterKey;
    EXPECT_EQ(FirstCode([&] {
                  short4->GetEncryptionKey(*aes40.dictItems.Get("CF")->dictItems.Get("StdCF"), filterKey);
              }),
              CodeOf(ERR_NOT_IMPLEMENTED));
    // Before any creation the key is empty, in both forms.
    auto handler = Creator("u", "o", PermissionAll & ~PermissionFillForms);
    // The key starts with three bytes in it, so an empty key afterwards proves that the call
    // clears its output and does not merely leave it alone.
    EncryptionData key(3, 'k');
    EXPECT_EQ(FirstCode([&] { handler->GetEncryptionKey(key); }), std::string());
    EXPECT_TRUE(key.empty());
    Object filter;
    filter.MakeDictionary();
    // A Length of 5 gives no error here because there is no key yet. Once a V 4 dictionary is
    // open, the same value gives ERR_NOT_IMPLEMENTED, as CryptFilterKeys shows.
    filter.dictItems.Set("Length", boost::make_shared<Object>(5LL));
    key.assign(3, 'k');
    EXPECT_EQ(FirstCode([&] { handler->GetEncryptionKey(filter, key); }), std::string());
    EXPECT_TRUE(key.empty());
    // Revision 2 cannot refuse the finer permissions; the check comes after
    // the dictionary and the key are made, and both stay.
    Object dict;
    dict.MakeDictionary();
    // OnDocumentCreate is called directly, not through Created, so that the partly finished
    // dictionary survives the exception and can be examined below.
    const Bastra::Errors errors = Caught([&] { handler->OnDocumentCreate(dict, PDF_1_3, c_ID, c_ID); });
    EXPECT_EQ(errors.empty() ? std::string() : errors[0].code, CodeOf(ERR_WRONG_PARAM));
    // The data hold P as a signed number, then 1 and 2, the V and R that PDF 1.3 gets. Without the
    // form filling bit 0x100, P is 0xFFFFFEFC, which is -260.
    EXPECT_EQ(DataOf(errors), (std::vector<std::wstring>{std::to_wstring(static_cast<std::int32_t>(0xFFFFFEFCu)),
                                                          L"1", L"2"}));
    EXPECT_EQ(IntOf(dict, "R"), 2);
    EXPECT_EQ(IntOf(dict, "P"), static_cast<std::int32_t>(0xFFFFFEFCu));
    EXPECT_EQ(NameOf(dict, "Filter"), "Standard");
    handler->GetEncryptionKey(key);
    EXPECT_EQ(key.size(), 5u);
    // The handler was built with KeyLengthLargest; creating for PDF 1.3 replaced that with the 40
    // bits really used, which fits the 5 byte key.
    EXPECT_EQ(handler->GetKeyLength(), SecurityHandler::KeyLength40);
    EXPECT_TRUE(handler->IsOwner());
    // An opening handler has no passwords to create with.
    StandardSecurityHandler opener("x");
    EXPECT_EQ(FirstCode([&] { Created(opener, PDF_1_7); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

// Created dictionaries open with either password and give the same key.
TEST_F(StandardSecurityHandlerTest, OpensWhatItCreates)
{
    struct Case
    {
        PDFVersion version;
        bool strings;
        KL length;
    };
    const Case cases[] = {
        {PDF_1_7, true, SecurityHandler::KeyLengthLargest}, {PDF_1_3, true, SecurityHandler::KeyLength40},
        {PDF_1_5, true, SecurityHandler::KeyLength56},      {PDF_1_6, false, SecurityHandler::KeyLengthLargest},
        {PDF_1_7, true, SecurityHandler::KeyLength120},
    };
    // Copy, modify and annotate are left out, so a user handler that wrongly reported every
    // permission would be caught in the rows from PDF 1.4 on.
    const std::uint32_t permissions = PermissionPrint | PermissionFillForms | PermissionExtract | PermissionAssemble
                                      | PermissionPrintHighQuality;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.length));
        auto creator = Creator("user", "owner", c.version <= PDF_1_3 ? PermissionAll : permissions, c.strings, true,
                               true, c.length);
        const Object dict = Created(*creator, c.version);
        EncryptionData created;
        creator->GetEncryptionKey(created);
        const std::uint8_t v = VOf(dict);

        StandardSecurityHandler user("user");
        user.OnDocumentOpen(dict, c.version, c_ID, c_ID, v);
        EXPECT_FALSE(user.IsOwner());
        // The user gets back exactly what the creator was given: the fixed bits that were added to
        // P in the file are masked off again.
        EXPECT_EQ(user.GetPermissions(), c.version <= PDF_1_3 ? static_cast<std::uint32_t>(PermissionAll)
                                                              : permissions);
        EXPECT_EQ(user.GetKeyLength(), creator->GetKeyLength());
        EncryptionData key;
        user.GetEncryptionKey(key);
        EXPECT_EQ(key, created);

        StandardSecurityHandler owner("owner");
        owner.OnDocumentOpen(dict, c.version, c_ID, c_ID, v);
        EXPECT_TRUE(owner.IsOwner());
        // The owner sees every permission, whatever P in the dictionary says.
        EXPECT_EQ(owner.GetPermissions(), static_cast<std::uint32_t>(PermissionAll));
        owner.GetEncryptionKey(key);
        EXPECT_EQ(key, created);

        StandardSecurityHandler wrong("nobody");
        EXPECT_EQ(FirstCode([&] { wrong.OnDocumentOpen(dict, c.version, c_ID, c_ID, v); }),
                  CodeOf(ERR_PDF_WRONG_PASSWORD));
        // Another identifier gives another key: no password matches.
        EXPECT_EQ(FirstCode([&] { wrong.OnDocumentOpen(dict, c.version, "fedcba9876543210", c_ID, v); }),
                  CodeOf(ERR_PDF_WRONG_PASSWORD));
    }
    // A password that is both opens without owner rights.
    auto same = Creator("both", "both");
    const Object dict = Created(*same, PDF_1_7);
    StandardSecurityHandler both("both");
    // The 2 is the V that SampleDictionary and Creator get for PDF 1.7 when strings are encrypted.
    both.OnDocumentOpen(dict, PDF_1_7, c_ID, c_ID, 2);
    EXPECT_FALSE(both.IsOwner());
    // An empty owner password takes the user password.
    auto userOnly = Creator("only", "");
    const Object onlyDict = Created(*userOnly, PDF_1_7);
    StandardSecurityHandler only("only");
    only.OnDocumentOpen(onlyDict, PDF_1_7, c_ID, c_ID, 2);
    EXPECT_FALSE(only.IsOwner());
}

// A user sees the two lowest bits of a P the file holds; the owner sees
// every permission.
TEST_F(StandardSecurityHandlerTest, UserPermissionsKeepTheLowBitsOfTheFile)
{
    Object dict = SampleDictionary();
    auto data = [](const std::string& bytes) { return EncryptionData(bytes.begin(), bytes.end()); };
    // P is -4 in the sample, 0xFFFFFFFC as an unsigned number, so setting the two lowest bits
    // makes it 0xFFFFFFFF.
    const std::uint32_t p = static_cast<std::uint32_t>(IntOf(dict, "P")) | 0x3;
    // P goes into the key, and U is computed from that key. A new P therefore needs a new U, or
    // the user password would no longer match. O is an input as well and stays as it was.
    EncryptionData u = Encrypt_Algorithm_3_5(data("user"), data(c_ID), static_cast<std::uint8_t>(IntOf(dict, "Length")),
                                             static_cast<std::uint8_t>(IntOf(dict, "R")),
                                             data(dict.dictItems.Get("O")->valueText), p, true);
    // An opened U must have exactly 32 bytes, as the "long U" case of MalformedDictionaries shows,
    // so the computed value is brought to that size.
    u.resize(32, 0);
    dict.dictItems.Set("P", boost::make_shared<Object>(static_cast<long long>(static_cast<std::int32_t>(p))));
    dict.dictItems.Set("U", boost::make_shared<Object>(std::string(u.begin(), u.end()), false));
    StandardSecurityHandler user("user");
    user.OnDocumentOpen(dict, PDF_1_7, c_ID, c_ID, VOf(dict));
    EXPECT_FALSE(user.IsOwner());
    // The fixed bits are removed but the two lowest are kept: 0xFFFFFFFF gives 0xF3F, where
    // PermissionAll would be 0xF3C.
    EXPECT_EQ(user.GetPermissions(), p & 0xF3Fu);
    EXPECT_EQ(user.GetPermissions() & 0x3u, 0x3u);
}

TEST_F(StandardSecurityHandlerTest, MalformedDictionaries)
{
    // The two bases differ in scheme: this one has V 2 and R 3, the next one V 4 and R 4 with
    // crypt filters.
    const Object good = SampleDictionary();
    const Object aes = SampleDictionary(PDF_1_7, false);
    // kept: what a failed open keeps of the file: nothing, the key length
    // of a valid /Length (L), or that and /P (P).
    enum Kept
    {
        Nothing,
        L,
        P
    };
    struct Case
    {
        std::string name;
        const Object* base;
        std::function<void(Object&)> change;
        std::string code;
        std::vector<std::wstring> data;
        Kept kept;
    };
    const std::string syntax = CodeOf(ERR_PDF_SYNTAX);
    // The inner function captures by value, because it is stored in the table and runs long after
    // key and value have gone out of scope here. Each helper returns such a change, to be applied
    // to a copy of the base.
    auto set = [](const char* key, ObjectPtr value) { return [=](Object& d) { d.dictItems.Set(key, value); }; };
    auto erase = [](const char* key) { return [=](Object& d) { d.dictItems.Erase(key); }; };
    auto integer = [](long long value) { return boost::make_shared<Object>(value); };
    // The second argument of the Object constructor picks the kind: true makes a name, false a
    // string. Several cases differ from a good dictionary in nothing else.
    auto name = [](const char* text) { return boost::make_shared<Object>(std::string(text), true); };
    auto text = [](const std::string& bytes) { return boost::make_shared<Object>(bytes, false); };
    // The last column follows the order of reading. The kinds of Filter and SubFilter and the
    // value of Length are checked first, so these failures keep nothing. A foreign handler name
    // and faults in R, O, U or P come after Length. EncryptMetadata, the match of R with V, and
    // the password come after P. Moving a check in OnDocumentOpen can change what a failed open
    // keeps.
    const Case cases[] = {
        {"no Filter", &good, erase("Filter"), CodeOf(ERR_PDF_STRUCTURE), {}, Nothing},
        {"Filter string", &good, set("Filter", text("Standard")), syntax, {}, Nothing},
        {"Filter empty", &good, set("Filter", name("")), syntax, {}, Nothing},
        {"other handler", &good, set("Filter", name("Adobe.PubSec")), CodeOf(ERR_PDF_INCOMPATIBLE_SEC_HANDLER), {}, L},
        {"SubFilter string", &good, set("SubFilter", text("x")), syntax, {}, Nothing},
        {"Length name", &good, set("Length", name("x")), syntax, {}, Nothing},
        {"Length 44", &good, set("Length", integer(44)), syntax, {L"44"}, Nothing},
        {"Length 136", &good, set("Length", integer(136)), syntax, {L"136"}, Nothing},
        {"Length 32", &good, set("Length", integer(32)), syntax, {L"32"}, Nothing},
        // Without R the revision counts as 0: no password matches.
        {"no R", &good, erase("R"), CodeOf(ERR_PDF_WRONG_PASSWORD), {}, P},
        {"R 5", &good, set("R", integer(5)), syntax, {L"5"}, L},
        {"R 1", &good, set("R", integer(1)), syntax, {L"1"}, L},
        {"R string", &good, set("R", text("3")), syntax, {}, L},
        {"no O", &good, erase("O"), syntax, {}, L},
        {"no U", &good, erase("U"), syntax, {}, L},
        {"short O", &good, set("O", text(std::string(31, 'o'))), syntax, {}, L},
        {"long U", &good, set("U", text(std::string(33, 'u'))), syntax, {}, L},
        {"O name", &good, set("O", name("o")), syntax, {}, L},
        {"P string", &good, set("P", text("-4")), syntax, {}, L},
        {"EncryptMetadata number", &good, set("EncryptMetadata", integer(1)), syntax, {}, P},
        {"R 3 with V 4", &aes, set("R", integer(3)), syntax, {L"3", L"4"}, P},
        {"R 4 with V 2", &good, set("R", integer(4)), syntax, {L"4", L"2"}, P},
        {"reference", &good, set("O", boost::make_shared<Object>(ObjID(4, 0))), syntax, {}, L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object dict(*c.base);
        c.change(dict);
        StandardSecurityHandler handler("user");
        // V is taken from the untouched base and none of the changes alters it, so "R 3 with V 4"
        // and "R 4 with V 2" really are mismatched pairs.
        const std::uint8_t v = VOf(*c.base);
        const Bastra::Errors errors = Caught([&] { handler.OnDocumentOpen(dict, PDF_1_7, c_ID, c_ID, v); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, c.code);
        EXPECT_EQ(DataOf(errors), c.data);
        // A failed open keeps no key, and no dictionary to save again under
        // an empty key; the key length and P as far as they were read.
        EncryptionData key;
        handler.GetEncryptionKey(key);
        EXPECT_TRUE(key.empty());
        // Both bases have 128 bit keys. A kept Length therefore shows as 128, and anything refused
        // before that leaves the 40 of a new handler.
        EXPECT_EQ(handler.GetKeyLength(), c.kept == Nothing ? SecurityHandler::KeyLength40 : SecurityHandler::KeyLength128);
        EXPECT_EQ(handler.GetKeyBits(), c.kept == Nothing ? 40 : 128);
        // For a base with P -4 the kept value is 0xFFFFFFFC & 0xF3F, which is 0xF3C; without a
        // kept P it is 0.
        EXPECT_EQ(handler.GetPermissions(),
                  c.kept == P ? static_cast<std::uint32_t>(IntOf(*c.base, "P")) & 0xF3Fu : 0u);
        Object out;
        out.MakeDictionary();
        EXPECT_EQ(FirstCode([&] { handler.OnDocumentCreate(out, PDF_1_7, c_ID, c_ID); }),
                  CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
        // The refusal comes before anything is written, so the dictionary of the caller stays
        // empty.
        EXPECT_EQ(out.dictItems.Size(), 0u);
        EXPECT_FALSE(handler.IsOwner());
    }
    // The crypt filters are the document's to check: a filter missing from
    // /CF, of an unknown method, a /CF or a filter name of the wrong kind
    // still open, and the queries name what the file gives.
    struct Filters
    {
        std::string name;
        std::function<void(Object&)> change;
        std::string streamMethod;
    };
    // Each change starts from the V 4 sample and touches only the crypt filters, not the values
    // that the password check uses. That is why the open succeeds and a 16 byte key is there every
    // time.
    const Filters filters[] = {
        {"StmF names nothing", set("StmF", name("Missing")), ""},
        {"StmF and EFF name nothing", [&](Object& d) { set("StmF", name("Missing"))(d); set("EFF", name("Missing"))(d); }, ""},
        {"unknown method", [&](Object& d) {
             d.dictItems.Get("CF")->dictItems.Get("StdCF")->dictItems.Set("CFM", name("AESV3"));
         }, "AESV3"},
        {"CF not a dictionary", set("CF", integer(1)), ""},
        {"StrF string", set("StrF", text("StdCF")), "AESV2"},
        {"filter not a dictionary", [&](Object& d) {
             d.dictItems.Get("CF")->dictItems.Set("StdCF", integer(3));
         }, "None"},
    };
    for (const Filters& c : filters) {
        SCOPED_TRACE(c.name);
        // The table relies on this copy reaching the nested dictionaries too. "unknown method"
        // changes CFM deep inside CF, and "StrF string" further down still expects AESV2 from the
        // same base.
        Object dict(aes);
        c.change(dict);
        StandardSecurityHandler handler("user");
        EXPECT_EQ(FirstCode([&] { handler.OnDocumentOpen(dict, PDF_1_7, c_ID, c_ID, 4); }), std::string());
        EXPECT_EQ(handler.GetStreamMethod(), c.streamMethod);
        EncryptionData key;
        handler.GetEncryptionKey(key);
        EXPECT_EQ(key.size(), 16u);
    }

    // Before PDF 1.5 EncryptMetadata is not read.
    Object dict(good);
    // The same entry made the open at PDF 1.7 fail with a syntax error in the table above; at 1.4
    // it does no harm.
    dict.dictItems.Set("EncryptMetadata", integer(1));
    StandardSecurityHandler handler("user");
    EXPECT_EQ(FirstCode([&] { handler.OnDocumentOpen(dict, PDF_1_4, c_ID, c_ID, 2); }), std::string());
}

TEST_F(StandardSecurityHandlerTest, SavingAnOpenedDocumentAgain)
{
    const Object dict = SampleDictionary();
    StandardSecurityHandler handler("user");
    // A wrong password first: the handler must not keep that dictionary.
    StandardSecurityHandler wrong("wrong");
    EXPECT_EQ(FirstCode([&] { wrong.OnDocumentOpen(dict, PDF_1_7, c_ID, c_ID, 2); }), CodeOf(ERR_PDF_WRONG_PASSWORD));
    EXPECT_EQ(FirstCode([&] { Created(wrong, PDF_1_7); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    handler.OnDocumentOpen(dict, PDF_1_7, c_ID, c_ID, 2);
    EncryptionData opened;
    handler.GetEncryptionKey(opened);
    const Object again = Created(handler, PDF_1_7);
    // A handler that has opened a file writes the dictionary it read instead of making a new one.
    // The key stays the same with it, so strings and streams already encrypted remain readable.
    EXPECT_TRUE(again == dict);
    EncryptionData key;
    handler.GetEncryptionKey(key);
    EXPECT_EQ(key, opened);
    // The kept dictionary is refused for an earlier version than the one it was opened with, and
    // below for another first identifier, since the identifier is part of the key.
    EXPECT_EQ(FirstCode([&] { Created(handler, PDF_1_6); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(FirstCode([&] { Created(handler, PDF_1_7, "fedcba9876543210"); }),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

// A rewrite raises the version of the file it writes; the same first
// identifier keeps the dictionary and the key all the same. An
// /EncryptMetadata that the opened version did not read does not come along.
TEST_F(StandardSecurityHandlerTest, SavingAnOpenedDocumentAtALaterVersion)
{
    for (bool aes : {false, true}) {
        SCOPED_TRACE(aes ? "version 4" : "version 2");
        const PDFVersion opened = aes ? PDF_1_6 : PDF_1_4;
        // The second argument is the strings flag: switching it off for the aes round gives V 4,
        // leaving it on gives V 2.
        Object dict = SampleDictionary(opened, !aes);
        // PDF 1.4 does not read this entry, but a reader of the rewritten 1.7 file would. It has
        // to be dropped on the way, or it would gain a meaning it did not have when the file was
        // opened.
        if (!aes)
            dict.dictItems.Set("EncryptMetadata", boost::make_shared<Object>(false));
        StandardSecurityHandler handler("user");
        handler.OnDocumentOpen(dict, opened, c_ID, c_ID, VOf(dict));
        EncryptionData opening;
        handler.GetEncryptionKey(opening);

        const Object again = Created(handler, PDF_1_7);
        Object expected(dict);
        if (!aes)
            expected.dictItems.Erase("EncryptMetadata");
        EXPECT_TRUE(again == expected);
        EncryptionData key;
        handler.GetEncryptionKey(key);
        EXPECT_EQ(key, opening);
        // Saving at the opened version again gives the dictionary complete, with EncryptMetadata.
        // The save at 1.7 before it must therefore have worked on a copy and left the kept
        // dictionary as it was.
        EXPECT_TRUE(Created(handler, opened) == dict);
        EXPECT_EQ(FirstCode([&] { Created(handler, PDF_1_7, "fedcba9876543210"); }),
                  CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    }
}

TEST_F(StandardSecurityHandlerTest, CryptFilterKeys)
{
    const Object dict = SampleDictionary(PDF_1_7, false);
    StandardSecurityHandler handler("owner");
    handler.OnDocumentOpen(dict, PDF_1_7, c_ID, c_ID, 4);
    EXPECT_EQ(handler.GetStreamFilter(), "StdCF");
    EXPECT_EQ(handler.GetStringFilter(), "Identity");
    EXPECT_EQ(handler.GetEmbeddedFileFilter(), "StdCF");
    EXPECT_EQ(handler.GetStreamMethod(), "AESV2");
    EXPECT_TRUE(handler.GetEncryptMetadata());
    EncryptionData fileKey;
    handler.GetEncryptionKey(fileKey);
    struct Case
    {
        int length; // 0: absent
        std::string code;
    };
    // The filter length is counted in bytes and has to lie between 5 and 16: 4 and 17 are syntax
    // errors, and so is 128, which is not taken as bits. 5 is valid in itself but does not fit the
    // 16 byte key of this dictionary. Without a Length the file key is used as it is.
    const Case cases[] = {
        {16, ""}, {0, ""}, {5, CodeOf(ERR_NOT_IMPLEMENTED)}, {4, CodeOf(ERR_PDF_SYNTAX)},
        {17, CodeOf(ERR_PDF_SYNTAX)}, {128, CodeOf(ERR_PDF_SYNTAX)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Object filter;
        filter.MakeDictionary();
        if (c.length)
            filter.dictItems.Set("Length", boost::make_shared<Object>(static_cast<long long>(c.length)));
        EncryptionData key;
        EXPECT_EQ(FirstCode([&] { handler.GetEncryptionKey(filter, key); }), c.code);
        if (c.code.empty())
            EXPECT_EQ(key, fileKey);
    }
    Object none;
    none.MakeDictionary();
    Object data(std::string("data"), false);
    // A filter without entries is enough for GetEncryptionKey, as the row with length 0 shows, but
    // not for Decrypt, which reports a structure error.
    EXPECT_EQ(FirstCode([&] { handler.Decrypt(none, data, ObjID(1, 0)); }), CodeOf(ERR_PDF_STRUCTURE));
}

// ---- Files that qpdf encrypts ----

namespace {

// Puts single quotes round a word for the shell. The text must not hold a single quote itself; the
// path used below is made of a fixed folder name, letters and digits from mkdtemp, and a number.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// What OnDocumentOpen needs from a file: the encryption dictionary, the first of the two
// identifiers as raw bytes, and V.
struct QpdfFile
{
    ObjectPtr dictionary;
    std::string id;
    std::uint8_t v = 0;
};

// Follows the trailer of the file to its ID and Encrypt entries. A trailer without Encrypt, or
// without exactly two identifiers, raises a structure error, which the caller catches and prints.
QpdfFile ReadQpdfFile(const std::string& path)
{
    Testing::XrefTableDocument document(
        boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), false, true));
    QpdfFile file;
    ConstObjectPtr ids = document.trailer->dictItems.Get("ID");
    if (!ids || ids->arrayItems.Size() != 2)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    file.id = ids->arrayItems[0]->valueText;
    ConstObjectPtr encrypt = document.trailer->dictItems.Get("Encrypt");
    if (!encrypt)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    // Encrypt is taken to be a reference to an object of its own, so the dictionary is read
    // through its object number.
    file.dictionary = document.ReadIndirectObject(encrypt->objID);
    file.v = static_cast<std::uint8_t>(file.dictionary->dictItems.Get("V")->ToInt());
    return file;
}

} // namespace

TEST_F(StandardSecurityHandlerTest, OpensQpdfFiles)
{
    if (!Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf missing";
    // mkdtemp replaces the X characters in place, so the name has to be a writable array and not a
    // pointer to a literal.
    char folderName[] = "/tmp/StandardSecurityHandlerXXXXXX";
    ASSERT_TRUE(mkdtemp(folderName));
    const std::string folder = folderName;
    struct Case
    {
        std::string options;
        int bits;
        int v;
        std::uint32_t userPermissions;
    };
    const std::uint32_t all = PermissionAll;
    // Here qpdf chooses the scheme: 128 bits with AES gives V 4, without AES V 2, and 40 bits
    // gives V 1. Taking away one right can clear several bits: --modify=none removes modify,
    // annotate, fill forms and assemble. At 40 bits only the coarse print and copy bits go, and
    // the finer ones stay granted.
    const Case cases[] = {
        {"--use-aes=y", 128, 4, all},
        {"", 40, 1, all},
        {"--use-aes=y --print=none", 128, 4, all & ~(PermissionPrint | PermissionPrintHighQuality)},
        {"--use-aes=n --print=low --modify=none", 128, 2, all & ~(PermissionPrintHighQuality | PermissionModify
                                                                  | PermissionAnnotate | PermissionFillForms
                                                                  | PermissionAssemble)},
        {"--print=n --extract=n", 40, 1, all & ~(PermissionPrint | PermissionCopy)},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " " + c.options);
        const std::string path = folder + "/" + std::to_string(index++) + ".pdf";
        // Object streams are switched off so that the file has a plain cross-reference table,
        // which ReadQpdfFile depends on. The weak crypto option is there for the RC4 cases, and
        // --empty spares an input file.
        ASSERT_TRUE(Testing::RunCommand("qpdf --empty --object-streams=disable --allow-weak-crypto --encrypt u o " + std::to_string(c.bits)
                                        + " " + c.options + " -- " + Quoted(path)));
        QpdfFile file;
        const Bastra::Errors readErrors = Caught([&] { file = ReadQpdfFile(path); });
        ASSERT_TRUE(readErrors.empty()) << Bastra::ToU8Sys(readErrors.Print(false));
        EXPECT_EQ(file.v, c.v);

        StandardSecurityHandler user("u");
        // Each file is opened as PDF 1.7, whatever its header says; V and R decide the scheme, not
        // the version.
        Bastra::Errors errors = Caught([&] { user.OnDocumentOpen(*file.dictionary, PDF_1_7, file.id, file.id, file.v); });
        ASSERT_TRUE(errors.empty()) << Bastra::ToU8Sys(errors.Print(false));
        EXPECT_FALSE(user.IsOwner());
        EXPECT_EQ(user.GetPermissions(), c.userPermissions);
        EXPECT_EQ(user.GetKeyBits(), c.bits);

        StandardSecurityHandler owner("o");
        errors = Caught([&] { owner.OnDocumentOpen(*file.dictionary, PDF_1_7, file.id, file.id, file.v); });
        ASSERT_TRUE(errors.empty()) << Bastra::ToU8Sys(errors.Print(false));
        EXPECT_TRUE(owner.IsOwner());
        EXPECT_EQ(owner.GetPermissions(), all);

        EncryptionData userKey, ownerKey;
        // V 4 names its filters in the dictionary, so the key is asked for through the stream
        // filter. The older schemes have no CF, and the file key is used directly.
        if (c.v == 4) {
            EXPECT_EQ(user.GetStreamMethod(), "AESV2");
            EXPECT_EQ(user.GetStringMethod(), "AESV2");
            ConstObjectPtr filter = file.dictionary->dictItems.Get("CF")->dictItems.Get(user.GetStreamFilter());
            ASSERT_TRUE(filter);
            user.GetEncryptionKey(*filter, userKey);
            owner.GetEncryptionKey(*filter, ownerKey);
        } else {
            user.GetEncryptionKey(userKey);
            owner.GetEncryptionKey(ownerKey);
        }
        // 128 bits make 16 bytes and 40 bits make 5. The user and the owner must reach the same
        // key, since the file is encrypted only once.
        EXPECT_EQ(userKey.size(), static_cast<std::size_t>(c.bits / 8));
        EXPECT_EQ(userKey, ownerKey);

        StandardSecurityHandler wrong("x");
        EXPECT_EQ(FirstCode([&] { wrong.OnDocumentOpen(*file.dictionary, PDF_1_7, file.id, file.id, file.v); }),
                  CodeOf(ERR_PDF_WRONG_PASSWORD));
    }
    boost::filesystem::remove_all(folder);
}
