#include "Folvex/COS/Security/StandardSecurityKeys.h"

#include <algorithm>
#include <cstddef>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/MD5.h"
#include "Folvex/COS/Security/RC4.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

const unsigned char l_PadString[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                       0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                       0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

namespace {

const size_t PaddedSize = 32;
const size_t DigestSize = 16;
const int KeyRounds = 50;   // extra MD5 passes of revisions 3 and 4
const int CipherRounds = 19; // extra RC4 passes of revisions 3 and 4

// One MD5 computation over the runs appended in order.
class Digest
{
public:
    Digest() { md5_init(&state); }
    Digest& Append(const unsigned char* data, size_t count)
    {
        md5_append(&state, data, static_cast<std::ptrdiff_t>(count));
        return *this;
    }
    void Finish(unsigned char (&digest)[DigestSize]) { md5_finish(&state, digest); }

private:
    md5_state_record state;
};

// One RC4 pass over the buffer under the key.
void Cipher(const unsigned char* key, size_t keySize, unsigned char* data, size_t count)
{
    rc4_state_record state;
    rc4_setup(&state, key, static_cast<int>(keySize));
    rc4_crypt(&state, data, static_cast<std::ptrdiff_t>(count));
}

// One RC4 pass under the key with every byte XORed with round.
void CipherRound(const EncryptionData& key, unsigned round, unsigned char* data, size_t count)
{
    unsigned char roundKey[DigestSize];
    for (size_t i = 0; i < key.size(); ++i)
        roundKey[i] = static_cast<unsigned char>(key[i] ^ round);
    Cipher(roundKey, key.size(), data, count);
}

// Key length in bytes, 5 to 16; anything else is refused.
size_t KeyBytes(std::uint8_t keyLength)
{
    if (keyLength < 40 || keyLength > 128 || keyLength % 8 != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(keyLength));
    return keyLength / 8;
}

// File identifiers of any length take part whole: other tools write IDs
// that are not 16 bytes long, other readers open such files with their
// password, and refusing them would refuse a correct one.
void CheckFileID(const EncryptionData&)
{
}

// The RC4 key that enciphers O, from a password.
EncryptionData OwnerKey(const EncryptionData& password, std::uint8_t keyLength, std::uint8_t revision,
                        OwnerKeyForm form)
{
    const size_t n = KeyBytes(keyLength);
    const EncryptionData padded = PadPassword(password);
    unsigned char digest[DigestSize];
    Digest().Append(padded.data(), padded.size()).Finish(digest);
    if (revision >= 3) {
        const size_t hashed = form == OwnerKeyForm::Standard ? DigestSize : n;
        for (int i = 0; i < KeyRounds; ++i)
            Digest().Append(digest, hashed).Finish(digest);
    }
    const size_t keySize = revision == 2 && form == OwnerKeyForm::Standard ? 5 : n;
    return EncryptionData(digest, keySize);
}

} // namespace

EncryptionData ToEncryptionData(const std::string& bytes)
{
    return EncryptionData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string ToByteString(const EncryptionData& data)
{
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

EncryptionData PadPassword(const EncryptionData& password)
{
    const size_t taken = std::min(password.size(), PaddedSize);
    EncryptionData padded(password, 0, taken);
    padded.append(l_PadString, PaddedSize - taken);
    return padded;
}

std::uint8_t KeyLengthBits(SecurityHandler::KeyLength length, PDFVersion version)
{
    if (length == SecurityHandler::KeyLengthSmallest)
        return 40;
    if (length == SecurityHandler::KeyLengthLargest)
        return version >= PDF_1_4 ? 128 : 40;
    if (length > SecurityHandler::KeyLengthLargest)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(length));
    return static_cast<std::uint8_t>(32 + 8 * length);
}

SecurityHandler::KeyLength KeyLengthFromBits(std::int64_t bits)
{
    if (bits < 40 || bits > 128 || bits % 8 != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, bits);
    return static_cast<SecurityHandler::KeyLength>((bits - 40) / 8 + 1);
}

std::uint8_t StandardFileKeyLength(std::uint8_t keyLength, std::uint8_t revision)
{
    KeyBytes(keyLength);
    return revision == 2 ? 40 : keyLength;
}

EncryptionData Encrypt_Algorithm_3_2(const EncryptionData& password, const EncryptionData& fileID,
                                     std::uint8_t keyLength, std::uint8_t revision,
                                     const EncryptionData& ownerValue, std::uint32_t permissions,
                                     bool encryptMetadata)
{
    CheckFileID(fileID);
    const size_t n = KeyBytes(keyLength);
    const EncryptionData padded = PadPassword(password);
    const unsigned char p[4] = {static_cast<unsigned char>(permissions), static_cast<unsigned char>(permissions >> 8),
                                static_cast<unsigned char>(permissions >> 16),
                                static_cast<unsigned char>(permissions >> 24)};
    static const unsigned char metadataInClear[4] = {0xFF, 0xFF, 0xFF, 0xFF};

    Digest digest;
    digest.Append(padded.data(), padded.size())
        .Append(ownerValue.data(), std::min(ownerValue.size(), PaddedSize))
        .Append(p, sizeof p)
        .Append(fileID.data(), fileID.size());
    if (revision >= 4 && !encryptMetadata)
        digest.Append(metadataInClear, sizeof metadataInClear);
    unsigned char value[DigestSize];
    digest.Finish(value);
    if (revision >= 3)
        for (int i = 0; i < KeyRounds; ++i)
            Digest().Append(value, n).Finish(value);
    return EncryptionData(value, n);
}

EncryptionData Encrypt_Algorithm_3_4(const EncryptionData& password, const EncryptionData& fileID,
                                     std::uint8_t keyLength, std::uint8_t revision,
                                     const EncryptionData& ownerValue, std::uint32_t permissions,
                                     bool encryptMetadata)
{
    const EncryptionData key =
        Encrypt_Algorithm_3_2(password, fileID, keyLength, revision, ownerValue, permissions, encryptMetadata);
    EncryptionData value(l_PadString, PaddedSize);
    Cipher(key.data(), key.size(), &value[0], value.size());
    return value;
}

EncryptionData Encrypt_Algorithm_3_5(const EncryptionData& password, const EncryptionData& fileID,
                                     std::uint8_t keyLength, std::uint8_t revision,
                                     const EncryptionData& ownerValue, std::uint32_t permissions,
                                     bool encryptMetadata)
{
    CheckFileID(fileID);
    const EncryptionData key =
        Encrypt_Algorithm_3_2(password, fileID, keyLength, revision, ownerValue, permissions, encryptMetadata);
    unsigned char value[DigestSize];
    Digest().Append(l_PadString, PaddedSize).Append(fileID.data(), fileID.size()).Finish(value);
    for (unsigned round = 0; round <= CipherRounds; ++round)
        CipherRound(key, round, value, DigestSize);
    EncryptionData result(value, DigestSize);
    result.append(PaddedSize - DigestSize, 0);
    return result;
}

bool Encrypt_Algorithm_3_6(const EncryptionData& password, const EncryptionData& fileID,
                           std::uint8_t keyLength, std::uint8_t revision, const EncryptionData& ownerValue,
                           const EncryptionData& userValue, std::uint32_t permissions, bool encryptMetadata,
                           EncryptionData& key)
{
    size_t compared;
    EncryptionData expected;
    if (revision == 2) {
        compared = PaddedSize;
        expected = Encrypt_Algorithm_3_4(password, fileID, keyLength, revision, ownerValue, permissions,
                                         encryptMetadata);
    } else if (revision == 3 || revision == 4) {
        compared = DigestSize;
        expected = Encrypt_Algorithm_3_5(password, fileID, keyLength, revision, ownerValue, permissions,
                                         encryptMetadata);
    } else {
        return false;
    }
    if (userValue.size() < compared || userValue.compare(0, compared, expected, 0, compared) != 0)
        return false;
    key = Encrypt_Algorithm_3_2(password, fileID, keyLength, revision, ownerValue, permissions, encryptMetadata);
    return true;
}

EncryptionData ComputeOwnerValue(const EncryptionData& ownerPassword, const EncryptionData& userPassword,
                                 std::uint8_t keyLength, std::uint8_t revision, OwnerKeyForm form)
{
    if (revision < 2 || revision > 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(revision));
    const EncryptionData key =
        OwnerKey(ownerPassword.empty() ? userPassword : ownerPassword, keyLength, revision, form);
    EncryptionData value = PadPassword(userPassword);
    const unsigned rounds = revision >= 3 ? CipherRounds : 0;
    for (unsigned round = 0; round <= rounds; ++round)
        CipherRound(key, round, &value[0], value.size());
    return value;
}

StandardSecurityValues ComputeStandardSecurityValues(const EncryptionData& userPassword,
                                                     const EncryptionData& ownerPassword,
                                                     const EncryptionData& fileID, std::uint8_t keyLength,
                                                     std::uint8_t revision, std::uint32_t permissions,
                                                     bool encryptMetadata)
{
    StandardSecurityValues values;
    // Revision 2 keys are 5 bytes whatever /Length says; the later
    // revisions hash n bytes in the 50 passes, as other readers do.
    values.ownerValue = ComputeOwnerValue(ownerPassword, userPassword, keyLength, revision,
                                          revision == 2 ? OwnerKeyForm::Standard : OwnerKeyForm::Truncated);
    const std::uint8_t fileKeyLength = StandardFileKeyLength(keyLength, revision);
    values.userValue = revision == 2 ? Encrypt_Algorithm_3_4(userPassword, fileID, fileKeyLength, revision,
                                                             values.ownerValue, permissions, encryptMetadata)
                                     : Encrypt_Algorithm_3_5(userPassword, fileID, fileKeyLength, revision,
                                                             values.ownerValue, permissions, encryptMetadata);
    values.key = Encrypt_Algorithm_3_2(userPassword, fileID, fileKeyLength, revision, values.ownerValue,
                                       permissions, encryptMetadata);
    return values;
}

bool CheckOwnerPassword(const EncryptionData& password, const EncryptionData& fileID, std::uint8_t keyLength,
                        std::uint8_t revision, const EncryptionData& ownerValue, const EncryptionData& userValue,
                        std::uint32_t permissions, bool encryptMetadata, OwnerKeyForm form,
                        std::uint8_t fileKeyLength, EncryptionData& key)
{
    if (revision < 2 || revision > 4 || ownerValue.size() < PaddedSize) {
        CheckFileID(fileID);
        KeyBytes(keyLength);
        KeyBytes(fileKeyLength);
        return false;
    }
    const EncryptionData ownerKey = OwnerKey(password, keyLength, revision, form);
    EncryptionData userPassword(ownerValue, 0, PaddedSize);
    const unsigned rounds = revision >= 3 ? CipherRounds : 0;
    for (unsigned round = rounds + 1; round-- > 0;)
        CipherRound(ownerKey, round, &userPassword[0], userPassword.size());
    return Encrypt_Algorithm_3_6(userPassword, fileID, fileKeyLength, revision, ownerValue, userValue,
                                 permissions, encryptMetadata, key);
}

bool AuthenticateUserPassword(const EncryptionData& password, const EncryptionData& fileID,
                              std::uint8_t keyLength, std::uint8_t revision, const EncryptionData& ownerValue,
                              const EncryptionData& userValue, std::uint32_t permissions, bool encryptMetadata,
                              EncryptionData& key)
{
    const std::uint8_t standard = StandardFileKeyLength(keyLength, revision);
    if (Encrypt_Algorithm_3_6(password, fileID, standard, revision, ownerValue, userValue, permissions,
                              encryptMetadata, key))
        return true;
    return standard != keyLength && Encrypt_Algorithm_3_6(password, fileID, keyLength, revision, ownerValue,
                                                          userValue, permissions, encryptMetadata, key);
}

bool AuthenticateOwnerPassword(const EncryptionData& password, const EncryptionData& fileID,
                               std::uint8_t keyLength, std::uint8_t revision, const EncryptionData& ownerValue,
                               const EncryptionData& userValue, std::uint32_t permissions, bool encryptMetadata,
                               EncryptionData& key)
{
    if (CheckOwnerPassword(password, fileID, keyLength, revision, ownerValue, userValue, permissions,
                           encryptMetadata, OwnerKeyForm::Standard, StandardFileKeyLength(keyLength, revision),
                           key))
        return true;
    // The forms agree for 40-bit keys at revision 2 and 128-bit keys after.
    const bool same = revision == 2 ? keyLength == 40 : keyLength == 128;
    return !same && CheckOwnerPassword(password, fileID, keyLength, revision, ownerValue, userValue, permissions,
                                       encryptMetadata, OwnerKeyForm::Truncated, keyLength, key);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
