#include "Folvex/COS/Security/MD5.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "Dep/AES/CryptoTesting.h"

using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::CryptoTesting;

namespace {

std::string RoutineDigest(const std::string& data)
{
    md5_state_record record;
    md5_init(&record);
    md5_append(&record, reinterpret_cast<const unsigned char*>(data.data()), static_cast<std::ptrdiff_t>(data.size()));
    unsigned char digest[16];
    md5_finish(&record, digest);
    return std::string(reinterpret_cast<const char*>(digest), 16);
}

// Feeds data in pieces of the given size.
std::string PiecewiseDigest(const std::string& data, std::size_t piece)
{
    md5_state_record record;
    md5_init(&record);
    for (std::size_t at = 0; at < data.size(); at += piece) {
        const std::size_t n = std::min(piece, data.size() - at);
        md5_append(&record, reinterpret_cast<const unsigned char*>(data.data() + at), static_cast<std::ptrdiff_t>(n));
    }
    unsigned char digest[16];
    md5_finish(&record, digest);
    return std::string(reinterpret_cast<const char*>(digest), 16);
}

struct Vector
{
    const char* message;
    const char* digest;
};

// The test suite published with the algorithm.
const Vector g_vectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

} // namespace

TEST(MD5Test, PublishedVectorsThroughRoutinesAndEngine)
{
    for (const Vector& v : g_vectors) {
        SCOPED_TRACE(v.message);
        EXPECT_EQ(Hex(RoutineDigest(v.message)), v.digest);
        MD5 engine;
        EXPECT_EQ(Hex(engine.Add(std::string(v.message)).Finalize()), v.digest);
    }
}

TEST(MD5Test, PiecesGiveTheSameDigestAsOneCall)
{
    const std::string data = RandomData(1000);
    for (std::size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        const std::string message = data.substr(0, length);
        const std::string whole = RoutineDigest(message);
        for (std::size_t piece : {1u, 7u, 63u, 64u, 65u}) {
            SCOPED_TRACE(testing::Message() << length << " bytes in pieces of " << piece);
            EXPECT_EQ(PiecewiseDigest(message, piece), whole);
        }
        MD5 engine;
        for (char c : message)
            engine.Add(c);
        EXPECT_EQ(engine.Finalize(), whole);
    }
}

TEST(MD5Test, ReadsMisalignedData)
{
    const std::string data = RandomData(300);
    const std::string expected = RoutineDigest(data);
    std::string shifted = "x" + data;
    md5_state_record record;
    md5_init(&record);
    md5_append(&record, reinterpret_cast<const unsigned char*>(shifted.data()) + 1, 300);
    unsigned char digest[16];
    md5_finish(&record, digest);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(digest), 16), expected);
}

TEST(MD5Test, CountsOfZeroOrLessChangeNothing)
{
    md5_state_record record{};
    md5_init(&record);
    const unsigned char data[3] = {1, 2, 3};
    md5_append(&record, data, 3);
    md5_state_record before;
    std::memcpy(&before, &record, sizeof record);
    md5_append(&record, data, 0);
    md5_append(&record, data, -1);
    md5_append(&record, nullptr, 0);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
}

TEST(MD5Test, BitCountCarriesIntoTheHighWord)
{
    md5_state_record record{};
    md5_init(&record);
    record.bit_count[0] = 0xFFFFFFF0u; // 2 bytes short of a 2^29-byte boundary
    const unsigned char data[3] = {1, 2, 3};
    md5_append(&record, data, 3);
    EXPECT_EQ(record.bit_count[0], 8u);
    EXPECT_EQ(record.bit_count[1], 1u);
}

TEST(MD5Test, EngineGivesSixteenRawBytesEvenWithZeroBytes)
{
    // The digest of the empty message holds a zero byte.
    MD5 engine;
    const std::string digest = engine.Finalize();
    ASSERT_EQ(digest.size(), 16u);
    EXPECT_NE(digest.find('\0'), std::string::npos);
    EXPECT_EQ(Hex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5Test, FinishingTwiceContinuesFromThePaddedState)
{
    MD5 engine;
    engine.Add("abc", 3);
    const std::string first = engine.Finalize();
    const std::string second = engine.Finalize();
    EXPECT_EQ(Hex(first), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_NE(first, second);
    EXPECT_EQ(second.size(), 16u);
}

TEST(MD5Test, EngineThroughTheInterface)
{
    std::unique_ptr<DigestEngine> engine(new MD5());
    engine->Add('a').Add(std::string("b")).Add("c", 1);
    EXPECT_EQ(Hex(engine->Finalize()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5Test, MatchesTheOpenSSLCommandOnRandomData)
{
    if (!HaveOpenSSL())
        GTEST_SKIP() << "openssl command not available";
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 4097u, 100000u}) {
        SCOPED_TRACE(length);
        const std::string data = RandomData(length);
        TempDataFile file(data);
        ASSERT_FALSE(file.Path().empty());
        std::string out;
        ASSERT_TRUE(RunCommand("openssl dgst -md5 -binary '" + file.Path() + "'", out));
        EXPECT_EQ(Hex(RoutineDigest(data)), Hex(out));
        EXPECT_EQ(Hex(PiecewiseDigest(data, 65)), Hex(out));
    }
}
