/*
 * Runs a StringBuffer over a local string and looks at that string directly after the calls. The
 * tests cover growth and overwriting, a source inside the target, refused arguments and reading
 * into the target itself. Within a test the steps build on each other's contents, so their order
 * matters.
 */
#include "StringBuffer.h"

#include <gtest/gtest.h>

#include "StreamTesting.h"

using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::IO;
using namespace Vantrelle::Folvex::IO::Testing;

namespace {

TEST(StringBuffer, WritesGrowTheStringWithZeroBytes)
{
    std::string text = "ab";
    StringBuffer stream(text);
    EXPECT_FALSE(stream.IsReadOnly());
    stream.PutChar(5, 'X');
    EXPECT_EQ(text, std::string("ab\0\0\0X", 6));
    stream.PutChar(0, 'A');
    EXPECT_EQ(text[0], 'A');

    text = "abc";
    // Starts inside the string and ends past it: the end is 1 + 4 = 5, so the length grows from 3
    // to 5 and "bc" is overwritten.
    stream.PutChars(1, "ZZZZ", 4);
    EXPECT_EQ(text, "aZZZZ");
    EXPECT_TRUE(stream.Resize(1, '-'));
    EXPECT_EQ(text, "a");
    EXPECT_FALSE(stream.Resize(1, '-'));
    EXPECT_TRUE(stream.Resize(3, '-'));
    EXPECT_EQ(text, "a--");

    // A write of nothing beyond the end still extends up to its position.
    stream.PutChars(5, nullptr, 0);
    EXPECT_EQ(text, std::string("a--\0\0", 5));
    stream.PutChars(1, std::string("xy"));
    EXPECT_EQ(text, std::string("axy\0\0", 5));
}

TEST(StringBuffer, WritesFromItsOwnBytes)
{
    std::string text = "abcd";
    StringBuffer stream(text);
    // The end is 2 + 4 = 6, beyond the 4 bytes present, so "abcd" is copied before the string
    // grows and then written at 2, over the old "cd".
    stream.PutChars(2, text.data(), 4);
    EXPECT_EQ(text, "ababcd");
}

TEST(StringBuffer, RefusesBadPositionsAndUnrepresentableEnds)
{
    std::string text = "abc";
    StringBuffer stream(text);
    EXPECT_EQ(FirstCode([&] { stream.PutChar(-1, 'x'); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { stream.PutChars(-1, "x", 1); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { stream.PutChars(0, nullptr, 1); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { stream.Resize(-1, 'x'); }), Code(ERR_WRONG_PARAM));
    // Here pos + count exceeds 64 bits, so the limit test must refuse it before the sum is formed.
    // With count 1 on the next line the sum fits, and max_size() is what stops it.
    EXPECT_EQ(FirstCode([&] { stream.PutChars(INT64_MAX, "x", SIZE_MAX - 8); }), Code(ERR_SMALL_BUFFER));
    EXPECT_EQ(FirstCode([&] { stream.PutChars(INT64_MAX, "x", 1); }), Code(ERR_SMALL_BUFFER));
    EXPECT_EQ(FirstCode([&] { stream.PutChar(INT64_MAX, 'x'); }), Code(ERR_SMALL_BUFFER));
    EXPECT_EQ(FirstCode([&] { stream.Resize(INT64_MAX, 'x'); }), Code(ERR_SMALL_BUFFER));
    EXPECT_EQ(text, "abc");
}

TEST(StringBuffer, RefusesToReadIntoItsOwnString)
{
    std::string text = "abc";
    StringBuffer stream(text);
    EXPECT_EQ(FirstCode([&] { stream.GetChars(0, 1, text); }), Code(ERR_WRONG_PARAM));
    // The text survives because the refusal comes before the output string is cleared.
    EXPECT_EQ(text, "abc");
}

} // namespace
