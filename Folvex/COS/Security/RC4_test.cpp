#include "Folvex/COS/Security/RC4.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Dep/AES/CryptoTesting.h"
#include "Folvex/COS/ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::CryptoTesting;

namespace {

std::string Crypt(const std::string& key, std::string data)
{
    rc4_state_record record;
    rc4_setup(&record, reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()));
    rc4_crypt(&record, reinterpret_cast<unsigned char*>(&data[0]), static_cast<std::ptrdiff_t>(data.size()));
    return data;
}

} // namespace

TEST(RC4Test, PublishedKeystreams)
{
    // Keystream bytes at the given offset, from the published test vectors.
    struct Vector
    {
        const char* key;
        std::size_t offset;
        const char* keystream;
    };
    const Vector vectors[] = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(testing::Message() << v.key << " at " << v.offset);
        const std::string stream = Crypt(FromHex(v.key), std::string(v.offset + 16, '\0'));
        EXPECT_EQ(Hex(stream.substr(v.offset)), v.keystream);
    }
    EXPECT_EQ(Hex(Crypt("Key", "Plaintext")), "bbf316e8d940af0ad3");
    EXPECT_EQ(Hex(Crypt("Secret", "Attack at dawn")), "45a01f645fc35b383552544b9bf5");
}

TEST(RC4Test, SetupLeavesIndicesAtZeroAndAPermutation)
{
    rc4_state_record record;
    record.i = record.j = 7;
    const unsigned char key[5] = {1, 2, 3, 4, 5};
    rc4_setup(&record, key, 5);
    EXPECT_EQ(record.i, 0);
    EXPECT_EQ(record.j, 0);
    std::vector<int> seen(256, 0);
    for (int v : record.s) {
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 256);
        ++seen[v];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256);
}

TEST(RC4Test, TwiceRestoresAndPiecesContinueTheStream)
{
    const std::string key = RandomData(16);
    const std::string plain = RandomData(10);
    const std::string cipher = Crypt(key, plain);
    EXPECT_NE(cipher, plain);
    EXPECT_EQ(Crypt(key, cipher), plain);

    std::string pieces = plain;
    rc4_state_record record;
    rc4_setup(&record, reinterpret_cast<const unsigned char*>(key.data()), 16);
    unsigned char* p = reinterpret_cast<unsigned char*>(&pieces[0]);
    rc4_crypt(&record, p, 4);
    rc4_crypt(&record, p + 4, 0);
    rc4_crypt(&record, p + 4, -1);
    rc4_crypt(&record, p + 4, 6);
    EXPECT_EQ(pieces, cipher);
}

TEST(RC4Test, EmptyKeyIsRefused)
{
    rc4_state_record record;
    const unsigned char key[1] = {0};
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { rc4_setup(&record, key, 0); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, Folvex::GetErrorCodeString(Folvex::ERR_WRONG_PARAM));
    ASSERT_EQ(errors[0].data.size(), 1u);
    EXPECT_EQ(errors[0].data.front(), L"0");
    Bastra::ExpectErrors([&] { rc4_setup(&record, nullptr, 5); });
}

TEST(RC4Test, MatchesTheOpenSSLCommandOnRandomData)
{
    if (!HaveOpenSSL())
        GTEST_SKIP() << "openssl command not available";
    // The command takes 5-byte keys as rc4-40 and 16-byte keys as rc4.
    for (std::size_t keyLength : {5u, 16u}) {
        SCOPED_TRACE(keyLength);
        const std::string key = RandomData(keyLength);
        const std::string data = RandomData(5000);
        TempDataFile file(data);
        ASSERT_FALSE(file.Path().empty());
        std::string out;
        const std::string command = std::string("openssl enc ") + (keyLength == 5 ? "-rc4-40" : "-rc4") + " -K " +
                                    Hex(key) + " -in '" + file.Path() + "'";
        // The legacy provider holds RC4 in OpenSSL 3; older versions have no
        // provider option.
        if (!RunCommand(command + " -provider legacy -provider default", out) && !RunCommand(command, out))
            GTEST_SKIP() << "openssl offers no RC4";
        EXPECT_EQ(Hex(Crypt(key, data)), Hex(out));
    }
}
