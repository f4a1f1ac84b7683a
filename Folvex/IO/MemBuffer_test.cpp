/*
 * Checks the two ways a memory stream treats writes: the writable one changes the caller's block
 * within its bounds, and the read-only ones refuse each write tried. Besides the error code, both
 * tests compare the underlying bytes, so a write that fails halfway would show.
 */
#include "MemBuffer.h"

#include <gtest/gtest.h>

#include "StreamTesting.h"

using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::IO;
using namespace Vantrelle::Folvex::IO::Testing;

namespace {

TEST(MemBuffer, WritesInPlaceWithinItsFixedSize)
{
    char block[4] = {'.', '.', '.', '.'};
    MemBuffer stream(block, 4);
    EXPECT_FALSE(stream.IsReadOnly());
    stream.PutChars(0, "abcd", 4);
    EXPECT_EQ(std::string(block, 4), "abcd");
    EXPECT_EQ(FirstCode([&] { stream.PutChars(1, "WXYZ", 4); }), Code(ERR_SMALL_BUFFER));
    // The largest position checks that the range test does not add: INT64_MAX is compared with 4 -
    // 1 = 3, where pos + count would overflow.
    EXPECT_EQ(FirstCode([&] { stream.PutChars(INT64_MAX, "W", 1); }), Code(ERR_SMALL_BUFFER));
    EXPECT_EQ(FirstCode([&] { stream.PutChar(4, 'W'); }), Code(ERR_SMALL_BUFFER));
    EXPECT_EQ(std::string(block, 4), "abcd");
    stream.PutChar(3, 'D');
    stream.PutChars(1, std::string("BC"));
    // Position 9 lies outside the block, but with count 0 neither the null source nor the range
    // matters.
    stream.PutChars(9, nullptr, 0);
    EXPECT_EQ(std::string(block, 4), "aBCD");
    EXPECT_EQ(FirstCode([&] { stream.PutChar(-1, 'W'); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { stream.PutChars(-1, "W", 1); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { stream.PutChars(0, nullptr, 1); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { stream.Resize(4, 'x'); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(stream.GetLength(), 4);
}

TEST(ReadOnlyBuffers, RefuseEveryWrite)
{
    for (Kind kind : {Kind::ConstMem, Kind::ConstString}) {
        auto holder = MakeStream(kind, "abc");
        Stream& stream = *holder->stream;
        EXPECT_TRUE(stream.IsReadOnly());
        const std::string refused = Code(ERR_OBJ_NOT_SUPPORTED_OPERATION);
        EXPECT_EQ(FirstCode([&] { stream.PutChar(0, 'x'); }), refused);
        // A negative position still gives the read-only code, so the refusal has to come before
        // any argument check. The same holds for the empty write below, which a writable stream
        // accepts.
        EXPECT_EQ(FirstCode([&] { stream.PutChar(-1, 'x'); }), refused);
        EXPECT_EQ(FirstCode([&] { stream.PutChars(0, std::string("x")); }), refused);
        EXPECT_EQ(FirstCode([&] { stream.PutChars(0, nullptr, 0); }), refused);
        EXPECT_EQ(FirstCode([&] { stream.Resize(1, 'x'); }), refused);
        // MakeStream fills both text and block but builds the stream over just one of them, so
        // comparing both covers either kind.
        EXPECT_EQ(holder->text, "abc");
        EXPECT_EQ(std::string(holder->block.begin(), holder->block.end()), "abc");
    }
}

} // namespace
