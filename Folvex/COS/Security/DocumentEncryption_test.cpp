// Encrypted documents end to end, checked against qpdf and poppler: files
// qpdf encrypts open in the store with either password and read as qpdf
// reads them, and files the store encrypts open in qpdf and poppler. Files
// whose encryption dictionary states a key length that cannot be right, and
// streams whose Identity crypt filter encryption without crypt filters left
// in place, read as qpdf reads them outside strict mode.
#include <cctype>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/Store/DocumentRewriteTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace {

using Testing::CodeOf;
using Testing::CommandOutput;
using Testing::HaveTool;
using Testing::LastCode;
using Testing::RunCommand;

class DocumentEncryption : public Testing::DocumentTest
{
protected:
    void SetUp() override
    {
        Testing::DocumentTest::SetUp();
        if (!HaveTool("qpdf") || !HaveTool("gs") || !HaveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf, Ghostscript or poppler missing";
    }

    Document::Ptr OpenWith(const std::string& path, const std::string& password, bool strict = false)
    {
        return boost::make_shared<Document>(OpenStream(path), strict,
                                            boost::make_shared<StandardSecurityHandler>(password), Options(),
                                            nullptr);
    }

    // The decoded data of every stream of the document, compared with what
    // qpdf decodes (after deciphering) for the same object.
    void CompareStreamData(const Document& document, const std::string& path, const std::string& password)
    {
        std::vector<ObjID> ids;
        document.GetExistingIndirectObjects(ids, 0, 0);
        int streams = 0;
        for (const ObjID& id : ids) {
            ObjectPtr object = document.ReadIndirectObject(id);
            if (object->kind != Object::Type::Stream)
                continue;
            document.DecodeIndirectObject(*object);
            const std::string theirs =
                CommandOutput("qpdf --password=" + password + " --show-object=" + std::to_string(id.number) +
                              " --filtered-stream-data '" + path + "' 2>/dev/null");
            EXPECT_EQ(object->valueText, theirs) << path << " object " << id.number;
            ++streams;
        }
        EXPECT_GE(streams, 2) << path;
    }
};

TEST_F(DocumentEncryption, FilesQpdfEncryptsOpenWithEitherPassword)
{
    const std::string source = MakeGhostscriptFile("source.pdf");
    ASSERT_FALSE(source.empty());
    const struct
    {
        const char* name;
        const char* options;
    } cases[] = {
        {"rc4-40.pdf", "--encrypt u o 40 --"},
        {"rc4-128.pdf", "--encrypt u o 128 --use-aes=n --"},
        {"aes-128.pdf", "--encrypt u o 128 --use-aes=y --"},
        {"aes-128-objstm.pdf", "--object-streams=generate --encrypt u o 128 --use-aes=y --"},
        {"aes-128-clear-metadata.pdf", "--encrypt u o 128 --use-aes=y --cleartext-metadata --"},
        {"rc4-128-v4.pdf", "--encrypt u o 128 --force-V4 --use-aes=n --"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        ASSERT_TRUE(RunCommand(std::string("qpdf --allow-weak-crypto ") + c.options + " '" + source + "' '" + path +
                               "' 2>/dev/null"));
        for (const char* password : {"u", "o"}) {
            Document::Ptr document = OpenWith(path, password);
            EXPECT_TRUE(document->IsEncrypted());
            EXPECT_GT(Testing::CompareWithQpdf(*document, path, "--password=u"), 5u);
            if (*password == 'u')
                CompareStreamData(*document, path, "u");
            EXPECT_EQ(document->GetPermissions(), static_cast<std::uint32_t>(PermissionAll));
        }
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { OpenWith(path, "wrong"); })),
                  CodeOf(ERR_PDF_WRONG_PASSWORD));
    }
}

// An encrypted file whose cross-reference section is lost is repaired with
// the objects of its object streams: they are deciphered before they are
// decoded, so every object reads as qpdf reads the intact file.
TEST_F(DocumentEncryption, RepairingAnEncryptedFileKeepsItsObjectStreams)
{
    const std::string source = MakeGhostscriptFile("source.pdf");
    ASSERT_FALSE(source.empty());
    for (const char* options : {"--encrypt u o 128 --use-aes=y --", "--encrypt u o 128 --use-aes=n --"}) {
        SCOPED_TRACE(options);
        const std::string intact = Path("intact.pdf"), damaged = Path("damaged.pdf");
        ASSERT_TRUE(RunCommand(std::string("qpdf --allow-weak-crypto --object-streams=generate ") + options + " '" +
                               source + "' '" + intact + "' 2>/dev/null"));
        // The newest section's offset points nowhere.
        std::string bytes = ReadBytes(intact);
        const std::size_t at = bytes.rfind("startxref");
        ASSERT_NE(at, std::string::npos);
        std::size_t digit = bytes.find_first_of("0123456789", at);
        for (; digit < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[digit])); ++digit)
            bytes[digit] = '9';
        WriteBytes(damaged, bytes);

        Testing::WarningCollector warnings;
        Document::Ptr document = OpenWith(damaged, "u");
        EXPECT_FALSE(warnings.received.empty()) << "the repair is reported";
        EXPECT_TRUE(document->IsEncrypted());
        EXPECT_GT(Testing::CompareWithQpdf(*document, intact, "--password=u"), 5u);
    }
}

// A one-page document with text, a title and a metadata stream, encrypted
// by the store. With identityCrypt the page's content is compressed behind
// an Identity crypt filter: /Filter [/Crypt /FlateDecode].
void WriteEncrypted(const std::string& path, PDFVersion version, StandardSecurityHandler::Ptr handler,
                    bool identityCrypt = false)
{
    PDFFormat format;
    format.version = version;
    auto stream = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), true,
                                               false);
    Document document(stream, false, format, handler, ObjID(), ObjID(), std::string(), std::string(), Options());
    const ObjID pages = document.CreateIndirectObject();
    const ObjID page = document.CreateIndirectObject();
    const ObjID contents = document.CreateIndirectObject();
    const ObjID metadata = document.CreateIndirectObject();
    auto write = [&](const ObjID& id, const std::string& text) {
        document.WriteIndirectObject(id, *Testing::ParseObject(text));
    };
    write(document.GetCatalogObjID(), "<< /Type /Catalog /Pages " + std::to_string(pages.number) +
                                          " 0 R /Metadata " + std::to_string(metadata.number) + " 0 R >>");
    write(pages, "<< /Type /Pages /Kids [" + std::to_string(page.number) + " 0 R] /Count 1 >>");
    write(page, "<< /Type /Page /Parent " + std::to_string(pages.number) +
                    " 0 R /MediaBox [0 0 420 595] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                    "/BaseFont /Helvetica >> >> >> /Contents " +
                    std::to_string(contents.number) + " 0 R >>");
    Object content;
    content.MakeStream("BT /F1 24 Tf 40 500 Td (Quarterly secret) Tj ET\n");
    if (identityCrypt) {
        Filter::FlateEncode(content.valueText);
        content.dictItems.Set("Filter", Testing::ParseObject("[/Crypt /FlateDecode]"));
        content.dictItems.Set("DecodeParms", Testing::ParseObject("[<< /Name /Identity >> null]"));
    } else {
        document.EncodeIndirectObject(content, nullptr, false);
    }
    document.WriteIndirectObject(contents, content);
    Object xmp;
    xmp.MakeStream("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'/>"
                   "<?xpacket end='w'?>");
    xmp.dictItems.Set("Type", boost::make_shared<Object>(std::string("Metadata"), true));
    xmp.dictItems.Set("Subtype", boost::make_shared<Object>(std::string("XML"), true));
    document.WriteIndirectObject(metadata, xmp);
    write(document.GetDocInfoObjID(), "<< /Title (Encrypted title) /Author (Store) >>");
    document.Finalize(nullptr);
}

TEST_F(DocumentEncryption, FilesTheStoreEncryptsOpenInQpdfAndPoppler)
{
    const std::uint32_t granted = PermissionPrint | PermissionCopy | PermissionFillForms | PermissionExtract |
                                  PermissionAssemble | PermissionPrintHighQuality;
    const struct
    {
        const char* name;
        PDFVersion version;
        SecurityHandler::KeyLength length;
        bool strings;
        std::uint32_t permissions;
        const char* revision;
        const char* method;
    } cases[] = {
        {"rc4-40.pdf", PDF_1_3, SecurityHandler::KeyLength40, true, granted, "R = 2", nullptr},
        {"rc4-128.pdf", PDF_1_4, SecurityHandler::KeyLength128, true, PermissionPrint, "R = 3", nullptr},
        {"rc4-64.pdf", PDF_1_4, SecurityHandler::KeyLength64, true, PermissionCopy, "R = 3", nullptr},
        {"aes-128.pdf", PDF_1_6, SecurityHandler::KeyLength128, false, PermissionPrint | PermissionCopy, "R = 4",
         "AESv2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        WriteEncrypted(path, c.version,
                       boost::make_shared<StandardSecurityHandler>("user", "owner", c.permissions, c.strings, true,
                                                                   true, c.length));
        const std::string check = CommandOutput("qpdf --check --password=user '" + path + "' 2>&1; echo exit=$?");
        EXPECT_NE(check.find("exit=0"), std::string::npos) << check;
        EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;

        // qpdf tells the two passwords apart and reads the method.
        const std::string asOwner = CommandOutput("qpdf --show-encryption --password=owner '" + path + "' 2>&1");
        EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
        EXPECT_NE(asOwner.find(c.revision), std::string::npos) << asOwner;
        // qpdf names the methods of crypt filters only.
        if (c.method)
            EXPECT_NE(asOwner.find(std::string("stream encryption method: ") + c.method), std::string::npos)
                << asOwner;
        const std::string asUser = CommandOutput("qpdf --show-encryption --password=user '" + path + "' 2>&1");
        EXPECT_NE(asUser.find("Supplied password is user password"), std::string::npos) << asUser;

        // Decrypted by qpdf, the text, title and metadata are as written.
        const std::string clear = Path(std::string("clear-") + c.name);
        ASSERT_TRUE(RunCommand("qpdf --decrypt --password=user '" + path + "' '" + clear + "' 2>/dev/null"));
        EXPECT_NE(CommandOutput("pdftotext '" + clear + "' - 2>/dev/null").find("Quarterly secret"),
                  std::string::npos);
        EXPECT_NE(CommandOutput("pdfinfo -meta '" + clear + "' 2>/dev/null").find("x:xmpmeta"), std::string::npos);
        EXPECT_NE(CommandOutput("pdfinfo '" + clear + "' 2>/dev/null").find("Encrypted title"), std::string::npos);

        // poppler reads crypt filters only when strings and streams share
        // one, so the file with strings in clear is left to qpdf.
        if (!c.strings)
            continue;
        // poppler reads it with either password and shows the permissions.
        const std::string info = CommandOutput("pdfinfo -upw user '" + path + "' 2>&1");
        EXPECT_NE(info.find("Encrypted title"), std::string::npos) << info;
        const bool print = (c.permissions & PermissionPrint) != 0;
        const bool copy = (c.permissions & PermissionCopy) != 0;
        EXPECT_NE(info.find(std::string("print:") + (print ? "yes" : "no") + " copy:" + (copy ? "yes" : "no") +
                            " change:no addNotes:no"),
                  std::string::npos)
            << info;
        EXPECT_NE(CommandOutput("pdftotext -opw owner '" + path + "' - 2>/dev/null").find("Quarterly secret"),
                  std::string::npos);

        // The store reopens it with either password.
        for (const char* password : {"user", "owner"}) {
            Document::Ptr document = OpenWith(path, password);
            EXPECT_EQ(document->GetPermissions(), *password == 'o' ? static_cast<std::uint32_t>(PermissionAll)
                                                                    : c.permissions);
            ObjectPtr info = document->ReadIndirectObject(document->GetDocInfoObjID());
            EXPECT_EQ(info->dictItems.Get("Title")->valueText, "Encrypted title");
            EXPECT_GT(Testing::CompareWithQpdf(*document, path, "--password=user"), 5u);
            CompareStreamData(*document, path, "user");
        }
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { OpenWith(path, "nobody"); })),
                  CodeOf(ERR_PDF_WRONG_PASSWORD));
    }
}

TEST_F(DocumentEncryption, InitialisationVectorsDifferBetweenSaves)
{
    std::string first, second;
    for (std::string* bytes : {&first, &second}) {
        const std::string path = Path(bytes == &first ? "one.pdf" : "two.pdf");
        WriteEncrypted(path, PDF_1_6,
                       boost::make_shared<StandardSecurityHandler>("user", "owner", PermissionPrint, false, true,
                                                                   true, SecurityHandler::KeyLength128));
        *bytes = ReadBytes(path);
    }
    const std::string marker = "Quarterly secret";
    EXPECT_EQ(first.find(marker), std::string::npos);
    EXPECT_NE(first, second);
}

// Encrypts as the standard handler does, with the key made from the empty
// identifier: what readers take for a file whose /ID cannot be used.
class EmptyIdentifierHandler : public StandardSecurityHandler
{
public:
    using StandardSecurityHandler::StandardSecurityHandler;
    void OnDocumentCreate(Object& dict, PDFVersion version, const std::string&, const std::string& id1) override
    {
        StandardSecurityHandler::OnDocumentCreate(dict, version, std::string(), id1);
    }
};

// A file whose /ID cannot be used (no array of two strings, or none at
// all) has its key made with the empty identifier, as qpdf, poppler and
// mutool take it. It opens with its password in the store; an update and a
// full rewrite under the handler that opened it keep its encryption and the
// passwords, with the identifier the key was made with; qpdf and poppler
// read both, and so does the store.
TEST_F(DocumentEncryption, FilesWithoutAUsableIdentifierSaveAsOtherReadersReadThem)
{
    const struct
    {
        const char* name;
        PDFVersion version;
        bool strings; // else AES through crypt filters, with strings in clear
    } methods[] = {{"rc4", PDF_1_4, true}, {"aes", PDF_1_6, false}};
    const char* const identifiers[] = {" /ID 5 ", " ", " /ID [ 1 2 ] ", " /ID [ () () ] ", " /ID [ (one) ] "};
    for (const auto& method : methods) {
        for (const char* identifier : identifiers) {
            SCOPED_TRACE(std::string(method.name) + identifier);
            const std::string written = Path("written.pdf"), path = Path("no-id.pdf");
            WriteEncrypted(written, method.version,
                           boost::make_shared<EmptyIdentifierHandler>("user", "owner", PermissionPrint,
                                                                      method.strings, true, true,
                                                                      SecurityHandler::KeyLength128));
            std::string bytes = ReadBytes(written);
            const std::size_t at = bytes.rfind("/ID [");
            ASSERT_NE(at, std::string::npos);
            bytes.replace(at, bytes.find("] >>", at) + 1 - at, identifier);
            WriteBytes(path, bytes);
            const bool poppler = method.strings && std::string(identifier) != " /ID [ (one) ] ";
            auto readable = [&](const std::string& file, bool clean) {
                if (clean) {
                    const std::string check =
                        CommandOutput("qpdf --check --password=user '" + file + "' 2>&1; echo exit=$?");
                    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
                    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
                }
                EXPECT_NE(CommandOutput("qpdf --show-encryption --password=owner '" + file + "' 2>&1")
                              .find("Supplied password is owner password"),
                          std::string::npos);
                if (poppler)
                    EXPECT_NE(CommandOutput("pdftotext -upw user '" + file + "' - 2>/dev/null").find("Quarterly secret"),
                              std::string::npos);
                for (const char* password : {"user", "owner"}) {
                    Document::Ptr document = OpenWith(file, password);
                    EXPECT_EQ(document->ReadIndirectObject(document->GetDocInfoObjID())->dictItems.Get("Title")->valueText,
                              "Encrypted title");
                    CompareStreamData(*document, file, "user");
                }
            };
            readable(path, false);

            // A full rewrite under the handler that opened the file.
            Document::Ptr opened = OpenWith(path, "user");
            const std::string rewritten = Path("rewritten.pdf");
            boost::filesystem::remove(rewritten);
            PDFFormat format;
            format.version = PDF_1_7;
            const Bastra::Errors errors = Bastra::CaughtErrors([&] {
                auto file = boost::make_shared<IO::File>(
                    Bastra::ToWStr(Bastra::U8String(rewritten.begin(), rewritten.end())), true, false);
                Testing::RewriteInto(*opened, file, format, opened->securityHandler);
                file->Close();
            });
            ASSERT_TRUE(errors.empty()) << LastCode(errors);
            readable(rewritten, true);

            // An update of the file.
            const std::string updated = Path("updated.pdf");
            WriteBytes(updated, bytes);
            {
                auto file = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(updated.begin(), updated.end())),
                                                         false, false);
                Document document(file, false, boost::make_shared<StandardSecurityHandler>("owner"), Options(), nullptr);
                document.WriteIndirectObject(document.GetDocInfoObjID(),
                                             *Testing::ParseObject("<< /Title (Encrypted title) /Subject (Updated) >>"));
                ASSERT_TRUE(document.Finalize(nullptr));
                file->Close();
            }
            readable(updated, true);
        }
    }
}

// The bytes with the encryption dictionary's /Length value replaced by
// another of the same width, so that every offset stays valid; an empty one
// blanks the whole entry out.
std::string WithKeyLength(std::string bytes, const std::string& from, const std::string& to)
{
    EXPECT_TRUE(from.size() == to.size() || to.empty());
    const std::string entry = "/Length " + from;
    std::size_t at = bytes.find("/Standard");
    for (at = bytes.find(entry, at); at != std::string::npos; at = bytes.find(entry, at + 1)) {
        const char next = bytes[at + entry.size()];
        if (next < '0' || next > '9')
            break;
    }
    EXPECT_NE(at, std::string::npos) << entry;
    if (at != std::string::npos && to.empty())
        bytes.replace(at, entry.size(), std::string(entry.size(), ' '));
    else if (at != std::string::npos)
        bytes.replace(at + 8, from.size(), to);
    return bytes;
}

// A /Length that no key can have is read as 40 bits, and for version 2 also
// as 128 bits: the file opens with either password, reads as qpdf reads it (as qpdf reads the
// unchanged file where qpdf refuses the changed one), and the warning
// handler hears of the repair. Strict mode refuses such a file. A version 2
// dictionary without /Length is read the same way: with the 40 bits the
// standard gives (no repair, strict mode too), else with 128 bits.
TEST_F(DocumentEncryption, KeyLengthsThatCannotBeRightAreReadAsOtherReadersReadThem)
{
    const std::string source = MakeGhostscriptFile("source.pdf");
    ASSERT_FALSE(source.empty());
    const std::string v1 = Path("v1.pdf"), v2 = Path("v2.pdf"), own = Path("own-v2-40.pdf");
    ASSERT_TRUE(RunCommand("qpdf --allow-weak-crypto --encrypt u o 40 -- '" + source + "' '" + v1 + "' 2>/dev/null"));
    ASSERT_TRUE(RunCommand("qpdf --allow-weak-crypto --encrypt u o 128 --use-aes=n -- '" + source + "' '" + v2 +
                           "' 2>/dev/null"));
    // qpdf makes version 2 files with 128-bit keys only.
    WriteEncrypted(own, PDF_1_4,
                   boost::make_shared<StandardSecurityHandler>("u", "o", PermissionAll, true, true, true,
                                                               SecurityHandler::KeyLength40));
    const std::vector<std::string> repaired{CodeOf(ERR_PDF_SYNTAX)};
    const struct
    {
        const std::string& original;
        const char* from;
        const char* to; // "" leaves /Length out
        bool qpdfReads; // the changed file; else compare with the original
        bool repair;
        ErrorCode strictCode; // ERR_UNKNOWN: strict mode opens the file
    } cases[] = {
        {v1, "40", "41", true, true, ERR_PDF_SYNTAX},       {v1, "40", "99", true, true, ERR_PDF_SYNTAX},
        {v1, "40", "-8", true, true, ERR_PDF_SYNTAX},       {v2, "128", "129", true, true, ERR_PDF_SYNTAX},
        {v2, "128", "127", true, true, ERR_PDF_SYNTAX},     {v2, "128", "999", true, true, ERR_PDF_SYNTAX},
        {own, "40", "41", false, true, ERR_PDF_SYNTAX},     {own, "40", "99", false, true, ERR_PDF_SYNTAX},
        {v2, "128", "", true, true, ERR_PDF_WRONG_PASSWORD}, {own, "40", "", false, false, ERR_UNKNOWN},
    };
    for (const auto& c : cases) {
        const std::string path = Path(std::string("changed-") + (*c.to ? c.to : "none") + "-" +
                                      boost::filesystem::path(c.original).filename().string());
        SCOPED_TRACE(path);
        WriteBytes(path, WithKeyLength(ReadBytes(c.original), c.from, c.to));
        const std::string compareWith = c.qpdfReads ? path : c.original;
        EXPECT_EQ(RunCommand("qpdf --check --password=u '" + path + "' >/dev/null 2>&1"), c.qpdfReads);
        for (const char* password : {"u", "o"}) {
            Testing::WarningCollector warnings;
            Document::Ptr document;
            Bastra::Errors errors = Bastra::CaughtErrors([&] { document = OpenWith(path, password); });
            ASSERT_TRUE(errors.empty()) << LastCode(errors);
            EXPECT_EQ(warnings.Codes(), c.repair ? repaired : std::vector<std::string>());
            EXPECT_GT(Testing::CompareWithQpdf(*document, compareWith, "--password=u"), 5u);
            if (*password == 'u')
                CompareStreamData(*document, compareWith, "u");
        }
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { OpenWith(path, "wrong"); })), CodeOf(ERR_PDF_WRONG_PASSWORD));
        const Bastra::Errors strict = Bastra::CaughtErrors([&] { OpenWith(path, "u", true); });
        EXPECT_EQ(LastCode(strict), c.strictCode == ERR_UNKNOWN ? std::string() : CodeOf(c.strictCode));
    }
    // The unchanged files need no repair.
    for (const std::string& path : {v1, v2, own}) {
        Testing::WarningCollector warnings;
        OpenWith(path, "u");
        EXPECT_TRUE(warnings.received.empty()) << path;
    }
}

// Encryption without crypt filters (versions 1 and 2) ciphers every stream
// and has no use for a stream's own Crypt filter; an Identity one left in a
// stream's chain passes the deciphered data, as qpdf reads it, with a
// warning. Strict mode refuses to decode it.
TEST_F(DocumentEncryption, IdentityCryptFilterWithoutCryptFilters)
{
    const std::string text = "BT /F1 24 Tf 40 500 Td (Quarterly secret) Tj ET\n";
    const struct
    {
        const char* name;
        PDFVersion version;
        SecurityHandler::KeyLength length;
    } cases[] = {{"v1.pdf", PDF_1_3, SecurityHandler::KeyLength40}, {"v2.pdf", PDF_1_4, SecurityHandler::KeyLength128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        WriteEncrypted(path, c.version,
                       boost::make_shared<StandardSecurityHandler>("user", "owner", PermissionAll, true, true, true,
                                                                   c.length),
                       true);
        const std::string check = CommandOutput("qpdf --check --password=user '" + path + "' 2>&1; echo exit=$?");
        EXPECT_NE(check.find("exit=0"), std::string::npos) << check;
        EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;

        Testing::WarningCollector warnings;
        Document::Ptr document = OpenWith(path, "user");
        CompareStreamData(*document, path, "user");
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_INCONSISTENCY)});
        const ObjectPtr catalog = document->ReadIndirectObject(document->GetCatalogObjID());
        const ObjectPtr pages = document->ReadIndirectObject(*catalog->dictItems.Get("Pages"));
        const ObjectPtr page = document->ReadIndirectObject(*pages->dictItems.Get("Kids")->arrayItems[0]);
        const ObjectPtr content = document->ReadIndirectObject(*page->dictItems.Get("Contents"));
        ASSERT_TRUE(document->DecodeIndirectObject(*content));
        EXPECT_EQ(content->valueText, text);

        Document::Ptr strict = OpenWith(path, "user", true);
        std::vector<ObjID> ids;
        strict->GetExistingIndirectObjects(ids, 0, 0);
        int refused = 0;
        for (const ObjID& id : ids) {
            ObjectPtr object = strict->ReadIndirectObject(id);
            if (object->kind != Object::Type::Stream)
                continue;
            const Bastra::Errors errors = Bastra::CaughtErrors([&] { strict->DecodeIndirectObject(*object); });
            if (!errors.empty()) {
                EXPECT_EQ(LastCode(errors), CodeOf(ERR_INCONSISTENCY));
                ++refused;
            }
        }
        EXPECT_EQ(refused, 1);
    }
}

// With crypt filters (version 4), filter entries behind references are read
// when deciphering: a stream whose Identity crypt filter and its parameters
// are references is left in clear by the store's writer and read in clear,
// and a filter array behind a reference is deciphered with the default
// filter; both as qpdf reads them, in both modes. A filter entry naming its
// own stream fails that read with ERR_PDF_STRUCTURE.
TEST_F(DocumentEncryption, FilterEntriesThroughReferencesWithCryptFilters)
{
    const std::string text = "0 0 m 100 100 l S\n";
    std::string flate = text;
    Filter::FlateEncode(flate);
    const std::string path = Path("v4-references.pdf");
    ObjID chain, clear, ciphered;
    const Bastra::Errors writing = Bastra::CaughtErrors([&] {
        PDFFormat format;
        format.version = PDF_1_6;
        auto file = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), true,
                                                 false);
        Document document(file, false, format,
                          boost::make_shared<StandardSecurityHandler>("user", "owner", PermissionAll, false, true,
                                                                      true, SecurityHandler::KeyLength128),
                          ObjID(), ObjID(), std::string(), std::string(), Options());
        const ObjID pages = document.CreateIndirectObject();
        const ObjID page = document.CreateIndirectObject();
        const ObjID crypt = document.CreateIndirectObject();
        const ObjID identity = document.CreateIndirectObject();
        chain = document.CreateIndirectObject();
        ciphered = document.CreateIndirectObject();
        clear = document.CreateIndirectObject();
        auto ref = [](const ObjID& id) { return std::to_string(id.number) + " 0 R"; };
        auto write = [&](const ObjID& id, const std::string& text) {
            document.WriteIndirectObject(id, *Testing::ParseObject(text));
        };
        write(document.GetCatalogObjID(), "<< /Type /Catalog /Pages " + ref(pages) + " >>");
        write(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
        write(page, "<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 420 595] /Contents [" + ref(clear) +
                        " " + ref(ciphered) + "] >>");
        write(crypt, "/Crypt");
        write(identity, "<< /Name /Identity >>");
        write(chain, "[/FlateDecode]");
        Object stream;
        stream.MakeStream(flate);
        stream.dictItems.Set("Filter", Testing::ParseObject("[" + ref(crypt) + " /FlateDecode]"));
        stream.dictItems.Set("DecodeParms", Testing::ParseObject("[" + ref(identity) + " null]"));
        document.WriteIndirectObject(clear, stream);
        stream.dictItems.Erase("DecodeParms");
        stream.dictItems.Set("Filter", boost::make_shared<Object>(chain));
        document.WriteIndirectObject(ciphered, stream);
        document.Finalize(nullptr);
    });
    ASSERT_TRUE(writing.empty()) << LastCode(writing);
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find(flate), std::string::npos);
    const std::string check = CommandOutput("qpdf --check --password=user '" + path + "' 2>&1; echo exit=$?");
    EXPECT_NE(check.find("exit=0"), std::string::npos) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "lenient");
        Testing::WarningCollector warnings;
        Document::Ptr document = OpenWith(path, "user", strict);
        // The dictionaries differ from qpdf's by the Crypt filter that
        // deciphering takes off, so only the data is compared.
        CompareStreamData(*document, path, "user");
        for (const ObjID& id : {clear, ciphered}) {
            ObjectPtr object = document->ReadIndirectObject(id);
            const ConstObjectPtr filter = object->dictItems.Get("Filter");
            ASSERT_TRUE(filter);
            if (id == clear) {
                ASSERT_EQ(filter->kind, Object::Type::Array);
                ASSERT_EQ(filter->arrayItems.Size(), 1u);
                EXPECT_EQ(filter->arrayItems[0]->valueText, "FlateDecode");
            } else {
                EXPECT_EQ(filter->kind, Object::Type::Reference);
            }
            ASSERT_TRUE(document->DecodeIndirectObject(*object));
            EXPECT_EQ(object->valueText, text) << id.number;
        }
        EXPECT_TRUE(warnings.received.empty());
    }

    // The ciphered stream's /Filter made to name that stream itself.
    const std::string from = "/Filter " + std::to_string(chain.number) + " 0 R";
    const std::string to = "/Filter " + std::to_string(ciphered.number) + " 0 R";
    ASSERT_EQ(from.size(), to.size());
    std::string ring = bytes;
    const std::size_t at = ring.find(from);
    ASSERT_NE(at, std::string::npos);
    ring.replace(at, from.size(), to);
    const std::string ringPath = Path("v4-ring.pdf");
    WriteBytes(ringPath, ring);
    Document::Ptr document = OpenWith(ringPath, "user");
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document->ReadIndirectObject(ciphered); })),
              CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(document->ReadIndirectObject(clear)->valueText, flate);
}

// A crypt filter that /CF lacks, or one of a method we do not know, fails
// only the strings and streams it ciphers: the document opens, and every
// other object reads as qpdf reads the intact file.
TEST_F(DocumentEncryption, UnusableCryptFiltersFailOnlyWhatTheyCipher)
{
    const std::string source = MakeGhostscriptFile("source.pdf");
    ASSERT_FALSE(source.empty());
    const std::string intact = Path("aes.pdf");
    ASSERT_TRUE(RunCommand("qpdf --encrypt u o 128 --use-aes=y -- '" + source + "' '" + intact + "' 2>/dev/null"));
    const std::string bytes = ReadBytes(intact);
    const std::map<ObjID, Testing::Json> theirs = Testing::QpdfObjects(intact, "--password=u");
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        ErrorCode streams; // what a stream's read fails with
        bool strings;      // strings still decipher
    } cases[] = {
        {"stream filter missing from CF", "/StmF /StdCF", "/StmF /Absnt", ERR_PDF_STRUCTURE, true},
        {"unknown method", "/CFM /AESV2", "/CFM /AESV3", ERR_PDF_UNSUPPORTED_FEATURE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = bytes;
        const std::size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, std::string(c.from).size(), c.to);
        const std::string path = Path("changed.pdf");
        WriteBytes(path, changed);
        Document::Ptr document;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { document = OpenWith(path, "u"); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        std::size_t streams = 0, whole = 0;
        for (const auto& object : theirs) {
            if (!document->CheckIfIndirectObjectExists(object.first))
                continue;
            ObjectPtr ours;
            const Bastra::Errors failure = document->TryReadIndirectObject(object.first, ours, false);
            if (object.second.Get("stream")) {
                EXPECT_EQ(LastCode(failure), CodeOf(c.streams)) << object.first.number;
                ++streams;
                continue;
            }
            if (!c.strings && !failure.empty()) {
                EXPECT_EQ(LastCode(failure), CodeOf(c.streams)) << object.first.number;
                continue;
            }
            ASSERT_TRUE(failure.empty()) << object.first.number << " " << LastCode(failure);
            EXPECT_EQ(Testing::Compare(*ours, object.second, std::to_string(object.first.number)), "");
            ++whole;
        }
        EXPECT_GE(streams, 2u);
        EXPECT_GE(whole, 3u);
        if (c.strings) {
            // The information dictionary's strings deciphered.
            ObjectPtr info = document->ReadIndirectObject(document->GetDocInfoObjID());
            ASSERT_TRUE(info->dictItems.Get("Producer"));
            EXPECT_NE(info->dictItems.Get("Producer")->valueText.find("Ghostscript"), std::string::npos);
        }
    }
}

} // namespace
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
