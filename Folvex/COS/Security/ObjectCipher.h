// Ciphering of one string or stream of a document under the key of the
// indirect object that holds it. The object key is the MD5 digest of the
// document (or crypt filter) key, the low three bytes of the object number
// and the two bytes of the generation, each least significant byte first,
// with the four bytes "sAlT" added for AES.
//
// RC4 output has the length of its input. AES output is a 16-byte
// initialisation vector from the secure random source, then the CBC
// ciphertext of the data and its padding (p bytes of value p, p from 1 to
// 16); it is always a multiple of 16 and at least 32 bytes long.
//
// Nothing is shared between calls: no lock, no scratch buffer, no cache.
// The stream filters no longer borrow the scratch buffer either (each thread
// has its own), so there is nothing for a cipher call to wait for: AES
// builds its output in the string it hands back.
// Lengths are 64-bit throughout, so data of 2 GiB and more is ciphered whole.
#pragma once

#include <cstdint>
#include <string>

#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/Security/StandardSecurityKeys.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

enum class CipherType : std::uint8_t
{
    RC4 = 0,
    AES = 1
};

// Keys from the security handler are 5 to 16 bytes long.
const std::size_t c_MinCipherKeyLength = 5;
const std::size_t c_MaxCipherKeyLength = 16;
// AES-128 needs an object key of 16 bytes, which keys of 7 bytes and more
// give.
const std::size_t c_MinAESKeyLength = 7;

// The object key: min(n + 5, 16) bytes for RC4 and min(n + 9, 16) for AES,
// n being the key's length. A key outside 5 to 16 bytes is ERR_WRONG_PARAM
// (data: the key length).
EncryptionData MakeObjectKey(const ObjID& id, const EncryptionData& key, CipherType cipher);

// Enciphers (decrypt false) or deciphers (decrypt true) data in place under
// the object key of id. RC4 is the same in both directions.
//
// Failures:
//  ERR_WRONG_PARAM              a key outside 5 to 16 bytes (data: its length)
//  ERR_PDF_UNSUPPORTED_FEATURE  AES with a key of 5 or 6 bytes (data: its
//                               length)
//  ERR_PDF_OBJECT_DAMAGED       AES deciphering of data whose length is not a
//                               multiple of 16, is exactly 16, or whose
//                               padding is wrong (a last byte above 16, or
//                               padding bytes that differ from it)
// Empty data deciphers to empty data. A last deciphered byte of 0 is taken as
// no padding, for files from lenient writers. On a failure data is left as it
// was.
void Encrypt_Algorithm_3_1(std::string& data, ObjID id, const EncryptionData& key, CipherType cipher,
                           bool decrypt);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
