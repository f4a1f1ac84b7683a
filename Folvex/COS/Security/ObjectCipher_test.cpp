#include "Folvex/COS/Security/ObjectCipher.h"

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Bastra/ErrorsTesting.h"
#include "Dep/AES/AES.h"
#include "Dep/AES/CryptoTesting.h"
#include "Folvex/COS/ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::CryptoTesting;

namespace {

EncryptionData KeyFromHex(const std::string& hex) { return ToEncryptionData(FromHex(hex)); }

std::string CodeOf(ErrorCode code) { return GetErrorCodeString(code); }

template <typename Action>
std::string FirstCode(Action action)
{
    Bastra::Errors errors = Bastra::CaughtErrors(action);
    return errors.empty() ? std::string() : errors[0].code;
}

std::string Cipher(std::string data, const ObjID& id, const EncryptionData& key, CipherType cipher, bool decrypt)
{
    Encrypt_Algorithm_3_1(data, id, key, cipher, decrypt);
    return data;
}

// Stored AES data built block by block from the block cipher alone: the
// vector, then each block of the (already padded) plaintext chained by hand.
std::string StoredAES(const EncryptionData& objectKey, const std::string& iv, const std::string& padded)
{
    AES aes;
    aes.SetParameters(128, 128);
    aes.StartEncryption(objectKey.data());
    std::string out = iv;
    std::string chain = iv;
    for (std::size_t n = 0; n < padded.size(); n += 16) {
        unsigned char block[16];
        for (std::size_t k = 0; k < 16; ++k)
            block[k] = static_cast<unsigned char>(padded[n + k] ^ chain[k]);
        aes.EncryptBlock(block, block);
        chain.assign(reinterpret_cast<const char*>(block), 16);
        out += chain;
    }
    return out;
}

const EncryptionData& Key16()
{
    static const EncryptionData key = KeyFromHex("000102030405060708090a0b0c0d0e0f");
    return key;
}

} // namespace

TEST(ObjectCipherTest, ObjectKeysMatchDigestsComputedByHand)
{
    // MD5 of key, three bytes of object number and two of generation (low
    // byte first), with "sAlT" for AES; cut to min(n + 5, 16) bytes for RC4.
    struct Row
    {
        const char* key;
        ObjNo number;
        std::uint16_t generation;
        CipherType cipher;
        const char* objectKey;
    };
    const Row rows[] = {
        {"0102030405", 1, 0, CipherType::RC4, "7e1a77f3ede500fa210b"},
        {"0102030405", 16777217, 0, CipherType::RC4, "7e1a77f3ede500fa210b"},
        {"0102030405", 12, 258, CipherType::RC4, "14e415b95cf559d7d1b2"},
        {"303132333435363738393a", 7, 0, CipherType::RC4, "ca03a1ab942775909693fe1f960f1339"},
        {"000102030405060708090a0b0c0d0e0f", 1, 0, CipherType::RC4, "458b0ef40bd2dee3272033717593ebe9"},
        {"000102030405060708090a0b0c0d0e0f", 1, 0, CipherType::AES, "5f05543ad47ead8d1c367163b6716ddd"},
        {"a0a1a2a3a4a5a6", 42, 3, CipherType::AES, "23a3e162f7e254d5614f4d3f83da9a83"},
        {"000102030405060708090a0b0c0d0e0f", 0x123456, 0xBEEF, CipherType::AES,
         "f6efc3667eba881a29a58c2f764c3d49"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.number));
        EXPECT_EQ(Hex(ToByteString(MakeObjectKey(ObjID(row.number, row.generation), KeyFromHex(row.key),
                                                 row.cipher))),
                  row.objectKey);
    }
}

TEST(ObjectCipherTest, RefusesKeysOutsideFiveToSixteenBytes)
{
    for (std::size_t length : {0u, 1u, 4u, 17u, 32u}) {
        SCOPED_TRACE(length);
        const EncryptionData key(length, 0x5A);
        for (CipherType cipher : {CipherType::RC4, CipherType::AES}) {
            std::string data = "payload";
            Bastra::Errors errors =
                Bastra::ExpectErrors([&] { Encrypt_Algorithm_3_1(data, ObjID(1, 0), key, cipher, false); });
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, CodeOf(ERR_WRONG_PARAM));
            ASSERT_EQ(errors[0].data.size(), 1u);
            EXPECT_EQ(errors[0].data.front(), std::to_wstring(length));
            EXPECT_EQ(data, "payload");
            EXPECT_EQ(FirstCode([&] { MakeObjectKey(ObjID(1, 0), key, cipher); }), CodeOf(ERR_WRONG_PARAM));
        }
    }
    // AES-128 needs 16 object-key bytes, which 5- and 6-byte keys do not give.
    for (std::size_t length : {5u, 6u}) {
        std::string data = "payload";
        EXPECT_EQ(FirstCode([&] {
                      Encrypt_Algorithm_3_1(data, ObjID(1, 0), EncryptionData(length, 1), CipherType::AES, true);
                  }),
                  CodeOf(ERR_PDF_UNSUPPORTED_FEATURE));
        EXPECT_EQ(data, "payload");
    }
    std::string data = "payload";
    Encrypt_Algorithm_3_1(data, ObjID(1, 0), EncryptionData(7, 1), CipherType::AES, false);
    EXPECT_EQ(data.size(), 32u);
}

TEST(ObjectCipherTest, RC4RoundTripsInEitherDirectionAndKeepsTheLength)
{
    const std::string plain = RandomData(1000);
    for (std::size_t keyLength = 5; keyLength <= 16; ++keyLength) {
        SCOPED_TRACE(keyLength);
        const EncryptionData key = ToEncryptionData(RandomData(keyLength));
        const ObjID id(keyLength * 1000 + 7, static_cast<std::uint16_t>(keyLength));
        const std::string enciphered = Cipher(plain, id, key, CipherType::RC4, false);
        EXPECT_EQ(enciphered.size(), plain.size());
        EXPECT_NE(enciphered, plain);
        EXPECT_EQ(Cipher(plain, id, key, CipherType::RC4, true), enciphered);
        EXPECT_EQ(Cipher(enciphered, id, key, CipherType::RC4, true), plain);
        EXPECT_EQ(Cipher(enciphered, id, key, CipherType::RC4, false), plain);
        // Another object, or the same number above bit 23, and another generation.
        EXPECT_NE(Cipher(plain, ObjID(id.number + 1, id.generation), key, CipherType::RC4, false), enciphered);
        EXPECT_EQ(Cipher(plain, ObjID(id.number + (ObjNo(1) << 24), id.generation), key, CipherType::RC4, false),
                  enciphered);
        EXPECT_NE(Cipher(plain, ObjID(id.number, id.generation + 1), key, CipherType::RC4, false), enciphered);
    }
    EXPECT_EQ(Cipher(std::string(), ObjID(1, 0), Key16(), CipherType::RC4, false), std::string());
}

TEST(ObjectCipherTest, AESFramesDataWithVectorAndPaddingAndRoundTrips)
{
    const std::pair<std::size_t, std::size_t> sizes[] = {{0, 32}, {1, 32}, {15, 32}, {16, 48}, {17, 48}, {32, 64}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.first);
        const std::string plain = RandomData(size.first);
        const std::string stored = Cipher(plain, ObjID(5, 0), Key16(), CipherType::AES, false);
        EXPECT_EQ(stored.size(), size.second);
        EXPECT_EQ(Cipher(stored, ObjID(5, 0), Key16(), CipherType::AES, true), plain);
    }
    for (std::size_t length = 0; length < 70; ++length) {
        const std::string plain = RandomData(length);
        const std::string stored = Cipher(plain, ObjID(9, 2), Key16(), CipherType::AES, false);
        ASSERT_EQ(Cipher(stored, ObjID(9, 2), Key16(), CipherType::AES, true), plain) << length;
    }
    // The vector is random: the same data never enciphers twice alike.
    const std::string plain(40, 'x');
    EXPECT_NE(Cipher(plain, ObjID(5, 0), Key16(), CipherType::AES, false),
              Cipher(plain, ObjID(5, 0), Key16(), CipherType::AES, false));
}

TEST(ObjectCipherTest, AESDeciphersDataBuiltBlockByBlock)
{
    const ObjID id(33, 1);
    const EncryptionData objectKey = MakeObjectKey(id, Key16(), CipherType::AES);
    const std::string iv = RandomData(16);
    const std::string text = "seventeen bytes!!";

    // Proper padding of 15 bytes of 0x0F.
    EXPECT_EQ(Cipher(StoredAES(objectKey, iv, text + std::string(15, '\x0F')), id, Key16(), CipherType::AES, true),
              text);
    // A whole padding block.
    const std::string block(16, 'b');
    EXPECT_EQ(Cipher(StoredAES(objectKey, iv, block + std::string(16, '\x10')), id, Key16(), CipherType::AES, true),
              block);
    // A last byte of 0 keeps everything after the vector.
    const std::string zeroEnd = std::string(31, 'z') + '\0';
    EXPECT_EQ(Cipher(StoredAES(objectKey, iv, zeroEnd), id, Key16(), CipherType::AES, true), zeroEnd);
    // A last byte of 1 removes one byte.
    EXPECT_EQ(Cipher(StoredAES(objectKey, iv, std::string(15, 'o') + '\x01'), id, Key16(), CipherType::AES, true),
              std::string(15, 'o'));
}

TEST(ObjectCipherTest, AESRefusesDamagedDataAndLeavesItUnchanged)
{
    const ObjID id(33, 1);
    const EncryptionData objectKey = MakeObjectKey(id, Key16(), CipherType::AES);
    const std::string iv = RandomData(16);
    // Entry 7 is well formed, as a control.
    const std::string damaged[] = {
        RandomData(16), // a vector and no block
        RandomData(33), // not whole blocks
        RandomData(47),
        RandomData(1),
        StoredAES(objectKey, iv, std::string(15, 'a') + '\x11'),     // padding 17
        StoredAES(objectKey, iv, std::string(15, 'a') + '\xFF'),     // padding 255
        StoredAES(objectKey, iv, std::string(14, 'a') + "\x03\x02"), // neighbour not 2
        StoredAES(objectKey, iv, std::string(16, 'a') + std::string(16, '\x10')),
        StoredAES(objectKey, iv, '\x0F' + std::string(15, '\x10')), // 16 needs sixteen 0x10
    };
    for (std::size_t n = 0; n < sizeof damaged / sizeof damaged[0]; ++n) {
        SCOPED_TRACE(n);
        std::string data = damaged[n];
        Bastra::Errors errors =
            Bastra::CaughtErrors([&] { Encrypt_Algorithm_3_1(data, id, Key16(), CipherType::AES, true); });
        if (n == 7) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(data, std::string(16, 'a'));
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, CodeOf(ERR_PDF_OBJECT_DAMAGED));
        EXPECT_TRUE(errors[0].data.empty());
        EXPECT_EQ(data, damaged[n]);
    }
    std::string empty;
    Encrypt_Algorithm_3_1(empty, id, Key16(), CipherType::AES, true);
    EXPECT_TRUE(empty.empty());
}

TEST(ObjectCipherTest, AESMatchesTheOpenSSLCommand)
{
    if (!HaveOpenSSL())
        GTEST_SKIP() << "openssl command not available";
    const ObjID id(1234, 5);
    const std::string keyHex = Hex(ToByteString(MakeObjectKey(id, Key16(), CipherType::AES)));
    for (std::size_t length : {0u, 1u, 16u, 1000u, 4099u}) {
        SCOPED_TRACE(length);
        const std::string plain = RandomData(length);

        // What we encipher, the command deciphers under the stored vector.
        const std::string stored = Cipher(plain, id, Key16(), CipherType::AES, false);
        TempDataFile body(stored.substr(16));
        ASSERT_FALSE(body.Path().empty());
        std::string out;
        ASSERT_TRUE(RunCommand("openssl enc -d -aes-128-cbc -K " + keyHex + " -iv " + Hex(stored.substr(0, 16)) +
                                   " -in '" + body.Path() + "'",
                               out));
        EXPECT_EQ(Hex(out), Hex(plain));

        // What the command enciphers under its vector, we decipher.
        const std::string iv = RandomData(16);
        TempDataFile clear(plain);
        ASSERT_TRUE(RunCommand("openssl enc -aes-128-cbc -K " + keyHex + " -iv " + Hex(iv) + " -in '" +
                                   clear.Path() + "'",
                               out));
        EXPECT_EQ(Hex(Cipher(iv + out, id, Key16(), CipherType::AES, true)), Hex(plain));
    }
}

TEST(ObjectCipherTest, RC4MatchesTheOpenSSLCommand)
{
    if (!HaveOpenSSL())
        GTEST_SKIP() << "openssl command not available";
    // The command's RC4 takes 16-byte keys, which keys of 11 bytes and more give.
    for (std::size_t keyLength : {11u, 16u}) {
        SCOPED_TRACE(keyLength);
        const EncryptionData key = ToEncryptionData(RandomData(keyLength));
        const ObjID id(77 + keyLength, 0);
        const std::string objectKey = ToByteString(MakeObjectKey(id, key, CipherType::RC4));
        ASSERT_EQ(objectKey.size(), 16u);
        const std::string plain = RandomData(3000);
        TempDataFile file(plain);
        ASSERT_FALSE(file.Path().empty());
        const std::string command = "openssl enc -rc4 -K " + Hex(objectKey) + " -in '" + file.Path() + "'";
        std::string out;
        if (!RunCommand(command + " -provider legacy -provider default", out) && !RunCommand(command, out))
            GTEST_SKIP() << "openssl offers no RC4";
        EXPECT_EQ(Hex(Cipher(plain, id, key, CipherType::RC4, false)), Hex(out));
    }
}

TEST(ObjectCipherTest, RunsOnManyThreadsAtOnce)
{
    // No call holds shared state, so concurrent calls neither wait on nor
    // disturb each other.
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (std::size_t t = 0; t < failures.size(); ++t)
        threads.emplace_back([t, &failures] {
            const CipherType cipher = t % 2 ? CipherType::AES : CipherType::RC4;
            for (std::size_t n = 0; n < 200; ++n) {
                const std::string plain(n + t, static_cast<char>(n));
                const ObjID id(n + 1, static_cast<std::uint16_t>(t));
                std::string data = plain;
                Encrypt_Algorithm_3_1(data, id, Key16(), cipher, false);
                Encrypt_Algorithm_3_1(data, id, Key16(), cipher, true);
                if (data != plain)
                    ++failures[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(failures.size(), 0));
}

TEST(ObjectCipherTest, CiphersDataOfTwoGibibytesWhole)
{
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0 || static_cast<double>(pages) * pageSize < 8.0 * (1ull << 30))
        GTEST_SKIP() << "not enough free memory";
    // Zeros become keystream: past the 2 GiB mark the bytes must have changed.
    const std::size_t size = (std::size_t(1) << 31) + 64;
    std::string data(size, '\0');
    Encrypt_Algorithm_3_1(data, ObjID(3, 0), Key16(), CipherType::RC4, false);
    EXPECT_NE(data.substr(size - 64), std::string(64, '\0'));
}
