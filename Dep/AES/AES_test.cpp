/*
 * Checks the AES class against fixed vectors, a slow byte-wise Rijndael and the openssl command,
 * and checks that it refuses misuse. Most tests go through RunCipher, which configures a fresh
 * object, starts it in one direction and processes the data in a single call. Since CBC here
 * begins from a zero block, tests that need an initialisation vector mix it into the first
 * plaintext block, or put it in front of the ciphertext and drop the first output block. Random
 * keys and data are used where two results are compared, and fixed ones where the expected bytes
 * are written out.
 */
#include "Dep/AES/AES.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/random.h>
#include <unistd.h>

#include "Bastra/ErrorsTesting.h"
#include "Dep/AES/CryptoTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::CryptoTesting;

// AES names this class as a friend, and that declaration means the global namespace, so it cannot
// move into the unnamed one below. It exposes the private sizes for reading only.
class AESInspector
{
public:
    static void Sizes(const AES& aes, int& nb, int& nk, int& nr)
    {
        nb = aes.Nb;
        nk = aes.Nk;
        nr = aes.Nr;
    }
};

namespace {

const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Chosen for non-const strings, giving a buffer the cipher may write to. The pointer is good only
// as long as the string is neither resized nor destroyed.
unsigned char* Bytes(std::string& s)
{
    return reinterpret_cast<unsigned char*>(&s[0]);
}

// A plain byte-by-byte Rijndael, written from the definition, to check the
// table-driven cipher for every block and key length.
class ReferenceRijndael
{
public:
    // Derives the key length from the string, then builds its own S-box and key schedule. Nothing
    // is taken from the tables of AES, so a mistake in those cannot hide here.
    ReferenceRijndael(const std::string& key, int nb) : m_nb(nb), m_nk(static_cast<int>(key.size()) / 4)
    {
        // Equivalent to the choice in Rounds: the longer of the two lengths in words plus 6, so 4
        // and 8 give 14.
        m_nr = std::max(m_nb, m_nk) + 6;
        for (int x = 0; x < 256; ++x) {
            unsigned char inverse = 0;
            // Zero is skipped and keeps inverse 0, so its S-box entry is just 0x63.
            for (int y = 1; y < 256 && x != 0; ++y)
                if (Mul(static_cast<unsigned char>(x), static_cast<unsigned char>(y)) == 1)
                    inverse = static_cast<unsigned char>(y);
            unsigned b = inverse;
            // The affine step written as rotations of the whole byte, where AES.cpp computes it
            // bit by bit. Inverse 1 gives 0x1F ^ 0x63 = 0x7C.
            unsigned s = b ^ Rotl8(b, 1) ^ Rotl8(b, 2) ^ Rotl8(b, 3) ^ Rotl8(b, 4) ^ 0x63u;
            m_sbox[x] = static_cast<unsigned char>(s);
        }
        const int words = m_nb * (m_nr + 1);
        // The key itself forms the first words of the schedule. The schedule is never shorter than
        // the key, so the resize only adds room for the derived words.
        m_w.assign(key.begin(), key.end());
        m_w.resize(4 * words);
        unsigned char rcon = 1;
        for (int i = m_nk; i < words; ++i) {
            unsigned char t[4];
            for (int k = 0; k < 4; ++k)
                t[k] = m_w[4 * (i - 1) + k];
            if (i % m_nk == 0) {
                // The rotation overwrites t[0] first, so its old value is saved for the last
                // position.
                const unsigned char first = t[0];
                t[0] = static_cast<unsigned char>(m_sbox[t[1]] ^ rcon);
                t[1] = m_sbox[t[2]];
                t[2] = m_sbox[t[3]];
                t[3] = m_sbox[first];
                // The round constant doubles after each use, in place of a table indexed by i /
                // m_nk.
                rcon = Mul(rcon, 2);
            } else if (m_nk > 6 && i % m_nk == 4) {
                for (auto& b : t)
                    b = m_sbox[b];
            }
            for (int k = 0; k < 4; ++k)
                m_w[4 * i + k] = static_cast<unsigned char>(m_w[4 * (i - m_nk) + k] ^ t[k]);
        }
    }

    // Takes exactly one block of 4 * m_nb bytes. There is no decryption counterpart, so tests
    // check deciphering by getting the original data back.
    std::string Encrypt(const std::string& block) const
    {
        std::vector<unsigned char> s(block.begin(), block.end());
        AddRoundKey(s, 0);
        for (int round = 1; round <= m_nr; ++round) {
            for (auto& b : s)
                b = m_sbox[b];
            ShiftRows(s);
            // The final round skips the column mix, which AES.cpp expresses through its separate
            // last-round tables.
            if (round != m_nr)
                MixColumns(s);
            AddRoundKey(s, round);
        }
        return std::string(s.begin(), s.end());
    }

private:
    static unsigned Rotl8(unsigned b, int n) { return ((b << n) | (b >> (8 - n))) & 0xFF; }

    static unsigned char Mul(unsigned char a, unsigned char b)
    {
        unsigned char p = 0;
        // Runs through all 8 bits regardless of b, reducing by 0x1B whenever the doubling of a
        // overflows the byte.
        for (int bit = 0; bit < 8; ++bit) {
            if (b & (1 << bit))
                p ^= a;
            a = static_cast<unsigned char>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        }
        return p;
    }

    void AddRoundKey(std::vector<unsigned char>& s, int round) const
    {
        for (int n = 0; n < 4 * m_nb; ++n)
            s[n] ^= m_w[4 * m_nb * round + n];
    }

    void ShiftRows(std::vector<unsigned char>& s) const
    {
        const int shifts[4] = {0, 1, m_nb == 8 ? 3 : 2, m_nb == 8 ? 4 : 3};
        // A copy is needed because each row is moved round within itself, and writing in place
        // would overwrite bytes still to be read.
        const std::vector<unsigned char> old = s;
        // Row 0 does not move. The state is stored column by column, so row r of column c is at 4
        // * c + r.
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < m_nb; ++c)
                s[4 * c + r] = old[4 * ((c + shifts[r]) % m_nb) + r];
    }

    void MixColumns(std::vector<unsigned char>& s) const
    {
        for (int c = 0; c < m_nb; ++c) {
            unsigned char* a = &s[4 * c];
            // All four bytes are saved first, since each output byte depends on all four inputs.
            const unsigned char a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
            a[0] = Mul(a0, 2) ^ Mul(a1, 3) ^ a2 ^ a3;
            a[1] = a0 ^ Mul(a1, 2) ^ Mul(a2, 3) ^ a3;
            a[2] = a0 ^ a1 ^ Mul(a2, 2) ^ Mul(a3, 3);
            a[3] = Mul(a0, 3) ^ a1 ^ a2 ^ Mul(a3, 2);
        }
    }

    int m_nb, m_nk, m_nr;
    unsigned char m_sbox[256];
    std::vector<unsigned char> m_w;
};

// The key length follows from the string, and blockBits is in bits. Data should be whole blocks: a
// trailing part is not counted, and the output there stays zero.
std::string RunCipher(const std::string& key, int blockBits, bool encrypt, const std::string& data, AES::BlockMode mode)
{
    AES aes;
    aes.SetParameters(static_cast<int>(key.size()) * 8, blockBits);
    std::string out(data.size(), '\0');
    const unsigned int blocks = static_cast<unsigned int>(data.size() / static_cast<std::size_t>(blockBits / 8));
    // The block count is an unsigned int, in both directions.
    void (AES::*run)(const unsigned char*, unsigned char*, unsigned int, AES::BlockMode) =
        encrypt ? &AES::Encrypt : &AES::Decrypt;
    // The start has to match the method picked above, or AES refuses the call.
    if (encrypt) {
        aes.StartEncryption(Bytes(key));
    } else {
        aes.StartDecryption(Bytes(key));
    }
    (aes.*run)(Bytes(data), Bytes(out), blocks, mode);
    return out;
}

// The result has the length of a. Where b is shorter the rest of a is kept, so mixing in a 16-byte
// vector changes only the first block.
std::string Xor(const std::string& a, const std::string& b)
{
    std::string r = a;
    for (std::size_t n = 0; n < r.size() && n < b.size(); ++n)
        r[n] = static_cast<char>(r[n] ^ b[n]);
    return r;
}

} // namespace

TEST(AESTest, StandardExampleVectors)
{
    const std::string plain = FromHex("00112233445566778899aabbccddeeff");
    struct Vector
    {
        const char* key;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.key);
        const std::string key = FromHex(v.key);
        AES aes;
        aes.SetParameters(static_cast<int>(key.size()) * 8, 128);
        aes.StartEncryption(Bytes(key));
        std::string out(16, '\0');
        aes.EncryptBlock(Bytes(plain), Bytes(out));
        EXPECT_EQ(Hex(out), v.cipher);
        // The same pointer goes in as input and output, to show that the input is read in full
        // before the output is written.
        std::string inPlace = plain;
        aes.EncryptBlock(Bytes(inPlace), Bytes(inPlace));
        EXPECT_EQ(Hex(inPlace), v.cipher);

        // Restarting the same object rebuilds the schedule from the key and needs no second
        // SetParameters.
        aes.StartDecryption(Bytes(key));
        aes.DecryptBlock(Bytes(out), Bytes(out));
        EXPECT_EQ(out, plain);

        EXPECT_EQ(Hex(RunCipher(key, 128, true, plain, AES::ECB)), v.cipher);
        EXPECT_EQ(RunCipher(key, 128, false, FromHex(v.cipher), AES::ECB), plain);
    }
}

TEST(AESTest, EveryBlockAndKeyLengthMatchesTheDefinition)
{
    for (int blockBits : {128, 192, 256}) {
        for (int keyBits : {128, 192, 256}) {
            SCOPED_TRACE(testing::Message() << "block " << blockBits << " key " << keyBits);
            const std::size_t blockBytes = static_cast<std::size_t>(blockBits / 8);
            const std::string key = RandomData(static_cast<std::size_t>(keyBits / 8));
            // Three blocks, so that stepping from block to block is covered as well as the cipher
            // itself.
            const std::string data = RandomData(3 * blockBytes);
            const ReferenceRijndael reference(key, blockBits / 32);
            std::string expected;
            for (std::size_t at = 0; at < data.size(); at += blockBytes)
                expected += reference.Encrypt(data.substr(at, blockBytes));
            const std::string cipher = RunCipher(key, blockBits, true, data, AES::ECB);
            EXPECT_EQ(Hex(cipher), Hex(expected));
            EXPECT_EQ(RunCipher(key, blockBits, false, cipher, AES::ECB), data);
            // The reference handles single blocks only, so CBC is checked here as a round trip;
            // its actual bytes are checked in the tests with known vectors and openssl.
            EXPECT_EQ(RunCipher(key, blockBits, false, RunCipher(key, blockBits, true, data, AES::CBC), AES::CBC), data);
        }
    }
}

TEST(AESTest, ChainedModeAgainstTheStandardExample)
{
    // CBC example for AES-128: the chain starts at zero, so the vector goes
    // into the first input block, and deciphering the vector followed by the
    // ciphertext yields one block of noise and then the plaintext.
    const std::string key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172a"
                                      "ae2d8a571e03ac9c9eb76fac45af8e51"
                                      "30c81c46a35ce411e5fbc1191a0a52ef"
                                      "f69f2445df4f9b17ad2b417be66c3710");
    const std::string cipher = FromHex("7649abac8119b246cee98e9b12e9197d"
                                       "5086cb9b507219ee95db113a917678b2"
                                       "73bed6b8e3c1743b7116e69e22229516"
                                       "3ff1caa1681fac09120eca307586e1a7");
    // Enciphering starts from a zero chain, so P1 ^ iv enters the cipher just as it would with a
    // real vector. Later blocks chain on the ciphertext and need no change.
    EXPECT_EQ(Hex(RunCipher(key, 128, true, Xor(plain, iv), AES::CBC)), Hex(cipher));
    // The vector is deciphered as block 0 and then serves as the previous block for the first
    // ciphertext block, which is how it gets removed. The 16 bytes of block 0 are discarded.
    const std::string opened = RunCipher(key, 128, false, iv + cipher, AES::CBC);
    EXPECT_EQ(Hex(opened.substr(16)), Hex(plain));
}

TEST(AESTest, UnsupportedLengthsLeaveTheObjectUnconfigured)
{
    const std::pair<int, int> refused[] = {{80, 128}, {128, 64}, {0, 0}, {40, 128}, {128, 512}, {-128, 128}};
    for (const auto& lengths : refused) {
        AES aes;
        // A valid configuration comes first, so that the zeros below show a reset and not just the
        // initial values.
        aes.SetParameters(256, 256);
        aes.SetParameters(lengths.first, lengths.second);
        int nb = -1, nk = -1, nr = -1;
        AESInspector::Sizes(aes, nb, nk, nr);
        EXPECT_EQ(nb, 0);
        EXPECT_EQ(nk, 0);
        EXPECT_EQ(nr, 0);
    }
    // Rows are block lengths and columns key lengths, in steps of 64 bits. Row 0, column 2 is a
    // 128-bit block with a 256-bit key: 14 rounds.
    const int rounds[3][3] = {{10, 12, 14}, {12, 12, 14}, {14, 14, 14}};
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < 3; ++k) {
            AES aes;
            aes.SetParameters(128 + 64 * k, 128 + 64 * b);
            int nb, nk, nr;
            AESInspector::Sizes(aes, nb, nk, nr);
            EXPECT_EQ(nb, 4 + 2 * b);
            EXPECT_EQ(nk, 4 + 2 * k);
            EXPECT_EQ(nr, rounds[b][k]);
        }
    }
}

TEST(AESTest, UseWithoutAMatchingStartIsRefused)
{
    const std::string key = RandomData(16);
    std::string data = RandomData(32);
    // Compared after the refused calls, which work in place, to show that the refusal comes before
    // any byte is written.
    const std::string before = data;

    AES notStarted;
    notStarted.SetParameters(128, 128);
    Bastra::ExpectErrors([&] { notStarted.Encrypt(Bytes(data), Bytes(data), 2, AES::CBC); });
    Bastra::ExpectErrors([&] { notStarted.Decrypt(Bytes(data), Bytes(data), 2, AES::ECB); });

    // Started for decryption, the object does not encipher.
    AES aes;
    aes.SetParameters(128, 128);
    aes.StartDecryption(Bytes(key));
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { aes.Encrypt(Bytes(data), Bytes(data), 2, AES::ECB); });
    EXPECT_TRUE(errors.Has(Bastra::notInitialized));
    Bastra::ExpectErrors([&] { aes.EncryptBlock(Bytes(data), Bytes(data)); });
    EXPECT_EQ(data, before);

    // A refused length after a start forgets the old schedule.
    aes.SetParameters(80, 128);
    Bastra::ExpectErrors([&] { aes.DecryptBlock(Bytes(data), Bytes(data)); });
    EXPECT_EQ(data, before);
}

#ifndef NDEBUG
// Compiled only when assertions are active, as the expected text is the condition of the assert in
// KeyExpansion. Without assertions the same start raises an error instead.
TEST(AESDeathTest, StartingAnUnconfiguredObjectIsAProgrammingError)
{
    const std::string key(16, 'k');
    EXPECT_DEATH(
        {
            AES aes;
            aes.StartEncryption(Bytes(key));
        },
        "Nk > 0");
}
#endif

TEST(AESTest, NoBlocksLeaveTheOutputUntouched)
{
    const std::string key = RandomData(16);
    const std::string in = RandomData(16);
    for (bool encrypt : {true, false}) {
        for (AES::BlockMode mode : {AES::ECB, AES::CBC}) {
            AES aes;
            aes.SetParameters(128, 128);
            // A recognisable filler: any write by the call would show up as a changed byte.
            std::string out(16, 'x');
            if (encrypt) {
                aes.StartEncryption(Bytes(key));
                aes.Encrypt(Bytes(in), Bytes(out), 0, mode);
            } else {
                aes.StartDecryption(Bytes(key));
                aes.Decrypt(Bytes(in), Bytes(out), 0, mode);
            }
            EXPECT_EQ(out, std::string(16, 'x'));
        }
    }
}

TEST(AESTest, ChainingRestartsOnEveryCallAndRoundTrips)
{
    const std::string key = RandomData(16);
    const std::string data = RandomData(64);
    const std::string first = RunCipher(key, 128, true, data, AES::CBC);
    EXPECT_EQ(RunCipher(key, 128, true, data, AES::CBC), first);
    // With a zero chain the first CBC block is plain ECB of the same data.
    EXPECT_EQ(first.substr(0, 16), RunCipher(key, 128, true, data.substr(0, 16), AES::ECB));
    // The second block has the first ciphertext block mixed in. The two could agree only if that
    // block were all zeros, which for random data is negligible.
    EXPECT_NE(first.substr(16, 16), RunCipher(key, 128, true, data.substr(16, 16), AES::ECB));
    EXPECT_EQ(RunCipher(key, 128, false, first, AES::CBC), data);
}

TEST(AESTest, InPlaceGivesTheSameBytesAsSeparateBuffers)
{
    const std::string key = RandomData(32);
    // 80 bytes are five 16-byte blocks, the count passed to the calls below.
    const std::string data = RandomData(80);
    for (AES::BlockMode mode : {AES::ECB, AES::CBC}) {
        SCOPED_TRACE(mode);
        const std::string cipher = RunCipher(key, 128, true, data, mode);
        AES aes;
        aes.SetParameters(256, 128);
        aes.StartEncryption(Bytes(key));
        std::string buffer = data;
        aes.Encrypt(Bytes(buffer), Bytes(buffer), 5, mode);
        EXPECT_EQ(buffer, cipher);
        // The buffer now holds ciphertext, and deciphering in place tests that each ciphertext
        // block is kept until the next one has used it.
        aes.StartDecryption(Bytes(key));
        aes.Decrypt(Bytes(buffer), Bytes(buffer), 5, mode);
        EXPECT_EQ(buffer, data);
    }
}

TEST(AESTest, ObjectsOnSeveralThreadsAgree)
{
    const std::string key = RandomData(16);
    const std::string data = RandomData(160);
    // Sized before the threads start, so the vector never reallocates and each thread writes only
    // its own element.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    // n is captured by value because the loop changes it while the threads run. Each thread
    // constructs its own AES, so the objects share just the tables.
    for (std::size_t n = 0; n < results.size(); ++n)
        threads.emplace_back([&, n] { results[n] = RunCipher(key, 128, true, data, AES::CBC); });
    for (auto& t : threads)
        t.join();
    for (const std::string& r : results)
        EXPECT_EQ(r, results[0]);
}

TEST(AESTest, MatchesTheOpenSSLCommandInChainedMode)
{
    if (!HaveOpenSSL())
        GTEST_SKIP() << "openssl command not available";
    for (int keyBits : {128, 192, 256}) {
        SCOPED_TRACE(keyBits);
        const std::string key = RandomData(static_cast<std::size_t>(keyBits / 8));
        const std::string iv = RandomData(16);
        // 257 blocks, so the chain runs past 256 blocks and 4096 bytes.
        const std::string data = RandomData(16 * 257);
        TempDataFile file(data);
        ASSERT_FALSE(file.Path().empty());
        std::string out;
        // With -nopad the output is as long as the input; padding would add a block and break the
        // size check. The file object must outlive the command that reads it.
        ASSERT_TRUE(RunCommand("openssl enc -aes-" + std::to_string(keyBits) + "-cbc -nopad -K " + Hex(key) +
                                   " -iv " + Hex(iv) + " -in '" + file.Path() + "'",
                               out));
        ASSERT_EQ(out.size(), data.size());
        EXPECT_EQ(Hex(RunCipher(key, 128, true, Xor(data, iv), AES::CBC)), Hex(out));
        EXPECT_EQ(Hex(RunCipher(key, 128, false, iv + out, AES::CBC).substr(16)), Hex(data));
    }
}
