// The password arithmetic of the standard security handler, revisions 2 to 4
// (RC4 keys of 40 to 128 bits): password padding, the file key, the owner
// value O and the user value U of the encryption dictionary, and the checks
// of a user or an owner password against them.
//
// Shared parameters, always in this order:
//  password         the password (user password unless said otherwise),
//                   bytes as given, no change of character encoding
//  fileID           the first element of the trailer's /ID, of any length
//  keyLength        the key length in bits: 40 to 128 in steps of 8
//  revision         /R of the encryption dictionary: 2, 3 or 4
//  ownerValue       /O, 32 bytes (the file key hashes its first 32 bytes, all
//                   of a shorter one; the owner-password check refuses one
//                   shorter than 32 bytes)
//  permissions      /P as a 32-bit pattern
//  encryptMetadata  /EncryptMetadata (true when absent)
//
// Every function here is pure and may run on any number of threads at once.
#pragma once

#include <cstdint>
#include <string>

#include "Folvex/COS/PDFVersion.h"
#include "Folvex/COS/Security/SecurityHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The 32 bytes that pad every password.
extern const unsigned char l_PadString[32];

// Byte-for-byte conversions between the security layer's strings and the
// byte strings of COS objects.
EncryptionData ToEncryptionData(const std::string& bytes);
std::string ToByteString(const EncryptionData& data);

// The first 32 bytes of the password, completed to 32 bytes from the start
// of l_PadString.
EncryptionData PadPassword(const EncryptionData& password);

// Bits of a key length: 32 + 8 x value for 1 to 12; KeyLengthSmallest is 40,
// KeyLengthLargest is 128 from PDF 1.4 on and 40 before. Other values fail
// with ERR_WRONG_PARAM.
std::uint8_t KeyLengthBits(SecurityHandler::KeyLength length, PDFVersion version);
// The key length of a /Length entry: (bits - 40) / 8 + 1. Bits other than 40
// to 128 in steps of 8 fail with ERR_WRONG_PARAM (data: the bits).
SecurityHandler::KeyLength KeyLengthFromBits(std::int64_t bits);

// The file key, keyLength / 8 bytes. At revision 2 the standard key has 5
// bytes: pass 40 bits to get it (see StandardFileKeyLength). A key length
// outside 40 to 128 bits or not a multiple of 8 is ERR_WRONG_PARAM.
EncryptionData Encrypt_Algorithm_3_2(const EncryptionData& password, const EncryptionData& fileID,
                                     std::uint8_t keyLength, std::uint8_t revision,
                                     const EncryptionData& ownerValue, std::uint32_t permissions,
                                     bool encryptMetadata);

// U of revision 2: l_PadString enciphered under the file key (32 bytes).
EncryptionData Encrypt_Algorithm_3_4(const EncryptionData& password, const EncryptionData& fileID,
                                     std::uint8_t keyLength, std::uint8_t revision,
                                     const EncryptionData& ownerValue, std::uint32_t permissions,
                                     bool encryptMetadata);

// U of revisions 3 and 4: 16 bytes from the digest of l_PadString and the
// file identifier under 20 RC4 passes, then 16 zero bytes.
EncryptionData Encrypt_Algorithm_3_5(const EncryptionData& password, const EncryptionData& fileID,
                                     std::uint8_t keyLength, std::uint8_t revision,
                                     const EncryptionData& ownerValue, std::uint32_t permissions,
                                     bool encryptMetadata);

// True when password is the user password: all 32 bytes of U agree at
// revision 2, the first 16 at revisions 3 and 4; no password matches another
// revision or a U too short to compare. On a match key receives the file
// key; otherwise it is left as it was.
bool Encrypt_Algorithm_3_6(const EncryptionData& password, const EncryptionData& fileID,
                           std::uint8_t keyLength, std::uint8_t revision, const EncryptionData& ownerValue,
                           const EncryptionData& userValue, std::uint32_t permissions, bool encryptMetadata,
                           EncryptionData& key);

// How the RC4 key that enciphers O is derived from the owner password.
enum class OwnerKeyForm
{
    // The standard: the 50 extra MD5 passes of revisions 3 and 4 hash the
    // whole previous digest, and revision 2 takes 5 bytes.
    Standard,
    // The 50 passes hash only the first keyLength / 8 bytes of the previous
    // digest, and revision 2 takes keyLength / 8 bytes. Agrees with Standard
    // for 128-bit keys at revisions 3 and 4 and 40-bit keys at revision 2.
    // The common readers (qpdf, poppler) derive the key this way and refuse
    // the owner password of a file written in the other form, so new files
    // are written in this one; opening tries both.
    Truncated
};

// The key length, in bits, of the standard file key: 40 at revision 2 (the
// standard fixes 5 bytes there whatever /Length says), keyLength otherwise.
std::uint8_t StandardFileKeyLength(std::uint8_t keyLength, std::uint8_t revision);

// O of a new encryption dictionary: the padded user password enciphered
// under the key of the owner password (of the user password when the owner
// password is empty). Revisions other than 2 to 4, or a bad key length, fail
// with ERR_WRONG_PARAM.
EncryptionData ComputeOwnerValue(const EncryptionData& ownerPassword, const EncryptionData& userPassword,
                                 std::uint8_t keyLength, std::uint8_t revision,
                                 OwnerKeyForm form = OwnerKeyForm::Truncated);

// O, U and the file key of a new document, in the form other readers
// accept.
struct StandardSecurityValues
{
    EncryptionData ownerValue;
    EncryptionData userValue;
    EncryptionData key;
};

StandardSecurityValues ComputeStandardSecurityValues(const EncryptionData& userPassword,
                                                     const EncryptionData& ownerPassword,
                                                     const EncryptionData& fileID, std::uint8_t keyLength,
                                                     std::uint8_t revision, std::uint32_t permissions,
                                                     bool encryptMetadata);

// The owner-password check in one form: O deciphered under the key of the
// password gives the padded user password, which must pass the user-password
// check (with fileKeyLength bits). True on a match, key then holds the file
// key; false otherwise (also for an O shorter than 32 bytes or another
// revision), key unchanged.
bool CheckOwnerPassword(const EncryptionData& password, const EncryptionData& fileID, std::uint8_t keyLength,
                        std::uint8_t revision, const EncryptionData& ownerValue, const EncryptionData& userValue,
                        std::uint32_t permissions, bool encryptMetadata, OwnerKeyForm form,
                        std::uint8_t fileKeyLength, EncryptionData& key);

// Opening a document: the user-password check, first in the standard form
// and then, where it differs (revision 2 with /Length above 40), with the key
// length of /Length.
bool AuthenticateUserPassword(const EncryptionData& password, const EncryptionData& fileID,
                              std::uint8_t keyLength, std::uint8_t revision, const EncryptionData& ownerValue,
                              const EncryptionData& userValue, std::uint32_t permissions, bool encryptMetadata,
                              EncryptionData& key);

// Opening a document: the owner-password check, first in the standard form
// and then, where it differs, in the truncated form.
bool AuthenticateOwnerPassword(const EncryptionData& password, const EncryptionData& fileID,
                               std::uint8_t keyLength, std::uint8_t revision, const EncryptionData& ownerValue,
                               const EncryptionData& userValue, std::uint32_t permissions, bool encryptMetadata,
                               EncryptionData& key);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
