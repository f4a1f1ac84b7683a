// The password-based standard security handler (/Filter /Standard),
// revisions 2 to 4: it checks the passwords and permissions of a new
// document and writes its encryption dictionary, or reads the encryption
// dictionary of a file being opened and authenticates a password against it.
// Either way it then holds the file key and answers permission requests.
//
// The ciphering of single strings and streams is not done here; the store
// routes object data through the object cipher with the key given here.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/COS/Object.h"
#include "Folvex/COS/PDFVersion.h"
#include "Folvex/COS/Security/SecurityHandler.h"
#include "Folvex/COS/Security/StandardSecurityKeys.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The /P bits a handler grants or refuses.
enum StandardPermission : std::uint32_t
{
    PermissionPrint = 0x4,
    PermissionModify = 0x8,
    PermissionCopy = 0x10,
    PermissionAnnotate = 0x20,
    PermissionFillForms = 0x100,
    PermissionExtract = 0x200,
    PermissionAssemble = 0x400,
    PermissionPrintHighQuality = 0x800,
    PermissionAll = 0xF3C,
    // What GetPermissions keeps of a file's P for a user: 0xF3C and the two
    // lowest bits.
    PermissionUserMask = 0xF3F
};

class StandardSecurityHandler : public SecurityHandler
{
public:
    typedef boost::shared_ptr<StandardSecurityHandler> Ptr;

    // The bits every /P written here has set besides the permissions.
    static constexpr std::uint32_t FixedPermissionBits = 0xFFFFF0C0u;

    // A handler that protects a new document. Passwords are at most 32 bytes
    // of characters from 0x20 to 0x7E or 0xA0 to 0xFF, one of them may be
    // empty (an empty owner password becomes the user password). Permissions
    // are a combination of StandardPermission bits. At least one of the
    // three flags must be set. Failures are ERR_WRONG_PARAM; the records
    // never hold password bytes.
    StandardSecurityHandler(const std::string& userPassword, const std::string& ownerPassword,
                            std::uint32_t permissions, bool encryptStrings, bool encryptStreams,
                            bool encryptEmbeddedFiles, KeyLength keyLength);
    // A handler that opens a document with one password, which may be empty.
    explicit StandardSecurityHandler(const std::string& password);
    ~StandardSecurityHandler() override;

    StandardSecurityHandler(const StandardSecurityHandler&) = delete;
    StandardSecurityHandler& operator=(const StandardSecurityHandler&) = delete;

    // Writes the encryption dictionary into the empty dictionary and sets the
    // file key. A handler that opened a document re-uses the dictionary it
    // read and its key for the same first identifier at the same or a later
    // version (without /EncryptMetadata when that version reads it and the
    // opened one did not).
    void OnDocumentCreate(Object& encryptDict, PDFVersion version, const std::string& fileID0,
                          const std::string& fileID1) override;
    // Reads the encryption dictionary, tries the password as the user and
    // then as the owner password, and sets the file key. A malformed entry
    // is ERR_PDF_SYNTAX, another handler ERR_PDF_INCOMPATIBLE_SEC_HANDLER, a
    // password that matches neither ERR_PDF_WRONG_PASSWORD. The crypt
    // filters are not checked here: one missing from /CF or of another
    // method fails only what it ciphers. A failure keeps the key length of a
    // valid /Length and a /P read before it; the key and the owner flag
    // change only on success.
    void OnDocumentOpen(const Object& encryptDict, PDFVersion version, const std::string& fileID0,
                        const std::string& fileID1, std::uint8_t cryptV) override;
    // The file key; empty before a document was created or opened.
    void GetEncryptionKey(EncryptionData& key) override;
    // The key of a crypt filter dictionary: its /Length (bytes, 5 to 16,
    // else ERR_PDF_SYNTAX) must agree with the key length, else
    // ERR_NOT_IMPLEMENTED (so a version 4 key under 128 bits fails the
    // AES-128 filter written with it).
    void GetEncryptionKey(const Object& cryptFilter, EncryptionData& key) override;
    // Object data is ciphered by the object cipher, never by the handler
    // itself: always ERR_PDF_STRUCTURE.
    void Decrypt(const Object& cryptFilter, Object& object, const ObjID& id) override;

    bool IsOwner() const { return owner; }
    // PermissionAll for the owner, else /P masked with 0xF3F.
    std::uint32_t GetPermissions() const;
    KeyLength GetKeyLength() const { return keyLength; }
    // The key length in bits, 40 to 128.
    std::uint8_t GetKeyBits() const { return keyBits; }
    // /V and /R of the dictionary written or read; 0 before.
    std::uint8_t GetVersion() const { return cryptVersion; }
    std::uint8_t GetRevision() const { return revision; }
    bool GetEncryptMetadata() const { return encryptMetadata; }
    // The crypt filter names of /StmF, /StrF and /EFF of a version 4
    // dictionary ("Identity" when absent), and the method (/CFM) of the
    // filter each names: "None", "V2", "AESV2", "Identity", another method
    // as the file names it, or empty for a filter /CF does not hold.
    const std::string& GetStreamFilter() const { return streamFilter; }
    const std::string& GetStringFilter() const { return stringFilter; }
    const std::string& GetEmbeddedFileFilter() const { return embeddedFileFilter; }
    const std::string& GetStreamMethod() const { return streamMethod; }
    const std::string& GetStringMethod() const { return stringMethod; }

private:
    void ReadCryptFilters(const Object& encryptDict);
    std::string FilterMethod(const Object& encryptDict, const std::string& name) const;

    std::string password;
    std::string userPassword;
    std::string ownerPassword;
    bool encryptStrings = false;
    bool encryptStreams = false;
    bool encryptEmbeddedFiles = false;
    std::uint8_t keyBits = 40;
    KeyLength keyLength = KeyLength40;
    EncryptionData fileKey;
    std::uint32_t permissions = FixedPermissionBits;
    bool owner = false;
    std::uint8_t cryptVersion = 0;
    std::uint8_t revision = 0;
    bool encryptMetadata = true;
    std::string streamFilter = "Identity";
    std::string stringFilter = "Identity";
    std::string embeddedFileFilter = "Identity";
    std::string streamMethod = "Identity";
    std::string stringMethod = "Identity";
    // What a successful open read, for saving the document again unchanged.
    boost::shared_ptr<Object> openedDict;
    PDFVersion openedVersion = PDF_1_0;
    std::string openedID;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
