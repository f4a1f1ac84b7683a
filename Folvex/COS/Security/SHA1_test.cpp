#include "Folvex/COS/Security/SHA1.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "Dep/AES/CryptoTesting.h"

using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::CryptoTesting;

namespace {

std::string Digest(const std::string& data)
{
    SHA1 engine;
    return engine.Add(data).Finalize();
}

std::string PiecewiseDigest(const std::string& data, std::size_t piece)
{
    SHA1 engine;
    for (std::size_t at = 0; at < data.size(); at += piece)
        engine.Add(data.data() + at, std::min(piece, data.size() - at));
    return engine.Finalize();
}

} // namespace

TEST(SHA1Test, PublishedVectors)
{
    struct Vector
    {
        std::string message;
        const char* digest;
    };
    const Vector vectors[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.message.substr(0, 60));
        EXPECT_EQ(Hex(Digest(v.message)), v.digest);
        sha1 record;
        record.add(v.message.data(), v.message.size());
        record.finalize();
        EXPECT_EQ(Hex(record.get()), v.digest);
        EXPECT_EQ(record.bit_count, 8u * v.message.size());
    }
}

TEST(SHA1Test, PiecesGiveTheSameDigestAsOneCall)
{
    const std::string data = RandomData(1000);
    for (std::size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        const std::string message = data.substr(0, length);
        const std::string whole = Digest(message);
        for (std::size_t piece : {1u, 7u, 63u, 64u, 65u}) {
            SCOPED_TRACE(testing::Message() << length << " bytes in pieces of " << piece);
            EXPECT_EQ(PiecewiseDigest(message, piece), whole);
        }
        SHA1 engine;
        for (char c : message)
            engine.Add(c);
        EXPECT_EQ(engine.Finalize(), whole);
    }
}

TEST(SHA1Test, NullOrEmptyRunsChangeNothing)
{
    sha1 record;
    record.add("ab", 2);
    record.add(nullptr, 5);
    record.add("x", 0);
    EXPECT_EQ(record.buffered, 2u);
    EXPECT_EQ(record.bit_count, 16u);
}

TEST(SHA1Test, AlwaysTwentyRawBytesEvenWithZeroBytes)
{
    // Searches for a message whose digest holds a zero byte.
    bool found = false;
    for (int n = 0; n < 1000 && !found; ++n) {
        const std::string digest = Digest(std::to_string(n));
        ASSERT_EQ(digest.size(), 20u);
        found = digest.find('\0') != std::string::npos;
    }
    EXPECT_TRUE(found);
}

TEST(SHA1Test, SecondFinalizeDiffers)
{
    SHA1 engine;
    engine.Add(std::string("abc"));
    const std::string first = engine.Finalize();
    const std::string second = engine.Finalize();
    EXPECT_EQ(Hex(first), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(second.size(), 20u);
    EXPECT_NE(first, second);
}

TEST(SHA1Test, EngineThroughTheInterface)
{
    std::unique_ptr<DigestEngine> engine(new SHA1());
    engine->Add('a').Add(std::string("b")).Add("c", 1);
    EXPECT_EQ(Hex(engine->Finalize()), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(SHA1Test, MatchesTheOpenSSLCommandOnRandomData)
{
    if (!HaveOpenSSL())
        GTEST_SKIP() << "openssl command not available";
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 4097u, 100000u}) {
        SCOPED_TRACE(length);
        const std::string data = RandomData(length);
        TempDataFile file(data);
        ASSERT_FALSE(file.Path().empty());
        std::string out;
        ASSERT_TRUE(RunCommand("openssl dgst -sha1 -binary '" + file.Path() + "'", out));
        EXPECT_EQ(Hex(Digest(data)), Hex(out));
        EXPECT_EQ(Hex(PiecewiseDigest(data, 63)), Hex(out));
    }
}
