// Encrypted documents end to end, checked against qpdf and poppler: files
// qpdf encrypts open in the store with either password and read as qpdf
// reads them, and files the store encrypts open in qpdf and poppler.
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"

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

    Document::Ptr OpenWith(const std::string& path, const std::string& password)
    {
        return boost::make_shared<Document>(OpenStream(path), false,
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

// A one-page document with text, a title and a metadata stream, encrypted
// by the store.
void WriteEncrypted(const std::string& path, PDFVersion version, StandardSecurityHandler::Ptr handler)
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
    document.EncodeIndirectObject(content, nullptr, false);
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

} // namespace
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
