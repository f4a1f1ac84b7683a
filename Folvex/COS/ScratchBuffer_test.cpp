#include "ScratchBuffer.h"

#include <chrono>
#include <cstring>
#include <future>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

std::string FirstCode(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.front().code;
}

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// Whether another thread can borrow the buffer within a few seconds, which
// it can only when no one holds it.
bool FreeForOthers()
{
    auto borrow = std::async(std::launch::async, [] {
        std::uint8_t* buffer = COS::GetBuffer(1);
        COS::ReleaseBuffer(buffer);
    });
    return borrow.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

// A buffer of a known standing size for each test, freed afterwards.
class ScratchBufferTest : public ::testing::Test
{
protected:
    ScratchBufferTest() { COS::AllocateBuffer(4096); }
    ~ScratchBufferTest() override
    {
        COS::SetBufferSizeLimit(COS::c_DefaultBufferSizeLimit);
        COS::FreeBuffer();
    }
};

TEST_F(ScratchBufferTest, GrowsWhileBorrowedAndNeverShrinks)
{
    std::uint8_t* buffer = COS::GetBuffer(10);
    EXPECT_EQ(COS::GetBufferSize(buffer), 4096u);
    std::memset(buffer, 'a', 4096);
    buffer = COS::ExtendBuffer(buffer);
    EXPECT_EQ(COS::GetBufferSize(buffer), 8192u);
    EXPECT_EQ(buffer[4095], 'a');
    COS::ReleaseBuffer(buffer);

    // The buffer keeps the largest size asked for.
    buffer = COS::GetBuffer(10);
    EXPECT_EQ(COS::GetBufferSize(buffer), 8192u);
    COS::ReleaseBuffer(buffer);
    buffer = COS::GetBuffer(1 << 20);
    EXPECT_EQ(COS::GetBufferSize(buffer), size_t(1) << 20);
    buffer[(1 << 20) - 1] = 'z';
    COS::ReleaseBuffer(buffer);
    buffer = COS::GetBuffer(1);
    EXPECT_EQ(COS::GetBufferSize(buffer), size_t(1) << 20);
    buffer = COS::ExtendBuffer(buffer);
    EXPECT_EQ(COS::GetBufferSize(buffer), size_t(2) << 20);
    EXPECT_EQ(buffer[(1 << 20) - 1], 'z');
    COS::ReleaseBuffer(buffer);
    // The filters' own buffers still take the size it was allocated with.
    EXPECT_EQ(COS::GetBufferStandingSize(), 4096u);
    EXPECT_TRUE(FreeForOthers());
}

TEST_F(ScratchBufferTest, RefusesOtherPointers)
{
    std::uint8_t other[16];
    std::uint8_t* buffer = COS::GetBuffer(1);
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([&] { COS::ReleaseBuffer(other); })), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([&] { COS::ReleaseBuffer(nullptr); })), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([&] { COS::GetBufferSize(nullptr); })), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([&] { COS::GetBufferSize(other); })), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([&] { COS::ExtendBuffer(other); })), Code(ERR_WRONG_PARAM));
    // Another thread cannot give back what it does not hold.
    auto release = std::async(std::launch::async, [buffer] {
        return FirstCode(Bastra::CaughtErrors([&] { COS::ReleaseBuffer(buffer); }));
    });
    EXPECT_EQ(release.get(), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(COS::GetBufferSize(buffer), 4096u);
    COS::ReleaseBuffer(buffer);
    EXPECT_TRUE(FreeForOthers());
}

TEST_F(ScratchBufferTest, RefusesSizesBeyondTheLimit)
{
    EXPECT_EQ(COS::GetBufferSizeLimit(), size_t(1) << 30);
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([] { COS::GetBuffer(SIZE_MAX); })), Code(ERR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([] { COS::GetBuffer((size_t(1) << 30) + 1); })),
              Code(ERR_NOT_ENOUGH_MEMORY));
    // The failed borrow gave the lock back.
    EXPECT_TRUE(FreeForOthers());

    COS::SetBufferSizeLimit(6000);
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([] { COS::GetBuffer(6001); })), Code(ERR_NOT_ENOUGH_MEMORY));
    std::uint8_t* buffer = COS::GetBuffer(3000);
    buffer[0] = 'k';
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([&] { COS::ExtendBuffer(buffer); })), Code(ERR_NOT_ENOUGH_MEMORY));
    // Still held, unchanged.
    EXPECT_EQ(COS::GetBufferSize(buffer), 4096u);
    EXPECT_EQ(buffer[0], 'k');
    COS::ReleaseBuffer(buffer);
    EXPECT_TRUE(FreeForOthers());
}

TEST_F(ScratchBufferTest, OneBorrowerAtATime)
{
    std::uint8_t* buffer = COS::GetBuffer(1);
    auto waiting = std::async(std::launch::async, [] {
        std::uint8_t* mine = COS::GetBuffer(1);
        COS::ReleaseBuffer(mine);
    });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    COS::ReleaseBuffer(buffer);
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(ScratchBufferTest, WithoutBufferTheFirstBorrowAllocatesIt)
{
    COS::FreeBuffer();
    std::uint8_t* none = COS::GetBuffer(0);
    EXPECT_EQ(none, nullptr);
    // Null is the buffer then; it has no bytes and cannot be doubled.
    EXPECT_EQ(COS::GetBufferSize(none), 0u);
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([&] { COS::ExtendBuffer(none); })), Code(ERR_NOT_ENOUGH_MEMORY));
    std::uint8_t other[4];
    EXPECT_EQ(FirstCode(Bastra::CaughtErrors([&] { COS::GetBufferSize(other); })), Code(ERR_WRONG_PARAM));
    COS::ReleaseBuffer(none);
    std::uint8_t* buffer = COS::GetBuffer(100);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(COS::GetBufferSize(buffer), 100u);
    COS::ReleaseBuffer(buffer);
}

TEST(ReAllocateBuffer, AllocatesResizesAndFrees)
{
    EXPECT_EQ(COS::ReAllocateBuffer(nullptr, 0), nullptr);
    char* block = static_cast<char*>(COS::ReAllocateBuffer(nullptr, 4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcd", 4);
    block = static_cast<char*>(COS::ReAllocateBuffer(block, 1 << 16));
    EXPECT_EQ(std::string(block, 4), "abcd");
    EXPECT_EQ(COS::ReAllocateBuffer(block, 0), nullptr);
}

} // namespace
