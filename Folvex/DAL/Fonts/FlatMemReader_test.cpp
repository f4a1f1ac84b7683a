/*
 * Checks the buffer's resizing and the reader's decoding, bounds and error reports on small byte
 * arrays built by hand. The reader tests size a MemoryObject, copy the bytes in and only then
 * read, since the reader works directly on that buffer.
 */
#include "Folvex/DAL/Fonts/FlatMemReader.h"

#include <cstring>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

TEST(FlatMemReader, ReallocFillsWhatItAdds)
{
    MemoryObject memory;
    memory.Realloc(3, 0xAB);
    ASSERT_EQ(memory.GetSize(), 3u);
    EXPECT_EQ(memory.GetData()[2], 0xAB);
    memory.GetData()[0] = 1;
    // Growing with a different fill byte tells kept bytes from added ones: offset 2 stays 0xAB
    // while offset 4 becomes 0.
    memory.Realloc(5, 0);
    EXPECT_EQ(memory.GetData()[0], 1);
    EXPECT_EQ(memory.GetData()[2], 0xAB);
    EXPECT_EQ(memory.GetData()[4], 0);
    memory.Realloc(0, 0);
    EXPECT_EQ(memory.GetData(), nullptr);
    EXPECT_EQ(memory.GetSize(), 0u);
}

TEST(FlatMemReader, ReadsLittleEndianValuesAndStopsAtTheEnd)
{
    // Count 2, widths 0x0102 and 0x0304, then one stray byte.
    const unsigned char bytes[] = {2, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x01, 0x04, 0x03, 0x7F};
    MemoryObject memory;
    memory.Realloc(sizeof(bytes), 0);
    std::memcpy(memory.GetData(), bytes, sizeof(bytes));
    FlatMemReader reader(memory);
    std::vector<std::uint16_t> values;
    reader >> values;
    EXPECT_EQ(values, (std::vector<std::uint16_t>{0x0102, 0x0304}));

    // The count took 8 bytes and the two widths 4, so the position is 12 of 13 and a two-byte read
    // cannot fit.
    std::uint16_t value = 0;
    const Bastra::Errors past = Bastra::ExpectErrors([&] { Read(reader, value); });
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0].code, "Folvex::ERR_OUT_OF_RANGE");
    EXPECT_EQ(past[0].data, (std::list<std::wstring>{L"12", L"2", L"13"}));
    EXPECT_EQ(reader.GetPosition(), 12u);
    EXPECT_TRUE(Bastra::ExpectErrors([&] { reader.Get(1, nullptr); }).Has(GetErrorCodeString(ERR_WRONG_PARAM)));
    // A zero-length read succeeds and moves nothing.
    reader.Get(0, &value);
    EXPECT_EQ(reader.GetPosition(), 12u);
}

// A count beyond the bytes left is refused before anything is reserved.
TEST(FlatMemReader, HugeCountIsRefused)
{
    // The first eight bytes give the count 0x7FFFFFFFFFFFFFFF. Two bytes remain, room for one
    // 16-bit value, so the count exceeds the limit of 1.
    const unsigned char bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0};
    MemoryObject memory;
    memory.Realloc(sizeof(bytes), 0);
    std::memcpy(memory.GetData(), bytes, sizeof(bytes));
    FlatMemReader reader(memory);
    std::vector<std::uint16_t> values;
    EXPECT_TRUE(Bastra::ExpectErrors([&] { reader >> values; }).Has(GetErrorCodeString(ERR_OUT_OF_RANGE)));
    EXPECT_TRUE(values.empty());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
