// The security handler a document store calls for an encrypted file: it
// checks and fills the encryption dictionary and gives the document key.
// A document without encryption has no handler and never calls one.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Passwords, file identifiers, O and U values and keys. Zero bytes are data.
typedef std::basic_string<unsigned char> EncryptionData;

class SecurityHandler
{
public:
    typedef boost::shared_ptr<SecurityHandler> Ptr;
    typedef boost::shared_ptr<const SecurityHandler> ConstPtr;

    // The kind of handler; StandardKind for the password-based one.
    enum : std::uint32_t
    {
        StandardKind = 0
    };

    // Key lengths of the standard handler. KeyLength40 to KeyLength128 stand
    // for 32 + 8 x value bits. KeyLengthSmallest (40 bits) and KeyLengthLargest
    // (128 bits from PDF 1.4 on, 40 bits before) are requests that become
    // KeyLength40 and KeyLength128 or KeyLength40 when an encryption
    // dictionary is made; a length read from a file is always 1 to 12.
    enum KeyLength : std::uint8_t
    {
        KeyLengthSmallest = 0,
        KeyLength40 = 1,
        KeyLength48 = 2,
        KeyLength56 = 3,
        KeyLength64 = 4,
        KeyLength72 = 5,
        KeyLength80 = 6,
        KeyLength88 = 7,
        KeyLength96 = 8,
        KeyLength104 = 9,
        KeyLength112 = 10,
        KeyLength120 = 11,
        KeyLength128 = 12,
        KeyLengthLargest = 13
    };

    explicit SecurityHandler(std::uint32_t kind) : kind(kind) {}
    virtual ~SecurityHandler() = default;

    std::uint32_t GetKind() const { return kind; }

    // Fills the empty dictionary with the encryption dictionary of a new
    // document, /V included.
    virtual void OnDocumentCreate(Object& encryptDict, PDFVersion version, const std::string& fileID0,
                                  const std::string& fileID1) = 0;
    // Called once while an encrypted file opens, with the resolved encryption
    // dictionary; returns normally when the document can be decrypted, else
    // throws (ERR_PDF_INCOMPATIBLE_SEC_HANDLER, ERR_PDF_WRONG_PASSWORD ...).
    virtual void OnDocumentOpen(const Object& encryptDict, PDFVersion version, const std::string& fileID0,
                                const std::string& fileID1, std::uint8_t cryptV) = 0;
    // The document key of encryption versions 1 to 3.
    virtual void GetEncryptionKey(EncryptionData& key) = 0;
    // The key of the crypt filter whose dictionary is given.
    virtual void GetEncryptionKey(const Object& cryptFilter, EncryptionData& key) = 0;
    // The handler's own ciphering of a string or stream in place, for crypt
    // filters whose method is None; called in both directions.
    virtual void Decrypt(const Object& cryptFilter, Object& object, const ObjID& id) = 0;

private:
    std::uint32_t kind;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
