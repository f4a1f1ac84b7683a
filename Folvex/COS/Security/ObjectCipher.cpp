#include "Folvex/COS/Security/ObjectCipher.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>

#include "Dep/AES/AES.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/MD5.h"
#include "Folvex/COS/Security/RC4.h"
#include "Folvex/COS/Security/SecureRandom.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const std::size_t c_BlockSize = 16;

// The block count of one AES call; the cipher takes it as unsigned int, so
// data of 2^32 blocks (64 GiB) or more are beyond one call.
unsigned int BlockCount(std::size_t length)
{
    const std::size_t blocks = length / c_BlockSize;
    if (blocks > std::numeric_limits<unsigned int>::max())
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
    return static_cast<unsigned int>(blocks);
}
const unsigned char c_AESSalt[4] = {0x73, 0x41, 0x6C, 0x54};

void CheckKeyLength(const EncryptionData& key)
{
    if (key.size() < c_MinCipherKeyLength || key.size() > c_MaxCipherKeyLength)
        FOLVEX_THROW(ERR_WRONG_PARAM, key.size());
}

// The full 16-byte digest of key, object number, generation [and salt].
void ObjectDigest(const ObjID& id, const EncryptionData& key, CipherType cipher, unsigned char digest[16])
{
    EncryptionData input(key);
    input.push_back(static_cast<unsigned char>(id.number & 0xFF));
    input.push_back(static_cast<unsigned char>((id.number >> 8) & 0xFF));
    input.push_back(static_cast<unsigned char>((id.number >> 16) & 0xFF));
    input.push_back(static_cast<unsigned char>(id.generation & 0xFF));
    input.push_back(static_cast<unsigned char>((id.generation >> 8) & 0xFF));
    if (cipher == CipherType::AES)
        input.append(c_AESSalt, sizeof c_AESSalt);

    md5_state_record record;
    md5_init(&record);
    md5_append(&record, input.data(), static_cast<std::ptrdiff_t>(input.size()));
    md5_finish(&record, digest);
}

std::size_t ObjectKeyLength(const EncryptionData& key, CipherType cipher)
{
    const std::size_t hashed = key.size() + (cipher == CipherType::AES ? 9 : 5);
    return hashed < 16 ? hashed : 16;
}

unsigned char* Bytes(std::string& data) { return reinterpret_cast<unsigned char*>(&data[0]); }

void CipherRC4(std::string& data, const unsigned char* objectKey, std::size_t keyLength)
{
    if (data.empty())
        return;
    rc4_state_record record;
    rc4_setup(&record, objectKey, static_cast<int>(keyLength));
    rc4_crypt(&record, Bytes(data), static_cast<std::ptrdiff_t>(data.size()));
}

void EncryptAES(std::string& data, const unsigned char objectKey[16])
{
    // The chain starts from an all-zero block, so the random block put in
    // front enciphers to a random stored vector, and everything after it is
    // plain CBC under that vector. The block comes from the system's random
    // source, not from rand() seeded with the time: such vectors repeat
    // within a second and can be guessed, and reseeding rand() races with
    // every other thread of the process.
    const std::size_t padding = c_BlockSize - data.size() % c_BlockSize;
    const unsigned int blocks = BlockCount(c_BlockSize + data.size() + padding);
    const std::string random = SecureRandomBytes(c_BlockSize);
    std::string out;
    out.reserve(c_BlockSize + data.size() + padding);
    out += random;
    out += data;
    out.append(padding, static_cast<char>(padding));

    // On the heap for the call, with its key schedule, and gone when it
    // returns.
    const std::unique_ptr<AES> aes(new AES);
    aes->SetParameters(128, 128);
    aes->StartEncryption(objectKey);
    aes->Encrypt(Bytes(out), Bytes(out), blocks, AES::CBC);
    data.swap(out);
}

void DecryptAES(std::string& data, const unsigned char objectKey[16])
{
    const std::size_t length = data.size();
    if (length % c_BlockSize != 0)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    if (length == 0)
        return;
    if (length < 2 * c_BlockSize)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    const unsigned int blocks = BlockCount(length);

    const std::unique_ptr<AES> aes(new AES);
    aes->SetParameters(128, 128);
    aes->StartDecryption(objectKey);

    // The padding is checked on the last block alone before data is touched,
    // so that a failure leaves it as it was.
    const unsigned char* stored = reinterpret_cast<const unsigned char*>(data.data());
    unsigned char last[c_BlockSize];
    aes->DecryptBlock(stored + length - c_BlockSize, last);
    for (std::size_t n = 0; n < c_BlockSize; ++n)
        last[n] ^= stored[length - 2 * c_BlockSize + n];
    const std::size_t padding = last[c_BlockSize - 1];
    if (padding > c_BlockSize)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    for (std::size_t n = 2; n <= padding; ++n)
        if (last[c_BlockSize - n] != padding)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);

    // In place: the first output block, made against the zero chain, is of
    // no use and goes with the padding.
    aes->Decrypt(Bytes(data), Bytes(data), blocks, AES::CBC);
    data.erase(length - padding);
    data.erase(0, c_BlockSize);
}

} // namespace

EncryptionData MakeObjectKey(const ObjID& id, const EncryptionData& key, CipherType cipher)
{
    CheckKeyLength(key);
    unsigned char digest[16];
    ObjectDigest(id, key, cipher, digest);
    return EncryptionData(digest, ObjectKeyLength(key, cipher));
}

void Encrypt_Algorithm_3_1(std::string& data, ObjID id, const EncryptionData& key, CipherType cipher,
                           bool decrypt)
{
    CheckKeyLength(key);
    if (cipher == CipherType::AES && key.size() < c_MinAESKeyLength)
        FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE, key.size());
    if (cipher != CipherType::RC4 && cipher != CipherType::AES)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(cipher));

    unsigned char digest[16];
    ObjectDigest(id, key, cipher, digest);
    if (cipher == CipherType::RC4)
        CipherRC4(data, digest, ObjectKeyLength(key, cipher));
    else if (decrypt)
        DecryptAES(data, digest);
    else
        EncryptAES(data, digest);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
