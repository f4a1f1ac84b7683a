// The reading contract that all six stream kinds share.
#include "InputStream.h"

#include <gtest/gtest.h>

#include "StreamTesting.h"

using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::IO;
using namespace Vantrelle::Folvex::IO::Testing;

namespace {

// Carries no state of its own: each TEST_P below runs once per Kind and builds its stream from the
// parameter.
class InputStreamKinds : public ::testing::TestWithParam<Kind>
{
};

// Byte i is i * 7 + 1 modulo 256, so byte 37 (260) wraps to 4. As 7 is odd, values repeat only
// after 256 positions, and a read shifted by less than that yields different bytes.
std::string Bytes()
{
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i * 7 + 1);
    return bytes;
}

TEST_P(InputStreamKinds, ReadsBytesAndBlocks)
{
    const std::string bytes = Bytes();
    auto holder = MakeStream(GetParam(), bytes);
    const Stream& stream = *holder->stream;
    ASSERT_EQ(stream.GetLength(), 300);
    EXPECT_EQ(stream.GetChar(0), bytes[0]);
    EXPECT_EQ(stream.GetChar(299), bytes[299]);

    // The string starts non-empty to show that a read replaces its content instead of appending.
    std::string out = "old";
    stream.GetChars(290, 10, out);
    EXPECT_EQ(out, bytes.substr(290, 10));
    char block[300] = {};
    stream.GetChars(0, 300, block);
    EXPECT_EQ(std::string(block, 300), bytes);
}

TEST_P(InputStreamKinds, RefusesReadsOutsideTheStream)
{
    auto holder = MakeStream(GetParam(), Bytes());
    const Stream& stream = *holder->stream;
    const std::string wrongParam = Code(ERR_WRONG_PARAM);
    char block[16];
    std::string out;
    EXPECT_EQ(FirstCode([&] { stream.GetChar(-1); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { stream.GetChar(300); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { stream.GetChars(0, 0, block); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { stream.GetChars(0, 0, out); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { stream.GetChars(0, 1, static_cast<char*>(nullptr)); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { stream.GetChars(-1, 1, block); }), wrongParam);
    // 295 + 6 is 301, one byte past the end, although the start is valid.
    EXPECT_EQ(FirstCode([&] { stream.GetChars(295, 6, block); }), wrongParam);
    // Adding 2 to this position overflows a signed 64-bit integer, so a range check written as a
    // plain sum could wrap and accept it.
    EXPECT_EQ(FirstCode([&] { stream.GetChars(INT64_MAX, 2, block); }), wrongParam);
    // A hostile count is refused before any memory is reserved for it.
    EXPECT_EQ(FirstCode([&] { stream.GetChars(1, SIZE_MAX, out); }), wrongParam);
    // SIZE_MAX plus the position 1 wraps to 0; this count does not wrap, so it has to fail by
    // comparison with the length. The capacity check then shows that the string was not grown
    // first.
    EXPECT_EQ(FirstCode([&] { stream.GetChars(1, size_t(1) << 50, out); }), wrongParam);
    EXPECT_LT(out.capacity(), size_t(1) << 20);
}

TEST_P(InputStreamKinds, GetAvailableCharsStopsAtTheEnd)
{
    const std::string bytes = Bytes();
    auto holder = MakeStream(GetParam(), bytes);
    const Stream& stream = *holder->stream;
    char block[64];
    EXPECT_EQ(stream.GetAvailableChars(0, 64, block), 64u);
    EXPECT_EQ(std::string(block, 64), bytes.substr(0, 64));
    // Only 300 - 280 = 20 bytes remain, and the rest of the block is left out of the comparison.
    EXPECT_EQ(stream.GetAvailableChars(280, 64, block), 20u);
    EXPECT_EQ(std::string(block, 20), bytes.substr(280));
    EXPECT_EQ(stream.GetAvailableChars(300, 64, block), 0u);
    // A position far beyond the end is no error here, unlike in GetChars; it counts as nothing
    // left to read.
    EXPECT_EQ(stream.GetAvailableChars(INT64_MAX, 64, block), 0u);
    // A null target is accepted only because nothing is asked for.
    EXPECT_EQ(stream.GetAvailableChars(0, 0, nullptr), 0u);
    EXPECT_EQ(FirstCode([&] { stream.GetAvailableChars(-1, 1, block); }), Code(ERR_WRONG_PARAM));
}

INSTANTIATE_TEST_SUITE_P(AllKinds, InputStreamKinds, ::testing::ValuesIn(c_AllKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return KindName(info.param); });

TEST(MemoryStreams, EmptyOutputAfterAFailedRead)
{
    // Reading 2 bytes at 2 would need 4 of the 3 bytes. These four kinds must leave the string
    // empty, so a caller that swallows the error cannot take the old text for data.
    for (Kind kind : {Kind::ConstMem, Kind::Mem, Kind::ConstString, Kind::String}) {
        auto holder = MakeStream(kind, "abc");
        std::string out = "old";
        EXPECT_EQ(FirstCode([&] { holder->stream->GetChars(2, 2, out); }), Code(ERR_WRONG_PARAM)) << KindName(kind);
        EXPECT_TRUE(out.empty()) << KindName(kind);
    }
}

// The stream looks at the string anew on each call, so text appended after construction, which may
// also move the string's storage, is visible at once. The string must therefore outlive the
// stream.
TEST(ConstStringBuffer, FollowsTheCallersString)
{
    std::string text;
    ConstStringBuffer stream(text);
    EXPECT_EQ(stream.GetLength(), 0);
    EXPECT_EQ(FirstCode([&] { stream.GetChar(0); }), Code(ERR_WRONG_PARAM));
    // Searching an empty stream is a plain miss, while reading a byte from it is an error.
    EXPECT_EQ(stream.FindString("x", 0, -1, InputStream::Forward), -1);
    text += "xyz";
    EXPECT_EQ(stream.GetLength(), 3);
    EXPECT_EQ(stream.GetChar(2), 'z');
    EXPECT_EQ(stream.FindString("yz", 0, -1, InputStream::Forward), 1);
}

// Unlike a string buffer, which may start empty, a memory block must be non-null and hold at least
// one byte; the constructors themselves refuse anything else.
TEST(MemBuffers, RefuseNullOrEmptyBlocks)
{
    char block[4] = {};
    EXPECT_EQ(FirstCode([&] { ConstMemBuffer(nullptr, 4); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { ConstMemBuffer(block, 0); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { MemBuffer(nullptr, 4); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { MemBuffer(block, 0); }), Code(ERR_WRONG_PARAM));
}

} // namespace
